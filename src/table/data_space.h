// The emulated 16-bit data space.
//
// Everything the table owns lives in one 64 KiB array, and records refer to each other by
// 2-byte offsets into it ("near pointers"); offset 0 is the null pointer and never holds a
// record. The memory map is that of a small-model 16-bit program:
//
//   0 .. 15         never used, so that no record sits at the null pointer.
//   16 .. 4313      fixed data, the 2 KiB stack and the smallest copy of the environment. The
//                   program that drives the table keeps its own records here (the dialogue its
//                   line buffer and its probe, the table its count of keys and a growth under
//                   way), where a program would keep its static variables; no block of the heap
//                   is ever here.
//   4314 .. 65535   the heap: 61,222 bytes, managed by heap.h.
//
// A word is two bytes, low byte first. Words are copied in and out of the array with memcpy, so
// no access depends on the host's alignment rules or on objects living inside the array.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

inline constexpr std::uint32_t space_size = 65536;
inline constexpr std::uint16_t fixed_data_start = 16;
inline constexpr std::uint16_t heap_start = 4314;
inline constexpr std::uint32_t heap_bytes = space_size - heap_start;  // 61,222

// A near pointer to a T in the space: the offset and nothing else, so it costs what a 16-bit
// integer costs. It is a type of its own so that it cannot be mixed up with a count, a bucket
// number, a word read from the space or a pointer to another kind of record without saying so.
template <typename T>
struct near_ptr {
    std::uint16_t at = 0;

    constexpr near_ptr() = default;
    constexpr explicit near_ptr(std::uint16_t offset) : at(offset) {}
    constexpr explicit operator bool() const { return at != 0; }
    friend constexpr bool operator==(near_ptr, near_ptr) = default;
};

// A heap block before it is given a type.
using block_ptr = near_ptr<void>;

// The same offset as a pointer to another type: where a heap block becomes a record, and back.
template <typename To, typename From>
constexpr near_ptr<To> near_cast(near_ptr<From> pointer) {
    return near_ptr<To>(pointer.at);
}

// Spare bytes past the top, so that a 2-byte word read at the last offset, and the 8 or 16 bytes
// at a time that texts are read in (text_words.h), stay inside the array.
inline constexpr std::uint32_t space_padding = 16;
// Page-aligned, so that clearing it can hand its pages back to the system (zero_storage).
alignas(4096) extern std::uint8_t data_space[space_size + space_padding];

// Sets `bytes` bytes at `start` (page-aligned) to zero. With `hand_back`, whole pages are
// handed back to the system, which gives them back zero when they are next touched: a page never
// touched costs nothing, where writing zeros would map it. The rest is written.
void zero_storage(void* start, std::size_t bytes, bool hand_back);

// The space's byte order from the host's, and back.
inline std::uint16_t low_byte_first(std::uint16_t value) {
    if constexpr (std::endian::native == std::endian::little) return value;
    return static_cast<std::uint16_t>(value << 8 | value >> 8);
}

// Offsets are taken full-width, so that an offset plus a field's place folds into the address.
inline std::uint16_t read_word(std::size_t at) {
    std::uint16_t value;
    std::memcpy(&value, data_space + at, sizeof value);
    return low_byte_first(value);
}

inline void write_word(std::size_t at, std::uint16_t value) {
    value = low_byte_first(value);
    std::memcpy(data_space + at, &value, sizeof value);
}

// The NUL-terminated text stored at `text`, for reading and writing through the C string
// functions.
inline char* text_at(near_ptr<char> text) { return reinterpret_cast<char*>(data_space + text.at); }
