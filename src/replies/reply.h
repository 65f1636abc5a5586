// The replies to a search, byte for byte: the dialogue prints them, the view shows them. The
// dialogue copies the pieces into its output in place; reply_text puts them together.
#pragma once

#include <string>
#include <string_view>

#include "table/table.h"

// "\n<line> found - it took <count> tests to find it.\n"
inline constexpr std::string_view found_start = "\n";
inline constexpr std::string_view found_after_line = " found - it took ";
inline constexpr std::string_view found_count_end = " tests to find it.\n";

// "\nIt took <count> tests to learn <line> was not in the table - will add.\n"
inline constexpr std::string_view absent_start = "\nIt took ";
inline constexpr std::string_view absent_count_end = " tests to learn ";
inline constexpr std::string_view absent_end = " was not in the table";
inline constexpr std::string_view will_add = " - will add.\n";

// Open addressing, a sequence with no free slot: "\nIt took <count> tests to learn <line> was not
// in the table - the table is full: not added.\n" when every slot is taken, else "... - no free
// slot on its sequence: not added.\n" (a sequence that reaches only some of the slots).
inline constexpr std::string_view table_full = " - the table is full: not added.\n";
inline constexpr std::string_view sequence_full = " - no free slot on its sequence: not added.\n";

// "<item> deleted.\n" and "\n<item> not in table."
inline constexpr std::string_view deleted_end = " deleted.\n";
inline constexpr std::string_view not_in_table_start = "\n";
inline constexpr std::string_view not_in_table_end = " not in table.";

// Whole-number keys (--hash mod), a line that is not one: "\n<item> is not a whole number from 0
// to 4294967295 - nothing searched.\n"
inline constexpr std::string_view not_whole_start = "\n";
inline constexpr std::string_view not_whole_end =
    " is not a whole number from 0 to 4294967295 - nothing searched.\n";

// That reply put together.
std::string not_whole_reply(std::string_view item);

// The reply to the search that `access` tells of, for `item` (the line without a leading "*"
// for a delete), with its line breaks; `table` is read only to say whether a full sequence is the
// full table.
std::string reply_text(const Access& access, std::string_view item, near_ptr<Table> table);

// How the reply to a search with no free slot on its sequence ends.
std::string_view full_reply_end(near_ptr<Table> table);
