// The page's JSON, written from the model and the last search's record. Every word the page shows
// of a search (the outcome, the notices, each step of a replay) is put together here or in the
// replies, never in the page's script.
#include "web/page_json.h"

#include <algorithm>

#include "console/number_text.h"
#include "replies/growth_words.h"
#include "replies/scheme_words.h"
#include "replies/search_words.h"
#include "table/figures.h"
#include "table/heap.h"
#include "table/open_figures.h"
#include "table/rehash.h"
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

bool searched(const Session_model& model) { return model.shown > 0 && !model.last.listing; }

// What the page is told that a kind of table writes its own way: each row, the figures, the
// steps of a replay, and the words of its headings. One record per kind, below.
struct Page_kind {
    void (*row)(Json_writer& json, const Session_model& model, std::uint16_t at);
    void (*figures)(Json_writer& json, const Session_model& model);
    void (*replay_steps)(Json_writer& json, const Step& last);
    // What a row holds, as a worksheet's answer writes it.
    std::string (*row_text)(const Session_model& model, std::uint16_t row);
    // Marks, in `node_at`, the header of each node's block.
    void (*mark_nodes)(const Session_model& model, std::vector<bool>& node_at);
    const char* layout;  // which of the page's display modules draws the rows
    const char* rows_title;
    const char* rows_label;      // the rows' list, as a screen reader names it
    const char* place_question;  // the quiz's: "in which bucket?"
    const char* heap_used;       // the heap's blocks of keys, in its sentence
};

const Page_kind& page_kind(const Session_model& model);

// What the page says at each comparison of a replay (each probe, under open addressing).
void chain_replay_steps(Json_writer& json, const Step& last) {
    const std::string item = last.command[0] == '*' ? last.command.substr(1) : last.command;
    // While the table grows step by step, an old bucket searched first in vain.
    const std::vector<std::string>& old = last.search.old_compared;
    for (std::size_t i = 0; i < old.size(); ++i) {
        json.text("Test " + std::to_string(i + 1) + ": " + item + " against " + old[i] +
                  ", in old bucket " + std::to_string(last.search.old_bucket) + ".");
    }
    for (std::size_t i = 0; i < last.search.compared.size(); ++i) {
        json.text("Test " + std::to_string(old.size() + i + 1) + ": " + item + " against " +
                  last.search.compared[i] + ".");
    }
}

void slot_replay_steps(Json_writer& json, const Step& last) {
    const std::vector<Probe>& probes = last.search.probes;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const Probe& probe = probes[i];
        const std::string slot =
            "Probe " + std::to_string(i + 1) + ": slot " + std::to_string(probe.slot);
        json.text(probe.nearer ? slot + " holds " + probe.key +
                                     ", nearer its home: the search stops without a test"
                  : probe.held == Probe::stored  ? slot + " holds " + probe.key
                  : probe.held == Probe::deleted ? slot + ", a tombstone, passed without a test"
                                                 : slot + " is empty: the search ends");
    }
    // The keys that moved after the search, each a step of the replay.
    for (const Moved_slot& move : last.search.moves) {
        json.text("Then " + move.key + " moves " +
                  (last.search.access.outcome == Access::added ? "on" : "back") + " from slot " +
                  std::to_string(move.from) + " to slot " + std::to_string(move.to) + ".");
    }
}

void write_last(Json_writer& json, const Session_model& model) {
    json.name("last");
    if (model.shown == 0) {
        json.null();
        return;
    }
    const Step& last = model.last;
    json.open_object().name("command").text(last.command).name("listing").boolean(last.listing);
    // The growth a command made before its add, as a step of its own: nothing searched yet.
    json.name("growth_only").boolean(last.growth_only);
    if (last.growth_only) {
        json.name("growth")
            .text(last.growth)
            .name("growth_explanation")
            .text(last.growth_explanation)
            .name("growth_said")
            .text(growth_said(last.growth, last.growth_explanation));
    }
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
    // Chaining: the chain as the search met it, head first; while the table grows step by step,
    // the old chain it searched first in vain.
    json.name("chain").open_array();
    for (const std::string& key : search.chain) json.text(key);
    json.close_array();
    json.name("old_chain").open_array();
    for (const std::string& key : search.old_compared) json.text(key);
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
    const std::uint32_t result = search.has_slot()        ? search.key_slot()
                                 : !search.probes.empty() ? search.probes.back().slot
                                                          : row_of_search(model, search);
    json.name("result_row").number(result);
    json.name("notice").text(outcome_notice(search, last.command));
    // Under --grow, what the growth before this add did, its explanation, and both as the
    // notice says them.
    json.name("growth").text(last.growth).name("growth_explanation").text(last.growth_explanation);
    json.name("growth_said").text(growth_said(last.growth, last.growth_explanation));
    json.name("replay").open_array();
    json.text("The search starts at " + std::string(model.words->start) + " " +
              std::to_string(search.access.bucket) + ".");
    page_kind(model).replay_steps(json, last);
    json.text("The search is over: " + last.reply);
    json.close_array();
    json.close_object();
}

