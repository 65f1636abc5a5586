// The console's own message on standard error (see complaint.h): "hashchain: writing the output
// failed: <reason>".
#pragma once

#include <string_view>

inline constexpr std::string_view output_failed = "writing the output failed";
