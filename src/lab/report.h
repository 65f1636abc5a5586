// The lab's reports of a sweep: an aligned table for a person, CSV for a program, an SVG chart.
#pragma once

#include <string>
#include <vector>

#include "lab/experiment.h"

struct Sweep {
    std::string words_name;  // the word file as it was named, "-" for standard input
    std::string hash_name;   // "sum" or "fnv1a"
    bool has_queries;
    std::vector<Row> rows;
};

// To the console: the aligned table, the line saying what the ideal figures are, and, when the
// sweep has one bucket count, the histogram of chain lengths beside an ideal hash's.
void print_table(const Sweep& sweep);

// To the console: a header line of column names, then one line per row.
void print_csv(const Sweep& sweep);

// The chart: mean tests per successful search against the bucket count, measured and ideal (and
// per query with and without move-to-front when there were queries), both axes logarithmic.
std::string chart_svg(const Sweep& sweep);
