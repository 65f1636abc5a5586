// Running the program's pieces in-process with the console captured into a string.
#pragma once

#include <string>
#include <string_view>

struct Session_result {
    int status;
    std::string output;
};

// A whole session on `input`, from a fresh data space.
Session_result run_session_on(std::string_view input);
