// The two messages the table prints itself, as the failures that end the program are met where
// they happen (make_table): byte for byte. Every other word the program says is in src/replies.
#pragma once

#include <string_view>

inline constexpr std::string_view invalid_size_message = "\nInvalid table size\n";
inline constexpr std::string_view out_of_memory_message = "\nOut of memory\n";
