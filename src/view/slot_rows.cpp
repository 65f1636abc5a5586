// The screen's open-addressing parts. A slot's row is one row, however long its key (shortened as
// a chain's keys are), so scrolling moves a slot a row.
#include <algorithm>
#include <cstdio>

#include "console/number_text.h"
#include "replies/outcome_words.h"
#include "replies/scheme_words.h"
#include "replies/search_words.h"
#include "table/figures.h"
#include "table/open_figures.h"
#include "view/screen_kind.h"

namespace {

// The columns a key takes on its row, marks and a blank included: as many as the longest key
// stored needs, shortened as it is shown.
std::size_t key_columns(const Session_model& model) {
    // The key's own columns run from 3 up to longest_key_shown; the 3 added on top are a mark on
    // each side and the blank after. A longest key of 5 gives 8, enough for "[apple]" and one
    // blank. slot_lines pads to this width and places its notes from it, so both must use the same
    // figure.
    return std::max<std::size_t>(std::min<std::size_t>(model.widest_key, longest_key_shown), 3) + 3;
}

// Guards the reads of last.search made here: at step 0 no command has run, and a step that
// searched nothing (a listing, or growth alone, which also sets listing) has no probes or bucket
// worth drawing.
bool searched(const Session_model& model) { return model.shown > 0 && !model.last.listing; }

// The key held in `slot`, where it lives in the data space (hashed there, as the table hashes
// it), or null.
const char* key_in(const Session_model& model, std::uint16_t slot) {
    // The slot array is read afresh from the data space, so this gives the table as it stands now,
    // which is the step shown. A slot's word is either one of two reserved values or the near
    // address of its key's text.
    const std::uint16_t held = load_slot(load_table(model.table), slot);
    // The reserved values must be ruled out before the word is used as an address, since neither
    // points to a key.
    if (held == empty_slot || held == deleted_slot) return nullptr;
    return text_at(near_ptr<char>(held));
}

// The probes of the last search that fell on `slot`, by their numbers from 1.
std::vector<std::size_t> probes_of(const Step& step, std::uint16_t slot) {
    // A sequence may come back to a slot, so there can be several numbers. Probes at slots 4, 5,
    // 7, 4 give {1, 4} for slot 4 and {2} for slot 5. They come out in ascending order, which
    // slot_lines relies on when it takes the last one as the latest.
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < step.search.probes.size(); ++i) {
        if (step.search.probes[i].slot == slot) numbers.push_back(i + 1);
    }
    return numbers;
}

