// The screen's layout, from the top:
//
//   title: the table's size, keys, load, hash, and which step of the history is shown
//   the chains, each over as many rows as it needs, the last search marked on them
//   the reply and the explanation of the last command, and a notice (quiz, save, next queued)
//   the figures beside what uniform hashing gives; the chain lengths of every bucket in a strip
//   the data space's heap as a bar in address order, and its legend
//   the input line and the keys in use
//
// Where a line has too little room, its fields are dropped whole, the least needed first, and a
// text that must be cut ends with an ellipsis: nothing is cut silently in the middle. What the
// input line asks, the footer and the rows between the title and the input line are the shown
// screen's own (view/view_screen.h); a page, such as the help, is rows scrolled a row or a page
// at a time.
#include "view/screen.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "console/number_text.h"
#include "replies/growth_words.h"
#include "replies/outcome_words.h"
#include "replies/scheme_words.h"
#include "replies/search_words.h"
#include "table/figures.h"
#include "table/heap.h"
#include "view/screen_kind.h"

namespace {

// "4 buckets" or "1 slot".
std::string rows_word(const Session_model& model, std::uint32_t count) {
    return plural(count, model.words->row.data(), model.words->rows.data());
}

// The title's parts, on its left and right: the table (its size, kind and rules), its keys, load
// and hash; which step of the history is shown, and what is queued.
struct Title_parts {
    std::string buckets, keys, load, hash;
    std::string step, live, queued;
};

Title_parts title_parts(const Session_model& model) {
    Title_parts parts;
    parts.step = (model.growth_step ? "growth before step " + std::to_string(model.shown + 1)
                                    : "step " + std::to_string(model.shown)) +
                 " of " + std::to_string(model.history.size());
    // At a growth, the step before its add: live or back alike, said by neither.
    parts.live = model.growth_step                     ? ""
                 : model.shown == model.history.size() ? " (live)"
                                                       : " (back)";
    parts.queued =
        model.queued.empty() ? "" : ", " + std::to_string(model.queued.size()) + " queued";
    // The scheme stays as long as the size does: the rows mean something else under each.
    const std::string_view scheme = model.kind->short_name;
    parts.buckets = "  " + rows_word(model, model.buckets) +
                    (scheme.empty() ? "" : ", " + std::string(scheme)) +
                    rules_title(model.scheme, model.rules);
    parts.keys = "  " + plural(model.keys, "key", "keys");
    parts.load = "  load " + load_text(static_cast<double>(model.keys) / model.buckets);
    parts.hash = "  " + std::string(hash_title(model.hash));
    return parts;
}

// Fields are dropped in this order as room runs short: the hash, the load, "(live)", the keys,
// what is queued; the table's size and kind go last, since an exercise's task is read against
// them. What is dropped, F1's page shows whole.
Screen_line title_line(const Session_model& model, int width) {
    const Title_parts p = title_parts(model);
    // Each choice as the parts of its left and right; only the one chosen is made.
    struct Choice {
        Text_parts left, right;
    };
    const Choice choices[] = {
        {{p.buckets, p.keys, p.load, p.hash}, {p.step, p.live, p.queued}},
        {{p.buckets, p.keys, p.load}, {p.step, p.live, p.queued}},
        {{p.buckets, p.keys}, {p.step, p.live, p.queued}},
        {{p.buckets, p.keys}, {p.step, p.queued}},
        {{p.buckets}, {p.step, p.queued}},
        {{p.buckets}, {p.step}},
        {{}, {p.step, p.queued}},
    };
    constexpr int name_width = 11;  // " hashchain "
    const Choice* chosen = &choices[std::size(choices) - 1];
    for (const Choice& choice : choices) {
        if (name_width + static_cast<int>(parts_size(choice.left) + parts_size(choice.right)) + 3 <=
            width) {
            chosen = &choice;
            break;
        }
    }
    const std::string left = joined(chosen->left);
    const std::string right = joined(chosen->right);
    Line_builder b{{}, width};
    b.add(" hashchain ", Style::title);
    b.add(left);
    const int gap = b.room() - static_cast<int>(right.size()) - 1;
    if (gap > 0) b.add(std::string(static_cast<std::size_t>(gap), ' '));
    b.add(right);
    return b.line;
}

std::vector<Screen_line> heap_lines(const Session_model& model, int width) {
    const Heap_totals heap = heap_totals(model.heap);
    Line_builder bar{{}, width};
    bar.add(" heap |");
    const std::string figures =
        "| " + std::to_string(heap.free) + " of " + std::to_string(heap_bytes) + " B free";
    const int cells = std::max(1, bar.room() - static_cast<int>(figures.size()));
    const std::string cells_text = heap_bar(model, cells);
    for (std::size_t i = 0; i < cells_text.size();) {
        std::size_t j = i;
        while (j < cells_text.size() && cells_text[j] == cells_text[i]) ++j;
        bar.add(cells_text.substr(i, j - i), cells_text[i] == '='   ? Style::heap_table
                                             : cells_text[i] == '.' ? Style::heap_free
                                                                    : Style::heap_used);
        i = j;
    }
    bar.add(figures);
    const std::uint32_t per_cell =
        (heap_bytes + static_cast<std::uint32_t>(cells) - 1) / static_cast<std::uint32_t>(cells);
    const std::string table = "      = table " + std::to_string(heap.table) + " B";
    const std::string used = "   # keys " + std::to_string(heap.used) + " B";
    const std::string largest = "   largest free " + std::to_string(model.heap.largest_free) + " B";
    const std::string cell = "   a cell " + std::to_string(per_cell) + " B";
    const std::string mixed = "   +: part used";
    const std::string legend =
        first_fitting({table + used + mixed + largest + cell, table + used + largest + cell,
                       table + used + cell, table + used},
                      width);
    return {bar.line, whole(legend, width)};
}

}  // namespace

