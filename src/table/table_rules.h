// The rules the tables of a run keep beside their kind and hash, for a course's exercises: how
// chaining keeps its chains, and the constants of open addressing's probe sequences. Chosen once
// (the command line, a lesson's size line, the page's settings) before a table is made, and the
// same for every table until they are chosen again; the defaults are the table's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/table.h"

struct Probe_rules {
    // Quadratic probing's offset for probe i: c1·i + c2·i² when `constants` is set, else the
    // table's own i(i+1)/2.
    bool constants = false;
    std::uint32_t c1 = 0;
    std::uint32_t c2 = 0;
    // Double hashing's step: q − (h mod q), q the largest prime below m, when set; else the
    // table's own 1 + (h mod (m − 1)).
    bool prime_step = false;
    // Linear probing's delete: the keys after the gap that may live in it moved back, until an
    // empty slot (--delete shift), else a tombstone left in the key's slot.
    bool shift_delete = false;
    bool operator==(const Probe_rules&) const = default;
};

struct Table_rules {
    Chain_rules chain;
    Probe_rules probes;
    // --grow LOAD: before an add that would take the load past it, the table grows
    // (table/growth.h); 0: never.
    double grow = 0;
    // --incremental N, with --grow under chaining: a growth moves the keys of N buckets before
    // each command (table/rehash.h); 0: all at once.
    std::uint16_t incremental = 0;
    bool operator==(const Table_rules&) const = default;
};

extern Table_rules table_rules;

// Whether `n` is a prime, by trial division.
bool is_prime(std::uint32_t n);

// The largest prime below `size` (at least 2), or 1 when there is none (sizes up to 2).
std::uint32_t prime_below(std::uint32_t size);

// Quadratic probing's constants as the command line and a size line write them, "C1,C2": two
// whole numbers up to 1,000,000, not both 0.
bool parse_probe_constants(std::string_view text, std::uint32_t& c1, std::uint32_t& c2);

// A load as the command line writes it: a decimal number above 0 and up to 1000, digits with at
// most one point among them ("2", "0.7"), read the same whatever the locale.
bool parse_load(std::string_view text, double& load);

// A load in that form, its shortest to six decimals: "2", "0.7".
std::string load_named(double load);
