// What `hashchain lab` is asked to do: the options the command line reads for it. Apart from
// lab.h, so that a program that only reads a command line links nothing of the lab.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/open_table.h"
#include "table/table.h"
#include "table/table_rules.h"

// What the chart draws against the bucket count, or, for `load`, the tests of hits and misses
// against the load of every table; `growth`, under --grow, the cost of each add of a growing fill.
enum class Plot { tests, quality, misses, load, growth, spread };

struct Lab_options {
    std::string words;                   // the word file, "-" for standard input
    std::string queries;                 // the query file, empty for none
    std::string misses;                  // the file of keys to miss, empty: the unstored words
    std::vector<std::uint16_t> buckets;  // the sweep, in order
    // The default sweep raised to primes, as it is under double hashing (bucket_list.h).
    bool prime_counts = false;
    // Each hash's sweep, in order; the command line gives the byte sum when none is named. Empty
    // by default, so that a run that is not the lab allocates nothing for it.
    std::vector<Hash> hashes;
    // Each scheme's sweep, in order; empty: chaining alone, reported as it always was, with no
    // column or heading for the scheme.
    std::vector<Scheme> schemes;
    std::uint32_t keys = 0;  // stop each fill at this many distinct keys; 0: never
    bool shuffle = false;    // the words in the order `seed` draws (word_list.h)
    std::uint32_t seed = 0;
    bool csv = false;
    bool wide = false;  // the text table in one piece, every column
    std::string svg;    // the chart's file, empty for none
    Plot plot = Plot::tests;
    Table_rules rules;  // --no-mtf (the queries), --insert, --quadratic, --step, --grow
    // --grow: each fill starts from a table of this many buckets (or slots) and grows as it goes;
    // 0 when --start was not given.
    std::uint16_t start = 0;
    // --jobs N: the sweep's rows shared out over N worker processes (lab/workers.h); 0 when not
    // given, for the processors the program may run on; 1 for this process alone.
    unsigned jobs = 0;
};
