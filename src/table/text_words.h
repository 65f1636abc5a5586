// Texts of the data space read eight bytes at a time: the key comparison and the byte sum.
//
// A word may run past a text's NUL into whatever follows it in the space (the array is padded,
// so it never runs past the array); only the bytes before the NUL count. Little-endian hosts use
// the word forms, where byte i of a text is bits 8i to 8i+7 of its word; others a byte loop.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/byte_scan.h"

// Whether two NUL-terminated texts are the same, in each of the forms a host may use. Most keys
// in a chain differ from the probe in their first byte, which is tested before anything else;
// after it, 16 or 8 bytes at a time: the texts are the same when a NUL comes before their first
// differing byte. Every form is compiled on every host, so that the tests check each against the
// plain definition; same_text is the one the host uses.
namespace text_forms {

inline bool same_text_by_bytes(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Only where byte i of a text is bits 8i to 8i+7 of its word (byte_scan::in_words).
inline bool same_text_by_words(const char* a, const char* b) {
    using namespace byte_scan;
    if (*a != *b) return false;
    for (;; a += 8, b += 8) {
        const std::uint64_t x = word_at(a);
        const std::uint64_t ends = zero_bytes(x);
        const std::uint64_t differ = x ^ word_at(b);
        if (differ != 0) return ends != 0 && std::countr_zero(ends) < std::countr_zero(differ);
        if (ends != 0) return true;
    }
}

#if defined(__SSE2__)
inline bool same_text_by_16(const char* a, const char* b) {
    if (*a != *b) return false;
    const __m128i zero = _mm_setzero_si128();
    for (;; a += 16, b += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const unsigned differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)));
        if (differ != 0) return ends != 0 && std::countr_zero(ends) < std::countr_zero(differ);
        if (ends != 0) return true;
    }
}
#endif

}  // namespace text_forms

inline bool same_text(const char* a, const char* b) {
#if defined(__SSE2__)
    return text_forms::same_text_by_16(a, b);
#else
    if constexpr (byte_scan::in_words) return text_forms::same_text_by_words(a, b);
    return text_forms::same_text_by_bytes(a, b);
#endif
}

// A probe's key made ready to be compared with many others, as a chain walk does. A key of at
// most 15 bytes is held whole, with its NUL, in one 16-byte value: another text is the same when
// its first bytes up to that NUL are equal to it, which is one 16-byte compare and no loop. Its
// first byte is tested first all the same, since that is where most keys of a chain differ.
class Key_matcher {
  public:
    explicit Key_matcher(const char* key) : key_(key), first_(*key) {
#if defined(__SSE2__)
        whole_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
        const auto ends =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(whole_, _mm_setzero_si128())));
        // The bytes up to the first NUL, that NUL included; none when the key is longer.
        want_ = ends != 0 ? (ends ^ (ends - 1)) & 0xFFFFu : 0;
#endif
    }

    char first() const { return first_; }

    // Whether `text`, whose first byte is known to be first(), is the same as the key.
    [[gnu::always_inline]] bool matches_past_first(const char* text) const {
#if defined(__SSE2__)
        if (want_ != 0) {
            const auto equal = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), whole_)));
            return (equal & want_) == want_;
        }
#endif
        return same_text(key_, text);
    }

  private:
    const char* key_;
    char first_;
#if defined(__SSE2__)
    __m128i whole_;
    unsigned want_;
#endif
};

// The text's bytes summed as signed 8-bit values, modulo 65,536, in each form a host may use.
// A byte b as a signed value is (b XOR 0x80) - 128, so the sum is that of the bytes with their
// high bits flipped, less 128 for each byte; the flipped bytes are summed a word at a time, in
// pairs and then across.
namespace text_forms {

inline std::uint16_t byte_sum_by_bytes(const char* text) {
    std::uint16_t sum = 0;
    for (; *text != '\0'; ++text) {
        sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(*text));
    }
    return sum;
}

// Only where byte i of a text is bits 8i to 8i+7 of its word (byte_scan::in_words).
inline std::uint16_t byte_sum_by_words(const char* text) {
    using namespace byte_scan;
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

#if defined(__SSE2__)
// Sixteen bytes at a time: the bytes before the NUL kept, flipped, and summed in two halves by
// one sum of absolute differences from zero.
inline std::uint16_t byte_sum_by_16(const char* text) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i place = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::uint32_t sum = 0;
    for (;; text += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
        __m128i flipped = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
        unsigned count = 16;
        if (ends != 0) {
            count = static_cast<unsigned>(std::countr_zero(ends));
            flipped = _mm_and_si128(flipped,
                                    _mm_cmplt_epi8(place, _mm_set1_epi8(static_cast<char>(count))));
        }
        const __m128i halves = _mm_sad_epu8(flipped, zero);
        sum +=
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4)) -
            128 * count;
        if (ends != 0) return static_cast<std::uint16_t>(sum);
    }
}
#endif

}  // namespace text_forms

inline std::uint16_t byte_sum(const char* text) {
#if defined(__SSE2__)
    return text_forms::byte_sum_by_16(text);
#else
    if constexpr (byte_scan::in_words) return text_forms::byte_sum_by_words(text);
    return text_forms::byte_sum_by_bytes(text);
#endif
}
