// Running the program's pieces in-process: the console captured in an in-memory file, and input
// taken from bytes already in memory.
#pragma once

#include <string>
#include <string_view>

#include "console/line_reader.h"
#include "table/open_table.h"
#include "table/table_rules.h"

// Directs the console, empty, to an in-memory file.
void capture_console();

// Everything printed since capture_console, written out first.
std::string captured_output();

// Input that holds `bytes` and then ends.
void open_input_through_file(Input& input, std::string_view bytes);

struct Session_result {
    int status;
    std::string output;
};

// A whole session on `input`, from a fresh data space, with --explain when `explain`.
Session_result run_session_on(std::string_view input, bool explain = false,
                              Scheme scheme = Scheme::chain);

// The same through the dialogue of a chosen hash and table rules (the run's rules are the
// defaults again after).
Session_result run_chosen_session_on(std::string_view input, bool explain, Scheme scheme, Hash hash,
                                     const Table_rules& rules);
