// One experiment under open addressing: the lab's one fill (lab/fill.h) enters each word as the
// dialogue does, and stops at the first key the table cannot take, for either cause: its copy
// does not fit, or its probe sequence meets no free slot. Nothing is ever deleted, so no slot is
// a tombstone.
#include <algorithm>
#include <limits>
#include <vector>

#include "lab/bucket_list.h"
#include "lab/experiment.h"
#include "lab/fill.h"
#include "lab/misses.h"
#include "lab/open_misses.h"
#include "lab/remainder.h"
#include "lab/word_probe.h"
#include "table/figures.h"
#include "table/open_figures.h"
#include "table/slot_map.h"

Row measure_open(const Experiment& experiment, std::uint16_t slots, Hash hash, Scheme scheme) {
    Row row{};
    row.buckets = slots;
    row.hash = hash;
    row.scheme = scheme;
    row.step_coprime =
        !kind_of(scheme).step_may_share_factor || every_step_reaches_every_slot(slots);
    row.words = static_cast<std::uint32_t>(experiment.words.size());
    const Kind& kind = kind_of(scheme);
    std::uint32_t entered;
    // A key's hit costs what its insert compared, and itself: the fill deletes nothing and moves
    // no key, so its sequence meets the same keys before its slot ever after.
    std::uint64_t hits = 0;
    const near_ptr<Table> table = fill(experiment, kind, slots, hash, entered, row, &hits);

    const Table t = load_table(table);
    row.table_bytes = block_bytes(near_cast<void>(table)) + block_bytes(near_cast<void>(t.buckets));
    // Each stored key's home slot, where its sequence starts, marked once. The fill deletes
    // nothing, so a slot holds a key or is empty. With the spread asked for, or where keys move
    // as others come in (so that an insert's tests are not the key's hit), each key's hit too:
    // the probes of its sequence up to its slot, every one of which meets a key.
    const bool each_hit = experiment.spread || !kind.keys_stay_put;
    std::uint64_t hit_sum = 0;
    std::uint64_t hit_squares = 0;
    std::uint32_t hit_keys = 0;
    std::vector<bool> home(slots, false);
    for (std::uint16_t slot = 0; slot < slots; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (held == empty_slot) continue;
        row.stored_bytes += block_bytes(near_cast<void>(near_ptr<char>(held)));
        const std::uint16_t at = bucket_of(text_at(near_ptr<char>(held)), slots, hash);
        row.homes += home[at] ? 0 : 1;
        home[at] = true;
        if (!each_hit) continue;
        std::uint16_t home_slot = 0;
        const std::uint64_t tests = probes_before(table, slot, hash, scheme, home_slot) + 1u;
        hit_sum += tests;
        hit_squares += tests * tests;
        row.longest_hit = std::max(row.longest_hit, static_cast<std::uint32_t>(tests));
        ++hit_keys;
    }
    row.free_bytes = free_bytes();
    if (each_hit) hits = hit_sum;
    if (experiment.spread && hit_keys > 0) {
        row.spread_keys = hit_keys;
        const double mean = static_cast<double>(hit_sum) / hit_keys;
        row.hit_variance = static_cast<double>(hit_squares) / hit_keys - mean * mean;
    }
    Open_figures figures = slot_figures(table);
    figures.place_sum = hits;
    row.stored = figures.keys;
    row.empty = figures.empty;
    row.empty_expected = figures.empty;
    row.longest_cluster = figures.longest_cluster;
    row.load = row.stored / static_cast<double>(slots);
    row.homes_ideal = slots - empty_ideal(slots, row.stored);
    row.homes_ideal = slots - empty_ideal(slots, row.stored);
    if (row.stored > 0) {
        row.hit_tests = mean_hit_tests(figures.place_sum, row.stored);
        row.hit_ideal = open_hit_ideal(scheme, row.load);
        row.quality = ideal_defined(row.load) ? row.hit_tests / row.hit_ideal
                                              : std::numeric_limits<double>::quiet_NaN();
    }
    // A miss changes nothing and costs a function of its hash value: read from the slots as a
    // plain array where the kind's misses read nothing else, but where the tests compare the
    // ways; else each a search of the table, once for each home slot where the kind's sequences
    // hang on the home alone, or for each value below 65,536, as every byte sum is.
    if (kind.mapped_miss_tests != nullptr && !experiment.real_tables) {
        count_mapped_misses(experiment, kind, slot_map(table, scheme), hash, entered, row);
    } else {
        std::vector<std::uint32_t> by_home;
        if (kind.sequence_by_home) by_home.assign(slots, no_place);
        const Remainder_by home_of(slots);
        constexpr std::uint32_t small_values = 1u << 16;
        std::vector<std::uint32_t> by_value;
        count_misses(experiment, hash, entered, row, [&](std::uint32_t value) {
            if (by_home.empty() && value >= small_values) {
                return kind.miss_tests(table, value, hash, scheme);
            }
            if (by_home.empty() && by_value.empty()) by_value.assign(small_values, no_place);
            std::uint32_t& tests = by_home.empty() ? by_value[value] : by_home[home_of.of(value)];
            if (tests == no_place) tests = kind.miss_tests(table, value, hash, scheme);
            return tests;
        });
    }
    if (row.misses > 0) row.miss_ideal = open_miss_ideal(scheme, row.load);
    // Misses change nothing, so the same table then serves the queries.
    // Open addressing never moves a key: the queries run once, and there is no move-to-front
    // figure.
    if (experiment.has_queries) {
        row.has_queries = true;
        row.mtf_tests = std::numeric_limits<double>::quiet_NaN();
        row.static_tests = run_queries(table, kind, experiment.queries, hash, false, row.queries);
    }
    return row;
}
