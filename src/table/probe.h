// The probe and the key it carries, in the fixed data of the space (data_space.h): an 80-byte key
// buffer (the dialogue reads each line straight into it, so an item is searched where it was
// typed) and after it the Node-shaped probe whose key points at the text being sought.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// Texts laid out so that the probe can be filled 16 bytes at a time: each text followed by its
// NUL and padding to a multiple of 16 bytes, and 16 spare bytes at the end.
struct Padded_texts {
    std::vector<char> bytes;
    std::vector<std::uint32_t> starts;  // where each text begins in `bytes`
    std::vector<std::uint32_t> lengths;

    std::size_t size() const { return starts.size(); }
    std::string_view operator[](std::size_t i) const {
        return {bytes.data() + starts[i], lengths[i]};
    }
};

inline Padded_texts padded(const std::vector<std::string>& texts) {
    Padded_texts laid_out;
    for (const std::string& text : texts) {
        laid_out.starts.push_back(static_cast<std::uint32_t>(laid_out.bytes.size()));
        laid_out.lengths.push_back(static_cast<std::uint32_t>(text.size()));
        laid_out.bytes.insert(laid_out.bytes.end(), text.begin(), text.end());
        laid_out.bytes.resize((laid_out.bytes.size() + 16) / 16 * 16, '\0');
    }
    laid_out.bytes.resize(laid_out.bytes.size() + 16, '\0');
    return laid_out;
}

// The probe, pointing at a copy of text `i` of `texts` in the key buffer, cut to 79 bytes as a
// line is. The copy is made in whole 16-byte pieces, so that the search's 16-byte reads of it
// find it in one piece each (a read that spans several narrower writes waits for them).
inline near_ptr<Node> probe_for(const Padded_texts& texts, std::size_t i) {
    const std::size_t length = texts.lengths[i] < line_size ? texts.lengths[i] : line_size - 1;
    const char* from = texts.bytes.data() + texts.starts[i];
    char* to = text_at(key_buffer_at);
    for (std::size_t at = 0; at <= length; at += 16) std::memcpy(to + at, from + at, 16);
    // The padding copied the NUL of a text that was not cut.
    if (length < texts.lengths[i]) to[length] = '\0';
    return probe_for(key_buffer_at);
}
