// Texts of the data space read eight bytes at a time: the key comparison and the byte sum.
//
// A word may run past a text's NUL into whatever follows it in the space (the array is padded,
// so it never runs past the array); only the bytes before the NUL count. Little-endian hosts use
// the word forms, where byte i of a text is bits 8i to 8i+7 of its word; others a byte loop.
#pragma once

#include <bit>
#include <cstdint>

#include "console/byte_scan.h"

// Whether two NUL-terminated texts are the same. Most keys in a chain differ from the probe in
// their first byte, which is tested before anything else; after it, a word at a time: the texts
// are the same when a NUL comes before their first differing byte.
inline bool same_text(const char* a, const char* b) {
    using namespace byte_scan;
    if (*a != *b) return false;
    if constexpr (in_words) {
        for (;; a += 8, b += 8) {
            const std::uint64_t x = word_at(a);
            const std::uint64_t ends = zero_bytes(x);
            const std::uint64_t differ = x ^ word_at(b);
            if (differ != 0) return ends != 0 && std::countr_zero(ends) < std::countr_zero(differ);
            if (ends != 0) return true;
        }
    }
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The text's bytes summed as signed 8-bit values, modulo 65,536. A byte b as a signed value is
// (b XOR 0x80) - 128, so the sum is that of the bytes with their high bits flipped, less 128 for
// each byte; the flipped bytes are summed a word at a time, in pairs and then across.
inline std::uint16_t byte_sum(const char* text) {
    using namespace byte_scan;
    if constexpr (in_words) {
        std::uint64_t sum = 0;
        for (;; text += 8) {
            const std::uint64_t word = word_at(text);
            const std::uint64_t ends = zero_bytes(word);
            std::uint64_t flipped = word ^ highs;
            std::uint64_t bytes = 8;
            if (ends != 0) {
                // Only the bytes before the NUL: every bit below the lowest end marker's byte.
                flipped &= (ends ^ (ends - 1)) >> 8;
                bytes = static_cast<std::uint64_t>(std::countr_zero(ends)) / 8;
            }
            const std::uint64_t pairs =
                (flipped & 0x00FF00FF00FF00FF) + ((flipped >> 8) & 0x00FF00FF00FF00FF);
            sum += ((pairs * 0x0001000100010001) >> 48) - 128 * bytes;
            if (ends != 0) return static_cast<std::uint16_t>(sum);
        }
    }
    std::uint16_t sum = 0;
    for (; *text != '\0'; ++text) {
        sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(*text));
    }
    return sum;
}
