// The probe and the key it carries, in the fixed data of the space (data_space.h): an 80-byte key
// buffer (the dialogue reads each line straight into it, so an item is searched where it was
// typed) and after it the Node-shaped probe whose key points at the text being sought.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/line_reader.h"
#include "table/table.h"

inline constexpr near_ptr<char> key_buffer_at{fixed_data_start};
inline constexpr near_ptr<Node> probe_at{fixed_data_start + line_size};
static_assert(probe_at.at + node_bytes <= heap_start);

// The probe, pointing at the text at `key`.
inline near_ptr<Node> probe_for(near_ptr<char> key) {
    store_node(probe_at, {key, near_ptr<Node>()});
    return probe_at;
}

// The probe, pointing at a copy of `key` in the key buffer, cut to 79 bytes as a line is.
inline near_ptr<Node> probe_for(std::string_view key) {
    const std::size_t length = key.size() < line_size ? key.size() : line_size - 1;
    std::memcpy(text_at(key_buffer_at), key.data(), length);
    text_at(key_buffer_at)[length] = '\0';
    return probe_for(key_buffer_at);
}
