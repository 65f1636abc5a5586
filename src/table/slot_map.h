// An open-addressing table's slots read once, for the many misses the lab costs in one table: a
// miss then walks a plain array and not the data space, and a sequence of one fixed step jumps
// to its first empty slot.
#pragma once

#include <cstdint>
#include <vector>

#include "table/open_table.h"

struct Slot_map {
    std::uint32_t size = 0;
    Scheme scheme = Scheme::linear;
    Probe_rules rules;
    std::vector<std::uint8_t> held;  // each slot's: held_nothing, held_key or held_tombstone
    std::vector<std::uint32_t> empties;
    bool tombstones = false;
    // The empty slots by their remainder modulo a divisor d of m, those of remainder r at
    // [start[r], start[r + 1]): a sequence whose step has d as its greatest common divisor with
    // m visits only the slots of its home's remainder. Made for each divisor when first asked.
    struct Empties_by_remainder {
        std::uint32_t divisor;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> empties;
    };
    mutable std::vector<Empties_by_remainder> by_remainder;
};

inline constexpr std::uint8_t held_nothing = 0;
inline constexpr std::uint8_t held_key = 1;
inline constexpr std::uint8_t held_tombstone = 2;

// The map of the table in the space, whose keys follow `scheme`'s sequences under its rules.
Slot_map slot_map(near_ptr<Table> table, Scheme scheme);

// The map of slots whose `held` a fill worked out itself, under `rules`.
Slot_map slot_map_of(std::vector<std::uint8_t> held, Scheme scheme, const Probe_rules& rules);

// The tests a search for an absent key whose hash value is `h` makes, as open_miss_tests counts
// them (open_figures.h): the keys its sequence meets up to the first empty slot, or over all m
// probes when it meets none. A sequence of one fixed step (linear probing, double hashing, and
// quadratic probing whose c2 is a multiple of m) visits slot a + i s mod m at probe i, so with
// no tombstone the first empty slot it reaches is found from each empty slot by solving
// i s = e - a (mod m), among the empty slots it can reach, once a short walk has not met one: a
// near-full table costs each miss the empty slots on its sequence, not m over them, and a
// sequence that reaches none costs nothing.
std::uint32_t mapped_miss_tests(const Slot_map& map, std::uint32_t h);
