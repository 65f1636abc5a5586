// The web page's engine: the view's model of one session (view/session_model.h), driven by the
// page through the functions below, each of which answers in JSON. The page draws what they say
// and works out nothing of its own: the replies, the explanation, the figures, the chains and
// the heap are the model's, as the terminal view shows them.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "console/output.h"
#include "replies/listing.h"
#include "replies/scheme_words.h"
#include "replies/size_answer.h"
#include "table/figures.h"
#include "table/heap.h"
#include "table/open_figures.h"
#include "view/history_file.h"
#include "view/screen.h"
#include "view/session_model.h"
#include "web/page_text.h"

namespace {

Session_model model;
bool started = false;
std::string answer;  // what the last call returned, kept until the next

const char* said(std::string json) {
    answer = std::move(json);
    return answer.c_str();
}

std::string number(double value, int decimals) {
    return std::isfinite(value) ? json_string(with_decimals(value, decimals)) : "null";
}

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

bool searched() { return model.shown > 0 && !model.last.listing; }

std::string last_json() {
    if (model.shown == 0) return "null";
    const Step& last = model.last;
    std::string json = "{\"command\":" + json_text(last.command) +
                       ",\"listing\":" + (last.listing ? "true" : "false");
    if (last.listing) return json + "}";
    json += ",\"reply\":" + json_text(last.reply) + ",\"explanation\":" +
            json_text(last.explanation) + ",\"outcome\":\"" + outcome_name(last.search.access.outcome) +
            "\",\"bucket\":" + std::to_string(last.search.access.bucket) +
            ",\"tests\":" + std::to_string(static_cast<std::uint32_t>(last.search.tests)) + ",\"compared\":[";
    for (std::size_t i = 0; i < last.search.compared.size(); ++i) {
        json += (i == 0 ? "" : ",") + json_text(last.search.compared[i]);
    }
    json += "],\"path\":[";
    for (std::size_t i = 0; i < last.search.probes.size(); ++i) {
        const Probe& probe = last.search.probes[i];
        json += (i == 0 ? "{" : ",{") + std::string("\"slot\":") + std::to_string(probe.slot) +
                ",\"held\":\"" +
                (probe.held == Probe::empty     ? "empty"
                 : probe.held == Probe::deleted ? "deleted"
                                                : "stored") +
                "\"" + (probe.held == Probe::stored ? ",\"key\":" + json_text(probe.key) : "") +
                "}";
    }
    return json + "]}";
}

std::string figures_json() {
    const double m = model.buckets;
    const double n = model.keys;
    const bool open = model.scheme != Scheme::chain;
    const double load = n / m;
    // A hit needs a key: with none, neither the figure nor its ideal has a value.
    const bool keys = model.keys > 0;
    std::string json = "{\"hit\":" +
                       (keys ? number(mean_hit_tests(model.place_sum, model.keys), 3)
                             : std::string("null"));
    if (open) {
        json += ",\"hit_ideal\":" +
                (keys ? number(open_hit_ideal(model.scheme, load), 3) : std::string("null")) +
                ",\"miss\":" + number(mean_miss_tests(model), 3) +
                ",\"miss_ideal\":" + number(open_miss_ideal(model.scheme, load), 3) +
                ",\"cluster\":" + std::to_string(model.longest_cluster) +
                ",\"deleted\":" + std::to_string(model.deleted) +
                ",\"empty\":" + std::to_string(model.buckets - model.keys - model.deleted);
    } else {
        json += ",\"hit_ideal\":" + (keys ? number(hit_ideal(m, n), 3) : std::string("null")) +
                ",\"miss\":" + number(mean_miss_tests(model), 3) +
                ",\"miss_ideal\":" + number(miss_ideal(m, n), 3) +
                ",\"empty\":" + std::to_string(empty_chains(model)) +
                ",\"empty_ideal\":" + number(empty_ideal(m, n), 1) +
                ",\"longest\":" + std::to_string(longest_chain(model)) + ",\"histogram\":[";
        // Each length up to the longest chain and as far as the ideal counts reach.
        for (std::uint32_t k = 0;; ++k) {
            const std::uint32_t count =
                k < model.chains_of_length.size() ? model.chains_of_length[k] : 0;
            const double ideal = chain_length_ideal(m, n, k);
            if (k > longest_chain(model) && k > load && ideal < 0.05) break;
            json += std::string(k == 0 ? "" : ",") + "[" + std::to_string(count) + "," +
                    with_decimals(ideal, 2) + "]";
            if (k > 2000) break;
        }
        json += "]";
    }
    return json + "}";
}

std::string heap_json() {
    std::uint32_t table = 0;
    std::uint32_t used = 0;
    std::uint32_t free = 0;
    for (std::size_t i = 0; i < model.heap_free.size(); ++i) {
        table += model.heap_table[i];
        used += model.heap_used[i];
        free += model.heap_free[i];
    }
    return "{\"table\":" + std::to_string(table) + ",\"used\":" + std::to_string(used) +
           ",\"free\":" + std::to_string(free) + ",\"largest\":" +
           std::to_string(model.largest_free) + ",\"heap_start\":" + std::to_string(heap_start) +
           ",\"size\":" + std::to_string(space_size) + "}";
}

std::string state_json() {
    if (!started) return "{\"started\":false}";
    const bool open = model.scheme != Scheme::chain;
    return "{\"started\":true,\"buckets\":" + std::to_string(model.buckets) + ",\"hash\":\"" +
           (model.hash == Hash::fnv1a ? "fnv1a" : "sum") + "\",\"scheme\":\"" +
           std::string(scheme_name(model.scheme)) + "\",\"open\":" + (open ? "true" : "false") +
           ",\"step\":" + std::to_string(model.shown) +
           ",\"steps\":" + std::to_string(model.history.size()) +
           ",\"queued\":" + std::to_string(model.queued.size()) + ",\"next\":" +
           (model.queued.empty() ? std::string("null") : json_text(model.queued.front())) +
           ",\"keys\":" + std::to_string(model.keys) + ",\"load\":" +
           number(static_cast<double>(model.keys) / model.buckets, 2) +
           ",\"figures\":" + figures_json() + ",\"heap\":" + heap_json() + ",\"last\":" +
           last_json() + "}";
}

// One bucket's row: its keys head first, each with what the last search did to it.
std::string chain_row(std::uint16_t bucket) {
    const Step& last = model.last;
    const bool here = searched() && last.search.access.bucket == bucket;
    std::string json = "{\"b\":" + std::to_string(bucket) + ",\"keys\":[";
    std::uint32_t place = 0;
    for (const std::string& key : chain_keys(model.table, bucket)) {
        ++place;
        const Mark marked = here ? chain_mark(last.search, place, key) : Mark::none;
        const std::string mark = mark_name(marked);
        std::size_t order = 0;
        for (std::size_t i = 0; marked != Mark::none && i < last.search.compared.size(); ++i) {
            if (last.search.compared[i] == key) order = i + 1;
        }
        json += std::string(place == 1 ? "" : ",") + "[" + json_text(key) + ",\"" + mark +
                "\"," + std::to_string(order) + "]";
    }
    json += "]";
    if (here && last.search.access.outcome == Access::deleted) {
        json += ",\"gone\":" + json_text(last.command.substr(1));
    }
    return json + ",\"searched\":" + (here ? "true" : "false") + "}";
}

// One slot's row: what it holds, the key's home and its place in its sequence, and the probes
// of the last search that fell on it.
std::string slot_row(std::uint16_t slot) {
    const std::uint8_t held = model.slot_held[slot];
    std::string json = "{\"b\":" + std::to_string(slot) + ",\"held\":\"" +
                       (held == key_held ? "key" : held == 1 ? "deleted" : "empty") + "\"";
    if (held == key_held) {
        std::uint16_t home = 0;
        const std::uint32_t away = probes_before(model.table, slot, model.hash, model.scheme, home);
        json += ",\"key\":" + json_text(text_at(near_ptr<char>(load_slot(load_table(model.table), slot)))) +
                ",\"home\":" + std::to_string(home) + ",\"away\":" + std::to_string(away);
    }
    json += ",\"probes\":[";
    bool first = true;
    for (std::size_t i = 0; searched() && i < model.last.search.probes.size(); ++i) {
        if (model.last.search.probes[i].slot != slot) continue;
        json += (first ? "" : ",") + std::to_string(i + 1);
        first = false;
    }
    return json + "],\"home_of_search\":" +
           (searched() && model.last.search.access.bucket == slot ? "true" : "false") + "}";
}

}  // namespace

