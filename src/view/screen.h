// The view's screen as lines of text with styled spans (view/screen_lines.h): everything the
// terminal shows, worked out without a terminal, so that it can be tested as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/screen_lines.h"
#include "view/session_model.h"
#include "view/view_screen.h"

// What the learner is doing, beside the session itself.
struct View_state {
    const View_screen* screen = &commands_screen;  // the screen shown, and what its keys do
    const View_screen* under = &commands_screen;   // the screen a page was opened over
    std::string input;                             // the input line being typed
    std::size_t cursor = 0;                        // in `input`
    std::uint32_t first_row = 0;                   // the bucket on the first chain row...
    std::uint32_t first_part = 0;                  // ...and which of its rows, when its chain wraps
    std::uint32_t page_top = 0;  // the first row shown of the help or the opened chain
    std::uint16_t opened = 0;    // the bucket of the opened chain
    bool quiz = false;
    bool trace = false;       // trace each search before it runs (--trace)
    std::string question;     // while tracing: the step asked for
    bool utf8 = false;        // the terminal shows "…" and lines
    std::string pending;      // the command a prediction is asked for
    std::string save_name;    // the file that would be replaced
    std::uint32_t asked = 0;  // predictions made
    std::uint32_t right = 0;  // predictions that were right
    std::string notice;       // one line about the last thing done: a quiz answer, a save
    bool unsaved = false;     // a command typed has run since the history was last saved
    bool notice_good = true;
};

inline constexpr int smallest_width = 60;
inline constexpr int smallest_height = 16;

// Keys longer than this many columns are shortened on the chain rows.
inline constexpr std::size_t longest_key_shown = 20;

// The rows of chains the screen has room for at `height`: at least four from the smallest screen
// up, the parts below them dropped first on a short screen (parts_dropped: the heap's legend
// below 18 lines, the chain-length strip too below 17).
int chain_rows(int height);

// A lesson's caption as the screen shows it under the title, its own rows: wrapped to the width,
// three rows at most, or five where six rows of chains are left (the last cut with an ellipsis and
// caption_cut when it needs more: F1's page has it whole, and the footer says so), and never so
// many that fewer than two rows of chains are left.
inline constexpr std::string_view caption_cut = " (F1: whole)";

// A growth as the screen says it: the dialogue's line, then where each key moved ("The table grew
// from 5 to 11 buckets: 5 keys moved. Growing to 11 buckets moved [e] to 2, ..."); the line alone
// when nothing moved.
std::string growth_said(const Step& step);
std::vector<std::string> caption_lines(const Session_model& model, int width, int height,
                                       bool utf8);

// The rows of chains shown: chain_rows(height), less the caption's.
int chains_shown(const Session_model& model, int width, int height, bool utf8);

// The screen's rows around the chains, from the top: the title, the rules above and below the
// chains, the last command's rows, the figures, the strip, the heap's bar and legend, the rule,
// the input line and the footer. chain_rows has the rest.
inline constexpr int last_command_rows = 4;
inline constexpr int rows_around_chains = 1 + 2 + last_command_rows + 1 + 1 + 2 + 1 + 1 + 1;
int parts_dropped(int height);

// The screen rows of the chain of `bucket` at `width`: the bucket's number on the first, the keys
// after it, wrapped; the last search marked when it searched this bucket.
std::vector<Screen_line> chain_lines(const Session_model& model, std::uint16_t bucket, int width,
                                     bool utf8);

// Scrolls the chains by `rows` screen rows (negative: up), no further than the first row or than
// where the last row is at the bottom.
void scroll_chains(View_state& state, const Session_model& model, int rows, int width, int height);

// Scrolls so that the first row of `bucket` is on screen.
void bring_into_view(View_state& state, const Session_model& model, std::uint16_t bucket, int width,
                     int height);

// The rows of the page shown (the help, the opened search), all of them, before scrolling; none
// on a screen with an input line. And how many of them the screen shows at once.
std::vector<Screen_line> page_lines(const Session_model& model, const View_state& state, int width);
int page_rows(int height);

// The table's screen above its input line: the title, the caption, the rows, the last command,
// the figures, the strip and the heap. True when the caption shown is cut.
bool table_lines(std::vector<Screen_line>& screen, const Session_model& model,
                 const View_state& state, int width, int height);

// A paragraph of `page`: `shown` wrapped to the page's width, and an empty line after it.
void add_wrapped(std::vector<Screen_line>& page, const std::string& shown, int width, Style style);

// The title's fields whole, as F1's page gives what the title may have had to drop.
std::string title_whole(const Session_model& model);

// "step 5" or "steps 5-7".
std::string steps_text(std::size_t from, std::size_t to);

// The whole screen, `height` lines of at most `width` columns.
std::vector<Screen_line> layout_screen(const Session_model& model, const View_state& state,
                                       int width, int height);

// Where the cursor stands on the input line (the screen's second row from the bottom), or -1
// when the screen has no input line.
int cursor_column(const View_state& state, int width, int height);

// The heap as `cells` characters in address order: '=' a cell holding any of the table and its
// bucket array, '#' a cell all in use by nodes and key copies, '+' more than half, ':' less, '.'
// free. Each kind of block present has at least one cell: keys that share the table's only cells
// mark the cell after them.
std::string heap_bar(const Session_model& model, int cells);
