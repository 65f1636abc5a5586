// Tracing a search before it runs: the learner gives its path one step at a time, and each step is
// checked at once against the path the table's own operation reports (the command is run and the
// table put back as it stood, preview_command). Under chaining the path is the bucket, then each
// key compared, then the chain's end when the key is absent; under open addressing each slot
// probed, and whether the search stops there, then each key the command moves and where to. A
// wrong step is said why and tried again; "show
// me" gives one step away. Each command's score is kept, to be shown and saved with the history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/session_model.h"

// One step of a path, as the learner gives it.
struct Trace_step {
    // moved: a key the command moves after its search (displaced by the entering key, or moved
    // back into a deleted key's gap), `number` the slot it goes to.
    enum Kind : std::uint8_t { bucket, compared_key, chain_end, slot, moved } kind;
    std::uint32_t number = 0;  // the bucket, or the slot
    std::string key;           // the key compared, or moved
    bool stops = false;        // a slot: the search stops there
    std::string why_stop;      // a slot: what it holds, and so whether the search goes on
};

// The steps of the path that `record` tells of.
std::vector<Trace_step> trace_steps(const Search_record& record, Scheme scheme);

// A command traced: its steps right the first time, out of its steps, and each wrong answer.
struct Trace_score {
    std::string command;
    std::size_t step = 0;  // the command's step in the history, from 1
    std::uint32_t right = 0;
    std::uint32_t steps = 0;
    // The steps not right the first time: "step 2: 5, not slot 8", "step 3: shown, [dog]".
    std::vector<std::string> wrong;
};

struct Trace {
    std::string command;  // the command being traced, as it will run
    std::vector<Trace_step> steps;
    std::size_t at = 0;   // the step asked for
    bool missed = false;  // this step was answered wrong or shown
    std::string rule;     // how the path goes, for a wrong step: the bucket or probe rule
    Trace_score score;
    std::vector<Trace_score> done;  // every command traced, oldest first
};

// Starts tracing `command` on the table as it stands; false (and nothing started) when it is no
// search: a listing, nothing, or a key the table refuses (then `model.refused` says why).
bool start_trace(Trace& trace, Session_model& model, const std::string& command);

// Whether the trace has steps left to give.
inline bool tracing(const Trace& trace) { return trace.at < trace.steps.size(); }

// The learner's answer to the step asked for: a bucket or slot number (a slot followed by "." when
// the search stops there; at the slot that ends the path the "." may be left out, but a "." where
// the search goes on is wrong), a key, or "-" for the end of the chain. Returns what is said of it:
// "Right: ..." or "No: ... (try again)". A right answer moves on to the next step; when that was
// the last, the score is kept in `done`.
std::string trace_answer(Trace& trace, const std::string& answer);

// "Show me": the step asked for, given away (it scores as wrong), and the trace moves on.
std::string trace_show(Trace& trace);

// What the step asked for is, as a prompt says it: "the bucket", "the key compared next (- if the
// chain ends)", "probe 2: the slot (. after it if the search stops there)".
std::string trace_question(const Trace& trace);

// The path given so far: "bucket 4, [god], [dog]" or "slots 4, 5, 6.".
std::string trace_so_far(const Trace& trace);

// One command's score as a line, the command named by its step and its key: "3. dog: 3 of 4
// right the first time; wrong: step 2: 5, not slot 8".
std::string score_line(const Trace_score& score);

// The scores of every command traced, for the history's file: a heading with the total, then a
// line each; empty when nothing was traced.
std::string trace_report(const std::vector<Trace_score>& done);
