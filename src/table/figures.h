// The figures of a table as it stands, and what uniform hashing would give for the same numbers:
// what the explanation lines, the lab and the view report.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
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

// The tests of a chain of `length` keys summed over the places of its keys.
inline std::uint64_t places_of_chain(std::uint64_t length) { return length * (length + 1) / 2; }

// One walk of every chain; `visit` is called with each node on the way, and `chain` with each
// bucket that has keys and its chain's length, for a caller that measures more of the same walk.
template <typename Visit, typename Chain>
Table_figures table_figures(near_ptr<Table> table, Visit visit, Chain chain) {
    const Table t = load_table(table);
    Table_figures figures{t.size, 0, 0, 0, 0, {0}};
    const std::uint32_t empty = for_each_chain(t, [&](std::uint16_t bucket) {
        std::uint32_t length = 0;
        for_each_in_chain(t, bucket, [&](near_ptr<Node> node) {
            ++length;
            visit(node);
        });
        chain(bucket, length);
        if (length >= figures.chain_lengths.size()) figures.chain_lengths.resize(length + 1);
        ++figures.chain_lengths[length];
        figures.keys += length;
        figures.place_sum += places_of_chain(length);
        figures.longest = length > figures.longest ? length : figures.longest;
    });
    figures.chain_lengths[0] += empty;
    figures.empty = figures.chain_lengths[0];
    return figures;
}

template <typename Visit>
Table_figures table_figures(near_ptr<Table> table, Visit visit) {
    return table_figures(table, visit, [](std::uint16_t, std::uint32_t) {});
}

inline Table_figures table_figures(near_ptr<Table> table) {
    return table_figures(table, [](near_ptr<Node>) {});
}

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

// The same two ideals as functions of the load alone, for a curve against the load: hit_ideal's
// 1 + (n - 1)/(2m) as n and m grow at load n/m, and miss_ideal, which is the load.
inline double hit_ideal_at_load(double load) { return 1.0 + load / 2.0; }
inline double miss_ideal_at_load(double load) { return load; }

// The mean tests of a search for an absent key under uniform hashing: the mean chain length,
// n/m, as a miss compares the key with every node of its bucket's chain.
inline double miss_ideal(double buckets, double keys) { return keys / buckets; }

// The buckets that uniform hashing leaves holding `k` of `keys` keys: the binomial count
// m C(n,k) (1/m)^k (1 - 1/m)^(n-k), whose k = 0 is empty_ideal.
inline double chain_length_ideal(double buckets, double keys, std::uint32_t k) {
    if (k > keys) return 0;
    if (buckets == 1) return k == keys ? 1 : 0;
    const double log_choose =
        std::lgamma(keys + 1) - std::lgamma(k + 1.0) - std::lgamma(keys - k + 1);
    return buckets *
           std::exp(log_choose - k * std::log(buckets) + (keys - k) * std::log1p(-1 / buckets));
}
