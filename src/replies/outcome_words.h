// What became of the key a search sought, worded once for every place that says it: the
// explanation line, the note at the end of the searched chain's row, and the opened chain.
#pragma once

#include <string_view>

namespace outcome_words {

inline constexpr std::string_view found_at_head = "found at the head";
inline constexpr std::string_view moved_to_head = "moved to the head";  // "found, moved ..."
inline constexpr std::string_view found = "found";
inline constexpr std::string_view added = "absent, added at the head";
inline constexpr std::string_view added_at_tail = "absent, added at the tail";  // --insert tail
// --insert tail, into an empty chain: its head and its tail are the one node.
inline constexpr std::string_view added_alone = "absent, added";
inline constexpr std::string_view stays = "where it stays";  // found without move-to-front
inline constexpr std::string_view stored_here = "absent, stored here";  // open addressing
inline constexpr std::string_view nothing_to_delete = "absent, nothing to delete";
inline constexpr std::string_view did_not_fit = "absent; its copy did not fit: out of memory";
inline constexpr std::string_view table_is_full = "absent; no free slot on its sequence: full";
inline constexpr std::string_view deleted_there = "then deleted there";
inline constexpr std::string_view compared = "compared";

}  // namespace outcome_words
