// The table's own output, byte for byte.
#pragma once

#include <string_view>

inline constexpr std::string_view invalid_size_message = "\nInvalid table size\n";
inline constexpr std::string_view out_of_memory_message = "\nOut of memory\n";

// A listed bucket: "<number>: ", then "[<key>] " per key, then a line break.
inline constexpr std::string_view bucket_number_end = ": ";
inline constexpr std::string_view key_start = "[";
inline constexpr std::string_view key_end = "] ";
inline constexpr std::string_view bucket_end = "\n";
