// The view's session: each command runs as the dialogue runs it, through the table's operations,
// and the figures follow from the record each operation returns, so nothing walks every chain.
//
// One difference from the dialogue, which ends when memory runs out: here a key that does not
// fit is a result, and what was allocated for it is given back, so a learner who goes on loses
// no memory.
#include "view/session_model.h"

#include <algorithm>

#include "console/line_reader.h"
#include "console/shown_text.h"
#include "replies/explanation.h"
#include "replies/growth_words.h"
#include "replies/reply.h"
#include "table/figures.h"
#include "table/growth.h"
#include "table/heap.h"
#include "table/open_figures.h"
#include "table/probe.h"
#include "table/rehash.h"

std::string kept_command(const std::string& command) {
    // The line up to its break, a "\r" just before it part of the break unless the line is cut.
    std::string line = command.substr(0, command.find('\n'));
    const bool broken = line.size() < command.size();
    if (line.size() > line_size - 1) {
        line.resize(line_size - 1);
    } else if (broken && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line.substr(0, line.find('\0'));
}

namespace {

// The text without the line breaks the dialogue's replies begin or end with.
std::string trimmed(std::string text) {
    while (!text.empty() && text.front() == '\n') text.erase(text.begin());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void count_chain(Session_model& model, std::uint16_t bucket, int change) {
    std::uint32_t& length = model.chain_length[bucket];
    --model.chains_of_length[length];
    model.place_sum -= places_of_chain(length);
    length = static_cast<std::uint32_t>(static_cast<int>(length) + change);
    model.longest_chains.set(bucket, length);
    if (length >= model.chains_of_length.size()) model.chains_of_length.resize(length + 1);
    ++model.chains_of_length[length];
    model.place_sum += places_of_chain(length);
    model.keys = static_cast<std::uint32_t>(static_cast<int>(model.keys) + change);
}

// Chaining's running figures, which each command changes.
void count_chain_access(Session_model& model, const Access& access) {
    if (access.outcome == Access::added) count_chain(model, access.bucket, +1);
    if (access.outcome == Access::deleted) count_chain(model, access.bucket, -1);
}

void take_slots(Session_model& model);

// A miss compares every key of its chain.
double chain_miss_mean(const Session_model& model) {
    std::uint64_t tests = 0;
    for (std::size_t length = 0; length < model.chains_of_length.size(); ++length) {
        tests += length * model.chains_of_length[length];
    }
    return static_cast<double>(tests) / model.buckets;
}

double slot_miss_mean(const Session_model& model) {
    return static_cast<double>(model.miss_sum) / model.buckets;
}

// Chaining's running figures counted again from the table, as a growth leaves it.
void recount_chains(Session_model& model) {
    model.chain_length.assign(model.buckets, 0);
    model.longest_chains.reset(model.buckets);
    model.chains_of_length.assign(1, model.buckets);
    model.keys = 0;
    model.place_sum = 0;
    const Table t = load_table(model.table);
    for (std::uint16_t bucket = 0; bucket < model.buckets; ++bucket) {
        for_each_in_chain(t, bucket, [&](near_ptr<Node>) { count_chain(model, bucket, +1); });
    }
}

// How the model keeps each kind's figures: chaining's after each command, from what it reports;
// open addressing's once the step shown is reached, from the slots (take_slots).
struct Model_figures {
    void (*after_command)(Session_model& model, const Access& access);
    void (*after_step)(Session_model& model);
    double (*mean_miss)(const Session_model& model);
    // Counts again what a growth moved, where the running figures are counted by command.
    void (*after_growth)(Session_model& model);
};

constexpr Model_figures chain_figures{count_chain_access, [](Session_model&) {}, chain_miss_mean,
                                      recount_chains};
constexpr Model_figures slot_figures_kept{[](Session_model&, const Access&) {}, take_slots,
                                          slot_miss_mean, [](Session_model&) {}};

const Model_figures& figures_of(const Session_model& model) {
    // In the order of Layout's values.
    static constexpr const Model_figures* figures[] = {&chain_figures, &slot_figures_kept};
    return *figures[static_cast<std::size_t>(model.kind->layout)];
}

void count_access(Session_model& model, const Access& access) {
    figures_of(model).after_command(model, access);
}

// The table's own operation for a command, of the table's kind, and the running figures it
// changes.
Access operate(Session_model& model, near_ptr<Node> probe, bool deleting) {
    test_count = 0;
    const Access access = model.kind->command(probe, model.table, model.hash, model.scheme,
                                              deleting, Partial_node::release);
    count_access(model, access);
    return access;
}

// Under --grow, before an add that would take the load past the limit: the table grows (or
// says why it could not), by the table's own operation; false when no growth was due.
bool grow_if_due(Session_model& model, near_ptr<Node> probe, bool deleting, Growth& growth) {
    if (model.rules.grow <= 0 || deleting) return false;
    if (holds_key(probe, model.table, model.hash, model.scheme)) return false;
    if (!passes_load(model.table, model.rules.grow)) return false;
    growth = grow_table(model.table, model.hash, model.scheme);
    if (growth.outcome == Growth::grown) {
        model.buckets = growth.to;
        figures_of(model).after_growth(model);
    }
    return true;
}

// Chaining's running figures while the table grows step by step: the new array's chains, and the
// keys of both arrays, each at its place in its own chain.
void recount_growing(Session_model& model) {
    model.buckets = load_table(model.table).size;
    recount_chains(model);
    const Rehash rehash = load_rehash();
    for (std::uint16_t bucket = rehash.next; bucket < rehash.old.size; ++bucket) {
        std::uint32_t place = 0;
        for_each_in_chain(rehash.old, bucket, [&](near_ptr<Node>) {
            ++model.keys;
            model.place_sum += ++place;
        });
    }
}

// Under --incremental, what comes before the command (table/rehash.h), said as the dialogue says
// it; then the command, searching both arrays. The figures are counted again after it.
Search_record command_growing(Session_model& model, near_ptr<Node> probe, bool deleting,
                              Step* step) {
    const Rehash_before before = before_command(probe, model.table, model.hash, deleting,
                                                model.rules.grow, model.rules.incremental);
    if (step != nullptr) {
        // A growth that ended before the next began comes first; each line a sentence of one.
        std::string said;
        for (const std::string& line :
             {rehash_done_line(before.ended),
              before.tried ? rehash_started_line(before.started, model.rules.incremental) : "",
              rehash_done_line(before.step)}) {
            if (!line.empty()) said += (said.empty() ? "" : " ") + trimmed(line);
        }
        step->growth = said;
        std::string explained;
        for (const Rehash_step* part : {&before.ended, &before.step}) {
            const std::string text = rehash_step_explained(*part);
            if (text.empty()) continue;
            explained +=
                (explained.empty() ? "" : "; then ") + text.substr(explanation_start.size());
        }
        if (!explained.empty()) step->growth_explanation = trimmed(explained);
    }
    test_count = 0;
    Search_record search = record_rehash_search(probe, model.table, model.hash, deleting,
                                                Partial_node::release, model.rules.chain);
    recount_growing(model);
    return search;
}

// Runs one command on the table as it stands, through the operation that records its search;
// returns what the screen tells of it.
Step apply_command(Session_model& model, const std::string& command) {
    Step step{};
    step.command = kept_command(command);
    step.scheme = model.scheme;
    if (step.command[0] == '?') {
        step.listing = true;
        return step;
    }
    const bool deleting = step.command[0] == '*';
    const std::string item = deleting ? step.command.substr(1) : step.command;
    const near_ptr<Node> probe = probe_for(item);
    if (model.rules.incremental > 0) {
        step.search = command_growing(model, probe, deleting, &step);
        step.reply = trimmed(reply_text(step.search.access, item, model.table));
        const std::string explained =
            model.words->explain(probe, model.table, step.search, model.hash);
        step.explanation = trimmed(explained.substr(explanation_start.size()));
        return step;
    }
    Growth growth;
    if (grow_if_due(model, probe, deleting, growth)) {
        step.growth = trimmed(growth_line(growth, model.words->rows));
        step.growth_explanation = trimmed(
            growth_explained(growth, model.words->growth_probes).substr(explanation_start.size()));
        step.grew = growth.outcome == Growth::grown;
    }
    test_count = 0;
    step.search = model.kind->search(probe, model.table, model.hash, model.scheme, deleting,
                                     Partial_node::release);
    count_access(model, step.search.access);
    step.reply = trimmed(reply_text(step.search.access, item, model.table));
    const std::string explained = model.words->explain(probe, model.table, step.search, model.hash);
    step.explanation = trimmed(explained.substr(explanation_start.size()));
    return step;
}

// A command of the history on the way to the step shown: the table's own operation and the
// running figures, none of the words or the path that only the step shown is drawn with. A
// step back replays the history from a fresh data space, so this is most of its cost.
void replay_quietly(Session_model& model, const std::string& command) {
    if (command[0] == '?') return;
    const bool deleting = command[0] == '*';
    const near_ptr<Node> probe =
        probe_for(deleting ? std::string_view(command).substr(1) : std::string_view(command));
    if (model.rules.incremental > 0) {
        command_growing(model, probe, deleting, nullptr);
        return;
    }
    Growth growth;
    grow_if_due(model, probe, deleting, growth);
    operate(model, probe, deleting);
}

// Open addressing: the slots and the figures of the table as it stands, in one walk of the slots
// and of each key's sequence, and a search from every home slot.
void take_slots(Session_model& model) {
    const Open_figures figures = open_figures(model.table, model.hash, model.scheme);
    model.keys = figures.keys;
    model.place_sum = figures.place_sum;
    model.deleted = figures.deleted;
    model.longest_cluster = figures.longest_cluster;
    const Table t = load_table(model.table);
    model.slot_held.assign(model.buckets, 0);
    model.miss_sum = 0;
    model.widest_key = 0;
    for (std::uint16_t slot = 0; slot < model.buckets; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (held != empty_slot && held != deleted_slot) {
            const auto columns =
                static_cast<std::uint32_t>(shown_text(text_at(near_ptr<char>(held))).size());
            if (columns > model.widest_key) model.widest_key = columns;
        }
        model.slot_held[slot] = held == empty_slot     ? empty_held
                                : held == deleted_slot ? deleted_held
                                                       : key_held;
        model.miss_sum += model.kind->miss_tests(model.table, slot, model.hash, model.scheme);
    }
}

// The heap's summary as the step leaves it, walking only the blocks that changed.
void take_heap(Session_model& model) {
    const std::uint16_t table_block = model.table.at - 2;
    const std::uint16_t buckets_block = load_table(model.table).buckets.at - 2;
    // While the table grows step by step, the old array is the table's too.
    const Rehash rehash = load_rehash();
    model.old = rehash.old;
    model.old_first = rehash.next;
    const std::uint16_t old_block = rehash.old.size == 0 ? 0 : rehash.old.buckets.at - 2;
    take_heap_changes(model.heap, {table_block, buckets_block, old_block});
    figures_of(model).after_step(model);
}

// The growth alone that `command` makes before its add, when one is due and the table grows:
// the step that tells of it. False, with nothing changed, otherwise.
bool growth_alone(Session_model& model, const std::string& command, Step& step) {
    if (model.rules.incremental > 0 || command[0] == '?' || command[0] == '*') return false;
    const near_ptr<Node> probe = probe_for(command);
    Growth growth;
    if (!grow_if_due(model, probe, false, growth) || growth.outcome != Growth::grown) return false;
    step = Step{};
    step.command = command;
    step.scheme = model.scheme;
    step.growth = trimmed(growth_line(growth, model.words->rows));
    step.growth_explanation = trimmed(
        growth_explained(growth, model.words->growth_probes).substr(explanation_start.size()));
    step.grew = true;
    step.growth_only = true;
    step.listing = true;  // nothing searched yet
    return true;
}

// The add of history[shown] after its growth step: the step tells of both.
void add_after_growth(Session_model& model) {
    const Step growth = model.last;
    model.last = apply_command(model, model.history[model.shown]);
    model.last.growth = growth.growth;
    model.last.growth_explanation = growth.growth_explanation;
    model.last.grew = true;
    model.growth_step = false;
    ++model.shown;
}

}  // namespace

void start_model(Session_model& model, std::uint16_t buckets, Hash hash, Scheme scheme,
                 const Table_rules& rules) {
    model.buckets = buckets;
    model.first_buckets = buckets;
    model.hash = hash;
    model.scheme = scheme;
    model.rules = rules;
    model.refused.clear();
    model.kind = &kind_of(scheme);
    model.words = &table_words(*model.kind);
    model.history.clear();
    model.captions.clear();
    model.shown = 0;
    show_step(model, 0);
}

bool show_growth_step(Session_model& model, std::size_t steps) {
    show_step(model, steps);
    if (model.shown >= model.history.size()) return false;
    Step step;
    if (!growth_alone(model, model.history[model.shown], step)) return false;
    model.last = step;
    model.growth_step = true;
    take_heap(model);
    return true;
}

bool grow_before(Session_model& model, const std::string& command) {
    if (model.shown != model.history.size() || model.growth_step) return false;
    Step step;
    if (!growth_alone(model, command, step)) return false;
    model.history.push_back(command);
    model.captions.resize(model.shown);
    model.captions.push_back(model.next_caption);
    model.last = step;
    model.growth_step = true;
    take_heap(model);
    return true;
}

void show_step(Session_model& model, std::size_t steps) {
    model.growth_step = false;
    reset_data_space();
    model.buckets = model.first_buckets;
    model.table = make_table(model.buckets, model.rules);
    model.chain_length.assign(model.buckets, 0);
    model.longest_chains.reset(model.buckets);
    model.chains_of_length.assign(1, model.buckets);
    model.keys = 0;
    model.place_sum = 0;
    model.last = Step{};
    model.shown = std::min(steps, model.history.size());
    for (std::size_t i = 0; i + 1 < model.shown; ++i) replay_quietly(model, model.history[i]);
    if (model.shown > 0) model.last = apply_command(model, model.history[model.shown - 1]);
    take_heap(model);
}

std::uint16_t home_of(const Session_model& model, const std::string& command) {
    const std::string kept = kept_command(command);
    const near_ptr<Node> probe = probe_for(!kept.empty() && kept[0] == '*' ? kept.substr(1) : kept);
    return bucket_of(key_of(probe), model.buckets, model.hash);
}

bool runnable(Session_model& model, const std::string& command, std::string& kept) {
    kept = kept_command(command);
    model.refused.clear();
    if (kept.empty()) return false;
    if (model.hash == Hash::mod && kept[0] != '?') {
        const bool deleting = kept[0] == '*';
        std::string key;
        if (!whole_number_key(std::string_view(kept).substr(deleting ? 1 : 0), key)) {
            model.refused = trimmed(not_whole_reply(std::string_view(kept).substr(deleting)));
            return false;
        }
        kept = (deleting ? "*" : "") + key;
    }
    return true;
}

Step preview_command(Session_model& model, const std::string& kept) {
    const bool at_growth = model.growth_step;
    const Step step = apply_command(model, kept);
    if (at_growth) {
        show_growth_step(model, model.shown);
    } else {
        show_step(model, model.shown);
    }
    return step;
}

void run_command(Session_model& model, const std::string& command) {
    // A NUL first leaves nothing to run: the dialogue would read it as the empty line that ends
    // it.
    std::string kept;
    if (!runnable(model, command, kept)) return;
    // At the growth of the command about to run (grow_before), only its add is left to run.
    if (model.growth_step && model.shown + 1 == model.history.size() &&
        model.history.back() == kept) {
        add_after_growth(model);
        take_heap(model);
        return;
    }
    if (model.growth_step) show_step(model, model.shown);
    model.history.resize(model.shown);
    model.history.push_back(kept);
    model.captions.resize(model.shown);
    model.captions.push_back(std::move(model.next_caption));
    model.next_caption.clear();
    model.last = apply_command(model, model.history.back());
    model.shown = model.history.size();
    take_heap(model);
}

bool step_back(Session_model& model) {
    if (model.growth_step) {
        show_step(model, model.shown);
        return true;
    }
    if (model.shown == 0) return false;
    // A command whose table grew before its add steps back to that growth first.
    if (model.last.grew && show_growth_step(model, model.shown - 1)) return true;
    show_step(model, model.shown - 1);
    return true;
}

bool step_forward(Session_model& model) {
    if (model.growth_step) {
        add_after_growth(model);
        take_heap(model);
        return true;
    }
    if (model.shown < model.history.size()) {
        Step growth;
        if (growth_alone(model, model.history[model.shown], growth)) {
            model.last = growth;
            model.growth_step = true;
            take_heap(model);
            return true;
        }
        model.last = apply_command(model, model.history[model.shown]);
        ++model.shown;
        take_heap(model);
        return true;
    }
    if (model.queued.empty()) return false;
    run_command(model, take_queued(model));
    return true;
}

std::string take_queued(Session_model& model) {
    std::string next = model.queued.front();
    model.queued.erase(model.queued.begin());
    model.next_caption.clear();
    if (!model.queued_captions.empty()) {
        model.next_caption = std::move(model.queued_captions.front());
        model.queued_captions.erase(model.queued_captions.begin());
    }
    return next;
}

const std::string& caption_shown(const Session_model& model) {
    static const std::string none;
    if (model.shown == 0) return model.opening_caption;
    return model.shown <= model.captions.size() ? model.captions[model.shown - 1] : none;
}

std::uint32_t empty_chains(const Session_model& model) { return model.chains_of_length[0]; }

double mean_miss_tests(const Session_model& model) {
    if (model.buckets == 0) return 0.0;
    return figures_of(model).mean_miss(model);
}

std::uint32_t longest_chain(const Session_model& model) {
    std::size_t longest = model.chains_of_length.size() - 1;
    while (longest > 0 && model.chains_of_length[longest] == 0) --longest;
    return static_cast<std::uint32_t>(longest);
}
