// The chained string table.
//
// A table is an array of chain heads; each chain is a singly linked list of nodes, and each node
// owns a copy of its key. A key lives in the chain of its bucket and in no other, at most once.
// New keys go to the head of their chain, and a key that is found is moved to the head, so a key
// sought again at once costs one test. test_count counts the nodes visited.
//
// Every caller reaches the table through the operations below that return an Access: what one
// search found and what became of the key. lookup(FIND / ENTER / DELETE) is the same work in the
// shape of a single routine.
//
// Every record lives in the emulated data space (data_space.h) and is named by a near pointer;
// load_* and store_* move a record between the space and a plain value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "table/data_space.h"
#include "table/heap.h"
#include "table/text_words.h"

// A stored key: node_bytes in the space, the fields at these offsets. The caller's probe has the
// same shape; only its key is read.
struct Node {
    near_ptr<char> key;   // the node's own NUL-terminated copy of the key
    near_ptr<Node> next;  // the next node of the same chain, or null
};
inline constexpr std::uint16_t node_bytes = 4;
inline constexpr std::uint16_t node_key_field = 0;
inline constexpr std::uint16_t node_next_field = 2;

// Where a chain's first node is kept: one word of the bucket array.
using head_ptr = near_ptr<near_ptr<Node>>;
inline constexpr std::uint16_t head_bytes = 2;

// The table: table_bytes in the space, the fields at these offsets.
struct Table {
    head_ptr buckets;    // `size` chain heads of head_bytes each, null for an empty chain
    std::uint16_t size;  // never 0; fixed for the table's life unless it grows (growth.h)
};
inline constexpr std::uint16_t table_bytes = 4;
inline constexpr std::uint16_t table_buckets_field = 0;
inline constexpr std::uint16_t table_size_field = 2;

// What the table holds, kept by its operations as they change it, so that deciding to grow reads
// a number rather than walking the table: its keys, and under open addressing its tombstones. It
// is the table's own record in the fixed data (data_space.h), as a program keeps a static count
// beside its one table, at the end of that area; make_table makes it zero.
struct Table_tally {
    std::uint16_t keys;
    std::uint16_t tombstones;
};
inline constexpr std::uint16_t tally_at = heap_start - 4;

inline Table_tally load_tally() { return {read_word(tally_at), read_word(tally_at + 2u)}; }

// Adds `keys` and `tombstones` (each +1, -1 or 0) to the tally.
inline void change_tally(int keys, int tombstones) {
    write_word(tally_at, static_cast<std::uint16_t>(read_word(tally_at) + keys));
    write_word(tally_at + 2u, static_cast<std::uint16_t>(read_word(tally_at + 2u) + tombstones));
}

inline void clear_tombstones_tally() { write_word(tally_at + 2u, 0); }

// The largest table the data space holds: the blocks of its record and of its bucket array fill
// the whole heap, which leaves no room for a key.
inline constexpr std::uint16_t most_buckets =
    (heap_bytes - 2 * block_header_bytes - table_bytes) / head_bytes;
static_assert(most_buckets == 30607);

inline constexpr std::int16_t FIND = 1;
inline constexpr std::int16_t ENTER = 2;
inline constexpr std::int16_t DELETE = 3;

// Key comparisons made by the table's searches; they only ever add to it, its caller clears it.
extern std::int16_t test_count;

inline Node load_node(near_ptr<Node> node) {
    return {near_ptr<char>(read_word(node.at + node_key_field)),
            near_ptr<Node>(read_word(node.at + node_next_field))};
}

inline void store_node(near_ptr<Node> node, Node value) {
    write_word(node.at + node_key_field, value.key.at);
    write_word(node.at + node_next_field, value.next.at);
}

inline near_ptr<Node> next_of(near_ptr<Node> node) {
    return near_ptr<Node>(read_word(node.at + node_next_field));
}

inline void store_next(near_ptr<Node> node, near_ptr<Node> next) {
    write_word(node.at + node_next_field, next.at);
}

inline const char* key_of(near_ptr<Node> node) {
    return text_at(near_ptr<char>(read_word(node.at + node_key_field)));
}

inline Table load_table(near_ptr<Table> table) {
    return {head_ptr(read_word(table.at + table_buckets_field)),
            read_word(table.at + table_size_field)};
}

inline void store_table(near_ptr<Table> table, Table value) {
    write_word(table.at + table_buckets_field, value.buckets.at);
    write_word(table.at + table_size_field, value.size);
}

inline near_ptr<Node> load_head(head_ptr head) { return near_ptr<Node>(read_word(head.at)); }