int page_rows(int height) { return std::max(1, height - 3); }

std::string growth_said(const Step& step) {
    return growth_said(step.growth, step.growth_explanation);
}

std::vector<Screen_line> page_lines(const Session_model& model, const View_state& state,
                                    int width) {
    return state.screen->page ? state.screen->page(model, state, width)
                              : std::vector<Screen_line>{};
}

void add_wrapped(std::vector<Screen_line>& lines, const std::string& shown, int width,
                 Style style) {
    for (const std::string& row :
         wrapped(shown, static_cast<std::size_t>(std::max(10, width - 2)))) {
        lines.push_back(whole(" " + row, width, style));
    }
    lines.push_back({});
}

std::string title_whole(const Session_model& model) {
    const Title_parts p = title_parts(model);
    return p.buckets.substr(2) + p.keys + p.load + p.hash + "  " + p.step + p.live + p.queued;
}

std::string steps_text(std::size_t from, std::size_t to) {
    return from == to ? "step " + std::to_string(from)
                      : "steps " + std::to_string(from) + "-" + std::to_string(to);
}

namespace {

// The prompt as the input line shows it, cut when a long key would leave no room to type.
std::string shown_prompt(const View_state& state, int width) {
    const std::size_t typed = text_columns(shown_text(state.input, state.utf8));
    const std::size_t half = static_cast<std::size_t>(width) / 2 + 10;
    const std::size_t room = typed + half < static_cast<std::size_t>(width)
                                 ? static_cast<std::size_t>(width) - 1 - typed
                                 : half;
    return fitted_text(state.screen->prompt(state), room, state.utf8);
}

}  // namespace

int cursor_column(const View_state& state, int width, int height) {
    if (width < smallest_width || height < smallest_height || state.screen->page) return -1;
    const std::size_t column =
        text_columns(shown_prompt(state, width)) +
        text_columns(shown_text(state.input.substr(0, state.cursor), state.utf8));
    return static_cast<int>(std::min(column, static_cast<std::size_t>(width - 1)));
}

