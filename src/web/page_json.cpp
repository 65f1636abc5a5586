// The page's JSON, written from the model and the last search's record. Every word the page shows
// of a search (the outcome, the notices, each step of a replay) is put together here or in the
// replies, never in the page's script.
#include "web/page_json.h"

#include <algorithm>

#include "console/number_text.h"
#include "replies/scheme_words.h"
#include "replies/search_words.h"
#include "table/figures.h"
#include "table/heap.h"
#include "table/open_figures.h"
#include "view/history_file.h"
#include "web/json_writer.h"

namespace {

const char* outcome_name(Access::Outcome outcome) {
    switch (outcome) {
        case Access::found:
            return "found";
        case Access::kept:
            return "kept";
        case Access::added:
            return "added";
        case Access::deleted:
            return "deleted";
        case Access::absent:
            return "absent";
        case Access::no_room:
            return "no_room";
        case Access::full:
            return "full";
    }
    return "absent";
}

// A mark as the page's styles name it.
const char* mark_name(Mark mark) {
    switch (mark) {
        case Mark::compared:
            return "compared";
        case Mark::found:
            return "found";
        case Mark::added:
            return "added";
        case Mark::deleted:
            return "deleted";
        case Mark::none:
            break;
    }
    return "";
}

const char* held_name(Probe::Held held) {
    return held == Probe::empty ? "empty" : held == Probe::deleted ? "deleted" : "stored";
}

bool open_kind(const Session_model& model) { return model.scheme != Scheme::chain; }

bool searched(const Session_model& model) { return model.shown > 0 && !model.last.listing; }

// Where a search begins, as the page names it.
const char* place_word(const Session_model& model) {
    return open_kind(model) ? "home slot" : "bucket";
}

// What the page says at each step of a replay of the last search: where it starts, each
// comparison (or, under open addressing, each probe), and its end.
void write_replay(Json_writer& json, const Session_model& model) {
    const Step& last = model.last;
    const Search_record& search = last.search;
    json.name("replay").open_array();
    json.text("The search starts at " + std::string(place_word(model)) + " " +
              std::to_string(search.access.bucket) + ".");
    if (open_kind(model)) {
        for (std::size_t i = 0; i < search.probes.size(); ++i) {
            const Probe& probe = search.probes[i];
            const std::string slot =
                "Probe " + std::to_string(i + 1) + ": slot " + std::to_string(probe.slot);
            json.text(probe.held == Probe::stored    ? slot + " holds " + probe.key
                      : probe.held == Probe::deleted ? slot + ", a tombstone, passed without a test"
                                                     : slot + " is empty: the search ends");
        }
    } else {
        const std::string item = last.command[0] == '*' ? last.command.substr(1) : last.command;
        for (std::size_t i = 0; i < search.compared.size(); ++i) {
            json.text("Test " + std::to_string(i + 1) + ": " + item + " against " +
                      search.compared[i] + ".");
        }
    }
    json.text("The search is over: " + last.reply);
    json.close_array();
}

void write_last(Json_writer& json, const Session_model& model) {
    json.name("last");
    if (model.shown == 0) {
        json.null();
        return;
    }
    const Step& last = model.last;
    json.open_object().name("command").text(last.command).name("listing").boolean(last.listing);
    if (last.listing) {
        json.close_object();
        return;
    }
    const Search_record& search = last.search;
    json.name("reply").text(last.reply).name("explanation").text(last.explanation);
    json.name("outcome").words(outcome_name(search.access.outcome));
    json.name("bucket").number(search.access.bucket).name("tests").number(search.tests);
    json.name("compared").open_array();
    for (const std::string& key : search.compared) json.text(key);
    json.close_array();
    // Chaining: the chain as the search met it, head first.
    json.name("chain").open_array();
    for (const std::string& key : search.chain) json.text(key);
    json.close_array();
    // Open addressing: each probe as it stood, with what it met.
    json.name("path").open_array();
    for (std::size_t i = 0; i < search.probes.size(); ++i) {
        const Probe& probe = search.probes[i];
        json.open_object().name("slot").number(probe.slot);
        json.name("held").words(held_name(probe.held));
        if (probe.held == Probe::stored) json.name("key").text(probe.key);
        json.name("met").words(probe_met(search, i)).close_object();
    }
    json.close_array();
    // Where the page brings the result into view: the slot that took or held the key, else the
    // one the search ended at, else the bucket.
    const std::uint16_t result = search.has_slot()        ? search.key_slot()
                                 : !search.probes.empty() ? search.probes.back().slot
                                                          : search.access.bucket;
    json.name("result_row").number(result);
    json.name("notice").text(outcome_notice(search, last.command));
    write_replay(json, model);
    json.close_object();
}

void write_figures(Json_writer& json, const Session_model& model) {
    const double m = model.buckets;
    const double n = model.keys;
    const double load = n / m;
    // A hit needs a key: with none, neither the figure nor its ideal has a value.
    const bool keys = model.keys > 0;
    const double hit = keys ? mean_hit_tests(model.place_sum, model.keys) : NAN;
    json.name("figures").open_object();
    // The table of figures, a row each: its name, as measured, and an ideal's (null: a dash; an
    // empty string: none to set beside it).
    json.name("rows").open_array();
    const auto row = [&](const char* name, auto&& measured, auto&& ideal) {
        json.open_array().words(name);
        measured();
        ideal();
        json.close_array();
    };
    const auto figure = [&](double value, int decimals) {
        return [&json, value, decimals] { json.decimal(value, decimals); };
    };
    const auto count = [&](std::uint32_t value) {
        return [&json, value] { json.words(std::to_string(value)); };
    };
    const auto none = [&json] { json.words(""); };
    if (open_kind(model)) {
        row("mean tests, a hit", figure(hit, 3),
            figure(keys ? open_hit_ideal(model.scheme, load) : NAN, 3));
        row("mean tests, a miss", figure(mean_miss_tests(model), 3),
            figure(open_miss_ideal(model.scheme, load), 3));
        row("empty slots", count(model.buckets - model.keys - model.deleted), none);
        row("deleted (tombstones)", count(model.deleted), none);
        row("longest cluster", count(model.longest_cluster), none);
        json.close_array().close_object();
        return;
    }
    row("mean tests, a hit", figure(hit, 3), figure(keys ? hit_ideal(m, n) : NAN, 3));
    row("mean tests, a miss", figure(mean_miss_tests(model), 3), figure(miss_ideal(m, n), 3));
    row("empty buckets", count(empty_chains(model)), figure(empty_ideal(m, n), 1));
    row("longest chain", count(longest_chain(model)), none);
    json.close_array();
    // Each length up to the longest chain and as far as the ideal counts reach: [count, ideal].
    json.name("histogram").open_array();
    const std::uint32_t longest = longest_chain(model);
    // No chain is longer than the keys, and no ideal count past them is above 0.
    for (std::uint32_t k = 0; k <= model.keys + 1; ++k) {
        const std::uint32_t chains =
            k < model.chains_of_length.size() ? model.chains_of_length[k] : 0;
        const double ideal = chain_length_ideal(m, n, k);
        if (k > longest && k > load && ideal < 0.05) break;
        json.open_array().number(chains).words(with_decimals(ideal, 2)).close_array();
    }
    json.close_array().close_object();
}

void write_heap(Json_writer& json, const Session_model& model) {
    std::uint32_t table = 0;
    std::uint32_t used = 0;
    std::uint32_t free = 0;
    for (std::size_t i = 0; i < model.heap_free.size(); ++i) {
        table += model.heap_table[i];
        used += model.heap_used[i];
        free += model.heap_free[i];
    }
    json.name("heap").open_object();
    json.name("table").number(table).name("used").number(used).name("free").number(free);
    json.name("largest").number(model.largest_free).name("heap_start").number(heap_start);
    json.name("size").number(space_size);
    json.name("said").words("Heap: " + std::to_string(table) + " B table, " + std::to_string(used) +
                            (open_kind(model) ? " B key copies, " : " B nodes and key copies, ") +
                            std::to_string(free) + " B free; the largest free block " +
                            std::to_string(model.largest_free) + " B. The first " +
                            std::to_string(heap_start) + " B hold the fixed data and the stack.");
    json.close_object();
}

// The page's title line: the table, its keys and load, and where the history stands.
std::string title_of(const Session_model& model) {
    const bool open = open_kind(model);
    std::string title = plural(model.buckets, open ? "slot" : "bucket", open ? "slots" : "buckets");
    std::string scheme(scheme_title(model.scheme));
    scheme[0] = static_cast<char>(scheme[0] - 'A' + 'a');
    title += ", " + scheme + ", " + (model.hash == Hash::fnv1a ? "FNV-1a" : "byte sum") + "; " +
             plural(model.keys, "key", "keys") + ", load " +
             with_decimals(static_cast<double>(model.keys) / model.buckets, 2) + "; step " +
             std::to_string(model.shown) + " of " + std::to_string(model.history.size()) +
             (model.shown == model.history.size() ? "" : " (back)");
    if (!model.queued.empty()) title += "; " + std::to_string(model.queued.size()) + " queued";
    return title;
}

void write_chain_row(Json_writer& json, const Session_model& model, std::uint16_t bucket) {
    const Search_record& search = model.last.search;
    const bool here = searched(model) && search.access.bucket == bucket;
    json.open_object().name("b").number(bucket).name("keys").open_array();
    std::uint32_t place = 0;
    for (const std::string& key : chain_keys(model.table, bucket)) {
        ++place;
        const Mark mark = here ? chain_mark(search, place, key) : Mark::none;
        // The key's comparison's number, from 1, when the search compared it.
        std::size_t order = 0;
        for (std::size_t i = 0; mark != Mark::none && i < search.compared.size(); ++i) {
            if (search.compared[i] == key) order = i + 1;
        }
        json.open_array().text(key).words(mark_name(mark)).number(static_cast<long long>(order));
        json.close_array();
    }
    json.close_array();
    if (here && search.access.outcome == Access::deleted) {
        json.name("gone").text(search.chain[search.place - 1]);
    }
    json.name("searched").boolean(here).close_object();
}

void write_slot_row(Json_writer& json, const Session_model& model, std::uint16_t slot) {
    const std::uint8_t held = model.slot_held[slot];
    const Search_record& search = model.last.search;
    json.open_object().name("b").number(slot);
    json.name("held").words(held == key_held ? "key" : held == deleted_held ? "deleted" : "empty");
    if (held == key_held) {
        std::uint16_t home = 0;
        const std::uint32_t away = probes_before(model.table, slot, model.hash, model.scheme, home);
        json.name("key").text(text_at(near_ptr<char>(load_slot(load_table(model.table), slot))));
        json.name("home").number(home).name("away").number(away);
    }
    json.name("probes").open_array();
    for (std::size_t i = 0; searched(model) && i < search.probes.size(); ++i) {
        if (search.probes[i].slot == slot) json.number(static_cast<long long>(i + 1));
    }
    json.close_array();
    json.name("mark").words(searched(model) ? mark_name(slot_mark(search, slot)) : "");
    json.name("note").text(searched(model) ? slot_note_words(search, slot, search.probes.size())
                                           : std::string());
    json.name("home_of_search").boolean(searched(model) && search.access.bucket == slot);
    json.close_object();
}

}  // namespace

