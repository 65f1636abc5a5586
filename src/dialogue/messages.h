// The dialogue's own output, byte for byte.
#pragma once

#include <string_view>

inline constexpr std::string_view size_question = "How big do you want the table to be? \n";
// The help text, then the prompt for an item: always printed together.
inline constexpr std::string_view help_and_prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)"
    "\nSupply an item:  ";

// The replies to each search are in replies/reply.h.

// On standard error when standard input cannot be read (console/complaint.h):
// "hashchain: reading the input failed: <reason>".
inline constexpr std::string_view input_failed = "reading the input failed";