std::string heap_bar(const Session_model& model, int cells) {
    const std::size_t slices = model.heap.free.size();
    std::string bar;
    std::vector<std::uint32_t> used_in(static_cast<std::size_t>(cells));
    for (std::size_t cell = 0; cell < static_cast<std::size_t>(cells); ++cell) {
        // The slices whose start falls in this cell; at least one.
        const std::size_t first = cell * slices / static_cast<std::size_t>(cells);
        const std::size_t last =
            std::max(first + 1, (cell + 1) * slices / static_cast<std::size_t>(cells));
        std::uint32_t tabled = 0;
        std::uint32_t used = 0;
        std::uint32_t free = 0;
        for (std::size_t i = first; i < last && i < slices; ++i) {
            tabled += model.heap.table[i];
            used += model.heap.used[i];
            free += model.heap.free[i];
        }
        used_in[cell] = used;
        const std::uint32_t all = tabled + used + free;
        if (tabled > 0) {
            bar += '=';  // however small, the table shows
        } else if (free == 0) {
            bar += '#';
        } else if (used == 0) {
            bar += '.';
        } else {
            bar += used * 2 > all ? '+' : ':';
        }
    }
    // Keys that share the table's only cells still get one of their own, the next free one up,
    // so that no kind of block is missing from the bar.
    const bool keys_shown = bar.find_first_of("#+:") != std::string::npos;
    if (!keys_shown) {
        for (std::size_t cell = 0; cell + 1 < bar.size(); ++cell) {
            if (used_in[cell] > 0 && bar[cell + 1] == '.') {
                bar[cell + 1] = ':';
                break;
            }
        }
    }
    return bar;
}

namespace {

using Screen = std::vector<Screen_line>;

// The help or the opened chain, a page of rows scrolled from page_top.
Screen page_screen(const Session_model& model, const View_state& state, int width, int height) {
    Screen screen;
    const Screen lines = page_lines(model, state, width);
    const auto rows = static_cast<std::size_t>(page_rows(height));
    const std::size_t top =
        std::min<std::size_t>(state.page_top, lines.size() > rows ? lines.size() - rows : 0);
    screen.push_back(title_line(model, width));
    for (std::size_t i = top; i < top + rows; ++i) {
        screen.push_back(i < lines.size() ? lines[i] : Screen_line{});
    }
    const bool more = top + rows < lines.size();
    screen.push_back(whole(more ? " (more below: Down, PgDn)" : "", width));
    screen.push_back(whole(state.screen->footer(model, state, width, false), width, Style::footer));
    return screen;
}

// The rows of chains from the scrolling position, as many as the screen has, between rules that
// say how many buckets are wholly or partly out of sight above and below, and by which keys.
void add_chains(Screen& screen, const Session_model& model, const View_state& state, int width,
                int height) {
    const std::uint32_t rows = row_count(model);
    const std::uint32_t first = std::min<std::uint32_t>(state.first_row, rows);
    const std::uint32_t above = first + (state.first_part > 0 && first < rows ? 1 : 0);
    screen.push_back(
        rule_saying(above == 0 ? "" : " " + rows_word(model, above) + " above: Up, PgUp ", width));
    const auto end =
        screen.size() + static_cast<std::size_t>(chains_shown(model, width, height, state.utf8));
    std::uint32_t bucket = state.first_row;
    std::uint32_t part = state.first_part;
    std::uint32_t whole_to = bucket;  // the buckets before this one are shown to their end
    while (screen.size() < end) {
        if (bucket >= rows) {
            screen.push_back({});
            continue;
        }
        const Screen lines =
            screen_kind(model).lines(model, static_cast<std::uint16_t>(bucket), width, state.utf8);
        std::size_t i = part;
        for (; i < lines.size() && screen.size() < end; ++i) screen.push_back(lines[i]);
        if (i == lines.size()) whole_to = bucket + 1;
        ++bucket;
        part = 0;
    }
    const std::uint32_t below = rows - std::min<std::uint32_t>(whole_to, rows);
    screen.push_back(rule_saying(
        below == 0 ? "" : " " + rows_word(model, below) + " below: Down, PgDn ", width));
}

// The notice: one line about the last thing done, or else a key that did not fit, or the next
// queued command; empty when there is none.
std::string notice_of(const Session_model& model, const View_state& state, bool& good) {
    std::string notice = state.notice;
    good = state.notice_good;
    const Step& last = model.last;
    // The growth a command made before its add, shown as a step of its own.
    if (notice.empty() && last.growth_only) {
        notice = growth_said(last);
        good = true;
    }
    if (notice.empty() && model.shown > 0 && !last.listing) {
        notice = outcome_notice(last.search, shown_text(last.command, state.utf8));
        if (!notice.empty()) good = false;
    }
    if (notice.empty() && model.shown == model.history.size() && !model.queued.empty()) {
        notice = "Next queued: " + shown_text(model.queued.front(), state.utf8) +
                 "   (Enter on an empty line runs it)";
    }
    return notice;
}

// Shown text in at most `most` rows of `room` columns, the last ending in `where` (and an
// ellipsis) when the text needs more.
std::vector<std::string> rows_of(const std::string& shown, std::size_t room, std::size_t most,
                                 bool utf8, const std::string& where = "") {
    std::vector<std::string> rows = wrapped(shown, room);
    if (rows.size() <= most) return rows;
    rows.resize(most);
    if (most == 0) return rows;
    // The last row holds the rest of the text, cut, then says where it is whole. A row starts
    // where the one before it ended, past the blanks of its break.
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < most; ++i) {
        start = shown.find_first_not_of(' ', start + rows[i].size());
    }
    const std::size_t space = room > where.size() ? room - where.size() : 1;
    rows.back() = fitted_text(shown.substr(start), space, utf8) + where;
    return rows;
}

