// The dialogue's records in the fixed data of the space (see table/data_space.h): the line
// buffer every answer is read into, and the probe through which every search is made.
#pragma once

#include <cstdint>

#include "console/line_reader.h"
#include "table/table.h"

inline constexpr near_ptr<char> line_at{fixed_data_start};
inline constexpr near_ptr<Node> probe_at{fixed_data_start + line_size};  // after the line
static_assert(probe_at.at + sizeof(std::uint16_t) * 2 <= heap_start);
