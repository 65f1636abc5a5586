// The lab's reports of a sweep: an aligned table for a person, CSV for a program, an SVG chart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lab/experiment.h"
#include "lab/lab.h"

struct Sweep {
    std::string words_name;    // the word file as it was named, "-" for standard input
    std::vector<Hash> hashes;  // the rows come hash by hash, in this order
    bool has_queries;
    std::string misses_name;  // the file of keys to miss, empty when they are unstored words
    std::uint32_t key_limit;  // --keys, 0 when not given
    std::vector<Row> rows;
    // The word list's distinct words, and how many of them have an anagram among the others.
    std::uint32_t distinct_words = 0;
    std::uint32_t anagram_keys = 0;
};

// "sum" or "fnv1a", as the command line and the CSV name them.
inline std::string_view hash_name(Hash hash) { return hash == Hash::fnv1a ? "fnv1a" : "sum"; }

// The sweep's hashes as its reports' headings name them: "hash sum", "hashes sum and fnv1a".
inline std::string hashes_named(const Sweep& sweep) {
    std::string names;
    for (const Hash hash : sweep.hashes) {
        names += (names.empty() ? "" : " and ") + std::string(hash_name(hash));
    }
    return (sweep.hashes.size() > 1 ? "hashes " : "hash ") + names;
}

// To the console: the aligned table, the line saying what the ideal figures are, and, when the
// sweep has one bucket count, the histogram of chain lengths beside an ideal hash's.
// With `wide`, every column in one table.
void print_table(const Sweep& sweep, bool wide);

// To the console: a header line of column names, then one line per row; a first column `hash`
// when the sweep has more than one.
void print_csv(const Sweep& sweep);

// The chart: mean tests per successful search against the bucket count, measured and ideal (and
// per query with and without move-to-front when there were queries), both axes logarithmic.
std::string chart_svg(const Sweep& sweep, Plot plot);
