// The chains on screen: each bucket's chain over as many rows as its keys need, its number on
// the first, and scrolling through those rows, so that one long chain can be read whole.
//
// A position is a bucket and a row of its chain; moving it lays out only the chains it passes,
// so a table of 30,607 buckets costs no more to scroll than one of ten.
#include <algorithm>
#include <cstdio>

#include "replies/outcome_words.h"
#include "view/open_screen.h"
#include "view/screen.h"

namespace {

struct Token {
    std::string text;
    Style style;
};

// A key as a chain row shows it: escaped, and its first characters only when it is long.
std::string short_key(const std::string& key, bool utf8) {
    const std::string shown = shown_text(key, utf8);
    return fitted_text(shown, longest_key_shown, utf8);
}

// What the last search did to its chain, said after the chain's last key.
std::string outcome_note(const Step& step, bool utf8) {
    using namespace outcome_words;
    const std::uint32_t all = static_cast<std::uint32_t>(step.search.tests);
    const std::string tests = "<- " + plural(all, "test", "tests") + ": ";
    switch (step.search.access.outcome) {
        case Access::found:
            return tests +
                   std::string(step.search.access.place() == 1
                                   ? found_at_head
                                   : std::string(found) + ", " + std::string(moved_to_head));
        case Access::kept:
            return tests + std::string(found);
        case Access::added:
            return tests + std::string(added);
        case Access::deleted:
            return "<- " + std::to_string(all) + " tests (" +
                   std::to_string(step.search.access.tests) + " to find, 1 to delete): deleted " +
                   short_key(step.command.substr(1), utf8);
        case Access::absent:
            return tests + std::string(nothing_to_delete);
        case Access::no_room:
            return tests + std::string(did_not_fit);
        case Access::full:
            return tests + std::string(table_is_full);
    }
    return tests;
}

}  // namespace

int chain_rows(int height) { return std::max(1, height - 14 + parts_dropped(height)); }

int parts_dropped(int height) { return (height < 18 ? 1 : 0) + (height < 17 ? 1 : 0); }

std::vector<Screen_line> chain_lines(const Session_model& model, std::uint16_t bucket, int width,
                                     bool utf8) {
    if (model.scheme != Scheme::chain) return slot_lines(model, bucket, width, utf8);
    const int digits = static_cast<int>(std::to_string(model.buckets - 1).size());
    const Step& last = model.last;
    const bool searched = model.shown > 0 && !last.listing && last.search.access.bucket == bucket;

    std::vector<Token> tokens;
    std::uint32_t place = 0;
    for (const std::string& key : chain_keys(model.table, bucket)) {
        ++place;
        std::string text = short_key(key, utf8);
        Style style = Style::plain;
        switch (searched ? chain_mark(last.search, place, key) : Mark::none) {
            case Mark::found:
                text = "{" + text + "}";
                style = Style::found;
                break;
            case Mark::added:
                text = "+" + text;
                style = Style::added;
                break;
            case Mark::compared:
                text = "[" + text + "]";
                style = Style::compared;
                break;
            case Mark::deleted:
            case Mark::none:
                break;
        }
        tokens.push_back({text, style});
    }
    if (searched) {
        const bool gone = last.search.access.outcome == Access::no_room ||
                          last.search.access.outcome == Access::deleted;
        tokens.push_back({" " + outcome_note(last, utf8), gone ? Style::gone : Style::searched});
    }

    char number[16];
    std::snprintf(number, sizeof number, " %*u |", digits, static_cast<unsigned>(bucket));
    const std::string continued = std::string(static_cast<std::size_t>(digits) + 1, ' ') + " |";
    std::vector<Screen_line> lines(1);
    lines[0].text = number;
    if (searched) lines[0].spans.push_back({1, digits, Style::searched});
    for (const Token& token : tokens) {
        Screen_line* line = &lines.back();
        std::string text = token.text;
        if (line->text.size() != continued.size() &&
            static_cast<int>(text_columns(line->text) + 1 + text_columns(text)) > width) {
            lines.push_back({continued, {}});
            line = &lines.back();
            // The note's own blank is not needed at the start of a row.
            if (text.front() == ' ') text.erase(0, 1);
        }
        line->text += ' ';
        // A note too long for any row is cut; a key never is, being shortened already.
        text = fitted_text(text,
                           static_cast<std::size_t>(
                               std::max(1, width - static_cast<int>(text_columns(line->text)))),
                           utf8);
        if (token.style != Style::plain) {
            line->spans.push_back({static_cast<int>(text_columns(line->text)),
                                   static_cast<int>(text_columns(text)), token.style});
        }
        line->text += text;
    }
    return lines;
}

namespace {

std::uint32_t rows_of(const Session_model& model, std::uint32_t bucket, int width, bool utf8) {
    return static_cast<std::uint32_t>(
        chain_lines(model, static_cast<std::uint16_t>(bucket), width, utf8).size());
}

// The position `rows` rows after (or before) bucket `bucket`'s row `part`, stopping at the first
// row and at the last.
void move_position(const Session_model& model, std::uint32_t& bucket, std::uint32_t& part,
                   long rows, int width, bool utf8) {
    for (; rows > 0; --rows) {
        if (part + 1 < rows_of(model, bucket, width, utf8)) {
            ++part;
        } else if (bucket + 1 < model.buckets) {
            ++bucket;
            part = 0;
        } else {
            return;
        }
    }
    for (; rows < 0; ++rows) {
        if (part > 0) {
            --part;
        } else if (bucket > 0) {
            --bucket;
            part = rows_of(model, bucket, width, utf8) - 1;
        } else {
            return;
        }
    }
}

// The furthest the chains scroll: the last row at the bottom of the screen.
void last_top(const Session_model& model, int width, int height, bool utf8, std::uint32_t& bucket,
              std::uint32_t& part) {
    bucket = model.buckets - 1u;
    part = rows_of(model, bucket, width, utf8) - 1;
    move_position(model, bucket, part, -(chain_rows(height) - 1), width, utf8);
}

bool before(std::uint32_t bucket_a, std::uint32_t part_a, std::uint32_t bucket_b,
            std::uint32_t part_b) {
    return bucket_a != bucket_b ? bucket_a < bucket_b : part_a < part_b;
}

}  // namespace

void scroll_chains(View_state& state, const Session_model& model, int rows, int width, int height) {
    move_position(model, state.first_row, state.first_part, rows, width, state.utf8);
    std::uint32_t bucket;
    std::uint32_t part;
    last_top(model, width, height, state.utf8, bucket, part);
    if (before(bucket, part, state.first_row, state.first_part)) {
        state.first_row = bucket;
        state.first_part = part;
    }
}

void bring_into_view(View_state& state, const Session_model& model, std::uint16_t bucket, int width,
                     int height) {
    // On screen when its first row is among the rows shown.
    std::uint32_t at = state.first_row;
    std::uint32_t part = state.first_part;
    if (state.first_row >= model.buckets) at = part = 0;
    for (int row = 0; row < chain_rows(height); ++row) {
        if (at == bucket && part == 0) return;
        const std::uint32_t was = at;
        const std::uint32_t was_part = part;
        move_position(model, at, part, 1, width, state.utf8);
        if (at == was && part == was_part) break;
    }
    // Otherwise its first row goes a third of the way down, as far as the ends allow.
    state.first_row = bucket;
    state.first_part = 0;
    move_position(model, state.first_row, state.first_part, -(chain_rows(height) / 3), width,
                  state.utf8);
    scroll_chains(state, model, 0, width, height);
}
