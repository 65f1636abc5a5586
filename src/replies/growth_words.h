// What is said of a growth (table/growth.h): the dialogue's line after the add's reply, and its
// explanation. Every message is here.
#pragma once

#include <string>
#include <string_view>

#include "table/growth.h"
#include "table/rehash.h"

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

// Growing step by step (--incremental N): "The table is growing from 5 to 11 buckets: the keys
// of 1 bucket move before each command." and, when the last have moved, "The table has grown
// from 5 to 11 buckets: 5 keys moved, step by step."
inline constexpr std::string_view growing_start = "The table is growing from ";
inline constexpr std::string_view growing_step_start = " buckets: the keys of ";
inline constexpr std::string_view growing_step_end = " before each command.\n";
inline constexpr std::string_view grown_start = "The table has grown from ";
inline constexpr std::string_view grown_end = " moved, step by step.\n";

// The line, with its line break; `rows` is "buckets" or "slots".
std::string growth_line(const Growth& growth, std::string_view rows);

// The explanation of a growth, before it is fitted: where each key went, in the order they moved,
// and under open addressing the probes each took: "  # growing to 11 buckets moved [c] to 0,
// [d] to 1"; "  # growing to 11 slots moved [a] to 9 (1 probe), [b] to 10 (1 probe); 2 probes in
// all".
std::string growth_explained(const Growth& growth, bool slots);

// The line of a growth started step by step, moving `buckets` buckets a step; for any other
// outcome, growth_line's.
std::string rehash_started_line(const Growth& growth, std::uint32_t buckets);

// The line of a step that finished a rehash; nothing for one that did not.
std::string rehash_done_line(const Rehash_step& step);

// The explanation of a step, before it is fitted: "  # moving old buckets 0 to 2 moved [c] to 0,
// [d] to 1; 2 of 5 old buckets left"; nothing for a step of no rehash.
std::string rehash_step_explained(const Rehash_step& step);

// A growth as a screen says it in one notice: its line, then where each key moved from its
// explanation (without its "  # "), begun with a capital: "The table grew from 5 to 11 buckets:
// 5 keys moved. Growing to 11 buckets moved [e] to 2, ..."; the line alone when nothing moved.
std::string growth_said(std::string_view line, std::string_view moves);