// A row of the table of figures: its name, as measured, and an ideal's (null: a dash; an empty
// string: none to set beside it).
struct Figure_rows {
    Json_writer& json;
    void row(const char* name, const std::string& measured, const char* ideal) {
        json.open_array().words(name).words(measured).words(ideal).close_array();
    }
    void row(const char* name, double measured, double ideal, int decimals) {
        json.open_array().words(name).decimal(measured, 3).decimal(ideal, decimals);
        json.close_array();
    }
};

// A hit needs a key: with none, neither the figure nor its ideal has a value.
double hit_or_none(const Session_model& model, double value) {
    return model.keys > 0 ? value : NAN;
}

// While the table grows step by step its figures would be those of two arrays at once: the rows
// say how far the growth has come instead, and there is no histogram.
void growing_figures(Json_writer& json, const Session_model& model) {
    const std::uint32_t old_keys = keys_not_moved({model.old, model.old_first});
    Figure_rows figures{json};
    json.name("rows").open_array();
    figures.row("growing", std::to_string(model.old.size) + " to " + std::to_string(model.buckets),
                "");
    figures.row("old buckets left", std::to_string(old_rows(model)), "");
    figures.row("keys in the old array", std::to_string(old_keys), "");
    figures.row("keys in the new array", std::to_string(model.keys - old_keys), "");
    json.close_array();
    json.name("histogram").open_array().close_array();
}

void chain_figures(Json_writer& json, const Session_model& model) {
    if (model.old.size != 0) {
        growing_figures(json, model);
        return;
    }
    const double m = model.buckets;
    const double n = model.keys;
    Figure_rows figures{json};
    json.name("rows").open_array();
    figures.row("mean tests, a hit",
                hit_or_none(model, mean_hit_tests(model.place_sum, model.keys)),
                hit_or_none(model, hit_ideal(m, n)), 3);
    figures.row("mean tests, a miss", mean_miss_tests(model), miss_ideal(m, n), 3);
    json.open_array().words("empty buckets").words(std::to_string(empty_chains(model)));
    json.decimal(empty_ideal(m, n), 1).close_array();
    figures.row("longest chain", std::to_string(longest_chain(model)), "");
    json.close_array();
    // Each length up to the longest chain and as far as the ideal counts reach: [count, ideal].
    json.name("histogram").open_array();
    const std::uint32_t longest = longest_chain(model);
    // No chain is longer than the keys, and no ideal count past them is above 0.
    for (std::uint32_t k = 0; k <= model.keys + 1; ++k) {
        const std::uint32_t chains =
            k < model.chains_of_length.size() ? model.chains_of_length[k] : 0;
        const double ideal = chain_length_ideal(m, n, k);
        if (k > longest && k > n / m && ideal < 0.05) break;
        json.open_array().number(chains).words(with_decimals(ideal, 2)).close_array();
    }
    json.close_array();
}

void slot_figures_json(Json_writer& json, const Session_model& model) {
    const double load = static_cast<double>(model.keys) / model.buckets;
    Figure_rows figures{json};
    json.name("rows").open_array();
    figures.row("mean tests, a hit",
                hit_or_none(model, mean_hit_tests(model.place_sum, model.keys)),
                hit_or_none(model, open_hit_ideal(model.scheme, load)), 3);
    figures.row("mean tests, a miss", mean_miss_tests(model), open_miss_ideal(model.scheme, load),
                3);
    figures.row("empty slots", std::to_string(model.buckets - model.keys - model.deleted), "");
    figures.row("deleted (tombstones)", std::to_string(model.deleted), "");
    figures.row("longest cluster", std::to_string(model.longest_cluster), "");
    json.close_array();
}

