// The dialogue: ask for the bucket count, build the table, then one command per line.
//
//   "?..."   lists the table        "*item"  deletes item
//   ""       ends the run           item     finds item, and adds it when it is absent
//
// Every line is read into the key buffer and every search is made through the probe (both in the
// fixed data, table/probe.h), so an item is searched where it was typed; test_count is cleared
// before each item or delete command. Each reply is formatted from the search's own record.
#include "dialogue/session.h"

#include <cstdlib>

#include <cstring>
#include <string>

#include "console/complaint.h"
#include "console/output.h"
#include "console/program_end.h"
#include "dialogue/messages.h"
#include "replies/explanation.h"
#include "replies/growth_words.h"
#include "replies/listing.h"
#include "replies/reply.h"
#include "replies/size_answer.h"
#include "table/growth.h"
#include "table/heap.h"
#include "table/kinds/kinds.h"
#include "table/open_table.h"
#include "table/probe.h"
#include "table/rehash.h"
#include "table/search_record.h"
#include "table/table.h"
#include "table/table_rules.h"

namespace {

constexpr near_ptr<char> line_at = key_buffer_at;

// Room for the longest reply and the prompt after it: a message's fixed texts, a count, and the
// item, which is copied in a fixed width, 16 bytes or the whole 80 it may fill, of which only
// its length counts (the line buffer and the probe after it lie in the space, so the copy never
// leaves it).
constexpr std::size_t reply_room = 128 + line_size + help_and_prompt.size();

char* copy_item(char* to, const char* item, std::size_t length) {
    if (length < 16) {
        std::memcpy(to, item, 16);
    } else {
        std::memcpy(to, item, line_size);
    }
    return to + length;
}

// With --explain: the record of the search, which the explanation is told from, and the
// explanation line.
struct Explained {
    Search_record record;
    std::string line;
};

// Each reply is followed by the prompt for the next command, copied with it when no explanation
// comes between them.
[[gnu::always_inline]] inline char* prompt_unless(Explained* explained, char* out) {
    return explained ? out : copy_long_text(out, help_and_prompt);
}

[[gnu::always_inline]] inline void prompt_after(Explained* explained) {
    if (explained) put(help_and_prompt);
}

// The two kinds of table the loop runs on, each compiled into a loop of its own so that
// chaining's holds nothing of open addressing: the operations, the same with the record of the
// search that --explain tells from, and the listing.
struct Chaining {
    static constexpr bool open = false;  // a found key is moved (found), and no table is full
    [[gnu::always_inline]] static Access enter(near_ptr<Table> table) {
        return try_find_or_enter(probe_at, table);
    }
    [[gnu::always_inline]] static Access remove(near_ptr<Table> table) {
        return find_and_delete(probe_at, table);
    }
    static Access recorded(near_ptr<Table> table, Explained& explained, bool deleting) {
        explained.record = record_chain_search(probe_at, table, Hash::sum, deleting);
        return explained.record.access;
    }
    static std::string explained(near_ptr<Table> table, const Explained& explained) {
        return explain_search(probe_at, table, explained.record);
    }
    static void list(near_ptr<Table> table) { list_table(table); }
    static std::string listing_explained(near_ptr<Table> table) { return explain_listing(table); }
};

// Chaining as it was chosen (--hash, --no-mtf, --insert tail): a key found may stay where it
// stands (kept), and a new one go to the end of its chain. Its own loop, so that the table's own
// rules and hash are compiled with no test of them.
template <Hash chosen_hash, bool growing>
struct Chosen_chaining {
    static constexpr bool open = false;
    static constexpr bool keeps = true;  // a key found may be kept, not moved
    static constexpr Hash hash = chosen_hash;
    // Whether the table may grow (--grow, --incremental): a loop of its own, so that a table
    // that never grows tests for neither.
    static constexpr bool grows = growing;
    Chain_rules rules;  // the table's, read once when it is made
    static Scheme scheme_of() { return Scheme::chain; }
    [[gnu::always_inline]] Access enter(near_ptr<Table> table) const {
        return try_find_or_enter_ruled_by<hash>(probe_at, table, Partial_node::keep, rules);
    }
    [[gnu::always_inline]] Access remove(near_ptr<Table> table) const {
        return access_path::find_and_delete_by<hash>(probe_at, table);
    }
    Access recorded(near_ptr<Table> table, Explained& explained, bool deleting) const {
        explained.record =
            record_chain_search(probe_at, table, hash, deleting, Partial_node::keep, rules);
        return explained.record.access;
    }
    std::string explained(near_ptr<Table> table, const Explained& explained) const {
        return explain_search(probe_at, table, explained.record, hash);
    }
    // Both arrays while the table grows step by step.
    static void list(near_ptr<Table> table) { list_growing_table(table); }
    static std::string listing_explained(near_ptr<Table> table) {
        return explain_growing_listing(table);
    }
};

// With `direct`, for a kind whose commands are open addressing's own operations
// (Kind::probes_in_place), those are called as they are, so that the loop holds them; else the
// kind's record is called through.
template <bool direct>
struct Open_addressing {
    static constexpr bool open = true;  // a found key stays (kept), and a table can be full
    const Kind* kind;
    Hash hash = Hash::sum;
    Scheme scheme_of() const { return kind->scheme; }
    Access enter(near_ptr<Table> table) const {
        if constexpr (direct) return open_find_or_enter(probe_at, table, hash, kind->scheme);
        return kind->command(probe_at, table, hash, kind->scheme, false, Partial_node::keep);
    }
    Access remove(near_ptr<Table> table) const {
        if constexpr (direct) return open_find_and_delete(probe_at, table, hash, kind->scheme);
        return kind->command(probe_at, table, hash, kind->scheme, true, Partial_node::keep);
    }
    Access recorded(near_ptr<Table> table, Explained& explained, bool deleting) const {
        explained.record =
            kind->search(probe_at, table, hash, kind->scheme, deleting, Partial_node::keep);
        return explained.record.access;
    }
    std::string explained(near_ptr<Table> table, const Explained& explained) const {
        return explain_open_search(probe_at, table, explained.record, hash);
    }
    static void list(near_ptr<Table> table) { list_open_table(table); }
    static std::string listing_explained(near_ptr<Table> table) {
        return explain_open_listing(table);
    }
};

// Under whole-number keys (--hash mod), whether the item at `item` of `length` bytes is one; if
// so it is rewritten as the table keeps it (no leading zeros) and `length` follows; if not, the
// reply says so and nothing is searched. The loops of the table's own hash never call it.
template <typename Kind>
bool take_whole_key(const Kind& kind, char* item, std::size_t& length, bool explained) {
    if (kind.hash != Hash::mod) return true;
    if (whole_number_in_place(item, length)) return true;
    put(not_whole_start);
    put(std::string_view(item, length));
    put(not_whole_end);
    if (!explained) put(help_and_prompt);
    return false;
}

// The item found, or added when absent, and the prompt. When it does not fit, the reply still
// comes first, as the dialogue says "will add" before it tries, and then the program ends
// without a prompt. A full table (open addressing) says so, adds nothing and goes on.
template <typename Kind>
[[gnu::always_inline]] inline void enter_item(const Kind& kind, near_ptr<Table> table,
                                              std::size_t length, Explained* explained) {
    const char* line = text_at(line_at);
    const Access access = explained ? kind.recorded(table, *explained, false) : kind.enter(table);
    char* out = reserve(reply_room);
    // What only open addressing can report is tested for only in its loop.
    bool found = access.outcome == (Kind::open ? Access::kept : Access::found);
    if constexpr (requires { Kind::keeps; }) found = found || access.outcome == Access::kept;
    if (found) {
        out = copy_text(out, found_start);
        out = copy_item(out, line, length);
        out = copy_text(out, found_after_line);
        out = write_i16(out, access.tests);
        commit(prompt_unless(explained, copy_text(out, found_count_end)));
    } else {
        out = copy_text(out, absent_start);
        out = write_i16(out, access.tests);
        out = copy_text(out, absent_count_end);
        out = copy_item(out, line, length);
        out = copy_text(out, absent_end);
        if constexpr (Kind::open) {
            out = copy_text(out, access.outcome == Access::full ? full_reply_end(table) : will_add);
        } else {
            out = copy_text(out, will_add);
        }
        commit(access.outcome == Access::no_room ? out : prompt_unless(explained, out));
    }
    if (explained) {
        explained->line = fitted(kind.explained(table, *explained));
        put(explained->line);
    }
    if (access.outcome == Access::no_room) out_of_memory();
    prompt_after(explained);
}

template <typename Kind>
[[gnu::always_inline]] inline void delete_item(const Kind& kind, near_ptr<Table> table,
                                               near_ptr<char> item, std::size_t length,
                                               Explained* explained) {
    const Access access = explained ? kind.recorded(table, *explained, true) : kind.remove(table);
    if (explained) explained->line = fitted(kind.explained(table, *explained));
    char* out = reserve(reply_room);
    if (access.outcome == Access::deleted) {
        out = copy_item(out, text_at(item), length);
        commit(prompt_unless(explained, copy_text(out, deleted_end)));
        if (explained) put(explained->line);
        prompt_after(explained);
        return;
    }
    // This message ends mid-line, so its explanation goes after the line break it begins with.
    commit(copy_text(out, not_in_table_start));
    if (explained) put(explained->line);
    out = reserve(reply_room);
    out = copy_item(out, text_at(item), length);
    commit(prompt_unless(explained, copy_text(out, not_in_table_end)));
    prompt_after(explained);
}

// An add under --grow, for the kinds of a chosen hash: when the key is absent and one key more
// would take the load past the limit, the table grows first (table/growth.h), and its line
// follows the add's reply; then the add runs in the table as it now is.
template <typename Kind>
void enter_growing(const Kind& kind, near_ptr<Table> table, std::size_t length,
                   Explained* explained) {
    const Scheme scheme = kind.scheme_of();
    bool tried = false;
    Growth growth{};
    if (!holds_key(probe_at, table, kind.hash, scheme) && passes_load(table, load_rules().grow)) {
        growth = grow_table(table, kind.hash, scheme);
        tried = true;
    }
    const Access access = explained ? kind.recorded(table, *explained, false) : kind.enter(table);
    put(reply_text(access, std::string_view(text_at(line_at), length), table));
    if (tried) put(growth_line(growth, Kind::open ? "slots" : "buckets"));
    if (explained) {
        if (tried) put(fitted(growth_explained(growth, Kind::open)));
        explained->line = fitted(kind.explained(table, *explained));
        put(explained->line);
    }
    if (access.outcome == Access::no_room) out_of_memory();
    put(help_and_prompt);
}

// A command under --grow LOAD --incremental N (chaining): a step of the growth under way first,
// or, before an add that would take the load past the limit, the start of one and its first step;
// then the command, searching both arrays while both are held (table/rehash.h). The growth's
// lines follow the reply, and with --explain what each step moved.
template <typename Kind>
void command_stepwise(const Kind& kind, near_ptr<Table> table, std::string_view item, bool deleting,
                      Explained* explained) {
    const std::uint32_t buckets = load_rules().incremental;
    const Rehash_before before =
        before_command(probe_at, table, kind.hash, deleting, load_rules().grow, buckets);
    const Growth& started = before.started;
    const bool tried = before.tried;
    const Rehash_step& step = before.step;
    const Search_record record = record_rehash_search(probe_at, table, kind.hash, deleting,
                                                      Partial_node::keep, load_chain_rules());
    const bool absent_delete = deleting && record.access.outcome != Access::deleted;
    // A delete's "not in table" ends mid-line: its explanation goes after the line break.
    const std::string reply = reply_text(record.access, item, table);
    put(explained && absent_delete ? std::string(not_in_table_start) : reply);
    // A growth that ended before the next began.
    put(rehash_done_line(before.ended));
    if (tried) put(rehash_started_line(started, buckets));
    if (const std::string done = rehash_done_line(step); !done.empty()) {
        put(absent_delete && !explained ? "\n" + done : done);
    }
    if (explained) {
        if (before.ended.from != 0) put(fitted(rehash_step_explained(before.ended)));
        if (tried && started.outcome != Growth::grown)
            put(fitted(growth_explained(started, false)));
        if (step.from != 0) put(fitted(rehash_step_explained(step)));
        explained->record = record;
        explained->line = fitted(kind.explained(table, *explained));
        put(explained->line);
        if (absent_delete) put(reply.substr(not_in_table_start.size()));
    }
    if (record.access.outcome == Access::no_room) out_of_memory();
    put(help_and_prompt);
}

// Returns at an empty line, at the end of input, when a read fails or when output fails. The
// prompt comes before the first command and after each, with the reply to it. Compiled once with
// explanations and once without, so that a plain run tests for none.
template <bool explain, typename Kind>
void command_loop(Input& input, near_ptr<Table> table, const Kind& kind) {
    // Only with --explain is there an explanation to hold; one record serves every command.
    Explained explanation;
    Explained* const explained = explain ? &explanation : nullptr;
    // The table's rules, fixed for its life, read once.
    const Table_rules rules = load_rules();
    constexpr bool may_grow = [] {
        if constexpr (requires { Kind::grows; }) return Kind::grows;
        return true;
    }();
    char* line = text_at(line_at);
    put(help_and_prompt);
    while (!console.failed) {
        std::size_t length;
        if (!read_line(input, line, length) || length == 0) return;
        if (line[0] == '?') {
            kind.list(table);
            if (explained) put(explained->line = fitted(kind.listing_explained(table)));
            put(help_and_prompt);
            continue;
        }
        test_count = 0;
        if (line[0] == '*') {
            const near_ptr<char> item(line_at.at + 1);
            if constexpr (requires { kind.hash; }) {
                std::size_t item_length = length - 1;
                if (!take_whole_key(kind, line + 1, item_length, explained)) {
                    prompt_after(explained);
                    continue;
                }
                length = item_length + 1;
                if (!Kind::open && may_grow && rules.incremental > 0) {
                    probe_for(item);
                    command_stepwise(kind, table, std::string_view(line + 1, length - 1), true,
                                     explained);
                    continue;
                }
            }
            probe_for(item);
            delete_item(kind, table, item, length - 1, explained);
        } else {
            if constexpr (requires { kind.hash; }) {
                if (!take_whole_key(kind, line, length, explained)) {
                    prompt_after(explained);
                    continue;
                }
                if (!Kind::open && may_grow && rules.incremental > 0) {
                    probe_for(line_at);
                    command_stepwise(kind, table, std::string_view(line, length), false, explained);
                    continue;
                }
                if (may_grow && rules.grow > 0) {
                    probe_for(line_at);
                    enter_growing(kind, table, length, explained);
                    continue;
                }
            }
            probe_for(line_at);
            enter_item(kind, table, length, explained);
        }
    }
}

// Chaining's plain loop, compiled as one piece with all it calls, so that how it is compiled does
// not hang on what else the program holds.
[[gnu::noinline, gnu::flatten]] void plain_chaining_loop(Input& input, near_ptr<Table> table) {
    command_loop<false>(input, table, Chaining{});
}

// The same for chaining as it was chosen, one loop a hash: its walk compiled into the loop, as
// the plain loop's is.
template <Hash hash, bool growing>
[[gnu::noinline, gnu::flatten]] void chosen_chaining_loop(
    Input& input, near_ptr<Table> table, const Chosen_chaining<hash, growing>& chosen) {
    command_loop<false>(input, table, chosen);
}

template <Hash hash>
void run_chosen_chaining(Input& input, near_ptr<Table> table, bool explain) {
    const Table_rules rules = load_rules();
    if (rules.grow > 0 || rules.incremental > 0) {
        const Chosen_chaining<hash, true> chosen{rules.chain};
        explain ? command_loop<true>(input, table, chosen)
                : chosen_chaining_loop(input, table, chosen);
        return;
    }
    const Chosen_chaining<hash, false> chosen{rules.chain};
    explain ? command_loop<true>(input, table, chosen) : chosen_chaining_loop(input, table, chosen);
}

// The size question, and the table it makes; false when the input failed.
bool make_sized_table(Input& input, near_ptr<Table>& table, const Table_rules& rules = {}) {
    reset_data_space();
    test_count = 0;
    put(size_question);
    char* answer = text_at(line_at);
    if (!read_line(input, answer)) {
        if (input.error != 0) return false;
        // No answer at all reads as an empty one: no digits, so size 0.
        answer[0] = '\0';
    }
    table = make_table(parse_size(answer), rules);
    return true;
}

// Open addressing's loop, calling the kind's operations directly where they are open addressing's
// own under the table's rules.
int run_open(Input& input, near_ptr<Table> table, bool explain, const Kind& kind, Hash hash,
             const Table_rules& rules) {
    if (kind.probes_in_place && !rules.probes.shift_delete) {
        const Open_addressing<true> open{&kind, hash};
        explain ? command_loop<true>(input, table, open) : command_loop<false>(input, table, open);
        return 0;
    }
    const Open_addressing<false> open{&kind, hash};
    explain ? command_loop<true>(input, table, open) : command_loop<false>(input, table, open);
    return 0;
}

// The run itself; a failed read or write is reported by run_session.
int run(Input& input, bool explain, Scheme scheme) {
    near_ptr<Table> table;
    if (!make_sized_table(input, table)) return 1;
    if (kind_of(scheme).layout == Layout::slots) {
        // Open addressing's slots are the same record and array as chaining's heads.
        return run_open(input, table, explain, kind_of(scheme), Hash::sum, Table_rules{});
    }
    if (explain) {
        command_loop<true>(input, table, Chaining{});
    } else {
        plain_chaining_loop(input, table);
    }
    return 0;
}

// Chaining as it was chosen, in a loop of its own, so that the table's own rules and hash are
// compiled as they were before there were others.
[[gnu::cold, gnu::noinline]] int run_chosen(Input& input, bool explain, Scheme scheme, Hash hash,
                                            const Table_rules& rules) {
    near_ptr<Table> table;
    if (!make_sized_table(input, table, rules)) return 1;
    if (kind_of(scheme).layout == Layout::slots) {
        return run_open(input, table, explain, kind_of(scheme), hash, rules);
    }
    if (hash == Hash::sum) {
        run_chosen_chaining<Hash::sum>(input, table, explain);
    } else if (hash == Hash::fnv1a) {
        run_chosen_chaining<Hash::fnv1a>(input, table, explain);
    } else {
        run_chosen_chaining<Hash::mod>(input, table, explain);
    }
    return 0;
}

}  // namespace

