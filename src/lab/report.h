// The lab's reports of a sweep: an aligned table for a person, CSV for a program, an SVG chart.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "lab/experiment.h"
#include "lab/lab.h"
#include "replies/scheme_words.h"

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
    // Each scheme's rows come before the next scheme's, hash by hash within it; empty: chaining
    // alone, reported without naming it.
    std::vector<Scheme> schemes = {};
    // The spread of the hits (Row::hit_variance) is reported for the open-addressing rows: asked
    // for by --plot spread, and always beside a kind that moves keys as others come in (Robin
    // Hood), whose point is to narrow it.
    bool spread = false;
    Table_rules rules = {};     // the rules every table of the sweep keeps
    bool prime_counts = false;  // the default counts raised to primes, for double hashing
    bool shuffled = false;      // the words in the order --shuffle drew from `seed`
    std::uint32_t seed = 0;
};

// How the words came: ", shuffled with seed 7", or nothing in file order.
inline std::string order_named(const Sweep& sweep) {
    return sweep.shuffled ? ", shuffled with seed " + std::to_string(sweep.seed) : "";
}

// A row of double hashing at a composite slot count, where some steps share a factor with it.
inline bool step_shares_a_factor(const Row& row) { return !row.step_coprime; }

// The open-addressing row whose stored keys use the fewest home slots beside what uniform hashing
// gives them, when that is under nine tenths of it on 200 keys or more (on fewer, chance alone
// strays so far): the hash crowds the keys, and the searches are long whatever the scheme. Null
// when no row is so crowded.
inline const Row* most_crowded(const Sweep& sweep) {
    const Row* crowded = nullptr;
    for (const Row& row : sweep.rows) {
        if (kind_of(row.scheme).layout != Layout::slots || row.stored < 200 ||
            row.homes_ideal <= 0) {
            continue;
        }
        const double share = row.homes / row.homes_ideal;
        if (share < 0.9 && (crowded == nullptr || share < crowded->homes / crowded->homes_ideal)) {
            crowded = &row;
        }
    }
    return crowded;
}

// What a crowded row says: "the sum hash gives the 3,545 keys stored only 2,512 home slots of
// 4,001, where an ideal hash gives about 3,480: the hash crowds them, and it, not the scheme,
// makes the searches long".
inline std::string crowding_said(const Row& row) {
    return "hash " + std::string(hash_name(row.hash)) + " gives the " + std::to_string(row.stored) +
           " keys stored only " + std::to_string(row.homes) + " home slots of " +
           std::to_string(row.buckets) + " (" + std::string(scheme_name(row.scheme)) +
           "), where an ideal hash gives about " +
           std::to_string(static_cast<long>(std::lround(row.homes_ideal))) +
           ": the hash crowds them, and it, not the scheme, makes the searches long";
}

// The schemes the sweep's rows come in: chaining alone when none was named.
inline std::vector<Scheme> schemes_of(const Sweep& sweep) {
    return sweep.schemes.empty() ? std::vector<Scheme>{Scheme::chain} : sweep.schemes;
}

// Whether any of the sweep's tables is one under open addressing.
inline bool any_open(const Sweep& sweep) {
    for (const Scheme scheme : sweep.schemes) {
        if (kind_of(scheme).layout == Layout::slots) return true;
    }
    return false;
}

// The sweep's hashes as its reports' headings name them: "hash sum", "hashes sum and fnv1a".
inline std::string hashes_named(const Sweep& sweep) {
    std::string names;
    for (const Hash hash : sweep.hashes) {
        names += (names.empty() ? "" : " and ") + std::string(hash_name(hash));
    }
    return (sweep.hashes.size() > 1 ? "hashes " : "hash ") + names;
}

// The schemes as a chart's title names them, after its hashes: ", schemes chain and linear";
// nothing when none was named.
inline std::string schemes_named(const Sweep& sweep) {
    std::string names;
    for (std::size_t i = 0; i < sweep.schemes.size(); ++i) {
        names += (i == 0                          ? ""
                  : i + 1 == sweep.schemes.size() ? " and "
                                                  : ", ") +
                 std::string(scheme_name(sweep.schemes[i]));
    }
    if (names.empty()) return names;
    return (sweep.schemes.size() > 1 ? ", schemes " : ", scheme ") + names;
}

// The models' formulas as a chart's legend gives them, in the load α; their blanks are no-break
// spaces, so that a legend never breaks a formula (chart_parts.h).
inline std::string_view open_hit_formula(Scheme scheme) {
    switch (kind_of(scheme).ideal) {
        case Ideal::linear:
            return "\u00bd(1\u00a0+\u00a01/(1\u00a0\u2212\u00a0\u03b1))";
        case Ideal::near_uniform:
            return "\u2248\u00a0(1/\u03b1)\u00a0ln(1/(1\u00a0\u2212\u00a0\u03b1)), uniform";
        case Ideal::uniform:
        case Ideal::chaining:
            break;
    }
    return "(1/\u03b1)\u00a0ln(1/(1\u00a0\u2212\u00a0\u03b1)), uniform";
}
inline std::string_view open_miss_formula(Scheme scheme) {
    switch (kind_of(scheme).ideal) {
        case Ideal::linear:
            return "\u00bd(1\u00a0+\u00a01/(1\u00a0\u2212\u00a0\u03b1)\u00b2)\u00a0\u2212\u00a01";
        case Ideal::near_uniform:
            return "\u2248\u00a0\u03b1/(1\u00a0\u2212\u00a0\u03b1), uniform";
        case Ideal::uniform:
        case Ideal::chaining:
            break;
    }
    return "\u03b1/(1\u00a0\u2212\u00a0\u03b1), uniform";
}

// The chart of the tests of hits and misses against the load (chart_load.cpp).
std::string load_chart(const Sweep& sweep);

// To the console: the aligned table, the line saying what the ideal figures are, and, when the
// sweep has one bucket count, the histogram of chain lengths beside an ideal hash's.
// With `wide`, every column in one table.
void print_table(const Sweep& sweep, bool wide);

// A row's line of CSV, its end of line included. What columns it has hangs on the sweep (a
// first column `hash` when the sweep has more than one, and so on), not on its other rows, so a
// worker makes its rows' lines as it measures them.
std::string csv_line(const Sweep& sweep, const Row& row);

// To the console: a header line of column names, then one line per row: `lines`, made by
// csv_line for each row in order, or made here when `lines` is empty.
void print_csv(const Sweep& sweep, const std::vector<std::string>& lines = {});

// The chart: mean tests per successful search against the bucket count, measured and ideal (and
// per query with and without move-to-front when there were queries), both axes logarithmic.
std::string chart_svg(const Sweep& sweep, Plot plot);
