// The figures of a table, from one walk of every chain.
#include "table/figures.h"

#include <algorithm>

Table_figures table_figures(near_ptr<Table> table) {
    const Table t = load_table(table);
    Table_figures figures{t.size, 0, 0, 0, 0, {}};
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        std::uint32_t length = 0;
        for_each_in_chain(t, bucket, [&](near_ptr<Node>) { ++length; });
        // The list starts empty, so even length 0 needs room; lengths skipped over get a count of
        // zero.
        if (length >= figures.chain_lengths.size()) figures.chain_lengths.resize(length + 1);
        ++figures.chain_lengths[length];
        figures.keys += length;
        // A chain of 3 adds 1 + 2 + 3 = 6.
        figures.place_sum += places_of_chain(length);
        figures.longest = std::max(figures.longest, length);
    }
    // Entry 0 exists once one bucket has been walked, so the table must have at least one.
    figures.empty = figures.chain_lengths[0];
    return figures;
}
