// The lab's messages on standard error (console/complaint.h), each after "hashchain: ".
#pragma once

#include <string_view>

// "--svg CHART names the same file as INPUT, an input; nothing was written"
inline constexpr std::string_view chart_is_input = " names the same file as ";
inline constexpr std::string_view chart_is_input_end = ", an input; nothing was written";

// "no words in FILE": a word list with no key in it (empty, or empty lines only).
inline constexpr std::string_view no_words_in = "no words in ";

inline constexpr std::string_view no_query_counted =
    "no query was counted: every table ran out of memory before its first query";

// On standard error and on the chart of --plot misses.
inline constexpr std::string_view no_misses =
    "no misses: every word was stored (use --misses FILE)";
inline constexpr const char* no_misses_text =
    "no misses: every word was stored (use --misses FILE)";

inline constexpr std::string_view host_memory_ran_out =
    "lab: this computer's memory ran out while holding the word lists; nothing was written";
