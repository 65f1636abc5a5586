// The mean tests of a miss, for any kind of table whose miss costs a function of the key's hash
// value alone.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lab/experiment.h"

// Sets row.misses and row.miss_tests for a table whose fill entered the first `entered` words,
// with cost(value) the tests of a search for an absent key of that hash value. The candidates
// are taken by hash value, all of them, less the stored ones (the first in the candidates'
// order), so that a sweep of many sizes does not place every word in every table. The tests
// check the result against real searches.
template <typename Cost>
void count_misses(const Experiment& experiment, Hash hash, std::uint32_t entered, Row& row,
                  Cost cost) {
    const std::vector<Miss_candidate>& candidates = experiment.stored_candidates;
    if (experiment.miss_candidates == 0) return;
    const auto stored = static_cast<std::size_t>(
        std::partition_point(candidates.begin(), candidates.end(),
                             [&](const Miss_candidate& c) { return c.first_in_words < entered; }) -
        candidates.begin());
    row.misses = static_cast<std::uint32_t>(experiment.miss_candidates - stored);
    // Every candidate stored: no miss to cost.
    if (row.misses == 0) return;
    const auto which = static_cast<std::size_t>(hash);
    std::uint64_t tests = 0;
    for (const Value_count& value : experiment.miss_values[which]) {
        tests += std::uint64_t{value.count} * cost(value.value);
    }
    for (const std::uint32_t value : experiment.miss_value_list[which]) tests += cost(value);
    for (std::size_t i = 0; i < stored; ++i) tests -= cost(candidates[i].hash_values[which]);
    row.miss_tests = static_cast<double>(tests) / row.misses;
}