// Builds the row from left to right: slot number, key or tombstone, home field, then a note on the
// last search. Each piece is added against `width`, and later pieces measure the text so far, so
// the order matters. `slot` must be below the table's size, since it indexes slot_held unchecked.
std::vector<Screen_line> slot_lines(const Session_model& model, std::uint16_t slot, int width,
                                    bool utf8) {
    // Sized by the largest slot number, not the count: 10 slots end at 9 and need one digit, 11
    // slots end at 10 and need two.
    const int digits = static_cast<int>(std::to_string(model.buckets - 1).size());
    const Step& last = model.last;
    const std::vector<std::size_t> probes =
        searched(model) ? probes_of(last, slot) : std::vector<std::size_t>{};
    // True when the search's final probe fell on this slot: with 4 probes in all, {1, 4} ends here
    // and {2} does not.
    const bool ends_here = !probes.empty() && probes.back() == last.search.probes.size();
    const bool home = searched(model) && last.search.access.bucket == slot;
    const Mark mark = searched(model) ? slot_mark(last.search, slot) : Mark::none;

    char number[16];
    // Takes digits + 3 columns, which note_column counts again below. The buffer holds the widest
    // case, since a 16-bit slot has at most five digits.
    std::snprintf(number, sizeof number, " %*u |", digits, static_cast<unsigned>(slot));
    Screen_line line;
    add_to(line, number, Style::plain, width);
    // The text is already in the line; this span only restyles the number, starting past the
    // leading blank and covering its digits.
    if (home) line.spans.push_back({1, digits, Style::searched});

    const std::size_t key_column = key_columns(model);
    const std::uint8_t held = model.slot_held[slot];
    if (held == key_held) {
        const char* key = key_in(model, slot);
        // The key is shortened before its marks go on, so a long key keeps its closing bracket and
        // still fits in key_column.
        std::string shown = fitted_text(shown_text(key, utf8), longest_key_shown, utf8);
        Style style = Style::plain;
        if (mark == Mark::added) {
            shown = "+" + shown;
            style = Style::added;
        } else if (mark == Mark::found) {
            shown = "{" + shown + "}";
            // Any mark other than added, found or none is drawn as a comparison.
            style = Style::found;
        } else if (mark != Mark::none) {
            shown = "[" + shown + "]";
            style = Style::compared;
        }
        // Filled in by probes_before, which returns how many probes past that home the key stands.
        // A key two probes on reads "home 3 +2"; one at its home reads just "home 3".
        std::uint16_t home_slot = 0;
        const std::uint32_t away =
            probes_before(model.table, slot, model.hash, model.scheme, home_slot);
        const std::string where =
            "home " + std::to_string(home_slot) + (away > 0 ? " +" + std::to_string(away) : "");
        add_to(line, " ", Style::plain, width);
        add_to(line, shown, style, width);
        // Pads the key to key_column and leaves at least one blank before "home". With key_column
        // 8, "[apple]" gets 1 blank and "fig" gets 5. The inner minimum also keeps the unsigned
        // subtraction from wrapping if the text is wider than the column.
        add_to(line, std::string(key_column - std::min(text_columns(shown), key_column - 1), ' '),
               Style::plain, width);
        add_to(line, where, Style::plain, width);
    } else if (held == deleted_held) {
        // Tells the tombstone this command has just left from an older one; an older one is
        // highlighted only when the last search probed it.
        const bool gone = mark == Mark::deleted;
        add_to(line, " ", Style::plain, width);
        add_to(line, gone ? "(deleted now)" : "(deleted)",
               gone              ? Style::gone
               : !probes.empty() ? Style::compared
                                 : Style::plain,
               width);
    }
    // The notes start in one column: after the key's column and a home field as wide as the
    // table's largest, "home 9 +9" in 10 slots.
    const std::size_t note_column = static_cast<std::size_t>(digits) + 3 + 1 + key_column + 5 +
                                    2 * static_cast<std::size_t>(digits) + 2;
    // A key the command moved here says where from, after the probes' note or in its place.
    const std::string moved = searched(model) ? slot_move_words(last.search, slot) : "";
    // With 10 slots and a longest key of 5, note_column is 4 + 1 + 8 + 5 + 2 + 2 = 22. Empty and
    // deleted slots are padded to it as well, so notes line up down the screen; a row without a
    // note gets no trailing blanks. The comparison comes first because the subtraction is
    // unsigned.
    if ((!probes.empty() || !moved.empty()) && text_columns(line.text) < note_column) {
        add_to(line, std::string(note_column - text_columns(line.text), ' '), Style::plain, width);
    }
    if (probes.empty() && !moved.empty()) {
        // One column is set aside for the blank before the note. On a narrow screen this can be
        // zero or negative, so it is tested before the cast to an unsigned size, where a negative
        // would become huge.
        const int room = width - static_cast<int>(text_columns(line.text)) - 1;
        if (room > 0) {
            add_to(line, " ", Style::plain, width);
            add_to(line, fitted_text("<- " + moved, static_cast<std::size_t>(room), utf8),
                   Style::searched, width);
        }
    }
    if (!probes.empty()) {
        std::string note = probes.size() == 1 ? "<- probe " : "<- probes ";
        // At most three numbers are listed, so that the words after them keep some room: probes 1,
        // 4, 7 and 9 read "<- probes 1, 4, 7, ... (4 in all)".
        for (std::size_t i = 0; i < probes.size() && i < 3; ++i) {
            note += (i == 0 ? "" : ", ") + std::to_string(probes[i]);
        }
        if (probes.size() > 3) note += ", ... (" + std::to_string(probes.size()) + " in all)";
        const std::string what = slot_note_words(last.search, slot, last.search.probes.size());
        note += ": " + what + (moved.empty() ? "" : "; " + moved);
        const Access::Outcome outcome = last.search.access.outcome;
        // Only the slot where a failed search ended takes the failure's style; slots it passed on
        // the way keep the ordinary search style.
        const bool bad = ends_here && (outcome == Access::no_room || outcome == Access::full);
        const int room = width - static_cast<int>(text_columns(line.text)) - 1;
        if (room > 0) {
            add_to(line, " ", Style::plain, width);
            add_to(line, fitted_text(note, static_cast<std::size_t>(room), utf8),
                   bad ? Style::gone : Style::searched, width);
        }
    }
    // Exactly one line, even for an empty slot, to agree with the count of 1 per slot that
    // slot_screen reports.
    return {line};
}

