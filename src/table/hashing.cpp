// The hash functions and the key comparison.
//
// The byte sum is a 16-bit one over signed bytes: bytes 0x80 to 0xFF add -128 to -1, and the sum
// wraps modulo 65,536 before the remainder is taken as an unsigned division.
#include "table/table.h"

Hash table_hash = Hash::sum;

std::uint16_t byte_sum(const char* key) { return signed_byte_sum(key); }

std::uint32_t fnv1a(const char* key) {
    std::uint32_t hash = 2166136261u;
    for (; *key != '\0'; ++key) {
        hash ^= static_cast<unsigned char>(*key);
        hash *= 16777619u;
    }
    return hash;
}

std::uint16_t hash_key(near_ptr<Node> probe, near_ptr<Table> table) {
    return bucket_of(text_at(load_node(probe).key), load_table(table).size);
}

// strcmp's answer, as a plain loop.
int same_key(near_ptr<Node> probe, near_ptr<Node> node) {
    const auto* a = reinterpret_cast<const unsigned char*>(text_at(load_node(probe).key));
    const auto* b = reinterpret_cast<const unsigned char*>(text_at(load_node(node).key));
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a - *b;
}