extern "C" {

// Starts a table: the size typed as the dialogue reads its answer, the hash (0 the byte sum, 1
// FNV-1a) and the scheme (0 chaining, 1 linear, 2 quadratic, 3 double hashing).
EMSCRIPTEN_KEEPALIVE const char* hc_start(const char* size_text, int hash, int scheme) {
    const std::uint16_t size = parse_size(size_text);
    if (size == 0) return said("{\"ok\":false,\"said\":\"Invalid table size\"}");
    if (size > most_buckets) {
        return said("{\"ok\":false,\"said\":\"Out of memory: " + std::to_string(size) +
                    " buckets do not fit in the data space (" + std::to_string(most_buckets) +
                    " at most)\"}");
    }
    model = Session_model{};
    start_model(model, size, hash == 1 ? Hash::fnv1a : Hash::sum,
                scheme >= 1 && scheme <= 3 ? static_cast<Scheme>(scheme) : Scheme::chain);
    started = true;
    return said("{\"ok\":true,\"buckets\":" + std::to_string(size) + "}");
}

// Runs one command as typed (79 bytes at most are kept, as the view keeps them).
EMSCRIPTEN_KEEPALIVE const char* hc_run(const char* command) {
    if (started) run_command(model, command);
    return said(state_json());
}

// The next queued command of a lesson, or a step forward through the history.
EMSCRIPTEN_KEEPALIVE const char* hc_forward() {
    if (started) step_forward(model);
    return said(state_json());
}

EMSCRIPTEN_KEEPALIVE const char* hc_back() {
    if (started) step_back(model);
    return said(state_json());
}

// The table as it stood after `steps` commands of the history.
EMSCRIPTEN_KEEPALIVE const char* hc_jump(int steps) {
    if (started && steps >= 0) show_step(model, static_cast<std::size_t>(steps));
    return said(state_json());
}

EMSCRIPTEN_KEEPALIVE const char* hc_state() { return said(state_json()); }

// The rows of `count` buckets (or slots) from `first`: only what the page has in view.
EMSCRIPTEN_KEEPALIVE const char* hc_rows(int first, int count) {
    std::string json = "[";
    if (started) {
        const int end = std::min<int>(model.buckets, first + std::max(count, 0));
        for (int b = std::max(first, 0); b < end; ++b) {
            if (json.size() > 1) json += ",";
            json += model.scheme == Scheme::chain ? chain_row(static_cast<std::uint16_t>(b))
                                                  : slot_row(static_cast<std::uint16_t>(b));
        }
    }
    return said(json + "]");
}

// Every block of the heap in address order, as three numbers each in the page's memory: its
// header's address, its size, and what holds it (0 the table's record and array, 1 a node, 2 a
// key copy, 3 free). Returns where they start; hc_block_count says how many blocks there are.
// Numbers, not JSON: 6,000 blocks are read in place at each redraw.
std::vector<std::uint32_t> blocks;

EMSCRIPTEN_KEEPALIVE const std::uint32_t* hc_blocks() {
    blocks.clear();
    if (!started) return blocks.data();
    std::vector<bool> node_at(space_size, false);
    const Table t = load_table(model.table);
    if (model.scheme == Scheme::chain) {
        for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
            for_each_in_chain(t, bucket, [&](near_ptr<Node> node) { node_at[node.at - 2u] = true; });
        }
    }
    const std::uint32_t table_block = model.table.at - 2u;
    const std::uint32_t array_block = t.buckets.at - 2u;
    for_each_heap_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        const std::uint32_t kind = !in_use                                             ? 3
                                   : header == table_block || header == array_block ? 0
                                   : node_at[header]                                  ? 1
                                                                                      : 2;
        blocks.insert(blocks.end(), {header, size, kind});
    });
    return blocks.data();
}

