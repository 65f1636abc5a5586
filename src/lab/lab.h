// `hashchain lab`: the experiment over a word list, from the command line.
#pragma once

#include "lab/lab_options.h"

// Runs the sweep and writes its reports: the table or CSV to standard output, the chart to its
// file. Returns the exit status: 0, 2 when a file cannot be read or the chart's file cannot be
// written (said on standard error, naming the file), 1 when standard output fails.
int run_lab(const Lab_options& options);
