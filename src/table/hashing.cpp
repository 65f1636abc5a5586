// The hash functions and the key comparison.
//
// The byte sum is a 16-bit one over signed bytes: bytes 0x80 to 0xFF add -128 to -1, and the sum
// wraps modulo 65,536 before the remainder is taken as an unsigned division.
#include <algorithm>
#include <cstring>

#include "table/table.h"

std::uint32_t fnv1a(const char* key) {
    std::uint32_t hash = 2166136261u;
    for (; *key != '\0'; ++key) {
        hash ^= static_cast<unsigned char>(*key);
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t whole_number(const char* key) {
    std::uint32_t value = 0;
    for (; *key >= '0' && *key <= '9'; ++key)
        value = value * 10 + static_cast<std::uint32_t>(*key - '0');
    return value;
}

bool whole_number_key(std::string_view text, std::string& key) {
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > largest_whole_key) return false;
    }
    key = std::to_string(value);
    return true;
}

namespace {

// Whether the `count` (1 to 8) bytes at `text` are all digits, read as one word of eight (the
// bytes past `count` taken as '0'). Each byte b of a word of digits has b + 0x46 and b - 0x30
// below 0x80; a byte above '9' passes 0x80 in the first, one below '0' in the second, one of
// 0x80 or more in itself, and a carry or borrow into the next byte comes only from a byte that
// fails on its own.
bool eight_digits(const char* text, std::size_t count) {
    constexpr std::uint64_t zeros = 0x3030303030303030ull;
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    const std::uint64_t kept = count == 8 ? ~0ull : (1ull << (8 * count)) - 1;
    word = (word & kept) | (zeros & ~kept);
    constexpr std::uint64_t high = 0x8080808080808080ull;
    return ((word | (word + 0x4646464646464646ull) | (word - zeros)) & high) == 0;
}

}  // namespace

bool whole_number_in_place(char* text, std::size_t& length) {
    // The number's own digits: the leading zeros dropped, one kept for 0.
    std::size_t zeros = 0;
    while (zeros + 1 < length && text[zeros] == '0') ++zeros;
    const std::size_t digits = length - zeros;
    if (digits == 0 || digits > 10) return false;
    // The (at most ten) digits tested eight bytes at a time, the bytes past them taken as '0'.
    for (std::size_t at = zeros; at < length; at += 8) {
        if (!eight_digits(text + at, std::min<std::size_t>(8, length - at))) return false;
    }
    // Ten digits are at most largest_whole_key's, compared as text of the same length.
    if (digits == 10 && std::memcmp(text + zeros, "4294967295", 10) > 0) return false;
    static_assert(largest_whole_key == 4'294'967'295u);
    if (zeros > 0) {
        std::memmove(text, text + zeros, digits);
        length = digits;
    }
    text[length] = '\0';
    return true;
}

std::uint16_t hash_key(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    return bucket_of(key_of(probe), load_table(table).size, hash);
}

// Only whether the answer is 0 matters, so it is the chain walk's own comparison.
int same_key(near_ptr<Node> probe, near_ptr<Node> node) {
    return same_text(key_of(probe), key_of(node)) ? 0 : 1;
}
