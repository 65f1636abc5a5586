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
#include "table/text_words.h"

// A stored key: 4 bytes in the space, the fields in this order. The caller's probe has the same
// shape; only its key is read.
struct Node {
    near_ptr<char> key;   // the node's own NUL-terminated copy of the key
    near_ptr<Node> next;  // the next node of the same chain, or null
};

// Where a chain's first node is kept: one word of the bucket array.
using head_ptr = near_ptr<near_ptr<Node>>;

// The table: 4 bytes in the space, the fields in this order.
struct Table {
    head_ptr buckets;    // `size` chain heads of 2 bytes each, null for an empty chain
    std::uint16_t size;  // never 0, fixed for the table's life
};

inline constexpr std::int16_t FIND = 1;
inline constexpr std::int16_t ENTER = 2;
inline constexpr std::int16_t DELETE = 3;

// Key comparisons made by lookup; it only ever adds to it, its caller clears it.
extern std::int16_t test_count;

inline Node load_node(near_ptr<Node> node) {
    return {near_ptr<char>(read_word(node.at)), near_ptr<Node>(read_word(node.at + 2u))};
}

inline void store_node(near_ptr<Node> node, Node value) {
    write_word(node.at, value.key.at);
    write_word(node.at + 2u, value.next.at);
}

inline Table load_table(near_ptr<Table> table) {
    return {head_ptr(read_word(table.at)), read_word(table.at + 2u)};
}

inline void store_table(near_ptr<Table> table, Table value) {
    write_word(table.at, value.buckets.at);
    write_word(table.at + 2u, value.size);
}

inline near_ptr<Node> load_head(head_ptr head) { return near_ptr<Node>(read_word(head.at)); }

inline void store_head(head_ptr head, near_ptr<Node> node) { write_word(head.at, node.at); }

// Where the chain head of bucket `bucket` is kept.
inline head_ptr chain_head_at(Table table, std::uint16_t bucket) {
    return head_ptr(static_cast<std::uint16_t>(table.buckets.at + 2 * bucket));
}

// A new empty table of `size` buckets. Ends the program on a size of 0 or when memory runs out.
near_ptr<Table> make_table(std::uint16_t size);

// A new unlinked node holding a copy of the probe's key. Ends the program when memory runs out.
near_ptr<Node> make_node(near_ptr<Node> probe);

// As make_node, but null when the node or its key copy does not fit, for a caller that goes on
// when memory runs out. A node whose key copy did not fit stays allocated.
near_ptr<Node> new_node(near_ptr<Node> probe);

// Prints every bucket: its number, then "[key] " for each key in chain order, then a line break.
void list_table(near_ptr<Table> table);

// Prints the out-of-memory message and ends the program with status 1.
[[noreturn]] void out_of_memory();

// The functions hash_key can use. The dialogue always uses the byte sum; the lab can compare it
// with FNV-1a, which mixes every byte into every bit of the hash.
enum class Hash : std::uint8_t { sum, fnv1a };
extern Hash table_hash;  // Hash::sum unless the lab chose otherwise

// 32-bit FNV-1a of the key's bytes: from 2166136261, each byte (unsigned) XORed in, then the
// hash multiplied by 16777619 modulo 2^32.
std::uint32_t fnv1a(const char* key);

// The bucket of a key in a table of `size` buckets: byte_sum (or fnv1a) modulo the size. Inline,
// as the first step of every search.
inline std::uint16_t bucket_of(const char* key, std::uint16_t size) {
    if (table_hash == Hash::sum) return static_cast<std::uint16_t>(byte_sum(key) % size);
    return static_cast<std::uint16_t>(fnv1a(key) % size);
}

// The bucket of the probe's key: bucket_of the table's size.
std::uint16_t hash_key(near_ptr<Node> probe, near_ptr<Table> table);

// 0 when the probe's key and the node's key are the same text, non-zero otherwise.
int same_key(near_ptr<Node> probe, near_ptr<Node> node);

// FIND: the node holding the probe's key, moved to the head of its chain, or null.
// ENTER: the node holding the key where it stands, or a new node at the head of its chain.
// DELETE: unlinks and releases the node holding the key, if any; always null.
// Any other op behaves as ENTER.
near_ptr<Node> lookup(near_ptr<Node> probe, std::int16_t op, near_ptr<Table> table);

// Where a search of one chain stopped: on the node holding the key, or past the end of the
// chain with `node` null. `prev` is the node before `node` (null at the head).
struct Search {
    head_ptr head;  // the chain head of the key's bucket
    near_ptr<Node> prev;
    near_ptr<Node> node;
};

// The walk every operation starts with: hashes the probe's key once and compares it with the
// nodes of its chain in order, adding one to test_count for each. Changes nothing.
Search search_chain(near_ptr<Node> probe, near_ptr<Table> table);

// What lookup does with the place a search stopped, for a caller that acts on it without a
// second walk; each leaves the table as the lookup it names would.
near_ptr<Node> move_to_front(const Search& at);       // FIND: the found node, now at the head
void push_front(head_ptr head, near_ptr<Node> node);  // ENTER of an absent key: links a new node
void remove_found(const Search& at);                  // DELETE: unlinks and releases the node

// ENTER for a caller that goes on when memory runs out: null when the key is absent and does not
// fit, with every chain as it stood (see new_node).
near_ptr<Node> enter_if_room(near_ptr<Node> probe, near_ptr<Table> table);