// The last command's reply, its explanation and the notice, in the four rows under the chains:
// the reply whole over two rows at most, then the notice whole where it fits; the explanation
// in the rows left, broken at blanks, its last row saying where it is whole when it needs more.
// Rows left over stay blank, so that the figures below keep their place.
void add_last_command(Screen& screen, const Session_model& model, const View_state& state,
                      int width) {
    constexpr auto rows = static_cast<std::size_t>(last_command_rows);
    const bool utf8 = state.utf8;
    const Step& last = model.last;
    const auto room = static_cast<std::size_t>(std::max(10, width - 3));
    bool good = true;
    const std::string notice = notice_of(model, state, good);
    // A growth's moves cut short are whole on F3's page.
    const std::string growth_where =
        !last.growth.empty() && notice.rfind(last.growth, 0) == 0 ? " (F3: whole)" : "";
    // The notice's rows: three at most under a line of its own, else those the reply leaves.
    std::vector<std::string> notice_rows;
    std::vector<Screen_line> block;
    if (last.growth_only || model.shown == 0 || last.listing) {
        notice_rows = rows_of(notice, room, 3, utf8, growth_where);
    }
    if (last.growth_only) {
        block.push_back(fitted_line(" " + shown_text(last.command, utf8) +
                                        ": the table grows first; its add is the next step.",
                                    width, utf8));
    } else if (model.shown == 0 || last.listing) {
        block.push_back(fitted_line(
            model.shown == 0
                ? " Type an item to find or add it, *item to delete it."
                : " " + shown_text(last.command, utf8) + ": the table is always on screen.",
            width, utf8));
    } else {
        const std::string number = std::to_string(model.shown);
        const std::string indent(number.size() + 2, ' ');
        const auto reply_room =
            static_cast<std::size_t>(std::max(10, width - static_cast<int>(indent.size())));
        const std::vector<std::string> reply =
            rows_of(shown_text(last.reply, utf8), reply_room, 2, utf8);
        for (std::size_t i = 0; i < reply.size(); ++i) {
            block.push_back(
                whole((i == 0 ? " " + number + " " : indent) + reply[i], width, Style::reply));
        }
        // The notice, the newest news, has the rows it needs after the reply's; the explanation
        // the rows left, if any (F3 has both whole: a growth's moves, the search's words).
        notice_rows = rows_of(notice, room, rows - block.size(), utf8, growth_where);
        const std::size_t left = rows - block.size() - notice_rows.size();
        for (const std::string& row :
             rows_of(shown_text(last.explanation, utf8), room, left, utf8, " (F3: whole)")) {
            block.push_back(whole("   " + row, width));
        }
    }
    for (std::size_t i = 0; i < notice_rows.size() && block.size() < rows; ++i) {
        block.push_back(whole(" " + notice_rows[i], width, good ? Style::good : Style::bad));
    }
    while (block.size() < rows) block.push_back({});
    for (Screen_line& line : block) screen.push_back(std::move(line));
}

}  // namespace

