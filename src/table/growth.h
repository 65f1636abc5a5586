// Tables that grow: before an add that would take the load past a limit, the table's array is
// replaced by one of the smallest prime size at least 2m + 1 (at most most_buckets), in the same
// heap. The new array is allocated (first fit) while the old one is still held, every key is
// moved into it, and only then is the old array freed; nodes and key copies are moved, never
// copied, so a growth allocates the new array and nothing else.
//
// The rule for moving, so that a class can predict the new table: the old buckets (slots) from 0
// up, each chain from its head to its end, each key put into the new array as a new key would be
// put there (chaining: at the head of its new chain, or at its end under --insert tail; open
// addressing: in the first empty slot of its sequence), with no comparisons, since the keys are
// known to be distinct. Tombstones are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/open_table.h"
#include "table/table.h"

// What a table holds, counted from its array.
struct Table_count {
    std::uint32_t keys = 0;
    std::uint32_t tombstones = 0;  // open addressing
};

Table_count count_table(near_ptr<Table> table, Scheme scheme);

// Whether one key more would take the load past `load`: (keys + 1) / m > load, where under open
// addressing the tombstones count as keys, since they lengthen every search. Read from the
// table's tally (table.h), not from its rows.
bool passes_load(near_ptr<Table> table, double load);

// The same rule for a caller that counts its own keys (and tombstones): `held` of them in a table
// of `size`.
inline bool load_passed(std::uint32_t held, std::uint16_t size, double load) {
    return static_cast<double>(held + 1) / size > load;
}

// The size a table of `size` grows to: the smallest prime at least 2 size + 1, at most
// most_buckets; `size` itself when it is most_buckets already.
std::uint16_t grown_size(std::uint16_t size);

// Where one key went in a growth, and the probes its new slot took (open addressing; 1 under
// chaining, where a key goes straight to its chain).
struct Moved_key {
    std::string key;
    std::uint16_t to;
    std::uint32_t probes;
};

struct Growth {
    enum Outcome : std::uint8_t {
        grown,
        no_room,   // the new array did not fit: the table is as it was
        unplaced,  // a key's sequence in the new array meets no free slot (open addressing)
        largest,   // the table is as large as a table can be
    } outcome;
    std::uint16_t from;
    std::uint16_t to;
    std::vector<Moved_key> moved;  // in the order they moved
};

// Puts a moved node into its chain of the new array `grown`, as a new key goes there: at the head,
// or at the end under --insert tail.
void link_moved(Table grown, near_ptr<Node> node, std::uint16_t bucket);

// Grows the table to grown_size, moving its keys by the rule above, under `hash` and `scheme`
// and the run's table rules.
Growth grow_table(near_ptr<Table> table, Hash hash, Scheme scheme);

// Whether the probe's key is in the table, by the same walk a search makes, counting no test and
// changing nothing: for the dialogue, which must know a command is an add before it grows.
bool holds_key(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme);
