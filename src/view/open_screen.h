// The parts of the screen that differ under open addressing (slot_rows.cpp): one slot a row,
// the figures beside the probing models, the strip of slots in use, the last search's probes as
// a page, and the help's words about them.
#pragma once

#include <string>
#include <vector>

#include "view/screen.h"

// The row of slot `slot`: its number, its key (or "(deleted)", or nothing), the key's home slot
// and how many probes past it the key stands; the last search's probes of it marked, and after
// the probe that ended the search, what became of the key.
std::vector<Screen_line> slot_lines(const Session_model& model, std::uint16_t slot, int width,
                                    bool utf8);

// The figures: the mean tests of a hit and of a miss beside the model's, the longest cluster,
// the tombstones.
Screen_line open_figures_line(const Session_model& model, int width);

// One character a slot, or a few slots a character: '#' all hold keys, '+' some do, 'x' none but
// a tombstone, '.' all empty; runs of '#' are the clusters. The searched home slot is marked.
Screen_line open_strip_line(const Session_model& model, int width);

// The opened search (F3): the explanation whole, then each probe on a line of its own: its
// number, the slot, what the slot held, and what the search did there.
std::vector<Screen_line> probes_page(const Session_model& model, int width, bool utf8);

// The help's paragraphs on the slot rows and the strip.
std::vector<std::string> open_help_texts();
