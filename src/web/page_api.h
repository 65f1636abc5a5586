// The functions the page calls into its engine. Each returns JSON (or, where said, bytes) that
// stays valid until the next call; all of them act on the one session the engine holds.
#pragma once

#include <cstdint>

extern "C" {

// Starts a table of the size typed (read as the dialogue reads its answer), by the hash (sum or
// fnv1a) and the scheme (a kind's name of table/kinds/kinds.h) named as on the command line:
// {"ok":true,"buckets":N}, or {"ok":false,"said":why}.
const char* hc_start(const char* size_text, const char* hash, const char* scheme,
                     const char* rules = "");
// The start screen's words about the size.
const char* hc_size_help();
// The kinds of table, for the start form: [{"name", "title", and which rules each keeps}].
const char* hc_kinds();
// The rules the start form's fields give the chosen kind, as a size line names them:
// {"ok":true,"rules":", no-mtf"}, or {"ok":false} when a field cannot be read.
const char* hc_form_rules(const char* scheme, const char* no_mtf, const char* insert,
                          const char* constants, const char* step, const char* removal,
                          const char* grow, const char* incremental);
// Each of these acts and then answers the state (page_json.h).
const char* hc_run(const char* command);
const char* hc_forward();
const char* hc_back();
const char* hc_jump(int steps);
const char* hc_state();
// The rows in view (page_json.h).
const char* hc_rows(int first, int count);
// The heap's blocks as numbers in memory, three each: address, size, kind.
const std::uint32_t* hc_blocks();
int hc_block_count();
// A lesson or saved history from its bytes: {"ok":true,"commands":N,"sized":B,"ended_at":L}, or
// {"ok":false,"said":...} naming the line that cannot be read.
const char* hc_lesson(const char* bytes, int length);
// A lesson's title (its title line, else its first caption's first line), or nothing.
const char* hc_lesson_title(const char* text);
// Bytes: the dialogue's listing, the saved history (hc_history_length its length), and the
// dialogue's command that replays it.
const char* hc_listing();
const char* hc_history();
int hc_history_length();
const char* hc_dialogue_replay();
// The worksheet of the exercise opened last (a lesson whose first caption begins with
// "exercise"): {"ok":true,"settings","task","row","rows":M,"keys":[...],"answers":[{"command",
// "reply","explanation","rows":[what each row holds after it]}]}, or {"ok":false,"said":why}.
const char* hc_worksheet();
// Tracing a search before it runs (view/trace.h): started on the table as it stands, then each
// step answered or shown, each answering {"tracing":B,"said":words,"right":B,"question":words,
// "so_far":words,"command":C}; once the path is given ("tracing":false) the page runs the
// command. {"tracing":false,"said":""} when the command is no search to trace.
const char* hc_trace_start(const char* command);
const char* hc_trace_answer(const char* answer);
const char* hc_trace_show();
// Stops the trace with no score: the page runs the command untraced.
const char* hc_trace_stop();
// The scores of the traces so far: {"right":R,"steps":S,"traced":N}.
const char* hc_trace_score();
}
