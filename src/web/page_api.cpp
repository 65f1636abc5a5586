// The web page's engine: the view's model of one session (view/session_model.h), driven by the
// page through the functions below, each of which answers in JSON. The page draws what they say
// and works out nothing of its own: the replies, the explanation, the figures, the chains and
// the heap are the model's, as the terminal view shows them.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define PAGE_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define PAGE_EXPORT  // a native build, for the tests: plain functions
#endif

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "web/page_api.h"

#include "console/number_text.h"
#include "console/output.h"
#include "replies/scheme_words.h"
#include "replies/size_answer.h"
#include "table/figures.h"
#include "table/heap.h"
#include "table/open_figures.h"
#include "view/history_file.h"
#include "view/session_model.h"
#include "view/trace.h"
#include "web/json_writer.h"
#include "web/page_json.h"

namespace {

Session_model model;
Trace trace;
Lesson exercise;  // the last lesson opened when it is an exercise (its first caption says so)
bool started = false;
std::string answer;  // what the last call returned, kept until the next
std::string listed;  // the listing, as the console writes it out

void take_listed(const char* bytes, std::size_t size) { listed.append(bytes, size); }

const char* said(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

const char* said_state() { return said(started ? state_json(model) : "{\"started\":false}"); }

// A refusal: {"ok":false,"said":...}.
const char* refused(const std::string& why) {
    Json_writer json;
    json.open_object().name("ok").boolean(false).name("said").words(why).close_object();
    return said(json.str());
}

// A name the page passes, as the command line takes it: sum, fnv1a or mod, chain, linear,
// quadratic or double. Anything else is the default.
Hash hash_named(std::string_view name) {
    return name == "fnv1a" ? Hash::fnv1a : name == "mod" ? Hash::mod : Hash::sum;
}

Scheme scheme_named(std::string_view name) {
    const Kind* kind = kind_named(name);
    return kind != nullptr ? kind->scheme : Scheme::chain;
}

// Whether a lesson is an exercise: its opening caption begins with "exercise".
bool is_exercise(const Lesson& lesson) { return lesson.opening.rfind("exercise", 0) == 0; }

// Where a trace stands, after `said` of the step just answered.
const char* trace_json(const std::string& said_now, bool right) {
    Json_writer json;
    json.open_object().name("tracing").boolean(tracing(trace));
    json.name("said").text(said_now).name("right").boolean(right);
    json.name("question")
        .text(tracing(trace) ? "Step " + std::to_string(trace.at + 1) + ": " + trace_question(trace)
                             : std::string());
    json.name("so_far").text(trace_so_far(trace)).name("command").text(trace.command);
    // What the step asked for is, as a code for the page, and what the steps answered so far
    // name, to be marked on the rows: the bucket and the keys compared in it, or the slots.
    const char* asks = "";
    if (tracing(trace)) {
        const Trace_step::Kind kind = trace.steps[trace.at].kind;
        // A slot probed, or the slot a moved key goes to: a row's number either way.
        asks = kind == Trace_step::bucket                              ? "bucket"
               : kind == Trace_step::slot || kind == Trace_step::moved ? "slot"
                                                                       : "key";
    }
    json.name("asks").text(asks);
    long long bucket = -1;
    std::vector<std::uint32_t> slots;
    json.name("keys").open_array();
    for (std::size_t i = 0; i < trace.at && i < trace.steps.size(); ++i) {
        const Trace_step& step = trace.steps[i];
        if (step.kind == Trace_step::bucket) bucket = step.number;
        if (step.kind == Trace_step::compared_key) json.text(step.key);
        if (step.kind == Trace_step::slot) slots.push_back(step.number);
    }
    json.close_array().name("bucket").number(bucket).name("slots").open_array();
    for (const std::uint32_t slot : slots) json.number(slot);
    json.close_array();
    // The row to have in view: the last slot answered, else the row of the key's home, which the
    // question is answered from.
    long long row = -1;
    if (!slots.empty()) {
        row = slots.back();
    } else if (!trace.command.empty() && started) {
        row = old_rows(model) + home_of(model, trace.command);
    }
    json.name("row").number(row);
    json.close_object();
    return said(json.str());
}

}  // namespace

extern "C" {

// Starts a table: the size typed as the dialogue reads its answer, the hash and the scheme by
// their names on the command line (sum, fnv1a or mod; a kind's name), and
// the rules it keeps as a saved history's size line names them (", no-mtf, insert tail"; empty
// for the table's own).
PAGE_EXPORT const char* hc_start(const char* size_text, const char* hash, const char* scheme,
                                 const char* rules) {
    const std::uint16_t size = parse_size(size_text);
    const std::string how = size_read_as(size_text, size);
    if (size == 0) return refused(how + "Invalid table size");
    if (size > most_buckets) {
        return refused(how + "Out of memory: " + std::to_string(size) +
                       " buckets do not fit in the data space (" + std::to_string(most_buckets) +
                       " at most)");
    }
    Table_rules kept;
    if (!parse_rules_named(rules, scheme_named(scheme), kept)) {
        return refused("c1 and c2 are whole numbers up to 1000000, not both 0");
    }
    model = Session_model{};
    trace = Trace{};  // the scores are the table's, saved with its history
    start_model(model, size, hash_named(hash), scheme_named(scheme), kept);
    started = true;
    Json_writer json;
    json.open_object().name("ok").boolean(true).name("buckets").number(size);
    // An answer that wrapped says how it was read, and what it gave.
    json.name("read_as")
        .text(table_read_as(size_text, size, model.words->row, model.words->rows))
        .close_object();
    return said(json.str());
}

// The kinds of table, for the start form: each one's name, title, and the rules it may keep.
PAGE_EXPORT const char* hc_kinds() {
    Json_writer json;
    json.open_array();
    for (const Kind* kind : all_kinds()) {
        json.open_object().name("name").words(kind->name).name("title").words(kind->title);
        json.name("chain_rules").boolean(kind->chain_rules);
        json.name("probe_constants").boolean(kind->probe_constants);
        json.name("prime_step").boolean(kind->prime_step);
        json.name("shift_rule").boolean(kind->shift_rule);
        json.close_object();
    }
    json.close_array();
    return said(json.str());
}

// The rules the start form asks for, of the chosen kind alone, as a saved history's size line
// names them: each field as the form holds it (a box ticked is "1"; the constants "C1,C2" or
// empty; the step "prime" or "plus-one"; the delete "shift" or "tombstone"; the load and the
// buckets a step as typed, empty for none). Says ok and the rules, or not ok when a field cannot
// be read.
PAGE_EXPORT const char* hc_form_rules(const char* scheme, const char* no_mtf, const char* insert,
                                      const char* constants, const char* step, const char* removal,
                                      const char* grow, const char* incremental) {
    const Scheme chosen = scheme_named(scheme);
    const Kind& kind = kind_of(chosen);
    Table_rules rules;
    bool good = true;
    if (kind.chain_rules) {
        rules.chain.move_to_front = std::string_view(no_mtf) != "1";
        rules.chain.at_tail = std::string_view(insert) == "tail";
    }
    std::string given(constants);
    given.erase(std::remove(given.begin(), given.end(), ' '), given.end());
    if (kind.probe_constants && !given.empty()) {
        good = parse_probe_constants(given, rules.probes.c1, rules.probes.c2);
        rules.probes.constants = good;
    }
    rules.probes.prime_step = kind.prime_step && std::string_view(step) == "prime";
    rules.probes.shift_delete = kind.shift_rule && std::string_view(removal) == "shift";
    std::string load(grow);
    load.erase(std::remove(load.begin(), load.end(), ' '), load.end());
    if (!load.empty()) good = good && parse_load(load, rules.grow);
    std::string buckets(incremental);
    buckets.erase(std::remove(buckets.begin(), buckets.end(), ' '), buckets.end());
    if (kind.chain_rules && !buckets.empty()) {
        const bool digits =
            buckets.size() <= 4 && buckets.find_first_not_of("0123456789") == std::string::npos;
        const unsigned long count = digits ? std::stoul(buckets) : 0;
        good = good && load.size() > 0 && count >= 1 && count <= 1000;
        rules.incremental = static_cast<std::uint16_t>(good ? count : 0);
    }
    Json_writer json;
    json.open_object().name("ok").boolean(good);
    json.name("rules").text(good ? rules_named(chosen, rules) : std::string()).close_object();
    return said(json.str());
}

// What the start screen says of the size: the most the data space holds.
PAGE_EXPORT const char* hc_size_help() {
    return said("1 to " + with_thousands(most_buckets) +
                " buckets (or slots): the most the data space holds. Read as the dialogue reads "
                "its answer.");
}

// Runs one command as typed (79 bytes at most are kept, as the view keeps them).
PAGE_EXPORT const char* hc_run(const char* command) {
    if (started) run_command(model, command);
    return said_state();
}

// Before the quiz asks about `command`: the growth its add makes, when one is due, run first as a
// step of its own (the state says growth_step).
PAGE_EXPORT const char* hc_grow_before(const char* command) {
    std::string kept;
    if (started && runnable(model, command, kept) && kept[0] != '?') grow_before(model, kept);
    return said_state();
}

// The next queued command of a lesson, or a step forward through the history.
PAGE_EXPORT const char* hc_forward() {
    if (started) step_forward(model);
    return said_state();
}

PAGE_EXPORT const char* hc_back() {
    if (started) step_back(model);
    return said_state();
}

// The table as it stood after `steps` commands of the history.
PAGE_EXPORT const char* hc_jump(int steps) {
    if (started && steps >= 0) show_step(model, static_cast<std::size_t>(steps));
    return said_state();
}

PAGE_EXPORT const char* hc_state() { return said_state(); }

// The rows of `count` buckets (or slots) from `first`: only what the page has in view.
PAGE_EXPORT const char* hc_rows(int first, int count) {
    return said(started ? rows_json(model, first, count) : "[]");
}

// Every block of the heap in address order, as three numbers each in the page's memory: its
// header's address, its size, and what holds it (0 the table's record and array, 1 a node, 2 a
// key copy, 3 free). Returns where they start; hc_block_count says how many blocks there are.
// Numbers, not JSON: 6,000 blocks are read in place at each redraw.
std::vector<std::uint32_t> blocks;

PAGE_EXPORT const std::uint32_t* hc_blocks() {
    blocks.clear();
    if (!started) return blocks.data();
    std::vector<bool> node_at(space_size, false);
    const Table t = load_table(model.table);
    mark_nodes(model, node_at);
    const std::uint32_t table_block = model.table.at - 2u;
    const std::uint32_t array_block = t.buckets.at - 2u;
    const std::uint32_t old_block = model.old.size == 0 ? 0 : model.old.buckets.at - 2u;
    for_each_heap_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        const std::uint32_t kind =
            !in_use                                                                 ? 3
            : header == table_block || header == array_block || header == old_block ? 0
            : node_at[header]                                                       ? 1
                                                                                    : 2;
        blocks.insert(blocks.end(), {header, size, kind});
    });
    return blocks.data();
}

