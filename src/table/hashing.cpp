// The hash function and the key comparison.
//
// The sum is a 16-bit one over signed bytes: bytes 0x80 to 0xFF add -128 to -1,
// and the sum wraps modulo 65,536 before the remainder is taken as an unsigned division.
#include "table/table.h"

std::uint16_t hash_key(near_ptr<Node> probe, near_ptr<Table> table) {
    std::uint16_t sum = 0;
    for (const char* byte = text_at(load_node(probe).key); *byte != '\0'; ++byte) {
        sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(*byte));
    }
    return static_cast<std::uint16_t>(sum % load_table(table).size);
}

// strcmp's answer, as a plain loop: keys sharing a chain mostly differ in their first byte,
// and there the loop has answered before a library call would have set up.
int same_key(near_ptr<Node> probe, near_ptr<Node> node) {
    const auto* a = reinterpret_cast<const unsigned char*>(text_at(load_node(probe).key));
    const auto* b = reinterpret_cast<const unsigned char*>(text_at(load_node(node).key));
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a - *b;
}