EMSCRIPTEN_KEEPALIVE int hc_block_count() { return static_cast<int>(blocks.size() / 3); }

// A lesson or a saved history, its bytes as the page read them: queued to step through, and,
// when it begins with a size line, the table it names started first.
EMSCRIPTEN_KEEPALIVE const char* hc_lesson(const char* bytes, int length) {
    const char* name = "/lesson.txt";
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr || std::fwrite(bytes, 1, static_cast<std::size_t>(length), file) !=
                               static_cast<std::size_t>(length)) {
        if (file != nullptr) std::fclose(file);
        return said("{\"ok\":false,\"said\":\"the file could not be held\"}");
    }
    std::fclose(file);
    Lesson lesson;
    if (!read_lesson(name, lesson)) return said("{\"ok\":false,\"said\":\"the file could not be read\"}");
    std::remove(name);
    if (lesson.buckets != 0) {
        model = Session_model{};
        start_model(model, lesson.buckets, lesson.hash, lesson.scheme);
        started = true;
    }
    if (!started) {
        return said("{\"ok\":false,\"said\":\"start a table first: the file names no size\"}");
    }
    model.queued = std::move(lesson.commands);
    return said("{\"ok\":true,\"commands\":" + std::to_string(model.queued.size()) +
                ",\"sized\":" + (lesson.buckets != 0 ? "true" : "false") +
                ",\"ended_at\":" + std::to_string(lesson.ended_at) + "}");
}

// "?": the dialogue's own listing of the table as it stands, byte for byte, which the page shows
// in a box to read and copy. The listing is printed through the console, as the dialogue prints
// it, into a file of the page's memory, and read back.
EMSCRIPTEN_KEEPALIVE const char* hc_listing() {
    if (!started) return said("");
    const char* name = "/listing.txt";
    std::FILE* file = std::fopen(name, "w+b");
    if (file == nullptr) return said("");
    open_console(fileno(file));
    if (model.scheme == Scheme::chain) {
        list_table(model.table);
    } else {
        list_open_table(model.table);
    }
    flush_console();
    std::string text;
    std::rewind(file);
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
    std::fclose(file);
    std::remove(name);
    return said(text);
}

// The history as a saved file: the size line, then the commands, each with its line break. As
// bytes: the page saves them as they are.
EMSCRIPTEN_KEEPALIVE const char* hc_history() {
    if (!started) return said("");
    std::string text = size_line(model.buckets, model.hash, model.scheme) + "\n";
    for (const std::string& command : model.history) text += command + "\n";
    return said(text);
}

EMSCRIPTEN_KEEPALIVE int hc_history_length() { return static_cast<int>(answer.size()); }

// The dialogue's command that replays the saved history as FILE, or nothing where it cannot.
EMSCRIPTEN_KEEPALIVE const char* hc_dialogue_replay() {
    return said(started ? dialogue_replay("FILE", model.hash, model.scheme) : std::string());
}

}  // extern "C"