PAGE_EXPORT int hc_block_count() { return static_cast<int>(blocks.size() / 3); }

// A lesson or a saved history, its bytes as the page read them: queued to step through, and,
// when it begins with a size line, the table it names started first.
PAGE_EXPORT const char* hc_lesson(const char* bytes, int length) {
    Lesson lesson;
    const std::string problem = read_lesson_bytes(
        std::string_view(bytes, static_cast<std::size_t>(std::max(length, 0))), lesson);
    if (!problem.empty()) return refused(problem);
    if (lesson.buckets != 0) {
        model = Session_model{};
        trace = Trace{};
        start_model(model, lesson.buckets, lesson.hash, lesson.scheme, lesson.rules);
        started = true;
    }
    if (!started) {
        // A code beside the words, so that the page knows what to do without reading them.
        Json_writer json;
        json.open_object().name("ok").boolean(false).name("needs_table").boolean(true);
        json.name("said").words("start a table first: the file names no size").close_object();
        return said(json.str());
    }
    exercise = lesson.buckets != 0 && is_exercise(lesson) ? lesson : Lesson{};
    const std::size_t commands = lesson.commands.size();
    queue_lesson(model, lesson);
    Json_writer json;
    json.open_object().name("ok").boolean(true);
    json.name("exercise").boolean(!exercise.commands.empty());
    json.name("commands").number(static_cast<long long>(commands));
    json.name("sized").boolean(lesson.buckets != 0);
    json.name("ended_at").number(static_cast<long long>(lesson.ended_at)).close_object();
    return said(json.str());
}

