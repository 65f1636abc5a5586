// Running the built program as a child process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Run_result {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs the program with `input` as its standard input (a file) and collects what it writes.
// With `stdout_path` set, standard output goes to that file instead and `out` stays empty.
Run_result run_program(std::string_view input, const char* stdout_path = nullptr);

// Runs the program with `args` after its name, `input` as its standard input, and collects
// what it writes.
Run_result run_with_args(const std::vector<std::string>& args, std::string_view input = "");

// Starts the program with `in`, `out` and `err` as its standard input, output and error. Pipes
// the test keeps its own ends of should be made with O_CLOEXEC, so that the child holds none.
int start_program(int in, int out, int err, const std::vector<std::string>& args = {});

// The status of a finished child, as above.
int status_of(int wait_status);

// What `command`, run by /bin/sh, writes on its standard output.
std::string shell_output(const std::string& command);

// `text` in single quotes for the shell, each quote in it written '\''.
std::string shell_quoted(const std::string& text);
