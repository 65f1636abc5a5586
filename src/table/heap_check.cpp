// The heap's consistency check: a walk of every block, compared with the index of free blocks.
#include "table/heap_check.h"

#include <algorithm>

#include "table/heap_index.h"

using namespace heap_index;

const char* heap_fault() {
    bool previous_free = false;
    std::uint32_t free_blocks = 0;
    std::uint32_t header = heap_start;
    while (header < space_size) {
        const std::uint16_t size = size_at(header);
        if (size < 2) return "a block header holds a size below 2";
        if (header + size > space_size) return "a block runs past the top of the space";
        const std::uint16_t indexed_size = leaf(last_granule(header, size));
        if (in_use_at(header)) {
            if (indexed_size != 0) return "a block in use is indexed as free";
            previous_free = false;
        } else {
            if (previous_free) return "two free blocks are adjacent";
            if (indexed_size != size) return "a free block is missing from the index";
            ++free_blocks;
            previous_free = true;
        }
        header += size;
    }
    const auto indexed = static_cast<std::uint32_t>(std::count_if(
        largest + first_leaf, largest + nodes, [](std::uint16_t s) { return s != 0; }));
    if (indexed != free_blocks) return "the index holds a free block that is not in the heap";
    for (std::uint32_t node = 0; node < first_leaf; ++node) {
        const std::uint16_t* child = largest + first_child(node);
        if (largest[node] != *std::max_element(child, child + fan_out)) {
            return "the index's maxima do not match its leaves";
        }
    }
    return nullptr;
}

std::vector<std::uint16_t> blocks_in_use() {
    std::vector<std::uint16_t> payload_size(space_size, 0);
    for_each_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        if (in_use && header + 2 < space_size) payload_size[header + 2] = size - 2;
    });
    return payload_size;
}
