// The heap's consistency check: a walk of every block, compared with the index of free blocks.
//
// The index the heap keeps is compared whole with one built afresh from the walk, which costs a
// few microseconds; only when the two differ is the index read leaf by leaf to say what is wrong.
#include "table/heap_check.h"

#include <algorithm>
#include <cstring>

#include "table/heap_index.h"

using namespace heap_index;

namespace {

// The index as the free blocks of the heap make it: each one's leaf, and the maxima above; the
// top block is not in it.
void build_index(std::uint16_t* index) {
    std::memset(index, 0, nodes * sizeof *index);
    for_each_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        if (in_use || header == top) return;
        std::uint32_t node = first_leaf + last_granule(header, size);
        index[node] = size;
        while (node != 0) {
            node = (node - 1) / fan_out;
            index[node] = std::max(index[node], size);
        }
    });
}

// What is wrong with an index that differs from the one the free blocks make.
const char* index_fault() {
    std::uint32_t free_blocks = 0;
    const char* fault = nullptr;
    for_each_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        const std::uint16_t indexed_size = leaf(last_granule(header, size));
        if (in_use && indexed_size != 0 && fault == nullptr) {
            fault = "a block in use is indexed as free";
        }
        if (header == top) {
            if (indexed_size != 0 && fault == nullptr) fault = "the top block is indexed";
            return;
        }
        if (!in_use && indexed_size != size && fault == nullptr) {
            fault = "a free block is missing from the index";
        }
        free_blocks += in_use ? 0 : 1;
    });
    if (fault != nullptr) return fault;
    const auto indexed = static_cast<std::uint32_t>(std::count_if(
        largest + first_leaf, largest + nodes, [](std::uint16_t s) { return s != 0; }));
    if (indexed != free_blocks) return "the index holds a free block that is not in the heap";
    return "the index's maxima do not match its leaves";
}

}  // namespace

const char* heap_fault() {
    bool previous_free = false;
    std::uint32_t header = heap_start;
    std::uint32_t last = heap_start;
    while (header < space_size) {
        const std::uint16_t size = size_at(header);
        if (size < 2) return "a block header holds a size below 2";
        if (header + size > space_size) return "a block runs past the top of the space";
        const bool free = !in_use_at(header);
        if (free && previous_free) return "two free blocks are adjacent";
        previous_free = free;
        last = header;
        header += size;
    }
    if (top != (previous_free ? last : space_size)) {
        return "the top block is not the free block at the top of the space";
    }
    static std::uint16_t expected[nodes];
    build_index(expected);
    if (std::memcmp(expected, largest, sizeof expected) != 0) return index_fault();
    return nullptr;
}

Blocks_in_use::Blocks_in_use() {
    for_each_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        if (in_use) blocks.push_back({header + 2, static_cast<std::uint16_t>(size - 2)});
    });
}

std::uint16_t Blocks_in_use::payload_size(std::uint32_t at) const {
    const auto block =
        std::lower_bound(blocks.begin(), blocks.end(), at,
                         [](const Block& b, std::uint32_t offset) { return b.payload < offset; });
    return block != blocks.end() && block->payload == at ? block->size : 0;
}
