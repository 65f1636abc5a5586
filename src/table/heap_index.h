// The heap's index of its free blocks, kept beside the data space and not inside it, so that the
// space holds exactly headers and payloads. Only the heap and its consistency check use it.
//
// The index is a tree of maxima over the heap's 2-byte granules: leaf i holds the size of the
// free block that starts at granule i, or 0 when none does, and every inner node holds the
// larger of its two children. A free block also records its start at its last granule, so that
// a released block finds a free block just before it without a search.
#pragma once

#include <cstdint>

#include "table/data_space.h"

namespace heap_index {

inline constexpr std::uint16_t in_use_bit = 1;
inline constexpr std::uint32_t granules = (space_size - heap_start) / 2;
inline constexpr std::uint32_t leaves = 32768;  // the first power of two not below granules
static_assert(leaves >= granules);

extern std::uint16_t largest[2 * leaves];  // node 1 is the root; leaves start at `leaves`
extern std::uint16_t start_of_free_ending[granules];  // at a free block's last granule

inline std::uint32_t granule_of(std::uint32_t at) { return (at - heap_start) / 2; }

// The index leaf of a free block whose header is at `header`.
inline std::uint16_t& leaf_of(std::uint32_t header) { return largest[leaves + granule_of(header)]; }

}  // namespace heap_index
