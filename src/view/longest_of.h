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

    void reset(std::size_t buckets) {
        size = buckets;
        tree.assign(2 * buckets, 0);
    }

    void set(std::size_t bucket, std::uint32_t length) {
        std::size_t at = size + bucket;
        tree[at] = length;
        for (at /= 2; at >= 1; at /= 2) tree[at] = std::max(tree[2 * at], tree[2 * at + 1]);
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
