// Doing the job the command line chose.
#pragma once

#include "program/command_line.h"

// Runs `command` and returns the program's exit status: 0; 1 when the output could not be
// written or the dialogue ended on a fatal message; 2 for a bad command line (said on standard
// error with a pointer to --help) and for what the lab and the view cannot start on. The dialogue
// reads standard input.
int run_command(const Command& command);