// Puts the measured means beside the scheme's model at the same load, in the wordiest form that
// fits. The division needs a started table, which has at least one slot.
Screen_line open_figures_line(const Session_model& model, int width) {
    const double load = static_cast<double>(model.keys) / model.buckets;
    // Where the models give no value at this load, both ideals show "-". The measured hit mean
    // shows "-" only when there are no keys to average over.
    const bool defined = ideal_defined(load);
    const std::string hit =
        model.keys > 0 ? with_decimals(mean_hit_tests(model.place_sum, model.keys), 3) : "-";
    const std::string hit_best =
        defined ? with_decimals(open_hit_ideal(model.scheme, load), 3) : "-";
    const std::string miss = with_decimals(mean_miss_tests(model), 3);
    const std::string miss_best =
        defined ? with_decimals(open_miss_ideal(model.scheme, load), 3) : "-";
    // The name comes from the kind, so that a reader knows which model the ideals belong to;
    // "~uniform" marks one that is only an approximation.
    const Ideal ideal = model.kind->ideal;
    const std::string model_name = ideal == Ideal::linear         ? "linear"
                                   : ideal == Ideal::near_uniform ? "~uniform"
                                                                  : "uniform";
    const std::string cluster = "cluster " + std::to_string(model.longest_cluster);
    const std::string tombs = model.deleted > 0 ? "  deleted " + std::to_string(model.deleted) : "";
    // Ordered from fullest to shortest, since the first that fits is taken. The model's name goes
    // first, then the cluster and tombstone figures, then the word "ideal"; the four means stay in
    // every form.
    const std::string choices[] = {
        " hits " + hit + " (" + model_name + " ideal " + hit_best + ")  misses " + miss + " (" +
            model_name + " ideal " + miss_best + ")  longest " + cluster + tombs,
        " hits " + hit + " (ideal " + hit_best + ")  misses " + miss + " (ideal " + miss_best +
            ")  " + cluster + tombs,
        " hits " + hit + " (ideal " + hit_best + ")  misses " + miss + " (ideal " + miss_best + ")",
        " hits " + hit + " (" + hit_best + ")  misses " + miss + " (" + miss_best + ")",
    };
    for (const std::string& choice : choices) {
        if (static_cast<int>(choice.size()) <= width) return whole(choice, width);
    }
    // Even the shortest form is too long here, so it is passed on with the width as the limit.
    return whole(choices[std::size(choices) - 1], width);
}

