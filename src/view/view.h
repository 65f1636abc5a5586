// `hashchain view`: the full-screen terminal view of one table.
#pragma once

#include "view/view_options.h"

// Runs the view on the terminal of standard input and output; returns the exit status: 0 after
// quitting, 2 when it cannot start (not a terminal, one that cannot address the cursor, a lesson
// file that cannot be read), which is then said in one line on standard error.
int run_view(const View_options& options);