void write_heap(Json_writer& json, const Session_model& model) {
    const auto [table, used, free] = heap_totals(model.heap);
    json.name("heap").open_object();
    json.name("table").number(table).name("used").number(used).name("free").number(free);
    json.name("largest").number(model.heap.largest_free).name("heap_start").number(heap_start);
    json.name("size").number(space_size);
    json.name("said").words("Heap: " + std::to_string(table) + " B table, " + std::to_string(used) +
                            page_kind(model).heap_used + std::to_string(free) +
                            " B free; the largest free block " +
                            std::to_string(model.heap.largest_free) + " B. The first " +
                            std::to_string(heap_start) + " B hold the fixed data and the stack.");
    json.close_object();
}

// The page's title line: the table, its keys and load, and where the history stands.
std::string title_of(const Session_model& model) {
    std::string title = table_title(model);
    title += "; " + plural(model.keys, "key", "keys") + ", load " +
             with_decimals(static_cast<double>(model.keys) / model.buckets, 2) + "; step " +
             std::to_string(model.shown) + " of " + std::to_string(model.history.size()) +
             (model.shown == model.history.size() ? "" : " (back)");
    if (!model.queued.empty()) title += "; " + std::to_string(model.queued.size()) + " queued";
    return title;
}

// Row `row` of a chained table: while it grows step by step, the old array's buckets whose keys
// have not moved come first, each named "old", then the new array's, each named "new".
void write_chain_row(Json_writer& json, const Session_model& model, std::uint16_t row) {
    const Search_record& search = model.last.search;
    const bool growing = model.old.size != 0;
    const bool old = row < old_rows(model);
    const auto bucket =
        static_cast<std::uint16_t>(old ? model.old_first + row : row - old_rows(model));
    // The chain the search ended in, and an old one it searched first in vain, every key of it.
    const bool here = searched(model) && search.in_old == old && search.access.bucket == bucket;
    const bool passed = searched(model) && old && !search.in_old && search.old_size != 0 &&
                        search.old_bucket == bucket;
    json.open_object().name("b").number(bucket).name("r").number(row);
    if (growing) json.name("label").words(old ? "old " : "new ");
    json.name("keys").open_array();
    std::vector<std::string> keys;
    if (old) {
        for_each_in_chain(model.old, bucket,
                          [&](near_ptr<Node> node) { keys.emplace_back(key_of(node)); });
    } else {
        keys = chain_keys(model.table, bucket);
    }
    std::uint32_t place = 0;
    for (const std::string& key : keys) {
        ++place;
        const Mark mark = here     ? chain_mark(search, place, key)
                          : passed ? Mark::compared
                                   : Mark::none;
        // The key's comparison's number, from 1, when the search compared it: in the old chain
        // first, then in the new.
        std::size_t order = passed ? place : 0;
        const std::size_t before = here && !search.in_old ? search.old_compared.size() : 0;
        for (std::size_t i = 0; here && i < search.compared.size(); ++i) {
            if (search.compared[i] == key) order = before + i + 1;
        }
        json.open_array().text(key).words(mark_name(mark)).number(static_cast<long long>(order));
        json.close_array();
    }
    json.close_array();
    if (here && search.access.outcome == Access::deleted) {
        json.name("gone").text(search.chain[search.place - 1]);
    }
    if (passed) json.name("passed").boolean(true);
    json.name("searched").boolean(here || passed).close_object();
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
    json.name("moved").text(searched(model) ? slot_move_words(search, slot) : std::string());
    json.close_object();
}

// A chain's keys, head first, as a worksheet's answer writes them.
std::string chain_row_text(const Session_model& model, std::uint16_t row) {
    std::string text;
    for (const std::string& key : chain_keys(model.table, row)) {
        text += (text.empty() ? "" : " ") + key;
    }
    return text;
}

// A slot's key, "(deleted)" for a tombstone, nothing for an empty slot.
std::string slot_row_text(const Session_model& model, std::uint16_t row) {
    const std::uint16_t held = load_slot(load_table(model.table), row);
    if (held == deleted_slot) return "(deleted)";
    return held == empty_slot ? std::string() : std::string(text_at(near_ptr<char>(held)));
}

