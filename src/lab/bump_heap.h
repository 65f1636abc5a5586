// The heap of a fill that never frees, as the fast fills count it: every block from the front of
// the top block, so that memory runs out where the real heap's does.
#pragma once

#include <cstdint>

#include "lab/experiment.h"

// The whole block a request of `bytes` bytes takes, header and padding included.
inline std::uint32_t block_for(std::uint32_t bytes) { return (2 + bytes + 1) & ~std::uint32_t{1}; }

// A remainder this small is no block of its own: the request takes the whole top block.
inline constexpr std::uint32_t smallest_split = 4;

struct Bump {
    std::uint32_t left = heap_bytes;
    // The block `need` takes, or 0 when it does not fit.
    std::uint32_t take(std::uint32_t need) {
        if (left < need) return 0;
        const std::uint32_t taken = left - need >= smallest_split ? need : left;
        left -= taken;
        return taken;
    }
};

// A row's fields that do not hang on the fill, and the table's record and array taken from the
// heap, as make_table takes them.
inline Row row_started(const Experiment& experiment, std::uint16_t size, Hash hash, Scheme scheme,
                       Bump& heap) {
    Row row{};
    row.buckets = size;
    row.hash = hash;
    row.scheme = scheme;
    row.step_coprime = true;
    row.words = static_cast<std::uint32_t>(experiment.words.size());
    row.table_bytes = heap.take(block_for(table_bytes));
    row.table_bytes += heap.take(block_for(std::uint32_t{head_bytes} * size));
    return row;
}

// The key copy of word `number` taken from the heap, its whole block counted in the row's stored
// bytes; false, with the row's fill stopped out of memory, when it does not fit.
inline bool store_copy(Bump& heap, const Experiment& experiment, std::uint32_t number, Row& row) {
    const std::uint32_t copy = heap.take(experiment.copy_blocks[number]);
    if (copy == 0) {
        row.out_of_memory = true;
        return false;
    }
    row.stored_bytes += copy;
    return true;
}
