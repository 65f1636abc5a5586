// Numbers as text for reports: the lab's tables, CSV and chart, and the explanation lines.
//
// Where the C++ library converts floating-point numbers itself (std::to_chars), it does; where it
// does not (a WebAssembly build's), the same texts are made through printf, whose conversions are
// exact: the tests hold the two to the same text.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace number_forms {

// The shortest text that reads back as exactly `value`, as std::to_chars writes it: the fewest
// significant digits that read back, in fixed or in exponent form (at least two exponent digits),
// whichever is shorter, fixed when they tie; a whole number in fixed form has its exact digits.
inline std::string shortest_by_printf(double value) {
    if (value != value) return "nan";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    if (value == HUGE_VAL) return "inf";
    if (value == -HUGE_VAL) return "-inf";
    // The fewest digits that read back: a value that reads back at some precision reads back at
    // every higher one, so the least is found by halving, 17 digits (precision 16) always enough.
    char text[40];
    int low = 0;
    int high = 16;
    while (low < high) {
        const int middle = (low + high) / 2;
        std::snprintf(text, sizeof text, "%.*e", middle, value);
        if (std::strtod(text, nullptr) == value) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    std::snprintf(text, sizeof text, "%.*e", low, value);
    // The digits and the exponent of "-d.ddde+XX".
    const std::string form = text;
    const bool negative = form[0] == '-';
    const std::size_t e = form.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (form[i] != '.') digits += form[i];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(form.c_str() + e + 1);
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") +
                  std::to_string(magnitude);
    std::string fixed;
    const auto count = static_cast<int>(digits.size());
    if (exponent >= 0) {
        if (count <= exponent + 1) {
            // A whole number: its exact digits, as many as the padded shortest ones.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
            fixed = whole;
        } else {
            fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const std::string sign = negative ? "-" : "";
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

// `value` with `decimals` digits after the point, correctly rounded.
inline std::string with_decimals_by_printf(double value, int decimals) {
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return length < 0 ? std::string() : std::string(text, static_cast<std::size_t>(length));
}

}  // namespace number_forms

// The shortest text that reads back as exactly `value` (17 significant digits at most).
inline std::string shortest(double value) {
#if defined(__cpp_lib_to_chars)
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return number_forms::shortest_by_printf(value);
#endif
}

// `value` with `decimals` digits after the point.
inline std::string with_decimals(double value, int decimals) {
#if defined(__cpp_lib_to_chars)
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
#else
    return number_forms::with_decimals_by_printf(value, decimals);
#endif
}

// "1 key", "2 keys": a count and its noun.
inline std::string plural(std::uint32_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A whole number with its thousands set off by commas, as the page writes 30,607.
inline std::string with_thousands(std::uint32_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}
