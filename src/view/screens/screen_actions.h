// What the view's screens share: running a command and saying what it did, moving between
// screens, and the keys of every input line and of every page.
#pragma once

#include <string>

#include "view/controller.h"

// The last search on screen: its bucket; under open addressing, the slot that ended it too, and
// last the slot that took an added key.
void show_searched(View& view);

// A step whose add grew the table says so, however it came to be shown.
void say_growth(View& view);

// Runs `command` in the session and says what the notice line must: a refusal, the steps a
// command dropped, where it was cut, a growth.
void run(View& view, const std::string& command);

void clear_input(View_state& state);

// The row of the bucket (or home slot) `command`'s key hashes to, brought on screen, so that a
// question about its search can be answered from it.
void show_home(View& view, const std::string& command);

// Asks for the file to save the history to (saving.cpp), the history's usual name typed.
void ask_for_file_name(View& view);

// Shows `screen`, a page over the one shown now, from its first row.
void open_page(View& view, const View_screen& screen);

// Asks for a prediction before `command` runs (prediction.cpp); false when it is not a search.
bool ask(View& view, const std::string& command);

// Asks before the view quits when commands typed are not saved (quit_question.cpp); false when
// nothing needs saving, and the view may quit.
bool ask_before_quitting(View& view);

// Traces `command` before it runs (tracing.cpp); false when it is no search to trace.
bool start_tracing(View& view, const std::string& command);

// The keys every input line has: F2 turns the quiz on or off; Left, Right, Home and End move the
// cursor on a typed line; Up, Down, PgUp and PgDn scroll the table; Ctrl-C quits, and Ctrl-D on
// an empty line; Backspace, Delete, Ctrl-U and text edit the line. Others do nothing.
void press_on_line(View& view, const Key_press& press);

// The keys of a question asked before `state.pending` runs (the quiz's, the trace's): Enter gives
// the line typed to `answer`; Esc skips the question, and the command runs all the same; the
// other keys are an input line's.
void press_on_question(View& view, const Key_press& press,
                       void (*answer)(View& view, const std::string& text));

// The keys every page has: Up, Down, PgUp, PgDn, Home and End scroll it; Ctrl-C quits; `closes`
// says which other keys close it, back to the screen it was opened over.
void press_on_page(View& view, const Key_press& press, bool (*closes)(Key key));
