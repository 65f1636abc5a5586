// `hashchain lab`: the experiment over a word list, from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/table.h"

struct Lab_options {
    std::string words;                   // the word file, "-" for standard input
    std::string queries;                 // the query file, empty for none
    std::vector<std::uint16_t> buckets;  // the sweep, in order
    Hash hash = Hash::sum;
    bool csv = false;
    std::string svg;  // the chart's file, empty for none
};

// Runs the sweep and writes its reports: the table or CSV to standard output, the chart to its
// file. Returns the exit status: 0, 2 when a file cannot be read or the chart's file cannot be
// written (said on standard error, naming the file), 1 when standard output fails.
int run_lab(const Lab_options& options);
