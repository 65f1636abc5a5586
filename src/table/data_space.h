// The emulated 16-bit data space.
//
// Everything the table owns lives in one 64 KiB array, and records refer to each other by
// 2-byte offsets into it ("near pointers"); offset 0 is the null pointer and never holds a
// record. The memory map is that of a small-model 16-bit program:
//
//   0 .. 4313       fixed data, the 2 KiB stack and the smallest copy of the environment.
//                   The dialogue's line buffer and its probe record live here.
//   4314 .. 65535   the heap: 61,222 bytes, managed by heap.h.
//
// A word is two bytes, low byte first. Words are copied in and out of the array with memcpy, so
// no access depends on the host's alignment rules or on objects living inside the array.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

using near_ptr = std::uint16_t;

inline constexpr std::uint32_t space_size = 65536;
inline constexpr near_ptr heap_start = 4314;

// Fixed data of the dialogue.
inline constexpr near_ptr line_at = 16;  // the 80-byte line buffer
inline constexpr std::uint16_t line_size = 80;
inline constexpr near_ptr probe_at = line_at + line_size;  // a Node-shaped record

// One spare byte past the top, so that a word read at the last offset stays inside the array.
extern std::uint8_t data_space[space_size + 1];

// The space's byte order from the host's, and back.
inline std::uint16_t low_byte_first(std::uint16_t value) {
    if constexpr (std::endian::native == std::endian::little) return value;
    return static_cast<std::uint16_t>(value << 8 | value >> 8);
}

inline std::uint16_t read_word(near_ptr at) {
    std::uint16_t value;
    std::memcpy(&value, data_space + at, sizeof value);
    return low_byte_first(value);
}

inline void write_word(near_ptr at, std::uint16_t value) {
    value = low_byte_first(value);
    std::memcpy(data_space + at, &value, sizeof value);
}

// The NUL-terminated text stored at `at`, for reading and writing through the C string functions.
inline char* text_at(near_ptr at) { return reinterpret_cast<char*>(data_space + at); }
