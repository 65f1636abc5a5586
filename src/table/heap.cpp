// First-fit heap over the data space.
//
// The free blocks are indexed by a tree of maxima (heap_index.h), so the first fit in address
// order is the leftmost leaf that is large enough, found in one descent from the root, and each
// change to a free block costs one climb: one for an allocation, at most two for a release. The
// free block at the top of the space stays outside the tree, so that a heap that grows upwards
// (a table being filled) climbs no tree at all.
#include "table/heap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/heap_index.h"

namespace heap_index {

alignas(4096) std::uint16_t largest[nodes];
std::uint32_t top = space_size;

}  // namespace heap_index

using namespace heap_index;

namespace {

constexpr std::uint32_t smallest_split = 4;  // a remainder this large stays a free block

// The largest of the children of `node`. A loop of 16-bit reads, not one 128-bit read: it runs
// just after a child was written, and a wide read of a narrow write waits for it to reach the
// cache (measured: the lab's sweep and the throughput workload took longer that way).
std::uint16_t largest_child(std::uint32_t node) {
    const std::uint16_t* child = largest + first_child(node);
    std::uint16_t most = child[0];
    for (std::uint32_t i = 1; i < fan_out; ++i) most = std::max(most, child[i]);
    return most;
}

// Sets the leaf of `granule` (0: no free block ends there) and mends the maxima above it. A
// larger value only raises the maxima on its way up, as far as they are smaller; a smaller one
// can lower only the maxima it made, which are recomputed from their children up to the first
// that stays.
void set_leaf(std::uint32_t granule, std::uint16_t size) {
    std::uint32_t node = first_leaf + granule;
    const std::uint16_t old = largest[node];
    largest[node] = size;
    if (size > old) {
        // A leaf is `depth` levels below the root, so the climb has a fixed length and unrolls.
        for (std::uint32_t level = 0; level < depth; ++level) {
            node = (node - 1) / fan_out;
            if (largest[node] >= size) return;
            largest[node] = size;
        }
        return;
    }
    while (node != 0) {
        node = (node - 1) / fan_out;
        if (largest[node] != old) return;  // its maximum comes from elsewhere
        const std::uint16_t most = largest_child(node);
        if (most == old) return;  // another child holds the same
        largest[node] = most;
    }
}

// Writes the header of a free block and indexes it.
void make_free(std::uint32_t header, std::uint32_t size) {
    write_word(header, static_cast<std::uint16_t>(size));
    set_leaf(last_granule(header, size), static_cast<std::uint16_t>(size));
}

// Where first fit found its block: its header, and on the way down from the root the node taken
// at each level, with the group of children it was taken from as the descent read it. The
// block's leaf can then be lowered (lower_fit_leaf) from these, with no second read of the
// groups: reading a group again just after one of its values was written would wait for that
// write.
struct Fit {
    std::uint32_t header;
    std::uint32_t taken[depth];  // the leaf last
#if defined(__SSE2__)
    __m128i group[depth];
#endif
};

// The lowest free block of at least `need` bytes in the tree, which holds one (its root says so).
Fit first_fit(std::uint32_t need) {
    Fit fit;
    std::uint32_t node = 0;
#if defined(__SSE2__)
    // The tree's depth is fixed, so the descent unrolls.
    for (std::uint32_t level = 0; level < depth; ++level) {
        node = first_child(node);
        fit.group[level] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(largest + node));
        node += first_fitting_child_by_16(fit.group[level], need);
        fit.taken[level] = node;
    }
#else
    for (std::uint32_t level = 0; level < depth; ++level) {
        node = first_child(node);
        node += first_fitting_child_by_loop(largest + node, need);
        fit.taken[level] = node;
    }
#endif
    fit.header = heap_start + 2 * (node - first_leaf + 1) - largest[node];
    return fit;
}

// Lowers the leaf of the block that first fit found to `size` (0: no free block ends there any
// more) and mends the maxima above it, as set_leaf does, from the groups the descent read.
void lower_fit_leaf(const Fit& fit, std::uint16_t size) {
#if defined(__SSE2__)
    alignas(16) static constexpr std::uint16_t lanes[fan_out][fan_out] = {
        {0xFFFF, 0, 0, 0, 0, 0, 0, 0}, {0, 0xFFFF, 0, 0, 0, 0, 0, 0}, {0, 0, 0xFFFF, 0, 0, 0, 0, 0},
        {0, 0, 0, 0xFFFF, 0, 0, 0, 0}, {0, 0, 0, 0, 0xFFFF, 0, 0, 0}, {0, 0, 0, 0, 0, 0xFFFF, 0, 0},
        {0, 0, 0, 0, 0, 0, 0xFFFF, 0}, {0, 0, 0, 0, 0, 0, 0, 0xFFFF}};
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const std::uint16_t old = largest[fit.taken[depth - 1]];
    for (std::uint32_t level = depth; level-- > 0;) {
        const std::uint32_t node = fit.taken[level];
        largest[node] = size;
        const std::uint32_t parent = level == 0 ? 0 : fit.taken[level - 1];
        if (largest[parent] != old) return;  // its maximum comes from elsewhere
        // The largest of the node's siblings, as the descent read them: the node's own lane
        // cleared, the rest compared as signed values once their top bits are flipped.
        const __m128i siblings = _mm_andnot_si128(
            _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[(node - 1) % fan_out])),
            fit.group[level]);
        __m128i most = _mm_xor_si128(siblings, flip);
        most = _mm_max_epi16(most, _mm_shuffle_epi32(most, 0x4E));
        most = _mm_max_epi16(most, _mm_shuffle_epi32(most, 0xB1));
        most = _mm_max_epi16(most, _mm_shufflelo_epi16(most, 0xB1));
        const std::uint16_t largest_sibling =
            static_cast<std::uint16_t>(_mm_cvtsi128_si32(most) ^ 0x8000);
        if (largest_sibling >= old) return;  // another child holds the same
        size = std::max(size, largest_sibling);
    }
    largest[0] = size;
