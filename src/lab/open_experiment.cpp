// One experiment under open addressing: the fill enters each word as the dialogue does, and
// stops at the first key the table cannot take, for either cause: its copy does not fit, or its
// probe sequence meets no free slot. Nothing is ever deleted, so no slot is a tombstone.
#include <limits>
#include <vector>

#include "lab/bucket_list.h"
#include "lab/experiment.h"
#include "lab/misses.h"
#include "lab/word_probe.h"
#include "table/figures.h"
#include "table/open_figures.h"

namespace {

near_ptr<Table> fill(const Experiment& experiment, std::uint16_t slots, Hash hash, Scheme scheme,
                     std::uint32_t& entered, Row& row) {
    reset_written_data_space();
    const near_ptr<Table> table = make_table(slots);
    entered = 0;
    std::uint32_t keys = 0;
    const Word_list& words = experiment.words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (experiment.key_limit != 0 && keys == experiment.key_limit) break;
        const Access access =
            open_find_or_enter(probe_for(words, words.order[i]), table, hash, scheme);
        if (access.outcome == Access::no_room || access.outcome == Access::full) {
            row.out_of_memory = access.outcome == Access::no_room;
            row.full = access.outcome == Access::full;
            break;
        }
        ++entered;
        keys += access.outcome == Access::added ? 1 : 0;
    }
    return table;
}

// The queries entered as the dialogue enters them, up to the first the table cannot take.
void run_queries(near_ptr<Table> table, const Experiment& experiment, Hash hash, Scheme scheme,
                 Row& row) {
    row.has_queries = true;
    row.mtf_tests = std::numeric_limits<double>::quiet_NaN();
    std::uint64_t tests = 0;
    const Word_list& queries = experiment.queries;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Access access =
            open_find_or_enter(probe_for(queries, queries.order[i]), table, hash, scheme);
        if (access.outcome == Access::no_room || access.outcome == Access::full) break;
        tests += static_cast<std::uint64_t>(access.tests);
        ++row.queries;
    }
    row.static_tests = row.queries == 0 ? 0.0 : static_cast<double>(tests) / row.queries;
}

}  // namespace

Row measure_open(const Experiment& experiment, std::uint16_t slots, Hash hash, Scheme scheme) {
    Row row{};
    row.buckets = slots;
    row.hash = hash;
    row.scheme = scheme;
    row.step_coprime = scheme != Scheme::double_hash || every_step_reaches_every_slot(slots);
    row.words = static_cast<std::uint32_t>(experiment.words.size());
    std::uint32_t entered;
    const near_ptr<Table> table = fill(experiment, slots, hash, scheme, entered, row);

    const Table t = load_table(table);
    row.table_bytes = block_bytes(near_cast<void>(table)) + block_bytes(near_cast<void>(t.buckets));
    // Each stored key's home slot, where its sequence starts, marked once. The fill deletes
    // nothing, so a slot holds a key or is empty.
    std::vector<bool> home(slots, false);
    for (std::uint16_t slot = 0; slot < slots; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (held == empty_slot) continue;
        row.stored_bytes += block_bytes(near_cast<void>(near_ptr<char>(held)));
        const std::uint16_t at = bucket_of(text_at(near_ptr<char>(held)), slots, hash);
        row.homes += home[at] ? 0 : 1;
        home[at] = true;
    }
    row.free_bytes = free_bytes();
    const Open_figures figures = open_figures(table, hash, scheme);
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
    // The sequences of linear and quadratic probing depend on the home slot alone, so the cost of
    // a miss is worked out once for each home slot it starts from.
    std::vector<std::uint32_t> by_home;
    if (scheme != Scheme::double_hash) by_home.assign(slots, no_place);
    count_misses(experiment, hash, entered, row, [&](std::uint32_t value) {
        if (by_home.empty()) return open_miss_tests(table, value, scheme);
        std::uint32_t& tests = by_home[bucket_of_value(value, slots)];
        if (tests == no_place) tests = open_miss_tests(table, value, scheme);
        return tests;
    });
    if (row.misses > 0) row.miss_ideal = open_miss_ideal(scheme, row.load);
    // Misses change nothing, so the same table then serves the queries.
    if (experiment.has_queries) run_queries(table, experiment, hash, scheme, row);
    return row;
}