// Draws the whole table as one bar, each cell standing for per_cell slots in a row, with the cell
// of the last search's home slot highlighted.
Screen_line open_strip_line(const Session_model& model, int width) {
    // Rounds up, so that the cells needed never exceed those given: 100 slots in 26 cells give
    // (100 + 25) / 26 = 4 slots a cell, and 25 cells are drawn. At least one cell is assumed,
    // which avoids dividing by zero on a very narrow screen.
    const auto per_cell_for = [&](int cells) {
        const auto count = static_cast<std::uint32_t>(std::max(1, cells));
        return (model.buckets + count - 1) / count;
    };
    std::string label = " slots |";
    std::uint32_t per_cell = per_cell_for(width - static_cast<int>(label.size()) - 1);
    if (per_cell > 1) {
        // The label's length depends on per_cell and per_cell on the room the label leaves, so
        // each is worked out again from the other. At width 40, 100 slots first give 4 a cell
        // beside the short label; " slots by 4 |" then leaves 26 cells, which still gives 4.
        for (int pass = 0; pass < 2; ++pass) {
            label = " slots by " + std::to_string(per_cell) + " |";
            per_cell = per_cell_for(width - static_cast<int>(label.size()) - 1);
        }
        // Written once more so that the label states the per_cell the loop below really uses, in
        // case the last pass changed it.
        label = " slots by " + std::to_string(per_cell) + " |";
    }
    Screen_line line;
    add_to(line, label, Style::plain, width);
    std::string strip;
    int searched_cell = -1;
    // The counters are 32 bits wide, so first + per_cell cannot wrap round near the top of a
    // 16-bit table size.
    for (std::uint32_t first = 0; first < model.buckets; first += per_cell) {
        // The last cell may cover fewer slots: 10 slots by 4 make cells of 4, 4 and 2.
        const std::uint32_t end = std::min<std::uint32_t>(model.buckets, first + per_cell);
        std::uint32_t keys = 0;
        std::uint32_t tombstones = 0;
        for (std::uint32_t slot = first; slot < end; ++slot) {
            keys += model.slot_held[slot] == key_held ? 1 : 0;
            // The 1 is deleted_held.
            tombstones += model.slot_held[slot] == 1 ? 1 : 0;
        }
        if (searched(model) && model.last.search.access.bucket >= first &&
            model.last.search.access.bucket < end) {
            // Taken before this cell's character is appended, so the strip's length is the cell's
            // own index.
            searched_cell = static_cast<int>(strip.size());
        }
        // Compared with the slots really covered, so a short last cell can still be '#'. Keys
        // outrank tombstones: one key among three tombstones is '+', and 'x' means tombstones with
        // no key at all.
        strip += keys == end - first ? '#' : keys > 0 ? '+' : tombstones > 0 ? 'x' : '.';
    }
    const int start = static_cast<int>(line.text.size());
    // Without a search, or when its cell would fall beyond the screen's edge, the strip goes out
    // in one style.
    if (searched_cell < 0 || start + searched_cell >= width) {
        add_to(line, strip, Style::heap_used, width);
    } else {
        const auto at = static_cast<std::size_t>(searched_cell);
        // Split in three so that one cell alone changes style. When that cell is the last, the
        // third piece starts at the string's end, which substr allows and returns as empty.
        add_to(line, strip.substr(0, at), Style::heap_used, width);
        add_to(line, strip.substr(at, 1), Style::found, width);
        add_to(line, strip.substr(at + 1), Style::heap_used, width);
    }
    add_to(line, "|", Style::plain, width);
    return line;
}

