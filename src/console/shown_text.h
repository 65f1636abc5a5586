// Text from outside the program as a terminal can show it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// `text` with every byte outside printable ASCII written as \xNN, and the backslash doubled, so
// that one byte is one column or four and nothing reaches the terminal as a control.
inline std::string shown_text(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}
