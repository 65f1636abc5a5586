// Ending the program from wherever a fatal condition arises.
//
// The functions that meet a fatal condition print their message and call end_program, which
// unwinds to whoever runs the program (the dialogue's run_session); it flushes the output and
// returns the status, and main hands it to the system. So a whole run, fatal endings included,
// can be driven from a test.
#pragma once

struct Program_end {
    int status;
};

[[noreturn]] inline void end_program(int status) { throw Program_end{status}; }
