// Text for the web page: bytes from outside the program as the page shows them, and JSON.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// `bytes` as the page shows them: printable ASCII and whole UTF-8 characters as they are, a
// backslash doubled, and every other byte (a control, a byte of no whole character) as \xNN, as
// the view shows it; the result is always valid UTF-8.
inline std::string page_text(std::string_view bytes) {
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
            continue;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A whole UTF-8 character of 2 to 4 bytes, no overlong form, no surrogate, at most
        // U+10FFFF.
        std::size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 0;
        if (length != 0 && i + length <= bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            bool whole = (byte != 0xE0 || second >= 0xA0) && (byte != 0xED || second < 0xA0) &&
                         (byte != 0xF0 || second >= 0x90) && (byte != 0xF4 || second < 0x90);
            for (std::size_t k = 1; k < length; ++k) {
                whole = whole && (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
            }
            if (whole) {
                shown.append(bytes.substr(i, length));
                i += length;
                continue;
            }
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
        ++i;
    }
    return shown;
}

// `text` (valid UTF-8) as a JSON string, quotes included.
inline std::string json_string(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// Bytes from outside as a JSON string of the text the page shows.
inline std::string json_text(std::string_view bytes) { return json_string(page_text(bytes)); }
