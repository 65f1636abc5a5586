// The dialogue's listing of the table, "?": one line per bucket, byte for byte.
#pragma once

#include <string_view>

#include "table/open_table.h"
#include "table/rehash.h"
#include "table/table.h"

// A listed bucket: "<number>: ", then "[<key>] " per key, then a line break.
inline constexpr std::string_view bucket_number_end = ": ";
inline constexpr std::string_view key_start = "[";
inline constexpr std::string_view key_end = "] ";
inline constexpr std::string_view bucket_end = "\n";

// Prints every bucket: its number, then "[key] " for each key in chain order, then a line break.
void list_table(near_ptr<Table> table);

// While a table grows step by step (table/rehash.h), both arrays: the old array's buckets whose
// keys have not moved, each line after "old ", then the new array's, each after "new "; otherwise
// as list_table.
inline constexpr std::string_view old_array_label = "old ";
inline constexpr std::string_view new_array_label = "new ";
void list_growing_table(near_ptr<Table> table);

// Open addressing: one slot a line, "<slot>: [key] ", "<slot>: " when empty, "<slot>: (deleted)"
// for a tombstone.
inline constexpr std::string_view deleted_mark = "(deleted)";
void list_open_table(near_ptr<Table> table);