bool table_lines(std::vector<Screen_line>& screen, const Session_model& model,
                 const View_state& state, int width, int height) {
    screen.push_back(title_line(model, width));
    const std::vector<std::string> caption = caption_lines(model, width, height, state.utf8);
    for (const std::string& row : caption) {
        screen.push_back(whole(" " + row, width, Style::good));
    }
    add_chains(screen, model, state, width, height);
    add_last_command(screen, model, state, width);
    screen.push_back(screen_kind(model).figures_line(model, width));
    const int dropped = parts_dropped(height);
    if (dropped < 2) screen.push_back(screen_kind(model).strip_line(model, width));
    std::vector<Screen_line> heap = heap_lines(model, width);
    if (dropped > 0) heap.pop_back();
    for (Screen_line& line : heap) screen.push_back(std::move(line));
    return !caption.empty() && caption.back().ends_with(caption_cut);
}

std::vector<Screen_line> layout_screen(const Session_model& model, const View_state& state,
                                       int width, int height) {
    Screen screen;
    if (width < smallest_width || height < smallest_height) {
        screen.push_back(whole("hashchain view needs at least " + std::to_string(smallest_width) +
                                   " x " + std::to_string(smallest_height) + ";",
                               width));
        screen.push_back(whole(
            "this terminal is " + std::to_string(width) + " x " + std::to_string(height) + ".",
            width));
        screen.push_back(whole("Make it larger, or Esc to quit.", width));
        return screen;
    }
    if (state.screen->page) return page_screen(model, state, width, height);
    const bool caption_cut_now = state.screen->body(screen, model, state, width, height);
    screen.push_back(rule(width));
    Line_builder input{{}, width};
    input.add(shown_prompt(state, width), Style::input);
    input.add(shown_text(state.input, state.utf8));
    screen.push_back(input.line);
    screen.push_back(
        whole(state.screen->footer(model, state, width, caption_cut_now), width, Style::footer));
    return screen;
}

std::vector<Screen_line> chain_lines(const Session_model& model, std::uint16_t bucket, int width,
                                     bool utf8) {
    return screen_kind(model).lines(model, bucket, width, utf8);
}

const Screen_kind& screen_kind(const Session_model& model) {
    // In the order of Layout's values.
    static constexpr const Screen_kind* screens[] = {&chain_screen, &slot_screen};
    return *screens[static_cast<std::size_t>(model.kind->layout)];
}

std::vector<std::string> caption_lines(const Session_model& model, int width, int height,
                                       bool utf8) {
    const std::string& caption = caption_shown(model);
    if (caption.empty()) return {};
    // Three rows, leaving two of chains at least; on a taller screen up to five, leaving six.
    const int rows = chain_rows(height);
    const auto most =
        static_cast<std::size_t>(std::max(std::clamp(rows - 2, 0, 3), std::clamp(rows - 6, 0, 5)));
    const auto room = static_cast<std::size_t>(std::max(10, width - 2));
    return rows_of(shown_text(caption, utf8), room, most, utf8, std::string(caption_cut));
}

int chains_shown(const Session_model& model, int width, int height, bool utf8) {
    return chain_rows(height) - static_cast<int>(caption_lines(model, width, height, utf8).size());
}
