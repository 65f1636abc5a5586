// The line builders every part of the screen shares.
#include "view/screen_lines.h"

// Turns text into screen lines that keep to a given width, by cutting it, ending it with an
// ellipsis, wrapping it over rows or picking a shorter wording. Text lines end in Line_builder,
// which makes the last cut and records the styled span. Widths are columns in the cutting and
// wrapping code, but bytes in rule_saying and the first_fitting pair, which therefore suit
// single-byte text.
Screen_line whole(const std::string& text, int width, Style style) {
    Line_builder b{{}, width};
    b.add(text, style);
    return b.line;
}

Screen_line fitted_line(const std::string& text, int width, bool utf8, Style style) {
    return whole(fitted_text(text, static_cast<std::size_t>(width), utf8), width, style);
}

Screen_line rule(int width) {
    return {std::string(static_cast<std::size_t>(width), '-'), {{0, width, Style::rule}}};
}

// The 6 keeps at least three dashes on each side: a text of 10 needs a width of 16, else the rule
// stays bare.
Screen_line rule_saying(const std::string& text, int width) {
    Screen_line line = rule(width);
    if (text.empty() || static_cast<int>(text.size()) + 6 > width) return line;
    line.text.replace(3, text.size(), text);
    return line;
}

std::string load_text(double load) {
    if (load <= 0) return "0";
    int decimals = 3;
    // Each leading zero after the point earns one more decimal, up to 8: 0.05 takes one pass and
    // gives 0.0500.
    for (double scaled = load; scaled < 0.1 && decimals < 8; scaled *= 10) ++decimals;
    return with_decimals(load, load < 1 ? decimals : 2);
}

std::string first_fitting(std::initializer_list<std::string> choices, int width) {
    for (const std::string& choice : choices) {
        if (static_cast<int>(choice.size()) <= width) return choice;
    }
    // Needs at least one choice, since size() - 1 would wrap on an empty list.
    return std::data(choices)[choices.size() - 1].substr(0, static_cast<std::size_t>(width));
}

std::size_t parts_size(Text_parts parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    return size;
}

std::string joined(Text_parts parts) {
    std::string text;
    text.reserve(parts_size(parts));
    for (const std::string_view part : parts) text += part;
    return text;
}

std::string first_fitting_parts(std::initializer_list<Text_parts> choices, int width) {
    for (const Text_parts& parts : choices) {
        if (static_cast<int>(parts_size(parts)) <= width) return joined(parts);
    }
    return joined(std::data(choices)[choices.size() - 1])
        .substr(0, static_cast<std::size_t>(width));
}

std::string fitted_text(const std::string& text, std::size_t width, bool utf8) {
    if (text_columns(text) <= width) return text;
    // The mark takes one column, hence width - 1; the test for 0 stops the unsigned subtraction
    // from wrapping.
    if (utf8) return first_columns(text, width == 0 ? 0 : width - 1) + ellipsis_mark;
    if (width <= 3) return first_columns(text, width);
    return first_columns(text, width - 3) + "...";
}

std::vector<std::string> wrapped(const std::string& shown, std::size_t room) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < shown.size();) {
        const std::string_view rest = std::string_view(shown).substr(at);
        std::size_t cut = end_of_columns(rest, room);
        if (cut < rest.size()) {
            // The last blank that leaves the row within room, unless it leaves less than half of
            // it (a long key after a short word): then the row's whole room, within the word.
            const std::size_t blank = rest.rfind(' ', cut);
            // The search includes the byte at cut, so a word ending exactly at the room stays
            // whole. With room 10, "hello world" breaks at blank 5, as 5 >= 10 / 2.
            if (blank != std::string_view::npos && blank > 0 &&
                text_columns(rest.substr(0, blank)) >= room / 2) {
                cut = blank;
            }
        }
        // A cut of 0 would leave `at` in place and loop forever, so the rest becomes one row.
        if (cut == 0) cut = rest.size();
        rows.emplace_back(rest.substr(0, cut));
        at = shown.find_first_not_of(' ', at + cut);
        if (at == std::string::npos) break;
    }
    return rows;
}

void add_whole_explanation(std::vector<Screen_line>& into, const std::string& explanation,
                           int width, bool utf8) {
    // The floor of 10 also keeps a negative width - 3 from becoming a huge size_t.
    const auto room = static_cast<std::size_t>(std::max(10, width - 3));
    for (const std::string& row : wrapped(shown_text(explanation, utf8), room)) {
        into.push_back(whole("   " + row, width));
    }
}
