// The chained string table.
//
// A table is an array of chain heads; each chain is a singly linked list of nodes, and each node
// owns a copy of its key. A key lives in the chain of bucket hash_key(key) and in no other, at
// most once. New keys go to the head of their chain, and a key that FIND finds is moved to the
// head, so a key sought again at once costs one test. test_count counts the nodes visited.
//
// Every record lives in the emulated data space (data_space.h) and is named by a near pointer;
// load_* and store_* move a record between the space and a plain value.
#pragma once

#include <cstdint>

#include "table/data_space.h"

// A stored key: 4 bytes in the space, the fields in this order. The dialogue's probe has the
// same shape; only its key is read.
struct Node {
    near_ptr key;   // the node's own NUL-terminated copy of the key
    near_ptr next;  // the next node of the same chain, or null
};

// The table: 4 bytes in the space, the fields in this order.
struct Table {
    near_ptr buckets;    // `size` chain heads of 2 bytes each, null for an empty chain
    std::uint16_t size;  // never 0, fixed for the table's life
};

inline constexpr std::int16_t FIND = 1;
inline constexpr std::int16_t ENTER = 2;
inline constexpr std::int16_t DELETE = 3;

// Key comparisons made by lookup; it only ever adds to it, the dialogue clears it.
extern std::int16_t test_count;

inline Node load_node(near_ptr node) { return {read_word(node), read_word(node + 2)}; }

inline void store_node(near_ptr node, Node value) {
    write_word(node, value.key);
    write_word(node + 2, value.next);
}

inline Table load_table(near_ptr table) { return {read_word(table), read_word(table + 2)}; }

inline void store_table(near_ptr table, Table value) {
    write_word(table, value.buckets);
    write_word(table + 2, value.size);
}

// Where the chain head of bucket `bucket` is kept.
inline near_ptr chain_head_at(Table table, std::uint16_t bucket) {
    return static_cast<near_ptr>(table.buckets + 2 * bucket);
}

// A new empty table of `size` buckets. Ends the program on a size of 0 or when memory runs out.
near_ptr make_table(std::uint16_t size);

// A new unlinked node holding a copy of the probe's key. Ends the program when memory runs out.
near_ptr make_node(near_ptr probe);

// Prints every bucket: its number, then "[key] " for each key in chain order, then a line break.
void list_table(near_ptr table);

// Prints the out-of-memory message and ends the program with status 1.
[[noreturn]] void out_of_memory();

// The bucket of the probe's key: its bytes summed as signed 8-bit values into an unsigned 16-bit
// sum, modulo the table's size.
std::uint16_t hash_key(near_ptr probe, near_ptr table);

// 0 when the probe's key and the node's key are the same text, non-zero otherwise.
int same_key(near_ptr probe, near_ptr node);

// FIND: the node holding the probe's key, moved to the head of its chain, or null.
// ENTER: the node holding the key where it stands, or a new node at the head of its chain.
// DELETE: unlinks and releases the node holding the key, if any; always null.
// Any other op behaves as ENTER.
near_ptr lookup(near_ptr probe, std::int16_t op, near_ptr table);
