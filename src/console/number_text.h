// Numbers as text for reports: the lab's tables, CSV and chart, and the explanation lines.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

// The shortest text that reads back as exactly `value` (17 significant digits at most).
inline std::string shortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// `value` with `decimals` digits after the point.
inline std::string with_decimals(double value, int decimals) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}