#else
    set_leaf(fit.taken[depth - 1] - first_leaf, size);
#endif
}

// The highest the top block's header has stood since the last reset, but for where it stands
// now: the heap writes the space only below it (and the top block's header at it), and the index
// only in its inner nodes and in the leaves of the granules below it.
std::uint32_t top_reached = space_size;

bool cleared_once = false;

void make_heap_one_block() {
    top = heap_start;
    top_reached = heap_start;
    write_word(top, static_cast<std::uint16_t>(space_size - heap_start));
}

}  // namespace

void reset_data_space() {
    // The first reset of a process hands the pages back, which costs nothing for pages never
    // touched (a one-command run maps none it does not use) and clears whatever was written
    // before. Later resets follow a run that has used the pages: writing zeros over them is
    // cheaper than having them faulted in again.
    zero_storage(data_space, sizeof data_space, !cleared_once);
    zero_storage(largest, sizeof largest, !cleared_once);
    cleared_once = true;
    make_heap_one_block();
}

void reset_written_data_space() {
    if (!cleared_once) {
        reset_data_space();
        return;
    }
    const std::uint32_t reached = std::max(top_reached, top);
    std::memset(data_space, 0, std::min(reached + 2, space_size));
    const std::uint32_t leaves_used = reached == space_size ? granules : granule_of(reached) + 1;
    std::memset(largest, 0, sizeof largest[0] * (first_leaf + leaves_used));
    make_heap_one_block();
}

namespace {

// A block of `need` bytes from the front of the top block, the rest staying the top block; or
// the whole top block when the rest would be too small to be one.
std::uint32_t take_from_top(std::uint32_t need) {
    const std::uint32_t header = top;
    const std::uint32_t size = space_size - header;
    if (size - need >= smallest_split) {
        write_word(header, static_cast<std::uint16_t>(need | in_use_bit));
        top = header + need;
        write_word(top, static_cast<std::uint16_t>(size - need));
    } else {
        write_word(header, static_cast<std::uint16_t>(size | in_use_bit));
        top = space_size;
    }
    return header;
}

// A block of `need` bytes from the tree, which holds one that large.
[[gnu::noinline]] std::uint32_t take_from_tree(std::uint32_t need) {
    const Fit fit = first_fit(need);
    const std::uint32_t header = fit.header;
    const std::uint32_t size = size_at(header);
    if (size - need >= smallest_split) {
        // The remainder ends where the block ended: it keeps the block's leaf, made smaller.
        write_word(header, static_cast<std::uint16_t>(need | in_use_bit));
        write_word(header + need, static_cast<std::uint16_t>(size - need));
        lower_fit_leaf(fit, static_cast<std::uint16_t>(size - need));
    } else {
        write_word(header, static_cast<std::uint16_t>(size | in_use_bit));
        lower_fit_leaf(fit, 0);
    }
    return header;
}

}  // namespace

block_ptr allocate(std::uint32_t bytes) {
    if (bytes > 0xFFFF) return {};
    const std::uint32_t need = (2 + bytes + 1) & ~std::uint32_t{1};
    // The root holds the largest block in the tree; the top block comes after all of them.
    if (largest[0] >= need) return block_ptr(static_cast<std::uint16_t>(take_from_tree(need) + 2));
    if (space_size - top < need) return {};
    return block_ptr(static_cast<std::uint16_t>(take_from_top(need) + 2));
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

    // A free block after this one: the merged block ends where it ends, in its leaf, or is the
    // top block.
    const std::uint32_t after = header + size;
    const bool becomes_top = after == space_size || after == top;
    if (after < space_size && !in_use_at(after)) size += size_at(after);
    // A free block just before this one ends in the granule before this header.
    if (header > heap_start) {
        const std::uint32_t before_end = granule_of(header) - 1;
        if (const std::uint16_t before_size = leaf(before_end); before_size != 0) {
            set_leaf(before_end, 0);
            header -= before_size;
            size += before_size;
        }
    }
    if (becomes_top) {
        top_reached = std::max(top_reached, top);
        top = header;
        write_word(header, static_cast<std::uint16_t>(size));
    } else {
        make_free(header, size);
    }
}

std::uint16_t block_bytes(block_ptr block) { return size_at(block.at - 2u); }

std::uint32_t free_bytes() {
    std::uint32_t total = 0;
    for_each_block([&](std::uint32_t, std::uint16_t size, bool in_use) {
        if (!in_use) total += size;
    });
    return total;
}

std::vector<Heap_block> heap_blocks() {
    std::vector<Heap_block> blocks;
    for_each_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        blocks.push_back({static_cast<std::uint16_t>(header), size, in_use});
    });
    return blocks;
}

std::uint32_t top_free_block() { return top; }

// The root of the index holds the largest of those below the top block.
std::uint16_t largest_free_block() {
    return std::max<std::uint16_t>(largest[0], static_cast<std::uint16_t>(space_size - top));
}
