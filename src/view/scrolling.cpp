// Scrolling the rows: each row of the table over as many screen rows as it needs, its number on
// the first, and scrolling through those screen rows, so that one long chain can be read whole.
//
// A position is a row of the table and a screen row of it; moving it lays out only the rows it
// passes, so a table of 30,607 buckets costs no more to scroll than one of ten.
#include <algorithm>

#include "view/screen_kind.h"

int chain_rows(int height) {
    return std::max(1, height - rows_around_chains + parts_dropped(height));
}

int parts_dropped(int height) { return (height < 18 ? 1 : 0) + (height < 17 ? 1 : 0); }

namespace {

std::uint32_t rows_of(const Session_model& model, std::uint32_t bucket, int width, bool utf8) {
    return screen_kind(model).row_count(model, static_cast<std::uint16_t>(bucket), width, utf8);
}

// The position `rows` rows after (or before) bucket `bucket`'s row `part`, stopping at the first
// row and at the last.
void move_position(const Session_model& model, std::uint32_t& bucket, std::uint32_t& part,
                   long rows, int width, bool utf8) {
    for (; rows > 0; --rows) {
        if (part + 1 < rows_of(model, bucket, width, utf8)) {
            ++part;
        } else if (bucket + 1 < row_count(model)) {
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

// The furthest the chains scroll, `shown` rows on screen: the last row at the bottom.
void last_top(const Session_model& model, int width, std::uint32_t shown, bool utf8,
              std::uint32_t& bucket, std::uint32_t& part) {
    bucket = row_count(model) - 1u;
    part = rows_of(model, bucket, width, utf8) - 1;
    move_position(model, bucket, part, -(static_cast<long>(shown) - 1), width, utf8);
}

bool before(std::uint32_t bucket_a, std::uint32_t part_a, std::uint32_t bucket_b,
            std::uint32_t part_b) {
    return bucket_a != bucket_b ? bucket_a < bucket_b : part_a < part_b;
}

}  // namespace

void scroll_chains(View_state& state, const Session_model& model, int rows, int width, int height) {
    move_position(model, state.first_row, state.first_part, rows, width, state.utf8);
    // A row takes one screen row at least, so the furthest top is no further up than a screen
    // of rows above the last: a top above that needs no looking at.
    const auto shown = static_cast<std::uint32_t>(chains_shown(model, width, height, state.utf8));
    if (state.first_row + shown < row_count(model)) return;
    std::uint32_t bucket;
    std::uint32_t part;
    last_top(model, width, shown, state.utf8, bucket, part);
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
    if (state.first_row >= row_count(model)) at = part = 0;
    const int shown = chains_shown(model, width, height, state.utf8);
    // Each row takes a screen row at least: one above the top, or a screen or more below it, is
    // out of sight without looking.
    const bool may_be_shown = bucket >= at && bucket - at < static_cast<std::uint32_t>(shown);
    for (int row = 0; may_be_shown && row < shown; ++row) {
        if (at == bucket && part == 0) return;
        const std::uint32_t was = at;
        const std::uint32_t was_part = part;
        move_position(model, at, part, 1, width, state.utf8);
        if (at == was && part == was_part) break;
    }
    // Otherwise its first row goes a third of the way down, as far as the ends allow.
    state.first_row = bucket;
    state.first_part = 0;
    move_position(model, state.first_row, state.first_part, -(shown / 3), width, state.utf8);
    scroll_chains(state, model, 0, width, height);
}
