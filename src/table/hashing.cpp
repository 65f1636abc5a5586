// The hash functions and the key comparison.
//
// The byte sum is a 16-bit one over signed bytes: bytes 0x80 to 0xFF add -128 to -1, and the sum
// wraps modulo 65,536 before the remainder is taken as an unsigned division.
#include "table/table.h"

std::uint32_t fnv1a(const char* key) {
    std::uint32_t hash = 2166136261u;
    for (; *key != '\0'; ++key) {
        hash ^= static_cast<unsigned char>(*key);
        hash *= 16777619u;
    }
    return hash;
}

std::uint16_t hash_key(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    return bucket_of(key_of(probe), load_table(table).size, hash);
}

// Only whether the answer is 0 matters, so it is the chain walk's own comparison.
int same_key(near_ptr<Node> probe, near_ptr<Node> node) {
    return same_text(key_of(probe), key_of(node)) ? 0 : 1;
}