// Lists the probes from the search's own record, not from the table. A slot is therefore shown as
// the search met it: the one that took an added key still reads "(empty)" or "(deleted)" here,
// while slot_lines shows the key in it.
std::vector<Screen_line> probes_page(const Session_model& model, const View_state& state,
                                     int width) {
    const bool utf8 = state.utf8;
    std::vector<Screen_line> lines;
    // Must return before the code below, which takes the last probe of the search and so needs at
    // least one.
    if (!searched(model)) {
        lines.push_back(whole(" No search yet: type an item, then F3 shows its probes.", width));
        return lines;
    }
    const Step& last = model.last;
    lines.push_back(
        whole(" " + std::string(scheme_title(model.scheme)) + ": " +
                  plural(static_cast<std::uint32_t>(last.search.probes.size()), "probe", "probes") +
                  " from home slot " + std::to_string(last.search.access.bucket) + ", in order",
              width, Style::searched));
    // The explanation whole, broken at blanks.
    const auto room = static_cast<std::size_t>(std::max(10, width - 3));
    // `room` leaves three columns for the indent added to each row; its floor of 10 keeps the
    // wrapping workable on a very narrow screen.
    for (const std::string& row : wrapped(shown_text(last.explanation, utf8), room)) {
        lines.push_back(whole("   " + row, width));
    }
    lines.push_back({});
    const int digits = static_cast<int>(std::to_string(last.search.probes.size()).size());
    const int slot_digits = static_cast<int>(std::to_string(model.buckets - 1).size());
    // The probe whose slot took an added key; none (the probes made) for any other outcome.
    const std::size_t stored_probe = last.search.access.outcome == Access::added
                                         ? last.search.key_probe
                                         : last.search.probes.size();
    // Say an add meets a key, a tombstone, then an empty slot, and key_probe is 1: stored_probe is
    // 1, so the second row gains "; key stored here" though the search went on to a third. For
    // other outcomes stored_probe equals the number of probes, which `i` never reaches.
    for (std::size_t i = 0; i < last.search.probes.size(); ++i) {
        const Probe& probe = last.search.probes[i];
        const bool end = i + 1 == last.search.probes.size();
        char head[48];
        std::snprintf(head, sizeof head, " %*zu  slot %*u  ", digits, i + 1, slot_digits,
                      static_cast<unsigned>(probe.slot));
        Screen_line line;
        add_to(line, head, Style::plain, width);
        if (probe.held == Probe::stored) {
            add_to(line, "[" + shown_text(probe.key, utf8) + "]",
                   i == last.search.key_probe ? Style::found : Style::compared, width);
            add_to(line, "  " + probe_met(last.search, i), Style::plain, width);
        } else {
            add_to(line, probe.held == Probe::empty ? "(empty)" : "(deleted)",
                   i == stored_probe ? Style::added : Style::plain, width);
            add_to(line, "  " + probe_met(last.search, i), Style::plain, width);
            // Left out on the last row, where the "ends:" sentence just below tells the outcome.
            if (i == stored_probe && !end) add_to(line, "; key stored here", Style::added, width);
        }
        lines.push_back(line);
    }
    const Probe& final_probe = last.search.probes.back();
    std::string ending = search_outcome(last.search);
    // Holds only when the key went into a slot before the last one probed. The value that stands
    // for no stored probe is too large to pass this test.
    if (stored_probe + 1 < last.search.probes.size()) ending += ", the first tombstone passed";
    // Wrapped, not cut: the ending says where the key went.
    const std::string indent(static_cast<std::size_t>(digits) + 3, ' ');
    const std::string ends =
        "ends: " + (final_probe.held == Probe::empty ? "an empty slot, " : std::string()) + ending;
    // The indent of digits + 3 columns sets these rows under the word "slot" of the probe rows
    // above.
    for (const std::string& row :
         wrapped(ends,
                 static_cast<std::size_t>(std::max(10, width - static_cast<int>(indent.size()))))) {
        lines.push_back(whole(indent + row, width, Style::searched));
    }
    return lines;
}

// Whether the table deletes by moving keys back, leaving no tombstone: a kind that always shifts,
// or linear probing under --delete shift.
bool deletes_by_shifting(const Session_model& model) {
    // Both help texts, slot_paragraphs and slot_delete_lines, ask this one question, so they
    // cannot disagree on whether deletes leave tombstones.
    return model.kind->always_shifts || model.rules.probes.shift_delete;
}

