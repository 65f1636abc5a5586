// The screen's lines: text with styled spans, and the ways every part of the screen builds them.
// Each byte of a line that is not a UTF-8 continuation byte is one column (console/shown_text.h):
// a key shown as the characters it encodes in a UTF-8 locale takes the columns they take;
// `ellipsis_mark` is a byte the drawing shows as "…", and `wide_filler` the second column of a
// wide character. Below both kinds' rows and the layout, which share it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_text.h"
#include "console/shown_text.h"

enum class Style : std::uint8_t {
    plain,
    title,
    rule,      // the whole line is a rule, drawn as a line where the terminal can
    searched,  // the bucket the last search hashed to
    compared,  // a key the search compared and passed
    found,     // the key found, now at the head
    added,     // the key added at the head
    gone,      // a key deleted, or one that did not fit
    reply,
    good,
    bad,
    heap_table,
    heap_used,
    heap_free,
    input,
    footer,
};

struct Span {
    int column;
    int length;
    Style style;
};

struct Screen_line {
    std::string text;
    std::vector<Span> spans;
};

// One column that the drawing shows as "…" in a UTF-8 locale; without UTF-8 the screen writes
// "..." instead and never uses this byte.
inline constexpr char ellipsis_mark = '\x1F';

// A line built from the left, each piece cut to the room left and styled.
struct Line_builder {
    Screen_line line;
    int width;
    int counted = -1;  // the columns line.text takes, once counted; its text is only added to

    int room() const {
        const int taken = counted >= 0 ? counted : static_cast<int>(text_columns(line.text));
        return width - taken;
    }
    void add(const std::string& text, Style style = Style::plain) {
        if (counted < 0) counted = static_cast<int>(text_columns(line.text));
        const auto room = static_cast<std::size_t>(std::max(width - counted, 0));
        // A text of no more bytes than the room has no more columns either: it fits whole.
        const std::size_t end = text.size() <= room ? text.size() : end_of_columns(text, room);
        if (end == 0) return;
        const auto added = static_cast<int>(text_columns(std::string_view(text).substr(0, end)));
        if (style != Style::plain) line.spans.push_back({counted, added, style});
        line.text.append(text, 0, end);
        counted += added;
    }
};

// `text` added to the end of `line`, cut to `width` columns.
inline void add_to(Screen_line& line, const std::string& text, Style style, int width) {
    Line_builder b{std::move(line), width};
    b.add(text, style);
    line = std::move(b.line);
}

// A line of `text`, cut at `width` columns.
Screen_line whole(const std::string& text, int width, Style style = Style::plain);

// A line of text that may be too long: cut with an ellipsis.
Screen_line fitted_line(const std::string& text, int width, bool utf8, Style style = Style::plain);

Screen_line rule(int width);

// A rule that says something in its middle: its '-' are drawn as the rule, the rest as text.
Screen_line rule_saying(const std::string& text, int width);

// The first of `choices` that fits `width`, or the last cut to fit.
std::string first_fitting(std::initializer_list<std::string> choices, int width);

// A text given as its parts, measured and made only when it is chosen.
using Text_parts = std::initializer_list<std::string_view>;
std::size_t parts_size(Text_parts parts);
std::string joined(Text_parts parts);

// The same as first_fitting for choices given as their parts, so that only the one chosen is
// made.
std::string first_fitting_parts(std::initializer_list<Text_parts> choices, int width);

// The load with three significant figures below 1 (0.00400 for 4 keys in 1,000 buckets), two
// decimals from 1 up.
std::string load_text(double load);

// Shown `text` cut to `width` columns, its end marked with an ellipsis when it was cut.
std::string fitted_text(const std::string& text, std::size_t width, bool utf8);

// Shown text in rows of at most `room` columns, broken at blanks where it can be (the blanks at
// a break dropped), and within a word that would leave a row less than half full.
std::vector<std::string> wrapped(const std::string& shown, std::size_t room);

// The explanation whole, broken at blanks, a long key over as many rows as it needs, each row
// indented by three columns.
void add_whole_explanation(std::vector<Screen_line>& into, const std::string& explanation,
                           int width, bool utf8);
