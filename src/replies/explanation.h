// The explanation lines of `hashchain --explain`: each a whole line that begins with "  # ", so
// that removing them leaves the plain dialogue byte for byte.
#pragma once

#include <string>
#include <vector>

#include "table/rehash.h"
#include "table/search_record.h"

// What every explanation line begins with.
inline constexpr std::string_view explanation_start = "  # ";

// The terminal width the dialogue's explanations are fitted to.
inline constexpr std::size_t explanation_width = 80;

// What the search for the probe's key did, told from its record: the key's hash value by `hash`
// (its byte sum, or FNV-1a), the bucket it gave, the keys it was compared with, in order, and the
// outcome: a delete of a key found counts one test more, made at the head where the search moved
// the key, and a key that did not fit says so. One line, its line break included.
std::string explain_search(near_ptr<Node> probe, near_ptr<Table> table, const Search_record& record,
                           Hash hash = Hash::sum);

// The table's figures after a listing: keys, load, empty buckets, longest chain. One line.
std::string explain_listing(near_ptr<Table> table);

// The same while a table grows step by step (table/rehash.h): the keys of the old buckets left
// and of the new array, and the load over the new array's size.
std::string explain_growing_listing(near_ptr<Table> table);

// Open addressing: the key's hash value and home slot, each slot probed, as the table stood
// before the search, with what it held, the tests, and the outcome. One line.
std::string explain_open_search(near_ptr<Node> probe, near_ptr<Table> table,
                                const Search_record& record, Hash hash = Hash::sum);

// Open addressing after a listing: keys, load, empty and deleted slots, the longest cluster (a
// run of slots in use, tombstones included, wrapping round the end). One line.
std::string explain_open_listing(near_ptr<Table> table);

// `explanation` (one line, as explain_search or explain_listing gives it) broken at blanks into
// lines of at most `width` columns, each begun with "  # " and ended by a line break; a count in
// parentheses is not broken. A word longer than a line has one of its own.
std::string fitted(const std::string& explanation, std::size_t width = explanation_width);