// The paragraphs for a table that leaves no tombstone: linear probing under --delete shift, and
// a kind whose adds displace keys and whose searches stop early.
std::vector<std::string> shifting_paragraphs(const Session_model& model) {
    // Assembled in three parts: a shared opening, one middle part on where keys go and what a
    // delete moves, and a shared ending. A change to the row's marks in slot_lines has to be
    // matched in this text and in slot_paragraphs.
    std::vector<std::string> lines = {
        " Open addressing: a row a slot, its key, the key's home",
        " slot and how many probes past it the key stands (+2: the",
        " third slot of its sequence). The last search's probes are",
        " marked by number: [key] compared and passed, {key} found,",
    };
    if (model.kind->displaces) {
        lines.insert(lines.end(), {
                                      " +key stored where it went: the empty slot that ended",
                                      " the search, or the first key nearer its home than the",
                                      " key would be, where the search stopped without a test;",
                                      " that key and those after it move on a slot each",
                                      " (<- moved on from). A deleted key's slot is taken by",
                                      " the keys after it, each back a slot (<- moved back from),",
                                      " up to an empty slot or a key at its home.",
                                  });
    } else {
        lines.insert(lines.end(), {
                                      " +key stored in the empty slot that ended the search. A",
                                      " deleted key's slot is taken by the next key after it",
                                      " that may live there, and so on to an empty slot",
                                      " (<- moved back from): no tombstone is left.",
                                  });
    }
    // The key to the strip omits 'x' here, because open_strip_line draws it only for cells holding
    // tombstones.
    lines.insert(lines.end(), {
                                  " A sequence that meets no free slot in m probes is full:",
                                  " nothing is stored.",
                                  "",
                                  " Slots: '#' all hold keys, '+' some, '.' all empty; runs",
                                  " of '#' are the clusters. The hit and miss means are",
                                  " beside linear probing's models. A miss is measured from",
                                  " every home slot once.",
                                  "",
                              });
    return lines;
}

// The text for tables that keep tombstones; the marks and strip characters it explains are those
// slot_lines and open_strip_line draw.
std::vector<std::string> slot_paragraphs(const Session_model& model) {
    if (deletes_by_shifting(model)) return shifting_paragraphs(model);
    return {
        " Open addressing: a row a slot, its key, the key's home",
        " slot and how many probes past it the key stands (+2: the",
        " third slot of its sequence). The last search's probes are",
        " marked by number: [key] compared and passed, (deleted)",
        " passed without a test, {key} found (never moved: moving",
        " it would break the sequences of keys stored after it),",
        " +key stored where it went: the first tombstone the search",
        " passed, else the empty slot that ended it. A deleted key",
        " leaves a tombstone, reused by the next key stored there.",
        " A sequence that meets no free slot in m probes is full:",
        " nothing is stored, even when other slots are free.",
        "",
        " Slots: '#' all hold keys, '+' some, 'x' tombstones only,",
        " '.' all empty; runs of '#' are the clusters. The hit and",
        " miss means are beside the model's: linear probing's for",
        " linear, uniform probing's for double (and, as an",
        " approximation, for quadratic). A miss is measured from",
        " every home slot once.",
        "",
    };
}

std::vector<std::string> slot_heap_legend() {
    return {
        " says: = a cell holding the table and its slot array;",
        " # all key copies; + more than half of them and free",
        " holes; : less than half; . all free.",
    };
}

// Explains what a delete does to the heap and to the slots: in both cases the key's copy is freed
// at once, and only the fate of its slot differs.
std::vector<std::string> slot_delete_lines(const Session_model& model) {
    if (deletes_by_shifting(model)) {
        return {
            " A delete frees the key's copy at once, and the keys",
            " after it that may live in its slot move back: no",
            " tombstone is left; first fit then reuses the lowest",
            " free block that is large enough.",
        };
    }
    return {
        " A delete frees the key's copy at once and leaves a",
        " tombstone in its slot; first fit then reuses the lowest",
        " free block that is large enough, so holes show where",
        " keys were deleted.",
    };
}

}  // namespace

// The entries are matched to Screen_kind's members by position, so their order must follow its
// declaration. The lambda gives the rows a slot takes, 1 whatever the slot or width, and must
// agree with what slot_lines returns or scrolling would drift from the rows drawn. The functions
// above are local to this file and are reached from elsewhere through this object.
const Screen_kind slot_screen{
    slot_lines,
    [](const Session_model&, std::uint16_t, int, bool) -> std::uint32_t { return 1; },
    open_figures_line,
    open_strip_line,
    probes_page,
    "probes",
    "the slot count, the scheme and ",
    {"               next queued one, or show the last probes",
     "  Up/Down      scroll the slots a row; PgUp/PgDn a screen",
     "  F3           the last search's probes, a line each, with",
     "  Ctrl-S       save the history, the slots and the scheme", slot_paragraphs, slot_heap_legend,
     slot_delete_lines},
};