std::string state_json(const Session_model& model) {
    const bool open = open_kind(model);
    Json_writer json;
    json.open_object().name("started").boolean(true);
    json.name("buckets").number(model.buckets);
    json.name("hash").words(model.hash == Hash::fnv1a ? "fnv1a" : "sum");
    json.name("scheme").words(scheme_name(model.scheme));
    json.name("title").words(title_of(model));
    // The words and parts that differ with the kind of table.
    json.name("place").words(place_word(model));
    json.name("place_question").words(open ? "slot does its search start?" : "bucket?");
    json.name("rows_title").words(open ? "Slots" : "Chains");
    json.name("rows_label")
        .words(open ? "Slots, in order; scroll for more"
                    : "Chains, the head first; scroll for more");
    json.name("nodes").boolean(!open);  // a key has a node beside its copy
    json.name("history_name").words(history_file_name);
    json.name("step").number(static_cast<long long>(model.shown));
    json.name("steps").number(static_cast<long long>(model.history.size()));
    json.name("queued").number(static_cast<long long>(model.queued.size()));
    json.name("next");
    if (model.queued.empty()) {
        json.null();
    } else {
        json.text(model.queued.front());
    }
    json.name("keys").number(model.keys);
    json.name("load").decimal(static_cast<double>(model.keys) / model.buckets, 2);
    write_figures(json, model);
    write_heap(json, model);
    write_last(json, model);
    json.close_object();
    return json.str();
}

std::string rows_json(const Session_model& model, int first, int count) {
    Json_writer json;
    json.open_array();
    const int end = std::min<int>(model.buckets, first + std::max(count, 0));
    for (int b = std::max(first, 0); b < end; ++b) {
        if (open_kind(model)) {
            write_slot_row(json, model, static_cast<std::uint16_t>(b));
        } else {
            write_chain_row(json, model, static_cast<std::uint16_t>(b));
        }
    }
    json.close_array();
    return json.str();
}
