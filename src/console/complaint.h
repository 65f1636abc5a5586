// The program's messages on standard error: one line each, beginning with the program's name,
//   "hashchain: <problem>\n"  or  "hashchain: <problem>: <reason>\n"
// with the reason the system's text for an errno value.
#pragma once

#include <string_view>

inline constexpr std::string_view program_name = "hashchain";

void complain(std::string_view problem);
void complain(std::string_view problem, int error);

// `text` as it stands, at once and unbuffered: for a line that is rewritten in place (the lab's
// progress), not for messages.
void write_to_stderr(std::string_view text);
