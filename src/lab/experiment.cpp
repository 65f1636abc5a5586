// One experiment over a word list.
//
// The lab drives the table through the operations the dialogue uses, with the probe pointing at
// a copy of the word in the key buffer, so every figure is one the dialogue would show: the fill
// enters each word, a query is found and entered when absent (or entered alone, without
// move-to-front), and a test is a node the search visited. Running out of memory ends the fill,
// not the program, and leaves the heap as the dialogue's would be at that point.
#include "lab/experiment.h"

#include "table/figures.h"
#include "table/heap.h"
#include "table/probe.h"

namespace {

// A fresh data space and a table of `buckets` holding the words entered in order, up to the
// first that does not fit. Returns the table; `stopped` tells whether a word did not fit.
near_ptr<Table> fill(const std::vector<std::string>& words, std::uint16_t buckets, Hash hash,
                     bool& stopped) {
    reset_data_space();
    const near_ptr<Table> table = make_table(buckets);
    stopped = false;
    for (const std::string& word : words) {
        if (try_enter(probe_for(word), table, hash).outcome == Access::no_room) {
            stopped = true;
            break;
        }
    }
    return table;
}

// Runs the queries on `table`; the mean tests the dialogue would report, and how many counted.
double run_queries(near_ptr<Table> table, const std::vector<std::string>& queries, Hash hash,
                   bool move_to_front, std::uint32_t& counted) {
    std::uint64_t tests = 0;
    counted = 0;
    for (const std::string& query : queries) {
        const Access access = move_to_front ? try_find_or_enter(probe_for(query), table, hash)
                                            : try_enter(probe_for(query), table, hash);
        if (access.outcome == Access::no_room) break;
        tests += static_cast<std::uint64_t>(access.tests);
        ++counted;
    }
    return counted == 0 ? 0.0 : static_cast<double>(tests) / counted;
}

}  // namespace

Row measure(const std::vector<std::string>& words, std::uint16_t buckets, Hash hash,
            const std::vector<std::string>* queries) {
    Row row{};
    row.buckets = buckets;
    row.words = static_cast<std::uint32_t>(words.size());
    const near_ptr<Table> table = fill(words, buckets, hash, row.out_of_memory);

    const Table t = load_table(table);
    row.table_bytes = block_bytes(near_cast<void>(table)) + block_bytes(near_cast<void>(t.buckets));
    // The whole blocks of the stored keys, each node and its key copy, taken on the same walk.
    Table_figures figures = table_figures(table, [&](near_ptr<Node> node) {
        row.stored_bytes +=
            block_bytes(near_cast<void>(node)) + block_bytes(near_cast<void>(load_node(node).key));
    });
    row.free_bytes = free_bytes();
    row.stored = figures.keys;
    row.longest = figures.longest;
    row.empty = figures.empty;
    row.chain_lengths = std::move(figures.chain_lengths);
    row.load = row.stored / static_cast<double>(buckets);
    row.empty_expected = empty_ideal(buckets, row.stored);
    if (row.stored > 0) {
        row.hit_tests = mean_hit_tests(figures.place_sum, row.stored);
        row.hit_ideal = hit_ideal(buckets, row.stored);
        row.quality = row.hit_tests / row.hit_ideal;
    }

    if (queries != nullptr) {
        row.has_queries = true;
        // The figures above are taken, so the first fill can serve the first run.
        row.mtf_tests = run_queries(table, *queries, hash, true, row.queries);
        bool stopped;
        std::uint32_t counted;
        row.static_tests =
            run_queries(fill(words, buckets, hash, stopped), *queries, hash, false, counted);
    }
    return row;
}
