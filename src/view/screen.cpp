// The screen's layout, from the top:
//
//   title: the table's size, keys, load, hash, and which step of the history is shown
//   the chains, one bucket to a row, the last search marked on them
//   the reply and the explanation of the last command, and a notice (quiz, save)
//   the figures beside what uniform hashing gives; the chain lengths of every bucket in a strip
//   the data space's heap as a bar in address order
//   the input line and the keys in use
//
// Reading the table costs the chains on screen and one walk of the heap's blocks; the figures
// come from the session's running counts.
#include "view/screen.h"

#include <algorithm>
#include <cstdio>

#include "console/number_text.h"
#include "table/figures.h"
#include "table/heap.h"

namespace {

constexpr int fixed_rows = 14;  // every row but the chains

struct Line_builder {
    Screen_line line;
    int width;

    int room() const { return width - static_cast<int>(line.text.size()); }
    void add(const std::string& text, Style style = Style::plain) {
        const std::string cut = text.substr(0, static_cast<std::size_t>(std::max(room(), 0)));
        if (cut.empty()) return;
        if (style != Style::plain) {
            line.spans.push_back(
                {static_cast<int>(line.text.size()), static_cast<int>(cut.size()), style});
        }
        line.text += cut;
    }
};

Screen_line whole(const std::string& text, int width, Style style = Style::plain) {
    Line_builder b{{}, width};
    b.add(text, style);
    return b.line;
}

Screen_line rule(int width) {
    return {std::string(static_cast<std::size_t>(width), '-'), {{0, width, Style::rule}}};
}

std::string plural(std::uint32_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

Screen_line title_line(const Session_model& model, int width) {
    Line_builder b{{}, width};
    b.add(" hashchain ", Style::title);
    std::string where = "step " + std::to_string(model.shown) + " of " +
                        std::to_string(model.history.size()) +
                        (model.shown == model.history.size() ? " (live)" : " (back)");
    if (!model.queued.empty()) where += ", " + std::to_string(model.queued.size()) + " queued";
    std::string figures = "  " + plural(model.buckets, "bucket", "buckets") + "  " +
                          plural(model.keys, "key", "keys") + "  load " +
                          with_decimals(static_cast<double>(model.keys) / model.buckets, 2);
    const std::string hash = model.hash == Hash::sum ? "  byte sum" : "  FNV-1a";
    if (static_cast<int>(figures.size() + hash.size() + where.size()) + 2 < b.room())
        figures += hash;
    b.add(figures);
    const int gap = b.room() - static_cast<int>(where.size()) - 1;
    if (gap > 0) b.add(std::string(static_cast<std::size_t>(gap), ' '));
    b.add(where);
    return b.line;
}

// What the last search did to its chain, said at the end of its row.
std::string outcome_note(const Step& step) {
    const std::string tests =
        " <- " + plural(static_cast<std::uint32_t>(step.access.tests), "test", "tests");
    switch (step.access.outcome) {
        case Access::found:
            return tests + (step.access.place() == 1 ? ": found at the head"
                                                     : ": found, moved to the head");
        case Access::kept:
            return tests + ": found";
        case Access::added:
            return tests + ": absent, added at the head";
        case Access::deleted:
            return tests + ": deleted " + shown_text(step.command.substr(1));
        case Access::absent:
            return tests + ": absent, nothing deleted";
        case Access::no_room:
            return tests + ": absent, did not fit";
    }
    return tests;
}

Screen_line chain_line(const Session_model& model, std::uint16_t bucket, int width) {
    Line_builder b{{}, width};
    const int digits = static_cast<int>(std::to_string(model.buckets - 1).size());
    char number[16];
    std::snprintf(number, sizeof number, "%*u", digits, static_cast<unsigned>(bucket));
    const Step& last = model.last;
    const bool searched = model.shown > 0 && !last.listing && last.access.bucket == bucket;
    b.add(" ");
    b.add(number, searched ? Style::searched : Style::plain);
    b.add(" |");
    const std::string note = searched ? outcome_note(last) : "";
    const int keys_room = width - static_cast<int>(note.size()) - 1;

    const Table t = load_table(model.table);
    std::uint32_t place = 0;
    const std::uint32_t length = model.chain_length[bucket];
    for (near_ptr<Node> node = load_head(chain_head_at(t, bucket)); node; node = next_of(node)) {
        ++place;
        const std::string key = key_of(node);
        std::string text = shown_text(key);
        Style style = Style::plain;
        if (searched && place == 1 && last.access.outcome == Access::found) {
            text = "{" + text + "}";
            style = Style::found;
        } else if (searched && place == 1 && last.access.outcome == Access::added) {
            text = "+" + text;
            style = Style::added;
        } else if (searched && std::find(last.compared.begin(), last.compared.end(), key) !=
                                   last.compared.end()) {
            text = "[" + text + "]";
            style = Style::compared;
        }
        const std::string more = " +" + std::to_string(length - place + 1) + " more";
        const int after = place < length ? static_cast<int>(more.size()) : 0;
        if (static_cast<int>(b.line.text.size() + 1 + text.size()) + after > keys_room) {
            b.add(more);
            break;
        }
        b.add(" ");
        b.add(text, style);
    }
    if (searched) {
        b.add(" ");
        b.add(note, last.access.outcome == Access::no_room || last.access.outcome == Access::deleted
                        ? Style::gone
                        : Style::searched);
    }
    return b.line;
}

// One character a bucket, or the longest chain of a few buckets a character: 0 to 9, then '+'.
Screen_line strip_line(const Session_model& model, int width) {
    Line_builder b{{}, width};
    b.add(" chains |");
    const auto per_cell_for = [&](int cells) {
        const auto count = static_cast<std::uint32_t>(std::max(1, cells));
        return (model.buckets + count - 1) / count;
    };
    std::uint32_t per_cell = per_cell_for(b.room() - 1);
    // With several buckets a cell, room is left to say how many.
    if (per_cell > 1) per_cell = per_cell_for(b.room() - 1 - 12);
    std::string strip;
    for (std::uint32_t first = 0; first < model.buckets; first += per_cell) {
        std::uint32_t most = 0;
        for (std::uint32_t b2 = first;
             b2 < std::min<std::uint32_t>(model.buckets, first + per_cell); ++b2) {
            most = std::max(most, model.chain_length[b2]);
        }
        strip += most > 9 ? '+' : static_cast<char>('0' + most);
    }
    b.add(strip, Style::heap_used);
    b.add("|");
    if (per_cell > 1) b.add(" " + std::to_string(per_cell) + " a cell");
    return b.line;
}

// The figures, with the ideal formulas named where the line has room for them.
Screen_line figures_line(const Session_model& model, int width) {
    const double m = model.buckets;
    const double n = model.keys;
    const std::string hit =
        model.keys > 0 ? with_decimals(mean_hit_tests(model.place_sum, model.keys), 3) : "-";
    const std::string hit_best = with_decimals(hit_ideal(m, n), 3);
    const std::string empty = std::to_string(empty_chains(model));
    const std::string empty_best = with_decimals(empty_ideal(m, n), 1);
    const std::string longest = "longest " + std::to_string(longest_chain(model));
    const std::string last =
        model.shown > 0 && !model.last.listing
            ? "   last " +
                  plural(static_cast<std::uint32_t>(model.last.access.tests), "test", "tests")
            : "";
    const std::string named =
        " hit tests " +
        (model.keys > 0 ? "mean " + hit + ", ideal 1+(n-1)/2m " + hit_best : std::string("-")) +
        "   empty " + empty + " (ideal " + empty_best + ")   " + longest;
    const std::string compact = " hits " + hit + " (ideal " + hit_best + ")  empty " + empty +
                                " (ideal " + empty_best + ")  " + longest;
    // The last search's tests are also on its chain's row: they go first when room is short.
    for (const std::string& line : {named + last, named, compact + last}) {
        if (static_cast<int>(line.size()) <= width) return whole(line, width);
    }
    return whole(compact, width);
}

struct Heap_figures {
    std::uint32_t table = 0;
    std::uint32_t used = 0;
    std::uint32_t free = 0;
};

Heap_figures heap_figures(const Session_model& model) {
    Heap_figures figures;
    for (std::size_t i = 0; i < model.heap_free.size(); ++i) {
        figures.table += model.heap_table[i];
        figures.used += model.heap_used[i];
        figures.free += model.heap_free[i];
    }
    return figures;
}

std::string prompt_of(const View_state& state) {
    switch (state.mode) {
        case View_state::predicting:
            return " how many tests will " + shown_text(state.pending) + " take? ";
        case View_state::naming_file:
            return " save the history to: ";
        case View_state::asking_size:
            return " How big do you want the table to be? ";
        default:
            return " item> ";
    }
}

std::string footer_of(const View_state& state) {
    switch (state.mode) {
        case View_state::predicting:
            return " Enter answer   Esc skip the question";
        case View_state::naming_file:
            return " Enter save   Esc cancel";
        case View_state::asking_size:
            return " Enter answer   Esc quit";
        default:
            return " Enter run  Left/Right step  PgUp/Dn scroll  F2 quiz  ^S save  F1 help  Esc "
                   "quit";
    }
}

std::vector<Screen_line> help_screen(int width) {
    const char* lines[] = {
        " hashchain view - keys",
        "",
        "  item         find item, and add it when it is absent",
        "  *item        delete item",
        "  ?            accepted; the table is always on screen",
        "",
        "  Enter        run the typed command; on an empty line, the next queued one",
        "  Left/Right   on an empty line: one step back or forward through the history",
        "  Home/End     on an empty line: the first step, or the latest",
        "  Up/Down      scroll the chains a row; PgUp/PgDn a screen",
        "  F2           quiz: predict the tests of each search before it runs",
        "  Ctrl-S       save the history as a command file",
        "  Backspace, Delete, Left/Right, Home/End, Ctrl-U: edit the typed line",
        "  Esc, Ctrl-D on an empty line, Ctrl-C: quit",
        "",
        " On the searched chain: {key} found and moved to the head, +key added,",
        " [key] compared on the way. Heap bar: = table, # nodes and key copies, . free.",
        "",
        " Any key returns.",
    };
    std::vector<Screen_line> screen;
    for (const char* line : lines) screen.push_back(whole(line, width));
    return screen;
}

}  // namespace

int chain_rows(int height) { return std::max(1, height - fixed_rows); }

void bring_into_view(View_state& state, const Session_model& model, std::uint16_t bucket,
                     int height) {
    const auto rows = static_cast<std::uint32_t>(chain_rows(height));
    if (bucket >= state.first_row && bucket < state.first_row + rows) return;
    const std::uint32_t top = bucket > rows / 2 ? bucket - rows / 2 : 0;
    state.first_row = std::min(top, model.buckets > rows ? model.buckets - rows : 0u);
}

int cursor_column(const View_state& state, int width, int height) {
    if (width < smallest_width || height < smallest_height || state.mode == View_state::help) {
        return -1;
    }
    const std::size_t column =
        prompt_of(state).size() + shown_text(state.input.substr(0, state.cursor)).size();
    return static_cast<int>(std::min(column, static_cast<std::size_t>(width - 1)));
}

std::string heap_bar(const Session_model& model, int cells) {
    const std::size_t slices = model.heap_free.size();
    std::string bar;
    for (std::size_t cell = 0; cell < static_cast<std::size_t>(cells); ++cell) {
        // The slices whose start falls in this cell; at least one.
        const std::size_t first = cell * slices / static_cast<std::size_t>(cells);
        const std::size_t last =
            std::max(first + 1, (cell + 1) * slices / static_cast<std::size_t>(cells));
        std::uint32_t tabled = 0;
        std::uint32_t used = 0;
        std::uint32_t free = 0;
        for (std::size_t i = first; i < last && i < slices; ++i) {
            tabled += model.heap_table[i];
            used += model.heap_used[i];
            free += model.heap_free[i];
        }
        const std::uint32_t all = tabled + used + free;
        if (tabled > 0 && tabled * 2 >= all) {
            bar += '=';
        } else if (free == 0) {
            bar += '#';
        } else if (used + tabled == 0) {
            bar += '.';
        } else {
            bar += (used + tabled) * 2 > all ? '+' : ':';
        }
    }
    return bar;
}

std::vector<Screen_line> layout_screen(const Session_model& model, const View_state& state,
                                       int width, int height) {
    std::vector<Screen_line> screen;
    if (width < smallest_width || height < smallest_height) {
        screen.push_back(whole("hashchain view needs at least 60 x 16;", width));
        screen.push_back(whole(
            "this terminal is " + std::to_string(width) + " x " + std::to_string(height) + ".",
            width));
        screen.push_back(whole("Make it larger, or Esc to quit.", width));
        return screen;
    }
    if (state.mode == View_state::help) return help_screen(width);
    if (state.mode == View_state::asking_size) {
        screen.push_back(whole(" hashchain view", width, Style::title));
        screen.push_back(rule(width));
        screen.push_back(whole(
            " The table's buckets: 1 to 30607 (the 64 KiB data space holds no more).", width));
        screen.push_back(whole(" " + state.notice, width, Style::bad));
        while (static_cast<int>(screen.size()) < height - 3) screen.push_back({});
    } else {
        screen.push_back(title_line(model, width));
        screen.push_back(rule(width));
        const int rows = chain_rows(height);
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t bucket = state.first_row + static_cast<std::uint32_t>(row);
            screen.push_back(bucket < model.buckets
                                 ? chain_line(model, static_cast<std::uint16_t>(bucket), width)
                                 : Screen_line{});
        }
        screen.push_back(rule(width));
        const Step& last = model.last;
        if (model.shown == 0) {
            screen.push_back(whole(" Type an item to find or add it, *item to delete it.", width));
            screen.push_back({});
            screen.push_back({});
        } else if (last.listing) {
            screen.push_back(
                whole(" " + shown_text(last.command) + ": the table is always on screen.", width));
            screen.push_back({});
            screen.push_back({});
        } else {
            screen.push_back(whole(" " + std::to_string(model.shown) + " " + shown_text(last.reply),
                                   width, Style::reply));
            // The explanation over two rows, broken at a blank where it can be.
            const std::string explanation = shown_text(last.explanation);
            const auto room = static_cast<std::size_t>(width - 3);
            std::size_t cut = explanation.size();
            if (cut > room) {
                cut = explanation.rfind(' ', room);
                if (cut == std::string::npos || cut < room / 2) cut = room;
            }
            screen.push_back(whole("   " + explanation.substr(0, cut), width));
            const std::size_t rest = explanation.find_first_not_of(' ', cut);
            screen.push_back(
                whole("   " + (rest == std::string::npos ? "" : explanation.substr(rest)), width));
        }
        Screen_line notice =
            whole(" " + state.notice, width, state.notice_good ? Style::good : Style::bad);
        if (model.shown > 0 && last.access.outcome == Access::no_room && state.notice.empty()) {
            notice = whole(" Out of memory: " + shown_text(last.command) + " was not added.", width,
                           Style::bad);
        }
        screen.push_back(notice);
        screen.push_back(figures_line(model, width));
        screen.push_back(strip_line(model, width));
        const Heap_figures heap = heap_figures(model);
        Line_builder bar{{}, width};
        bar.add(" heap |");
        const std::string figures = "| " + std::to_string(heap.free) + " of 61222 B free";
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
        screen.push_back(bar.line);
        screen.push_back(whole("      = table " + std::to_string(heap.table) +
                                   " B   # nodes and key copies " + std::to_string(heap.used) +
                                   " B   largest free block " + std::to_string(model.largest_free) +
                                   " B",
                               width));
    }
    screen.push_back(rule(width));
    Line_builder input{{}, width};
    input.add(prompt_of(state), Style::input);
    input.add(shown_text(state.input));
    screen.push_back(input.line);
    screen.push_back(whole(footer_of(state), width, Style::footer));
    return screen;
}
