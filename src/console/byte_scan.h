// Finding a byte eight at a time: a byte of x is zero exactly where x - 0x0101.. borrows into a
// high bit that x itself does not have. The line reader looks for line ends this way, and the
// table for the NUL that ends a key.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace byte_scan {

inline constexpr std::uint64_t ones = 0x0101010101010101;
inline constexpr std::uint64_t highs = 0x8080808080808080;
// Byte i of a text is bits 8i to 8i+7 of its word only on a little-endian host; others scan a
// byte at a time.
inline constexpr bool in_words = std::endian::native == std::endian::little;

inline std::uint64_t word_at(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// The high bit of each zero byte of `word`, exact for the lowest one; bytes above it may show
// falsely.
inline std::uint64_t zero_bytes(std::uint64_t word) { return (word - ones) & ~word & highs; }

// The same for the bytes equal to `byte`.
inline std::uint64_t bytes_equal(std::uint64_t word, char byte) {
    return zero_bytes(word ^ (ones * static_cast<unsigned char>(byte)));
}

// The place of the lowest byte that zero_bytes or bytes_equal marked.
inline std::size_t lowest_marked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

}  // namespace byte_scan
