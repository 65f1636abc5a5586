// The reports of the lab's growing fills (--grow): an aligned table, CSV, and the chart of each
// entry's cost through the fill.
#pragma once

#include <string>
#include <vector>

#include "lab/growth_fill.h"

struct Growth_sweep {
    std::string words_name;  // as it was named, "-" for standard input
    std::uint32_t words = 0;
    std::uint32_t distinct_words = 0;
    double load = 0;                 // --grow
    std::uint16_t start = 1;         // --start
    std::string order;               // ", shuffled with seed 7", or nothing
    std::vector<Growth_fill> fills;  // scheme by scheme, hash by hash, at once before step by step
};

// How a fill moves its keys: "at once", "1 bucket a step", "4 buckets a step".
std::string moving_named(const Growth_fill& fill);

void print_growth_table(const Growth_sweep& sweep);
void print_growth_csv(const Growth_sweep& sweep);

// Each entry's cost against its place in the fill, with the running mean, every fill on one
// chart: the sawtooth a growth at once makes, and the low bounded steps of one step by step.
std::string growth_chart(const Growth_sweep& sweep);
