// The figures of an open-addressing table as it stands, and what the textbook models give for the
// same load: what the lab and the view report beside chaining's figures.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "table/kinds/kinds.h"
#include "table/open_table.h"
#include "table/slot_map.h"

struct Open_figures {
    std::uint16_t slots;
    std::uint32_t keys;     // slots holding a key
    std::uint32_t deleted;  // tombstones
    std::uint32_t empty;    // slots holding nothing
    // The longest run of slots that are not empty (a key or a tombstone, which a search passes
    // as it passes a key), a run that reaches the last slot going on at slot 0: a cluster. The
    // whole table when no slot is empty.
    std::uint32_t longest_cluster;
    // The sum over the keys of the tests a search for each makes: the keys its sequence compares
    // it with before its own slot, and its own.
    std::uint64_t place_sum;
};

// One walk of the slots: every figure but place_sum, which is 0.
Open_figures slot_figures(near_ptr<Table> table);

// The same, and place_sum from each key's sequence up to its slot.
Open_figures open_figures(near_ptr<Table> table, Hash hash, Scheme scheme);

// The tests a search for an absent key whose hash value is `h` makes in the table as it stands:
// the keys on its sequence up to the first empty slot, or over all m probes. Changes nothing.
std::uint32_t open_miss_tests(near_ptr<Table> table, std::uint32_t h, Scheme scheme);

// The same for every home slot at once, for a scheme whose sequence starts from the home alone
// (linear and quadratic probing), from the table's slots read once: `by_home[h]` the tests of a
// miss from home h. With no empty slot every miss meets m keys; with few, each empty slot is
// walked back along the sequence's offsets to the homes that reach it first, about m times the
// empty slots in all. False, with `by_home` as it was, where more empty slots make each home's
// own walk forward the cheaper, done as each home is asked (slot_map.h).
bool open_misses_by_home(const Slot_map& map, std::vector<std::uint32_t>& by_home);

// Where the key held in `slot` stands in its own probe sequence: 0 at its home slot, i at the
// slot of probe i + 1. Its home slot is `home`.
std::uint32_t probes_before(near_ptr<Table> table, std::uint16_t slot, Hash hash, Scheme scheme,
                            std::uint16_t& home);

// The load at which the models below have no value: a full table.
inline bool ideal_defined(double load) { return load < 1; }

// Linear probing, as analysed for uniformly random home slots (the tests are the probes but the
// empty slot that ends a miss): a hit 1/2 (1 + 1/(1 - a)), a miss 1/2 (1 + 1/(1 - a)^2) - 1,
// for the load a = n/m.
inline double linear_hit_ideal(double load) { return 0.5 * (1 + 1 / (1 - load)); }
inline double linear_miss_ideal(double load) {
    return 0.5 * (1 + 1 / ((1 - load) * (1 - load))) - 1;
}

// Uniform probing, where every sequence is a random order of all slots (what double hashing comes
// close to): a hit (1/a) ln(1/(1 - a)), 1 at a = 0; a miss a/(1 - a).
inline double uniform_hit_ideal(double load) { return load == 0 ? 1 : -std::log1p(-load) / load; }
inline double uniform_miss_ideal(double load) { return load / (1 - load); }

// The model a scheme's figures are set beside, as its kind names it: linear probing's for linear
// (and for a kind that displaces keys along the same sequence, whose hits cost the same in the
// mean), uniform probing's for double hashing, and for quadratic probing
// too, where it is an approximation (its sequences share their slots with every key of the same
// home). Infinite for a full table.
inline double open_hit_ideal(Scheme scheme, double load) {
    const bool linear = kind_of(scheme).ideal == Ideal::linear;
    if (!ideal_defined(load)) return std::numeric_limits<double>::infinity();
    return linear ? linear_hit_ideal(load) : uniform_hit_ideal(load);
}
inline double open_miss_ideal(Scheme scheme, double load) {
    const bool linear = kind_of(scheme).ideal == Ideal::linear;
    if (!ideal_defined(load)) return std::numeric_limits<double>::infinity();
    return linear ? linear_miss_ideal(load) : uniform_miss_ideal(load);
}
