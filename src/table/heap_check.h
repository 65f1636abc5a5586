// Walks over the heap that check its consistency and measure it: for the tests, the fuzz target
// and the benchmarks, not for the program.
#pragma once

#include <cstdint>
#include <vector>

#include "table/data_space.h"

// nullptr when the blocks tile the heap, no two free blocks are adjacent and the index of free
// blocks holds exactly the free blocks; otherwise what is wrong.
const char* heap_fault();

// The blocks in use, by where their payloads start: checks of the table's records use it.
struct Blocks_in_use {
    struct Block {
        std::uint32_t payload;  // the offset of the payload in the space
        std::uint16_t size;     // the payload's size
    };
    std::vector<Block> blocks;  // in address order

    Blocks_in_use();  // taken from the heap as it is now
    // The payload size of the block in use whose payload starts at `at`; 0 when none does.
    std::uint16_t payload_size(std::uint32_t at) const;
};
