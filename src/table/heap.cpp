// First-fit heap over the data space.
//
// Beside the space, and not inside it, the heap keeps an index of its free blocks, so that the
// space holds exactly headers and payloads. The index is a tree of maxima over the heap's 2-byte
// granules: leaf i holds the size of the free block that starts at granule i, or 0 when none
// does, and every inner node holds the larger of its two children. The first fit in address
// order is then the leftmost leaf that is large enough, found in one descent from the root, and
// each change to a free block costs one climb. A free block also records its start at its last
// granule, so that a released block finds a free block just before it without a search.
#include "table/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t in_use_bit = 1;
constexpr std::uint32_t smallest_split = 4;  // a remainder this large stays a free block
constexpr std::uint32_t granules = (space_size - heap_start) / 2;
constexpr std::uint32_t leaves = 32768;  // the first power of two not below granules
static_assert(leaves >= granules);

std::uint16_t largest[2 * leaves];        // node 1 is the root; leaves start at index `leaves`
near_ptr start_of_free_ending[granules];  // at a free block's last granule: its start

std::uint32_t granule_of(std::uint32_t at) { return (at - heap_start) / 2; }

std::uint16_t block_size(near_ptr block) { return read_word(block) & ~in_use_bit; }

bool block_in_use(near_ptr block) { return (read_word(block) & in_use_bit) != 0; }

std::uint16_t& leaf_of(near_ptr block) { return largest[leaves + granule_of(block)]; }

// Sets the size of the free block starting at `block` (0: none starts there) and mends the
// maxima above it, up to the first that does not change.
void index_free(near_ptr block, std::uint16_t size) {
    std::uint32_t node = leaves + granule_of(block);
    largest[node] = size;
    for (node /= 2; node != 0; node /= 2) {
        const std::uint16_t wider = std::max(largest[2 * node], largest[2 * node + 1]);
        if (largest[node] == wider) break;
        largest[node] = wider;
    }
}

void make_free(near_ptr block, std::uint32_t size) {
    write_word(block, static_cast<std::uint16_t>(size));
    index_free(block, static_cast<std::uint16_t>(size));
    start_of_free_ending[granule_of(block + size) - 1] = block;
}

// The lowest free block of at least `need` bytes, or null.
near_ptr first_fit(std::uint32_t need) {
    if (largest[1] < need) return 0;
    std::uint32_t node = 1;
    while (node < leaves) {
        node *= 2;
        if (largest[node] < need) ++node;
    }
    return static_cast<near_ptr>(heap_start + 2 * (node - leaves));
}

// Calls visit(offset, size, in use) for each block from the bottom of the heap, stopping early at
// a damaged header (heap_fault says what is wrong there).
template <typename Visit>
void for_each_block(Visit visit) {
    for (std::uint32_t at = heap_start; at < space_size;) {
        const auto block = static_cast<near_ptr>(at);
        const std::uint16_t size = block_size(block);
        if (size < 2) return;
        visit(at, size, block_in_use(block));
        at += size;
    }
}

}  // namespace

void reset_data_space() {
    std::memset(data_space, 0, sizeof data_space);
    std::memset(largest, 0, sizeof largest);
    std::memset(start_of_free_ending, 0, sizeof start_of_free_ending);
    make_free(heap_start, space_size - heap_start);
}

near_ptr allocate(std::uint32_t bytes) {
    if (bytes > 0xFFFF) return 0;
    const std::uint32_t need = (2 + bytes + 1) & ~std::uint32_t{1};
    const near_ptr block = first_fit(need);
    if (block == 0) return 0;
    const std::uint32_t size = block_size(block);
    index_free(block, 0);
    if (size - need >= smallest_split) {
        make_free(static_cast<near_ptr>(block + need), size - need);
        write_word(block, static_cast<std::uint16_t>(need | in_use_bit));
    } else {
        write_word(block, static_cast<std::uint16_t>(size | in_use_bit));
    }
    return static_cast<near_ptr>(block + 2);
}

near_ptr allocate_zeroed(std::uint32_t count, std::uint32_t size) {
    // A product that does not fit 32 bits could never be granted; it must not wrap to a small one.
    if (size != 0 && count > 0xFFFFFFFFu / size) return 0;
    const std::uint32_t bytes = count * size;
    const near_ptr block = allocate(bytes);
    if (block != 0) std::memset(data_space + block, 0, bytes);
    return block;
}

void release(near_ptr payload) {
    if (payload == 0) return;
    auto block = static_cast<near_ptr>(payload - 2);
    std::uint32_t size = block_size(block);

    const std::uint32_t after = block + size;
    if (after < space_size && !block_in_use(static_cast<near_ptr>(after))) {
        size += block_size(static_cast<near_ptr>(after));
        index_free(static_cast<near_ptr>(after), 0);
    }
    if (block > heap_start) {
        // A free block just before this one has recorded its start at the granule before it.
        const near_ptr before = start_of_free_ending[granule_of(block) - 1];
        if (before >= heap_start && before < block && leaf_of(before) == block - before) {
            size += block - before;
            block = before;
        }
    }
    make_free(block, size);
}

const char* heap_fault() {
    bool previous_free = false;
    std::uint32_t free_blocks = 0;
    std::uint32_t at = heap_start;
    while (at < space_size) {
        const auto block = static_cast<near_ptr>(at);
        const std::uint16_t size = block_size(block);
        if (size < 2) return "a block header holds a size below 2";
        if (at + size > space_size) return "a block runs past the top of the space";
        if (block_in_use(block)) {
            if (leaf_of(block) != 0) return "a block in use is indexed as free";
            previous_free = false;
        } else {
            if (previous_free) return "two free blocks are adjacent";
            if (leaf_of(block) != size) return "a free block is missing from the index";
            if (start_of_free_ending[granule_of(at + size) - 1] != block) {
                return "a free block has not recorded its start at its end";
            }
            ++free_blocks;
            previous_free = true;
        }
        at += size;
    }
    const auto indexed = static_cast<std::uint32_t>(std::count_if(
        largest + leaves, largest + 2 * leaves, [](std::uint16_t s) { return s != 0; }));
    if (indexed != free_blocks) return "the index holds a free block that is not in the heap";
    for (std::uint32_t node = 1; node < leaves; ++node) {
        if (largest[node] != std::max(largest[2 * node], largest[2 * node + 1])) {
            return "the index's maxima do not match its leaves";
        }
    }
    return nullptr;
}

std::vector<std::uint16_t> blocks_in_use() {
    std::vector<std::uint16_t> payload_size(space_size, 0);
    for_each_block([&](std::uint32_t at, std::uint16_t size, bool in_use) {
        if (in_use && at + 2 < space_size) payload_size[at + 2] = size - 2;
    });
    return payload_size;
}

std::uint32_t free_bytes() {
    std::uint32_t total = 0;
    for_each_block([&](std::uint32_t, std::uint16_t size, bool in_use) {
        if (!in_use) total += size;
    });
    return total;
}
