// Walks over the heap that check its consistency and measure it: for the tests, the fuzz target
// and the benchmarks, not for the program.
#pragma once

#include <cstdint>
#include <vector>

#include "table/data_space.h"

// nullptr when the blocks tile the heap, no two free blocks are adjacent and the index of free
// blocks holds exactly the free blocks; otherwise what is wrong.
const char* heap_fault();

// For every offset of the space, the payload size of the block in use whose payload starts
// there, and 0 everywhere else. Checks of the table's records use it.
std::vector<std::uint16_t> blocks_in_use();
