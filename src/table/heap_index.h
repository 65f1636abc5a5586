// The heap's index of its free blocks, kept beside the data space and not inside it, so that the
// space holds exactly headers and payloads, and what reading the heap's headers takes. Only the
// heap and its consistency check use it.
//
// The index is a tree of maxima over the heap's 2-byte granules, eight children to a node: leaf
// g holds the size of the free block whose last granule is g, or 0 when no free block ends
// there, and every inner node holds the largest of its children. Blocks never overlap, so the
// leftmost leaf large enough is the first fit in address order, found in five steps down. Keyed
// by its end, a free block that is split from its front keeps its leaf, and a released block
// finds a free block just before it in the leaf of the granule before its own header.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/data_space.h"

namespace heap_index {

inline constexpr std::uint16_t in_use_bit = 1;
inline constexpr std::uint32_t granules = (space_size - heap_start) / 2;
inline constexpr std::uint32_t fan_out = 8;
inline constexpr std::uint32_t depth = 5;
inline constexpr std::uint32_t leaves = 32768;  // 8^depth, the first power of 8 not below granules
static_assert(leaves >= granules && leaves / fan_out < granules);
static_assert(leaves == fan_out * fan_out * fan_out * fan_out * fan_out);
// Node 0 is the root and the children of node i are 8i + 1 to 8i + 8, level by level, so the
// inner nodes come first (1 + 8 + 64 + 512 + 4096 of them) and then the leaves.
inline constexpr std::uint32_t first_leaf = (leaves - 1) / (fan_out - 1);
inline constexpr std::uint32_t nodes = first_leaf + leaves;

alignas(4096) extern std::uint16_t largest[nodes];

// The free block that ends at the top of the space, where a growing heap takes its blocks, is
// kept outside the tree: `top` is its header, or space_size when the highest block is in use.
// It is the last free block in address order, so first fit looks at it only when no block in
// the tree is large enough, and taking from its front or merging a block below into it touches
// no leaf.
extern std::uint32_t top;

inline std::uint32_t granule_of(std::uint32_t at) { return (at - heap_start) / 2; }

// The granule that a block of `size` bytes from `header` ends in.
inline std::uint32_t last_granule(std::uint32_t header, std::uint32_t size) {
    return granule_of(header + size) - 1;
}

inline std::uint16_t& leaf(std::uint32_t granule) { return largest[first_leaf + granule]; }

inline std::uint32_t first_child(std::uint32_t node) { return fan_out * node + 1; }

// Which of a node's eight children (`group`, from largest + first_child(node)) is the first of
// at least `need` bytes; one is, as their parent says. Both forms are compiled where SSE2 is, so
// that the tests check each against the plain definition; first fit uses the wide one there.
inline std::uint32_t first_fitting_child_by_loop(const std::uint16_t* group, std::uint32_t need) {
    std::uint32_t child = 0;
    while (group[child] < need) ++child;
    return child;
}

#if defined(__SSE2__)
// The eight compared with `need` at once, as signed values once their top bits are flipped; the
// first that is large enough is the lowest bit of the mask.
inline std::uint32_t first_fitting_child_by_16(__m128i group, std::uint32_t need) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i below = _mm_set1_epi16(static_cast<short>((need - 1) ^ 0x8000));
    const auto fits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(group, flip), below)));
    return static_cast<std::uint32_t>(std::countr_zero(fits)) / 2;
}
#endif

// A block's whole size, and whether it is in use, from its header.
inline std::uint16_t size_at(std::uint32_t header) { return read_word(header) & ~in_use_bit; }
inline bool in_use_at(std::uint32_t header) { return (read_word(header) & in_use_bit) != 0; }

// Calls visit(header, size, in use) for each block from the bottom of the heap, stopping early at
// a damaged header (heap_fault says what is wrong there).
template <typename Visit>
void for_each_block(Visit visit) {
    for (std::uint32_t header = heap_start; header < space_size;) {
        const std::uint16_t size = size_at(header);
        if (size < 2) return;
        visit(header, size, in_use_at(header));
        header += size;
    }
}

}  // namespace heap_index
