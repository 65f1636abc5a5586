// `hashchain view`: the full-screen terminal view of one table.
#pragma once

#include <cstdint>
#include <string>

#include "table/open_table.h"
#include "table/table.h"

struct View_options {
    std::uint16_t buckets = 0;  // 0: ask on the input line
    Hash hash = Hash::sum;
    Scheme scheme = Scheme::chain;  // a lesson's size line names its own when --buckets is absent
    std::string lesson;  // a file of commands to queue, or empty
    bool quiz = false;
};

// Runs the view on the terminal of standard input and output; returns the exit status: 0 after
// quitting, 2 when it cannot start (not a terminal, one that cannot address the cursor, a lesson
// file that cannot be read), which is then said in one line on standard error.
int run_view(const View_options& options);
