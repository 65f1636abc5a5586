// The heap of the data space: first fit over the free blocks in address order.
//
// A block is a 2-byte header followed by its payload, and a block pointer points at its payload.
// The header holds the block's whole size (header included, always even) with bit 0 set while
// the block is in use. A request of n bytes takes 2 + n rounded up to even. The blocks tile the
// heap from heap_start to the top of the space without gaps, and no two free blocks are ever
// adjacent: a released block merges with its free neighbours at once.
#pragma once

#include <cstdint>
#include <vector>

#include "table/data_space.h"

// Every block begins with its 2-byte header.
inline constexpr std::uint16_t block_header_bytes = 2;

// Clears the whole data space and makes the heap one free block.
void reset_data_space();

// The same for a caller that writes the space only through the heap's blocks and the fixed data
// below the heap, as a run of the table does: clears only what can have been written since the
// last reset, the fixed data and the space up to the highest the heap's top has reached, which
// for a small table is much less than the whole. What was written around the heap, into the
// space above its top or into its index, is not cleared. The first reset of a process clears
// everything. The lab resets this way once per bucket count.
void reset_written_data_space();

// A block with room for `bytes` bytes, or null when no free block is large enough.
block_ptr allocate(std::uint32_t bytes);

// A block of count * size bytes (computed in 32 bits), all zero; null when none fits.
block_ptr allocate_zeroed(std::uint32_t count, std::uint32_t size);

// Gives a block back; null is ignored.
void release(block_ptr block);

// The whole size of the block in use at `block`: its header, payload and padding.
std::uint16_t block_bytes(block_ptr block);

// Bytes in free blocks, headers included.
std::uint32_t free_bytes();

// One block of the heap: where its header is, its whole size, and whether it is in use.
struct Heap_block {
    std::uint16_t header;
    std::uint16_t size;
    bool in_use;
};

// Every block, in address order.
std::vector<Heap_block> heap_blocks();

// Calls visit(header, whole size, in use) for each block from the bottom of the heap, without
// gathering them; stops early at a damaged header.
template <typename Visit>
void for_each_heap_block(Visit visit) {
    for (std::uint32_t header = heap_start; header < space_size;) {
        const std::uint16_t word = read_word(header);
        const auto size = static_cast<std::uint16_t>(word & ~1u);
        if (size < 2) return;
        visit(header, size, (word & 1u) != 0);
        header += size;
    }
}

// The header of the free block that ends at the top of the space, where a growing heap takes its
// blocks; space_size when the highest block is in use.
std::uint32_t top_free_block();

// The size of the largest free block, header included; 0 when none is free.
std::uint16_t largest_free_block();
