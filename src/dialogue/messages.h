// The dialogue's own output, byte for byte.
#pragma once

#include <string_view>

inline constexpr std::string_view size_question = "How big do you want the table to be? \n";
// The help text, then the prompt for an item: always printed together.
inline constexpr std::string_view help_and_prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)"
    "\nSupply an item:  ";

// "\n<line> found - it took <count> tests to find it.\n"
inline constexpr std::string_view found_start = "\n";
inline constexpr std::string_view found_after_line = " found - it took ";
inline constexpr std::string_view found_count_end = " tests to find it.\n";

// "\nIt took <count> tests to learn <line> was not in the table - will add.\n"
inline constexpr std::string_view absent_start = "\nIt took ";
inline constexpr std::string_view absent_count_end = " tests to learn ";
inline constexpr std::string_view absent_end = " was not in the table";
inline constexpr std::string_view will_add = " - will add.\n";

// "<item> deleted.\n" and "\n<item> not in table."
inline constexpr std::string_view deleted_end = " deleted.\n";
inline constexpr std::string_view not_in_table_start = "\n";
inline constexpr std::string_view not_in_table_end = " not in table.";

// On standard error when standard input cannot be read (console/complaint.h):
// "hashchain: reading the input failed: <reason>".
inline constexpr std::string_view input_failed = "reading the input failed";
