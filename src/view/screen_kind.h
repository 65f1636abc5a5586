// The parts of the view's screen that a kind of table draws its own way, one record per kind:
// the rows, the figures line, the strip, the opened search's page, and the help's words about
// them. Chaining's are in chain_rows.cpp, open addressing's in slot_rows.cpp; the layout
// (screen.cpp) calls through the record of the model's scheme and asks nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/screen.h"

// The help's words that differ with the kind: four lines of the keys' list, the paragraphs on
// the rows and the strip, and the heap's legend and deletes.
struct Help_words {
    const char* enter_line;  // what Enter on an empty line opens
    const char* scroll_line;
    const char* f3_line;
    const char* save_line;
    // Ending in an empty line; the table's kind and rules may change what they say.
    std::vector<std::string> (*rows_paragraphs)(const Session_model& model);
    std::vector<std::string> (*heap_legend)();  // the legend's lines after its first
    std::vector<std::string> (*delete_lines)(const Session_model& model);  // what a delete frees
};

struct Screen_kind {
    // The screen rows of row `row` (a bucket's chain, or a slot) at `width`.
    std::vector<Screen_line> (*lines)(const Session_model& model, std::uint16_t row, int width,
                                      bool utf8);
    // How many screen rows lines() gives, at less cost where it can.
    std::uint32_t (*row_count)(const Session_model& model, std::uint16_t row, int width, bool utf8);
    // The figures beside their ideals.
    Screen_line (*figures_line)(const Session_model& model, int width);
    // Every row of the table in one line.
    Screen_line (*strip_line)(const Session_model& model, int width);
    // The last search opened (F3): the explanation whole, then what it met, a line each.
    std::vector<Screen_line> (*page)(const Session_model& model, const View_state& state,
                                     int width);
    const char* f3_name;  // what F3 opens, as the footer names it
    const char* saved;    // what a saved history holds besides its commands
    Help_words help;
};

extern const Screen_kind chain_screen;
extern const Screen_kind slot_screen;

// The record for the model's kind of table.
const Screen_kind& screen_kind(const Session_model& model);
