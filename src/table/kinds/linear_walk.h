// The walk that linear probing's deletion by shifting and Robin Hood hashing share: a key's
// slots from its home, one by one, each stored key's own home read from its text where a rule
// needs it. Nothing here leaves a tombstone, and nothing here runs when there are none to pass:
// a table that deletes by shifting never holds one.
//
// A key's distance in slot s is how far s lies past its home, (s - home) mod m: the index of the
// probe that reaches it. Robin Hood hashing keeps, for every stored key, each slot from its home
// up to its own holding a key whose distance there is at least its own would be; so a search may
// stop at the first key nearer its home than the sought key would be, which costs no test.
#pragma once

#include <cstdint>
#include <vector>

#include "table/open_table.h"

// Where a walk stopped: the slot holding the key (`found`), else the slot an entering key takes
// (`stop`: the empty slot, or under Robin Hood the first key nearer its home), each `size` when
// none; the probe index of the stop, and the tests.
struct Linear_stop {
    std::uint32_t found;
    std::uint32_t stop;
    std::uint32_t stop_probe = 0;
    std::int16_t tests = 0;
    std::uint32_t probes = 0;
};

// The home slot of the key copy `held` in a table of `size`.
std::uint16_t home_of_copy(std::uint16_t held, std::uint16_t size, Hash hash);

// How far `slot` lies past `home`, round the array.
inline std::uint32_t distance_from(std::uint32_t slot, std::uint32_t home, std::uint32_t size) {
    return slot >= home ? slot - home : slot + size - home;
}

// Walks the key's slots from its home, comparing it with each stored key (a test each), up to an
// empty slot, the key, or m probes; with `early_stop`, up to a key nearer its home too. Each probe
// is kept in `path` when one is given. Adds its tests to test_count.
Linear_stop walk_linear(Table t, const char* key, Hash hash, bool early_stop,
                        std::vector<Probe>* path);

// The first empty slot from `from` on, round the array; `size` when there is none.
std::uint32_t empty_from(Table t, std::uint32_t from);

// Robin Hood's add: the copy `held`, whose distance at `slot` is `distance`, goes into `slot`; a
// key nearer its home there is displaced and goes on, taking the slot of the next key no farther
// from its home than it is, and so on to an empty slot (which the caller knows there is). The keys
// of a run lie in the order of their homes, so the displaced keys are those from `slot` up to the
// empty one, each moved up one place in its order: keys of the same home stay in the order they
// went in, and a table is the same whatever was deleted from it before (shift_back undoes an add
// exactly). Each displaced key's move is kept in `moves` when given.
void place_displacing(Table t, std::uint32_t slot, std::uint32_t distance, std::uint16_t held,
                      Hash hash, std::vector<Moved_slot>* moves);

// Deletion by shifting: slot `gap` has just been emptied of its key. Each key after it, up to the
// next empty slot, whose home does not lie after the gap (round the array, up to the key's own
// slot) moves back into it, and its slot becomes the gap; with `stop_at_home`, a key at its own
// home ends the shift too (Robin Hood, whose keys of a run lie in the order of their homes). Each
// move is kept in `moves` when given.
void shift_back(Table t, std::uint32_t gap, Hash hash, bool stop_at_home,
                std::vector<Moved_slot>* moves);
