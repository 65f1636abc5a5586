// The rules a table keeps beside its kind and hash, for a course's exercises: how chaining keeps
// its chains, the constants of open addressing's probe sequences, how it deletes and grows.
// Chosen (the command line, a lesson's size line, the page's settings) when the table is made,
// and fixed for its life; the defaults are the table's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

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

// The rules travel with the table: made with it (make_table) and read by its operations. There is
// one table in a data space, so they are kept as the table's own record in the fixed data beside
// its tally (table.h), where a program keeps the static variables of its one table; a reset of
// the space leaves them as no table has them, and make_table writes them.
inline constexpr std::uint16_t rules_at = tally_at - 48;
static_assert(sizeof(Table_rules) <= tally_at - rules_at);
static_assert(std::is_trivially_copyable_v<Table_rules>);

// A new empty table of `size` buckets that keeps `rules`; as make_table(size) otherwise.
near_ptr<Table> make_table(std::uint16_t size, const Table_rules& rules);

// The rules of the table in the space, whole or in part.
inline Table_rules load_rules() {
    Table_rules rules;
    std::memcpy(&rules, data_space + rules_at, sizeof rules);
    return rules;
}
inline Probe_rules load_probe_rules() {
    Probe_rules rules;
    std::memcpy(&rules, data_space + rules_at + offsetof(Table_rules, probes), sizeof rules);
    return rules;
}
inline Chain_rules load_chain_rules() {
    Chain_rules rules;
    std::memcpy(&rules, data_space + rules_at + offsetof(Table_rules, chain), sizeof rules);
    return rules;
}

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
