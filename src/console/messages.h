// The program's name, as its messages on standard error begin with it, and the console's own
// message there, followed by ": <reason>\n".
#pragma once

#include <string_view>

inline constexpr std::string_view output_failed_message = "hashchain: writing the output failed";

inline constexpr std::string_view program_name = "hashchain";