namespace {

Input* running_input = nullptr;  // the session's input, while one runs

// The end of a session whose run gave `status`: its output written out, and a failed write or
// read said, which makes the status 1.
int finish_session(const Input& input, int status) {
    flush_console();
    if (console.failed) {
        report_output_failure();
        return 1;
    }
    if (input.error != 0) {
        complain(input_failed, input.error);
        return 1;
    }
    return status;
}

[[noreturn]] void exit_session(int status) {
    std::_Exit(running_input != nullptr ? finish_session(*running_input, status) : status);
}

}  // namespace

void end_sessions_by_exit() { end_of_run = exit_session; }

int run_session(Input& input, bool explain, Scheme scheme) {
    // The dialogue's prompts must be on the screen before it waits for an answer, and once its
    // output has failed nobody would see the answers to more.
    input.prompting = true;
    running_input = &input;
    int status;
    try {
        status = run(input, explain, scheme);
    } catch (const Program_end& end) {
        status = end.status;
    }
    running_input = nullptr;
    return finish_session(input, status);
}

[[gnu::cold]] int run_chosen_session(Input& input, bool explain, Scheme scheme, Hash hash,
                                     const Table_rules& rules) {
    input.prompting = true;
    running_input = &input;
    int status;
    try {
        status = run_chosen(input, explain, scheme, hash, rules);
    } catch (const Program_end& end) {
        status = end.status;
    }
    running_input = nullptr;
    return finish_session(input, status);
}
