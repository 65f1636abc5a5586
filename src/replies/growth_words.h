// What is said of a growth (table/growth.h): the dialogue's line after the add's reply, and its
// explanation. Every message is here.
#pragma once

#include <string>
#include <string_view>

#include "table/growth.h"

// "The table grew from 11 to 23 buckets: 9 keys moved."
inline constexpr std::string_view grew_start = "The table grew from ";
// "The table could not grow to 23 buckets: out of memory; it stays at 11."
inline constexpr std::string_view could_not_grow = "The table could not grow to ";
inline constexpr std::string_view out_of_memory_stays = ": out of memory; it stays at ";
// "The table could not grow to 23 slots: a key's sequence there meets no free slot; it stays
// at 11."
inline constexpr std::string_view unplaced_stays =
    ": a key's sequence there meets no free slot; it stays at ";
// "The table cannot grow past 30607 buckets."
inline constexpr std::string_view cannot_grow_past = "The table cannot grow past ";

// The line, with its line break; `rows` is "buckets" or "slots".
std::string growth_line(const Growth& growth, std::string_view rows);

// The explanation of a growth, before it is fitted: where each key went, in the order they moved,
// and under open addressing the probes each took: "  # growing to 11 buckets moved [c] to 0,
// [d] to 1"; "  # growing to 11 slots moved [a] to 9 (1 probe), [b] to 10 (1 probe); 2 probes in
// all".
std::string growth_explained(const Growth& growth, bool slots);
