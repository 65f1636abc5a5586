// Readable cases in the reports of parameterised tests: PrintTo for a case record prints its
// fields, texts quoted with their unprintable bytes escaped, lists in braces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace case_printing {

inline void print_field(std::ostream& os, std::string_view text) {
    os << '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The byte is taken as unsigned so that 0xE9 prints as two digits; a negative char would
        // widen to eight. Quotes and backslashes are escaped too, so the text cannot be mistaken
        // for its own delimiters.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            os << escaped;
        } else {
            os << c;
        }
    }
    if (text.size() > 60) os << " (" << text.size() << " bytes)";
    os << '"';
}
// Without this overload a const char* would pick the template below, an exact match, and print as
// an address.
inline void print_field(std::ostream& os, const char* text) {
    if (text == nullptr) {
        os << "null";
    } else {
        print_field(os, std::string_view(text));
    }
}
inline void print_field(std::ostream& os, const std::string& text) {
    print_field(os, std::string_view(text));
}
inline void print_field(std::ostream& os, bool value) { os << (value ? "true" : "false"); }
template <typename Number>
void print_field(std::ostream& os, Number value) {
    // The unary plus promotes one-byte integers to int, so a std::uint8_t of 65 prints as 65 and
    // not as A.
    os << +value;
}
template <typename T>
void print_field(std::ostream& os, const std::vector<T>& list) {
    os << '{';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) os << ", ";
        print_field(os, list[i]);
    }
    os << '}';
}

template <typename... Fields>
void print_fields(std::ostream* os, const Fields&... fields) {
    *os << '{';
    // The comma fold runs from left to right, so only the first field sees zero and goes without a
    // separator.
    std::size_t i = 0;
    ((*os << (i++ == 0 ? "" : ", "), print_field(*os, fields)), ...);
    *os << '}';
}

}  // namespace case_printing
