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

// Set where the process itself is the run (the program's own dialogue): called with the status,
// it finishes the run and ends the process, never returning. Unset, end_program unwinds to the
// caller, as a test that drives a whole run needs. The program sets it because the first
// exception of a static program sorts every frame table it holds, 19 million instructions for an
// end that has nothing left to unwind.
inline void (*end_of_run)(int status) = nullptr;

[[noreturn]] inline void end_program(int status) {
    if (end_of_run != nullptr) end_of_run(status);
    throw Program_end{status};
}
