// The figures of a table as it stands, and what uniform hashing would give for the same numbers:
// what the explanation lines, the lab and the view report.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "table/table.h"

struct Table_figures {
    std::uint16_t buckets;
    std::uint32_t keys;
    std::uint32_t empty;    // buckets with no key
    std::uint32_t longest;  // the longest chain
    // The sum over the keys of their place in their chain, from 1 at the head: the tests that
    // finding every key once, without moving it, would take.
    std::uint64_t place_sum;
    // chain_lengths[k]: the buckets holding k keys, for k from 0 to longest.
    std::vector<std::uint32_t> chain_lengths;
};

// One walk of every chain.
Table_figures table_figures(near_ptr<Table> table);

// The tests of a chain of `length` keys summed over the places of its keys.
inline std::uint64_t places_of_chain(std::uint64_t length) { return length * (length + 1) / 2; }

// Mean tests of a search for a stored key; meaningful only when keys > 0.
inline double mean_hit_tests(std::uint64_t place_sum, std::uint32_t keys) {
    return static_cast<double>(place_sum) / keys;
}

// What uniform hashing gives for `keys` keys in `buckets` buckets: the buckets left empty,
// m(1 - 1/m)^n, and the mean tests of a successful search with head insertion, 1 + (n - 1)/(2m).
inline double empty_ideal(double buckets, double keys) {
    return buckets * std::pow(1.0 - 1.0 / buckets, keys);
}
inline double hit_ideal(double buckets, double keys) {
    return 1.0 + (keys - 1.0) / (2.0 * buckets);
}
