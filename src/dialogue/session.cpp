// The dialogue: ask for the bucket count, build the table, then one command per line.
//
//   "?..."   lists the table        "*item"  deletes item
//   ""       ends the run           item     finds item, and adds it when it is absent
//
// Every search is made through the probe, a Node-shaped record in the fixed data whose key
// points into the line buffer; test_count is cleared before each item or delete command.
#include "dialogue/session.h"

#include <cstring>
#include <string>

#include "console/descriptor.h"
#include "console/output.h"
#include "console/program_end.h"
#include "dialogue/explanation.h"
#include "dialogue/fixed_data.h"
#include "dialogue/messages.h"
#include "dialogue/size_answer.h"
#include "table/heap.h"
#include "table/table.h"

namespace {

// Room for the longest reply: a message's fixed texts, a count, and the item, which is copied
// in a fixed width, 16 bytes or the whole 80 it may fill, of which only its length counts (the
// line buffer and the probe after it lie in the space, so the copy never leaves it).
constexpr std::size_t reply_room = 128 + line_size;

char* copy_item(char* to, const char* item, std::size_t length) {
    if (length < 16) {
        std::memcpy(to, item, 16);
    } else {
        std::memcpy(to, item, line_size);
    }
    return to + length;
}

// The search for the item, made once: its outcome decides the reply and what becomes of the
// chain, as FIND and then ENTER would. With --explain (`explained` set), the explanation line,
// worked out before the search changes anything, follows the reply.
void enter_item(near_ptr<Table> table, std::size_t length, std::string* explained) {
    const char* line = text_at(line_at);
    if (explained) *explained = explain_search(probe_at, table, ENTER);
    const Search at = search_chain(probe_at, table);
    char* out = reserve(reply_room);
    if (at.node) {
        move_to_front(at);
        out = copy_text(out, found_start);
        out = copy_item(out, line, length);
        out = copy_text(out, found_end);
        out = write_i16(out, test_count);
        commit(copy_text(out, found_count_end));
        if (explained) put(*explained);
        return;
    }
    out = copy_text(out, absent_start);
    out = write_i16(out, test_count);
    out = copy_text(out, absent_count_end);
    out = copy_item(out, line, length);
    out = copy_text(out, absent_end);
    commit(copy_text(out, will_add));
    if (explained) put(*explained);
    push_front(at.head, make_node(probe_at));
}

// As FIND and then DELETE would: the found node is unlinked where it stands, which leaves the
// chain as moving it to the head and unlinking it there does.
void delete_item(near_ptr<Table> table, near_ptr<char> item, std::size_t length,
                 std::string* explained) {
    if (explained) *explained = explain_search(probe_at, table, DELETE);
    const Search at = search_chain(probe_at, table);
    char* out = reserve(reply_room);
    if (at.node) {
        remove_found(at);
        out = copy_item(out, text_at(item), length);
        commit(copy_text(out, deleted_end));
        if (explained) put(*explained);
        return;
    }
    // This message ends mid-line, so its explanation goes after the line break it begins with.
    commit(copy_text(out, not_in_table_start));
    if (explained) put(*explained);
    out = reserve(reply_room);
    out = copy_item(out, text_at(item), length);
    commit(copy_text(out, not_in_table_end));
}

// Returns at an empty line, at the end of input, when a read fails or when output fails.
void command_loop(Input& input, near_ptr<Table> table, bool explain) {
    // Only with --explain is there an explanation line to hold; one string serves every command.
    std::string explanation;
    std::string* const explained = explain ? &explanation : nullptr;
    char* line = text_at(line_at);
    while (!console.failed) {
        put(help_and_prompt);
        std::size_t length;
        if (!read_line(input, line, length) || length == 0) return;
        if (line[0] == '?') {
            list_table(table);
            if (explained) put(explain_listing(table));
            continue;
        }
        std::int16_t command = ENTER;
        near_ptr<char> item = line_at;
        if (line[0] == '*') {
            item = near_ptr<char>(line_at.at + 1);
            command = DELETE;
        }
        test_count = 0;
        store_node(probe_at, {item, near_ptr<Node>()});
        if (command == ENTER) {
            enter_item(table, length, explained);
        } else {
            delete_item(table, item, length - 1, explained);
        }
    }
}

// The run itself; a failed read or write is reported by run_session.
int run(Input& input, bool explain) {
    reset_data_space();
    test_count = 0;
    put(size_question);
    char* answer = text_at(line_at);
    if (!read_line(input, answer)) {
        if (input.error != 0) return 1;
        // No answer at all reads as an empty one: no digits, so size 0.
        answer[0] = '\0';
    }
    const near_ptr<Table> table = make_table(parse_size(answer));
    command_loop(input, table, explain);
    return 0;
}

void report_input_failure(int error) {
    write_to_stderr(std::string(input_failed_message) + ": " + std::strerror(error) + "\n");
}

}  // namespace

int run_session(Input& input, bool explain) {
    int status;
    try {
        status = run(input, explain);
    } catch (const Program_end& end) {
        status = end.status;
    }
    flush_console();
    if (console.failed) {
        report_output_failure();
        return 1;
    }
    if (input.error != 0) {
        report_input_failure(input.error);
        return 1;
    }
    return status;
}
