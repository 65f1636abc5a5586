// One whole run of the program: the size question, then the command loop.
#pragma once

#include "dialogue/line_reader.h"

// Runs a session on a fresh data space, reading from `input` and printing through the console
// (output.h), and returns the exit status: 0 after an empty line or the end of input, 1 after a
// fatal message or when the output could not be written (then with a line on standard error).
int run_session(Input& input);
