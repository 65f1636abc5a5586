// First-fit heap over the data space.
//
// The free blocks are indexed by a tree of maxima (heap_index.h), so the first fit in address
// order is the leftmost leaf that is large enough, found in one descent from the root, and each
// change to a free block costs one climb.
#include "table/heap.h"

#include <algorithm>
#include <cstring>

#include "table/heap_index.h"

namespace heap_index {

std::uint16_t largest[2 * leaves];
std::uint16_t start_of_free_ending[granules];

}  // namespace heap_index

using namespace heap_index;

namespace {

constexpr std::uint32_t smallest_split = 4;  // a remainder this large stays a free block

std::uint16_t size_at(std::uint32_t header) { return read_word(header) & ~in_use_bit; }

bool in_use_at(std::uint32_t header) { return (read_word(header) & in_use_bit) != 0; }

// Sets the index leaf of the block at `header` (0: no free block starts there) and mends the
// maxima above it, up to the first that does not change.
void set_leaf(std::uint32_t header, std::uint16_t size) {
    std::uint32_t node = leaves + granule_of(header);
    largest[node] = size;
    for (node /= 2; node != 0; node /= 2) {
        const std::uint16_t wider = std::max(largest[2 * node], largest[2 * node + 1]);
        if (largest[node] == wider) break;
        largest[node] = wider;
    }
}

void index_free(std::uint32_t header, std::uint32_t size) {
    set_leaf(header, static_cast<std::uint16_t>(size));
}

void remove_from_index(std::uint32_t header) { set_leaf(header, 0); }

void make_free(std::uint32_t header, std::uint32_t size) {
    write_word(header, static_cast<std::uint16_t>(size));
    index_free(header, size);
    start_of_free_ending[granule_of(header + size) - 1] = static_cast<std::uint16_t>(header);
}

// The header of the lowest free block of at least `need` bytes, or 0.
std::uint32_t first_fit(std::uint32_t need) {
    if (largest[1] < need) return 0;
    std::uint32_t node = 1;
    while (node < leaves) {
        node *= 2;
        if (largest[node] < need) ++node;
    }
    return heap_start + 2 * (node - leaves);
}

}  // namespace

void reset_data_space() {
    std::memset(data_space, 0, sizeof data_space);
    std::memset(largest, 0, sizeof largest);
    std::memset(start_of_free_ending, 0, sizeof start_of_free_ending);
    make_free(heap_start, space_size - heap_start);
}

block_ptr allocate(std::uint32_t bytes) {
    if (bytes > 0xFFFF) return {};
    const std::uint32_t need = (2 + bytes + 1) & ~std::uint32_t{1};
    const std::uint32_t header = first_fit(need);
    if (header == 0) return {};
    const std::uint32_t size = size_at(header);
    remove_from_index(header);
    if (size - need >= smallest_split) {
        make_free(header + need, size - need);
        write_word(header, static_cast<std::uint16_t>(need | in_use_bit));
    } else {
        write_word(header, static_cast<std::uint16_t>(size | in_use_bit));
    }
    return block_ptr(static_cast<std::uint16_t>(header + 2));
}

block_ptr allocate_zeroed(std::uint32_t count, std::uint32_t size) {
    // A product that does not fit 32 bits could never be granted; it must not wrap to a small one.
    if (size != 0 && count > 0xFFFFFFFFu / size) return {};
    const std::uint32_t bytes = count * size;
    const block_ptr block = allocate(bytes);
    if (block) std::memset(data_space + block.at, 0, bytes);
    return block;
}

void release(block_ptr block) {
    if (!block) return;
    std::uint32_t header = block.at - 2u;
    std::uint32_t size = size_at(header);

    const std::uint32_t after = header + size;
    if (after < space_size && !in_use_at(after)) {
        size += size_at(after);
        remove_from_index(after);
    }
    if (header > heap_start) {
        // A free block just before this one has recorded its start at the granule before it.
        const std::uint32_t before = start_of_free_ending[granule_of(header) - 1];
        if (before >= heap_start && before < header && leaf_of(before) == header - before) {
            size += header - before;
            header = before;
        }
    }
    make_free(header, size);
}

std::uint16_t block_bytes(block_ptr block) { return size_at(block.at - 2u); }

std::uint32_t free_bytes() {
    std::uint32_t total = 0;
    for (std::uint32_t header = heap_start; header < space_size;) {
        const std::uint16_t size = size_at(header);
        if (size < 2) break;  // a damaged header; heap_fault says what is wrong
        if (!in_use_at(header)) total += size;
        header += size;
    }
    return total;
}