// Marks the blocks of the chains' nodes, by their headers' addresses.
void mark_chain_nodes(const Session_model& model, std::vector<bool>& node_at) {
    const Table t = load_table(model.table);
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        for_each_in_chain(t, bucket, [&](near_ptr<Node> node) { node_at[node.at - 2u] = true; });
    }
    // While the table grows step by step, the old array's nodes are the table's too.
    for (std::uint16_t bucket = model.old_first; bucket < model.old.size; ++bucket) {
        for_each_in_chain(model.old, bucket,
                          [&](near_ptr<Node> node) { node_at[node.at - 2u] = true; });
    }
}

// A key in a slot is its copy alone: no nodes.
void mark_no_nodes(const Session_model&, std::vector<bool>&) {}

constexpr Page_kind chain_page{write_chain_row,    chain_figures,
                               chain_replay_steps, chain_row_text,
                               mark_chain_nodes,   "chains",
                               "Chains",           "Chains, the head first; scroll for more",
                               "bucket?",          " B nodes and key copies, "};

constexpr Page_kind slot_page{write_slot_row,
                              slot_figures_json,
                              slot_replay_steps,
                              slot_row_text,
                              mark_no_nodes,
                              "slots",
                              "Slots",
                              "Slots, in order; scroll for more",
                              "slot does its search start?",
                              " B key copies, "};

// In the order of Layout's values.
constexpr const Page_kind* page_kinds[] = {&chain_page, &slot_page};

const Page_kind& page_kind(const Session_model& model) {
    return *page_kinds[static_cast<std::size_t>(model.kind->layout)];
}

}  // namespace

std::vector<std::string> row_texts(const Session_model& model) {
    const std::uint16_t size = load_table(model.table).size;
    std::vector<std::string> rows(size);
    for (std::uint16_t row = 0; row < size; ++row) {
        rows[row] = page_kind(model).row_text(model, row);
    }
    return rows;
}

void mark_nodes(const Session_model& model, std::vector<bool>& node_at) {
    page_kind(model).mark_nodes(model, node_at);
}

std::string table_title(const Session_model& model) {
    // Within the line the title starts in lower case, unless it starts with a name.
    std::string scheme(scheme_title(model.scheme));
    if (!model.kind->title_named) scheme[0] = static_cast<char>(scheme[0] - 'A' + 'a');
    return plural(model.buckets, model.words->row.data(), model.words->rows.data()) + ", " +
           scheme + rules_title(model.scheme, model.rules) + ", " +
           std::string(hash_title(model.hash));
}

std::string state_json(const Session_model& model) {
    const Page_kind& kind = page_kind(model);
    Json_writer json;
    json.open_object().name("started").boolean(true);
    json.name("buckets").number(model.buckets);
    json.name("rows").number(row_count(model));
    json.name("hash").words(hash_name(model.hash));
    json.name("scheme").words(scheme_name(model.scheme));
    json.name("title").words(title_of(model));
    json.name("caption").text(caption_shown(model));
    // The words and parts that differ with the kind of table.
    json.name("place").words(model.words->start);
    json.name("place_question").words(kind.place_question);
    json.name("rows_title").words(kind.rows_title);
    json.name("rows_label").words(kind.rows_label);
    json.name("layout").words(kind.layout);
    json.name("history_name").words(history_file_name);
    json.name("step").number(static_cast<long long>(model.shown));
    json.name("growth_step").boolean(model.growth_step);
    json.name("steps").number(static_cast<long long>(model.history.size()));
    json.name("queued").number(static_cast<long long>(model.queued.size()));
    // The last command given, when it was refused and not run.
    json.name("refused").text(model.refused);
    json.name("next");
    if (model.queued.empty()) {
        json.null();
    } else {
        json.text(model.queued.front());
    }
    json.name("keys").number(model.keys);
    json.name("load").decimal(static_cast<double>(model.keys) / model.buckets, 2);
    json.name("figures").open_object();
    kind.figures(json, model);
    json.close_object();
    write_heap(json, model);
    write_last(json, model);
    json.close_object();
    return json.str();
}

std::string rows_json(const Session_model& model, int first, int count) {
    Json_writer json;
    json.open_array();
    const int end = std::min<int>(static_cast<int>(row_count(model)), first + std::max(count, 0));
    for (int b = std::max(first, 0); b < end; ++b) {
        page_kind(model).row(json, model, static_cast<std::uint16_t>(b));
    }
    json.close_array();
    return json.str();
}