// The title of a lesson's text (its title line, else its first caption's first line), or
// nothing when it has none.
PAGE_EXPORT const char* hc_lesson_title(const char* text) {
    Lesson lesson;
    read_lesson_bytes(text, lesson);
    return said(lesson.title);
}

// "?": the dialogue's own listing of the table as it stands, byte for byte, which the page shows
// in a box to read and copy. The listing is printed through the console, as the dialogue prints
// it, into a text in the page's memory.
PAGE_EXPORT const char* hc_listing() {
    if (!started) return said("");
    listed.clear();
    open_console_sink(take_listed);
    model.words->list(model.table);
    flush_console();
    return said(std::move(listed));
}

// The history as a saved file: the size line, then the commands, each with its line break. As
// bytes: the page saves them as they are.
PAGE_EXPORT const char* hc_history() {
    if (!started) return said("");
    return said(history_text(model.first_buckets, model.hash, model.scheme, model.rules,
                             model.history, trace_report(trace.done)));
}

PAGE_EXPORT int hc_history_length() { return static_cast<int>(answer.size()); }

// The dialogue's command that replays the saved history as FILE, or nothing where it cannot.
PAGE_EXPORT const char* hc_dialogue_replay() {
    return said(started
                    ? dialogue_replay("FILE", model.hash, model.scheme, model.rules, model.history)
                    : std::string());
}