inline void store_head(head_ptr head, near_ptr<Node> node) { write_word(head.at, node.at); }

// Where the chain head of bucket `bucket` is kept.
inline head_ptr chain_head_at(Table table, std::uint16_t bucket) {
    return head_ptr(static_cast<std::uint16_t>(table.buckets.at + head_bytes * bucket));
}

// Calls visit(node) for each node of the chain of `bucket`, head first: the one way the program
// visits a chain's keys. A visit that returns bool stops the walk by returning false (the
// table's check does, on a chain that runs in a cycle).
template <typename Visit>
void for_each_in_chain(Table table, std::uint16_t bucket, Visit visit) {
    for (near_ptr<Node> node = load_head(chain_head_at(table, bucket)); node;
         node = next_of(node)) {
        if constexpr (std::is_same_v<decltype(visit(node)), bool>) {
            if (!visit(node)) return;
        } else {
            visit(node);
        }
    }
}

// Calls visit(bucket) for each bucket whose chain has a key, in order; returns how many have
// none. Empty heads are read eight at a time, as most buckets of a large table are empty.
template <typename Visit>
std::uint32_t for_each_chain(Table table, Visit visit) {
    std::uint32_t empty = 0;
    for (std::uint32_t bucket = 0; bucket < table.size; ++bucket) {
        if (bucket % 8 == 0 && bucket + 8 <= table.size) {
            std::uint64_t heads[2];
            std::memcpy(heads,
                        data_space + chain_head_at(table, static_cast<std::uint16_t>(bucket)).at,
                        sizeof heads);
            if ((heads[0] | heads[1]) == 0) {
                empty += 8;
                bucket += 7;
                continue;
            }
        }
        if (!load_head(chain_head_at(table, static_cast<std::uint16_t>(bucket)))) {
            ++empty;
            continue;
        }
        visit(static_cast<std::uint16_t>(bucket));
    }
    return empty;
}

// A new empty table of `size` buckets. Ends the program on a size of 0 or when memory runs out.
near_ptr<Table> make_table(std::uint16_t size);

// A new unlinked node holding a copy of the probe's key. Ends the program when memory runs out.
near_ptr<Node> make_node(near_ptr<Node> probe);

// What a caller that goes on when memory runs out wants left of a node whose key copy did not
// fit: held, as the dialogue's heap would be at that point, or given back.
enum class Partial_node : std::uint8_t { keep, release };

// As make_node, but null when the node or its key copy does not fit.
near_ptr<Node> try_make_node(near_ptr<Node> probe, Partial_node partial = Partial_node::keep);

// The keys of the chain of `bucket`, head first, as text.
std::vector<std::string> chain_keys(near_ptr<Table> table, std::uint16_t bucket);

// Prints the out-of-memory message and ends the program with status 1.
[[noreturn]] void out_of_memory();

// The functions a bucket can be chosen by. The table's own is the byte sum; the lab and the view
// can compare it with FNV-1a, which mixes every byte into every bit of the hash; and a course's
// exercises take whole-number keys with h(k) = k (mod), each key a decimal number from 0 to
// 4,294,967,295 written without leading zeros (whole_number_key makes it so). The choice is the
// caller's, passed to each operation; the dialogue passes one only when asked.
enum class Hash : std::uint8_t { sum, fnv1a, mod };

// How each hash is named on the command line, in a saved history and in the lab's reports.
inline std::string_view hash_name(Hash hash) {
    return hash == Hash::fnv1a ? "fnv1a" : hash == Hash::mod ? "mod" : "sum";
}

// 32-bit FNV-1a of the key's bytes: from 2166136261, each byte (unsigned) XORed in, then the
// hash multiplied by 16777619 modulo 2^32.
std::uint32_t fnv1a(const char* key);

// The largest whole-number key.
inline constexpr std::uint32_t largest_whole_key = 4'294'967'295u;

// The value of a key written as a decimal whole number, as whole_number_key leaves it.
std::uint32_t whole_number(const char* key);

// Whether `text` is a decimal whole number from 0 to largest_whole_key (digits only, leading
// zeros allowed); if so, `key` is it as the table keeps it, without leading zeros ("010" is 10).
bool whole_number_key(std::string_view text, std::string& key);

// The same in place: the `length` bytes at `text` made the key's own form (leading zeros
// dropped), `length` its length; false, with nothing changed, when they are not such a number.
// The bytes are read eight at a time: `text` lies where 8 bytes past its `length` can be read,
// as the dialogue's line in the data space does (the probe follows it).
bool whole_number_in_place(char* text, std::size_t& length);

