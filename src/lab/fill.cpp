// The one fill of the lab and its queries, for every kind of table.
#include "lab/fill.h"

#include "lab/word_probe.h"

namespace {

bool refused(const Access& access) {
    return access.outcome == Access::no_room || access.outcome == Access::full;
}

}  // namespace

near_ptr<Table> fill(const Experiment& experiment, const Kind& kind, std::uint16_t size, Hash hash,
                     std::uint32_t& entered, Row& row, std::uint64_t* hits) {
    // Resetting comes first because the table is then made in the fresh data space; a table kept
    // from an earlier fill must not be used after this.
    reset_written_data_space();
    const near_ptr<Table> table = make_table(size, experiment.rules);
    entered = 0;
    std::uint32_t keys = 0;
    const Word_list& words = experiment.words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The limit is checked before the entry, so even a duplicate is not entered once it is
        // reached: with a limit of 2, the words a, b, a stop with `entered` at 2.
        if (experiment.key_limit != 0 && keys == experiment.key_limit) break;
        const Access access =
            kind.enter(probe_for(words, words.order[i]), table, hash, kind.scheme);
        if (refused(access)) {
            row.out_of_memory = access.outcome == Access::no_room;
            row.full = access.outcome == Access::full;
            break;
        }
        ++entered;
        if (access.outcome == Access::added) {
            ++keys;
            // A later search repeats the insert's tests and adds the one that matches the key
            // itself: 2 tests on insert add 3. The sum is never zeroed here, so the caller must.
            if (hits != nullptr) *hits += static_cast<std::uint32_t>(access.tests) + 1;
        }
    }
    return table;
}

double run_queries(near_ptr<Table> table, const Kind& kind, const Word_list& queries, Hash hash,
                   bool move_to_front, std::uint32_t& counted) {
    std::uint64_t tests = 0;
    counted = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const near_ptr<Node> probe = probe_for(queries, queries.order[i]);
        const Access access =
            move_to_front ? kind.command(probe, table, hash, kind.scheme, false, Partial_node::keep)
                          : kind.enter(probe, table, hash, kind.scheme);
        // A refused query leaves both the sum and the count untouched.
        if (refused(access)) break;
        tests += static_cast<std::uint64_t>(access.tests);
        ++counted;
    }
    return counted == 0 ? 0.0 : static_cast<double>(tests) / counted;
}
