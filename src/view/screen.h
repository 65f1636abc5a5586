// The view's screen as lines of text with styled spans: everything the terminal shows, worked
// out without a terminal, so that it can be tested as text. Each byte of a line is one column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/shown_text.h"
#include "view/session_model.h"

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

// What the learner is doing, beside the session itself.
struct View_state {
    enum Mode : std::uint8_t { commands, predicting, naming_file, asking_size, help };
    Mode mode = commands;
    std::string input;            // the input line being typed
    std::size_t cursor = 0;       // in `input`
    std::uint32_t first_row = 0;  // the bucket on the first chain row
    bool quiz = false;
    std::string pending;      // the command a prediction is asked for
    std::uint32_t asked = 0;  // predictions made
    std::uint32_t right = 0;  // predictions that were right
    std::string notice;       // one line about the last thing done: a quiz answer, a save
    bool notice_good = true;
};

inline constexpr int smallest_width = 60;
inline constexpr int smallest_height = 16;

// The rows of chains the screen has room for at `height`.
int chain_rows(int height);

// Scrolls so that `bucket` is on screen.
void bring_into_view(View_state& state, const Session_model& model, std::uint16_t bucket,
                     int height);

// The whole screen, `height` lines of at most `width` columns.
std::vector<Screen_line> layout_screen(const Session_model& model, const View_state& state,
                                       int width, int height);

// Where the cursor stands on the input line (the screen's second row from the bottom), or -1
// when the screen has no input line.
int cursor_column(const View_state& state, int width, int height);

// The heap as `cells` characters in address order: '=' the table and its bucket array, '#' a
// cell all in use by nodes and key copies, '+' mostly, ':' partly, '.' free.
std::string heap_bar(const Session_model& model, int cells);