// The bucket rule: a key's hash value modulo the table's size. The one place it is worked out,
// for the table's searches and for a caller that places one key in many tables (the lab).
inline std::uint16_t bucket_of_value(std::uint32_t value, std::uint32_t size) {
    return static_cast<std::uint16_t>(value % size);
}

// The bucket of a key in a table of `size` buckets: byte_sum (or fnv1a) modulo the size. Inline,
// as the first step of every search; with the default the test of `hash` folds away.
inline std::uint16_t bucket_of(const char* key, std::uint16_t size, Hash hash = Hash::sum) {
    if (hash == Hash::sum) return bucket_of_value(byte_sum(key), size);
    if (hash == Hash::mod) return bucket_of_value(whole_number(key), size);
    return bucket_of_value(fnv1a(key), size);
}

// The value whose remainder by a table's size is the key's bucket there, for any size: for a
// caller that places one key in many tables.
inline std::uint32_t hash_value(const char* key, Hash hash) {
    return hash == Hash::sum ? byte_sum(key) : hash == Hash::mod ? whole_number(key) : fnv1a(key);
}

// The bucket of the probe's key: bucket_of the table's size.
std::uint16_t hash_key(near_ptr<Node> probe, near_ptr<Table> table, Hash hash = Hash::sum);

// 0 when the probe's key and the node's key are the same text, non-zero otherwise.
int same_key(near_ptr<Node> probe, near_ptr<Node> node);

// What one operation did: the bucket it searched, the tests the search took, what became of the
// key and where it stood before (place). Eight bytes, returned in one register.
struct Access {
    enum Outcome : std::uint8_t {
        found,    // found; `node` holds it, now at the head
        kept,     // found and left where it stood (enter without moving)
        added,    // absent; `node` is new, at the head
        deleted,  // found, unlinked and released; `node` is null
        absent,   // absent and nothing added; `node` is null
        no_room,  // absent, and the key did not fit; `node` is null
        full,     // absent, and no free slot on its probe sequence (open addressing); nothing
                  // was allocated; `node` is null
    };
    near_ptr<Node> node;
    std::uint16_t bucket;
    std::int16_t tests;
    Outcome outcome;

    // Where the key stood before the search, from 1 at the head; 0 when it was absent. A search
    // that finds its key has compared it with every node before it and with its own.
    std::uint16_t place() const {
        return outcome == found || outcome == kept || outcome == deleted
                   ? static_cast<std::uint16_t>(tests)
                   : 0;
    }
};

// How chaining keeps its chains: a key found moved to the head (the table's own rule) or left
// where it stands, and a new key added at the head (its own) or at the end of its chain.
struct Chain_rules {
    bool move_to_front = true;
    bool at_tail = false;
    bool operator==(const Chain_rules&) const = default;
};

// The dialogue's command for an item: found and moved to the head, or added at the head; or
// no_room when the key is absent and does not fit, with every chain as it stood and a node whose
// key copy did not fit left as `partial` says.
inline Access try_find_or_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash = Hash::sum,
                                Partial_node partial = Partial_node::keep);

// The dialogue's delete: the node holding the key unlinked and released, or absent.
inline Access find_and_delete(near_ptr<Node> probe, near_ptr<Table> table, Hash hash = Hash::sum);

// FIND alone: found and moved to the head, or absent.
Access find(near_ptr<Node> probe, near_ptr<Table> table, Hash hash = Hash::sum);

// ENTER alone: kept where it stands, or added. Ends the program when the key does not fit.
Access enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash = Hash::sum);

// ENTER alone, for a caller that goes on when memory runs out: kept where it stands, added, or
// no_room.
Access try_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash = Hash::sum);

// try_find_or_enter under `rules`: found and moved to the head, or kept where it stands without
// move-to-front; added at the head, or at the end of its chain; or no_room.
Access try_find_or_enter_ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                               Partial_node partial, const Chain_rules& rules);

// try_enter under `rules`: kept where it stands, or added where the rules add; or no_room.
Access try_enter_ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                       const Chain_rules& rules);

// FIND: the node holding the probe's key, moved to the head of its chain, or null.
// ENTER: the node holding the key where it stands, or a new node at the head of its chain.
// DELETE: unlinks and releases the node holding the key, if any; always null.
// Any other op behaves as ENTER.
near_ptr<Node> lookup(near_ptr<Node> probe, std::int16_t op, near_ptr<Table> table);

// try_find_or_enter and find_and_delete, with the chain walk they share, are defined inline.
#include "table/access_path.h"
