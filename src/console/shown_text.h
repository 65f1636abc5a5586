// Text from outside the program as a terminal can show it.
//
// Shown text keeps one rule that makes laying out a screen a matter of counting bytes: each
// column is one byte that is not a UTF-8 continuation byte (0x80 to 0xBF). A character two
// columns wide is followed by `wide_filler`, which takes its second column and is not drawn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

// The second column of a wide character: a byte that shown text never holds otherwise (a control
// byte in what was given is escaped).
inline constexpr char wide_filler = '\x1E';

// The length (1 to 4) of the valid UTF-8 character at `text[at]`, and its code point; 0 for a
// byte that does not begin one (a lone, overlong, surrogate or out-of-range sequence).
inline std::size_t utf8_length(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t least;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// `text` with every byte outside printable ASCII written as \xNN, and the backslash doubled, so
// that nothing reaches the terminal as a control. With `characters` (a terminal in a UTF-8
// locale), a valid character the locale can print is kept as it is, and takes the columns its
// width (wcwidth) gives; an invalid byte, a control and a character of no width stay escaped.
inline std::string shown_text(std::string_view text, bool characters = false) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        char32_t code = 0;
        const std::size_t length = characters && byte >= 0x80 ? utf8_length(text, at, code) : 0;
        const int width = length > 0 ? ::wcwidth(static_cast<wchar_t>(code)) : -1;
        if (text[at] == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += text[at];
        } else if (width == 1 || width == 2) {
            shown.append(text.substr(at, length));
            if (width == 2) shown += wide_filler;
            at += length;
            continue;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
        ++at;
    }
    return shown;
}

// The columns shown text takes.
inline std::size_t text_columns(std::string_view shown) {
    std::size_t count = 0;
    for (const char c : shown) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Where the part of shown text that fits `width` columns ends: never inside a character, nor
// between a wide character and its filler.
inline std::size_t end_of_columns(std::string_view shown, std::size_t width) {
    std::size_t at = 0;
    for (std::size_t column = 0; at < shown.size(); ++at) {
        if ((static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80) continue;
        if (column == width) break;
        ++column;
    }
    if (at < shown.size() && shown[at] == wide_filler) {
        do {
            --at;
        } while (at > 0 && (static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80);
    }
    return at;
}

// The first `width` columns of shown text.
inline std::string first_columns(std::string_view shown, std::size_t width) {
    return std::string(shown.substr(0, end_of_columns(shown, width)));
}
