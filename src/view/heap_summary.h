// The heap as the screens draw it: in slices of heap_slice bytes, per slice the bytes of the
// table's own blocks, of the other blocks in use and of free blocks; and the largest free block.
//
// Kept as blocks change: the summary remembers the heap's bytes as it took them and where its
// blocks began, and taking it again walks only the blocks around the bytes that have changed
// since, which after one command are a few where the heap holds thousands.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "table/data_space.h"

inline constexpr std::uint32_t heap_slice = 64;
inline constexpr std::uint32_t heap_slices = (heap_bytes + heap_slice - 1) / heap_slice;

// The headers of the blocks that are the table's own (its record, its bucket array, and the old
// array while it grows step by step); 0 for one it does not have.
using Table_blocks = std::array<std::uint16_t, 3>;

struct Heap_summary {
    std::vector<std::uint16_t> table;
    std::vector<std::uint16_t> used;
    std::vector<std::uint16_t> free;
    std::uint16_t largest_free = 0;
    // What the summary was taken from: the heap's bytes, a bit for each 2-byte granule where a
    // block began, and the table's blocks. Empty until it is first taken.
    std::vector<std::uint8_t> seen;
    std::vector<std::uint64_t> starts;
    Table_blocks table_blocks{};
    std::uint32_t top = space_size;  // the header of the free block at the top, as seen
};

// The bytes of each kind over the whole heap.
struct Heap_totals {
    std::uint32_t table = 0;
    std::uint32_t used = 0;
    std::uint32_t free = 0;
};
Heap_totals heap_totals(const Heap_summary& heap);

// The summary taken from every block.
void take_whole_heap(Heap_summary& heap, const Table_blocks& table_blocks);

// The same summary, from a walk of only the blocks whose bytes changed since it was last taken;
// of every block the first time and when the table's blocks are others.
void take_heap_changes(Heap_summary& heap, const Table_blocks& table_blocks);
