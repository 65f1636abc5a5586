// Growing a chained table step by step (--incremental N): the new array is made as a growth
// makes it (growth.h), but the keys move a few buckets at a time, one step before each command,
// until the old array is empty and freed. Meanwhile both arrays are on the heap, a search looks in
// the old array's bucket first when its keys have not moved yet, then in the new array, counting
// the tests of both, and an add goes to the new array. A second growth waits for the first.
//
// What the rehash has done is the program's own record, kept in the fixed data beside the probe
// (a program would keep it in a static variable): zero, as every reset of the space leaves it,
// when no rehash is under way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/growth.h"
#include "table/probe.h"
#include "table/search_record.h"

// The old array while its keys move, and the first of its buckets whose keys have not moved.
struct Rehash {
    Table old;                // old.size is 0 when no rehash is under way
    std::uint16_t next = 0;   // the buckets before it are empty
    std::uint16_t moved = 0;  // the keys moved so far
};
inline constexpr std::uint16_t rehash_bytes = 8;
inline constexpr near_ptr<Rehash> rehash_at{probe_at.at + node_bytes};
static_assert(rehash_at.at + rehash_bytes <= heap_start);

inline Rehash load_rehash() {
    return {{head_ptr(read_word(rehash_at.at)), read_word(rehash_at.at + 2u)},
            read_word(rehash_at.at + 4u),
            read_word(rehash_at.at + 6u)};
}

inline void store_rehash(const Rehash& rehash) {
    write_word(rehash_at.at, rehash.old.buckets.at);
    write_word(rehash_at.at + 2u, rehash.old.size);
    write_word(rehash_at.at + 4u, rehash.next);
    write_word(rehash_at.at + 6u, rehash.moved);
}

inline bool rehash_under_way() { return read_word(rehash_at.at + 2u) != 0; }

// Starts growing the table step by step: the new array allocated (first fit) while the old one is
// held, the table made to name it, and the old one kept in the rehash record; no key moves yet.
// The outcome is grow_table's, with nothing moved; the table is as it was unless it is `grown`.
Growth start_rehash(near_ptr<Table> table);

// One step: the keys of up to `buckets` old buckets that hold keys moved into the new array by
// growth.h's rule, passing over the empty ones on the way, at most 10 `buckets` buckets in all.
// When the old array is empty it is freed and the rehash is done.
struct Rehash_step {
    std::uint16_t first = 0;  // the old buckets passed, from first up to before `end`
    std::uint16_t end = 0;
    std::vector<Moved_key> moved;  // in the order they moved
    bool finished = false;         // the old array is freed
    std::uint16_t from = 0;        // the old size and the new
    std::uint16_t to = 0;
    std::uint16_t moved_in_all = 0;  // the keys moved by the whole rehash, so far
};
Rehash_step rehash_step(near_ptr<Table> table, Hash hash, std::uint32_t buckets);

// What comes before a command while growing step by step: a step of the growth under way, or,
// before an add (deleting false) that would take the load past `load`, the start of a growth and
// its first step. `tried` says a growth was due; `started` is how it went. When the step of the
// growth under way ends it and the add would then take the grown table past `load`, that step is
// `ended`, and the next growth starts at once, its first step `step`.
struct Rehash_before {
    bool tried = false;
    Growth started{};
    Rehash_step step;
    Rehash_step ended;  // from 0 unless a growth ended and the next began before the command
};
Rehash_before before_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, bool deleting,
                             double load, std::uint32_t buckets);

// The keys the old array still holds: those of its buckets from `next` up.
std::uint32_t keys_not_moved(const Rehash& rehash);

// Whether the probe's key is in either array, changing nothing and counting no test.
bool rehash_holds(near_ptr<Node> probe, near_ptr<Table> table, Hash hash);

// The item command (deleting false: found and moved to the head, or kept, or added to the new
// array, as `rules` say) or the delete, while a rehash may be under way: the old array's bucket
// first when it has not moved, then the new array's; the tests of both, and the record of both.
Search_record record_rehash_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                   bool deleting, Partial_node partial, const Chain_rules& rules);
