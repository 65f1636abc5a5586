// One whole run of the program: the size question, then the command loop.
#pragma once

#include "console/line_reader.h"
#include "table/open_table.h"
#include "table/table_rules.h"

// Runs a session on a fresh data space, reading from `input` and printing through the console
// (console/output.h), and returns the exit status: 0 after an empty line or the end of input, 1
// after a fatal message, and 1 when the output could not be written or the input could not be
// read, which is then said in one line on standard error.
// With `explain`, each search and each listing is followed by an explanation line
// (explanation.h); without it the output is the plain dialogue's.
// With `scheme` other than chaining, the table is open addressing by that probe sequence.
int run_session(Input& input, bool explain = false, Scheme scheme = Scheme::chain);

// The same with the keys hashed by `hash`, and a table that keeps `rules` (table/table_rules.h).
// Under Hash::mod a line that is not a whole number is refused with a line saying so, and
// nothing is searched.
int run_chosen_session(Input& input, bool explain, Scheme scheme, Hash hash,
                       const Table_rules& rules = {});

// From now on a fatal message ends the process once the session's output is written, with the
// status run_session would return, rather than unwinding to it (console/program_end.h). For the
// program's own run, not for a caller that goes on after the session.
void end_sessions_by_exit();