// The worksheet of the exercise opened last, to print: its settings, its task, its keys in order
// and its table's rows (empty, to fill in, as many as the table has at its end), then the answer
// key: each command's reply and explanation (the probes and tests), the growth it made before its
// add when the table grew (the dialogue's line, and where each key moved), the table's size and
// what each row holds after it. Made on a table of its own, run by the table's own operations;
// the page's table is then put back as it stood.
PAGE_EXPORT const char* hc_worksheet() {
    if (exercise.commands.empty()) return refused("no exercise is open");
    Session_model sheet;
    start_model(sheet, exercise.buckets, exercise.hash, exercise.scheme, exercise.rules);
    const std::string settings = table_title(sheet);
    Json_writer answers;
    answers.open_array();
    for (const std::string& command : exercise.commands) {
        run_command(sheet, command);
        answers.open_object().name("command").text(command);
        answers.name("reply").text(sheet.last.reply);
        answers.name("explanation").text(sheet.last.explanation);
        answers.name("growth").text(sheet.last.growth);
        answers.name("growth_explanation").text(sheet.last.growth_explanation);
        answers.name("size").number(sheet.buckets).name("rows").open_array();
        for (const std::string& row : row_texts(sheet)) answers.text(row);
        answers.close_array().close_object();
    }
    answers.close_array();
    Json_writer json;
    json.open_object().name("ok").boolean(true);
    json.name("settings").text(settings).name("task").text(exercise.opening);
    json.name("row").words(sheet.words->row).name("first_rows").number(exercise.buckets);
    json.name("rows").number(sheet.buckets);
    json.name("keys").open_array();
    for (const std::string& command : exercise.commands) json.text(command);
    json.close_array().name("answers").written(answers).close_object();
    if (started) show_step(model, model.shown);
    return said(json.str());
}

PAGE_EXPORT const char* hc_trace_start(const char* command) {
    if (!started || !start_trace(trace, model, command)) {
        trace.steps.clear();
        trace.at = 0;
        return trace_json("", false);
    }
    return trace_json("", true);
}

PAGE_EXPORT const char* hc_trace_answer(const char* text) {
    if (!tracing(trace)) return trace_json("", false);
    const std::string said_now = trace_answer(trace, text);
    return trace_json(said_now, said_now.rfind("Right", 0) == 0);
}

PAGE_EXPORT const char* hc_trace_show() {
    if (!tracing(trace)) return trace_json("", false);
    return trace_json(trace_show(trace), false);
}

PAGE_EXPORT const char* hc_trace_stop() {
    trace.steps.clear();
    trace.at = 0;
    return trace_json("", false);
}

PAGE_EXPORT const char* hc_trace_score() {
    std::uint32_t right = 0;
    std::uint32_t steps = 0;
    for (const Trace_score& score : trace.done) {
        right += score.right;
        steps += score.steps;
    }
    Json_writer json;
    json.open_object().name("right").number(right).name("steps").number(steps);
    json.name("traced").number(static_cast<long long>(trace.done.size())).close_object();
    return said(json.str());
}

}  // extern "C"
