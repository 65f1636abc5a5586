// The longest of any run of neighbouring chains, kept as their lengths change: a tree of maxima
// over the buckets, so that the strip of chain lengths reads each of its cells in a few steps
// however many buckets the table has, and a command changes a few entries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct Longest_of {
    std::size_t size = 0;
    // tree[size + i] is bucket i's length; tree[i], below size, the longer of tree[2i], tree[2i+1].
    std::vector<std::uint32_t> tree;

    // The longest of each run of `cell` neighbouring buckets from bucket 0, kept once asked for
    // (the strip's cells, redrawn far more often than a chain changes): a change to a bucket
    // works its run's out again.
    mutable std::size_t cell = 0;
    mutable std::vector<std::uint32_t> cells;

    void reset(std::size_t buckets) {
        size = buckets;
        tree.assign(2 * buckets, 0);
        cell = 0;
        cells.clear();
    }

    void set(std::size_t bucket, std::uint32_t length) {
        std::size_t at = size + bucket;
        tree[at] = length;
        for (at /= 2; at >= 1; at /= 2) tree[at] = std::max(tree[2 * at], tree[2 * at + 1]);
        if (cell != 0) cells[bucket / cell] = longest_of_cell(bucket / cell);
    }

    // The longest chain of each run of `per` buckets (1 or more), the last run what is left.
    const std::vector<std::uint32_t>& longest_of_cells(std::size_t per) const {
        if (per != cell) {
            cell = per;
            cells.resize((size + per - 1) / per);
            for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = longest_of_cell(c);
        }
        return cells;
    }

    std::uint32_t longest_of_cell(std::size_t c) const {
        return longest(c * cell, std::min(size, (c + 1) * cell));
    }

    // The longest chain of buckets `first` to `end` - 1.
    std::uint32_t longest(std::size_t first, std::size_t end) const {
        std::uint32_t most = 0;
        for (first += size, end += size; first < end; first /= 2, end /= 2) {
            if (first % 2 == 1) most = std::max(most, tree[first++]);
            if (end % 2 == 1) most = std::max(most, tree[--end]);
        }
        return most;
    }
};
