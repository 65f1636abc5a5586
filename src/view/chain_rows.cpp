// Chaining's parts of the screen: a bucket's chain over as many rows as its keys need, the
// figures beside uniform hashing's, the chain lengths' strip, the opened chain, and the help's
// words about them.
#include <algorithm>
#include <cstdio>

#include "replies/outcome_words.h"
#include "table/figures.h"
#include "table/rehash.h"
#include "view/screen_kind.h"

namespace {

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

// What a row of the table is: its bucket, in the old array or not, how it is named, and whether
// the last search met it.
struct Table_row {
    bool old;
    std::uint16_t bucket;
    std::string label;
    int digits;
    bool searched;  // the row of the chain the search ended in
    bool passed;    // an old row the search looked in first, in vain
};

int digits_of(std::uint32_t number) {
    int digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

Table_row table_row(const Session_model& model, std::uint16_t row) {
    // While the table grows step by step, the old array's rows come first, each named so.
    const bool growing = model.old.size != 0;
    const bool old = row < old_rows(model);
    const auto bucket =
        static_cast<std::uint16_t>(old ? model.old_first + row : row - old_rows(model));
    const Search_record& search = model.last.search;
    const bool ran = model.shown > 0 && !model.last.listing;
    return {
        old,
        bucket,
        !growing ? ""
        : old    ? "old "
                 : "new ",
        digits_of(static_cast<std::uint32_t>(std::max<int>(model.buckets, model.old.size) - 1)),
        ran && search.in_old == old && search.access.bucket == bucket &&
            (old ? search.old_size == model.old.size : true),
        ran && old && !search.in_old && search.old_size != 0 && search.old_bucket == bucket,
    };
}

// A key as a chain row shows it, as short_key gives it: the key itself when it is short and
// plain, with no byte to escape, as most keys are; otherwise made in `made`.
std::string_view short_key_of(const char* key, bool utf8, std::string& made) {
    std::size_t length = 0;
    while (key[length] >= 0x20 && key[length] < 0x7F && key[length] != '\\') ++length;
    if (key[length] == '\0' && length <= longest_key_shown) return {key, length};
    made = short_key(key, utf8);
    return made;
}

std::vector<Screen_line> bucket_lines(const Session_model& model, std::uint16_t row, int width,
                                      bool utf8) {
    const Table_row r = table_row(model, row);
    const Step& last = model.last;
    // " label  12 |": the number right-aligned in the row's digits.
    std::vector<Screen_line> lines(1);
    std::string& first = lines[0].text;
    first.reserve(static_cast<std::size_t>(width) + 8);
    first = " " + r.label;
    const std::size_t number_at = first.size();
    first.append(static_cast<std::size_t>(r.digits), ' ');
    for (std::uint32_t n = r.bucket, at = static_cast<std::uint32_t>(first.size());
         at-- > number_at;) {
        first[at] = static_cast<char>('0' + n % 10);
        n /= 10;
        if (n == 0) break;
    }
    first += " |";
    if (r.searched || r.passed) {
        lines[0].spans.push_back({1, static_cast<int>(r.label.size()) + r.digits, Style::searched});
    }
    // Every row begins with as many columns, the number's or the blanks under it.
    const int start = static_cast<int>(first.size());
    int columns = start;
    // Each key and note goes on the row after a blank, or starts the next row when it would not
    // fit; a note too long for any row is cut, a key never is, being shortened already.
    const auto add = [&](std::string_view text, Style style) {
        Screen_line* line = &lines.back();
        int text_width = static_cast<int>(text_columns(text));
        if (columns != start && columns + 1 + text_width > width) {
            lines.push_back({std::string(static_cast<std::size_t>(start) - 2, ' ') + " |", {}});
            line = &lines.back();
            line->text.reserve(static_cast<std::size_t>(width) + 8);
            columns = start;
            // The note's own blank is not needed at the start of a row.
            if (text.front() == ' ') {
                text.remove_prefix(1);
                --text_width;
            }
        }
        line->text += ' ';
        ++columns;
        const int room = std::max(1, width - columns);
        std::string fitted;
        if (text_width > room) {
            fitted = fitted_text(std::string(text), static_cast<std::size_t>(room), utf8);
            text = fitted;
            text_width = static_cast<int>(text_columns(text));
        }
        if (style != Style::plain) line->spans.push_back({columns, text_width, style});
        line->text += text;
        columns += text_width;
    };

    std::string made;
    std::string marked;
    std::uint32_t place = 0;
    for_each_in_chain(r.old ? model.old : load_table(model.table), r.bucket,
                      [&](near_ptr<Node> node) {
                          const char* key = key_of(node);
                          ++place;
                          const std::string_view shown = short_key_of(key, utf8, made);
                          const Mark mark = r.searched ? chain_mark(last.search, place, key)
                                            : r.passed ? Mark::compared
                                                       : Mark::none;
                          const auto with = [&](char before, std::string_view after) {
                              marked.assign(1, before);
                              marked += shown;
                              marked += after;
                              return std::string_view(marked);
                          };
                          switch (mark) {
                              case Mark::found:
                                  add(with('{', "}"), Style::found);
                                  break;
                              case Mark::added:
                                  add(with('+', ""), Style::added);
                                  break;
                              case Mark::compared:
                                  add(with('[', "]"), Style::compared);
                                  break;
                              case Mark::deleted:
                              case Mark::none:
                                  add(shown, Style::plain);
                                  break;
                          }
                      });
    if (r.searched) {
        const bool gone = last.search.access.outcome == Access::no_room ||
                          last.search.access.outcome == Access::deleted;
        add(" " + outcome_note(last, utf8), gone ? Style::gone : Style::searched);
    }
    if (r.passed) add(" <- searched first: not there", Style::searched);
    return lines;
}

// The columns a key takes on a chain row (short_key's), worked out without making the text when
// the key is plain ASCII, whose every byte is shown in one column or escaped in two or four; -1
// for a key with other bytes, or that begins with a blank (dropped where it begins a row), which
// only its text measures.
int plain_key_columns(const char* key) {
    if (*key == ' ') return -1;
    std::size_t columns = 0;
    for (const char* at = key; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x80) return -1;
        columns += byte == '\\' ? 2 : byte >= 0x20 && byte < 0x7F ? 1 : 4;
    }
    return static_cast<int>(std::min(columns, longest_key_shown));
}

// The screen rows bucket_lines lays row `row` out in, counted the way it wraps them but without
// making the text, for the rows the last search did not meet and whose keys are plain ASCII:
// scrolling asks this of every row it passes.
std::uint32_t bucket_row_count(const Session_model& model, std::uint16_t row, int width,
                               bool utf8) {
    const Table_row r = table_row(model, row);
    if (r.searched || r.passed)
        return static_cast<std::uint32_t>(bucket_lines(model, row, width, utf8).size());
    const int start = static_cast<int>(r.label.size()) + r.digits + 3;
    int columns = start;
    std::uint32_t rows = 1;
    bool plain = true;
    const auto count_key = [&](near_ptr<Node> node) {
        const int key = plain_key_columns(key_of(node));
        if (key < 0) plain = false;
        if (!plain) return;
        if (columns != start && columns + 1 + key > width) {
            ++rows;
            columns = start;
        }
        columns += 1 + std::min(key, std::max(1, width - columns - 1));
    };
    for_each_in_chain(r.old ? model.old : load_table(model.table), r.bucket, count_key);
    if (!plain) return static_cast<std::uint32_t>(bucket_lines(model, row, width, utf8).size());
    return rows;
}

// One character a bucket, or the longest chain of a few buckets a character: 0 to 9, then '>'
// for more than nine. The searched bucket's cell is marked.
Screen_line lengths_line(const Session_model& model, int width) {
    const auto per_cell_for = [&](int cells) {
        const auto count = static_cast<std::uint32_t>(std::max(1, cells));
        return (model.buckets + count - 1) / count;
    };
    const std::string one_label = " chain lengths |";
    std::uint32_t per_cell = per_cell_for(width - static_cast<int>(one_label.size()) - 1);
    std::string label = one_label;
    if (per_cell > 1) {
        // The label says what a cell is; its number's width is found with the cells.
        for (int pass = 0; pass < 2; ++pass) {
            label = " longest of " + std::to_string(per_cell) + " |";
            per_cell = per_cell_for(width - static_cast<int>(label.size()) - 1);
        }
        label = " longest of " + std::to_string(per_cell) + " |";
    }
    Line_builder b{{}, width};
    b.add(label);
    const bool searched = model.shown > 0 && !model.last.listing;
    std::string strip;
    int searched_cell = -1;
    const std::vector<std::uint32_t>& longest = model.longest_chains.longest_of_cells(per_cell);
    for (std::uint32_t first = 0, c = 0; first < model.buckets; first += per_cell, ++c) {
        const std::uint32_t end = std::min<std::uint32_t>(model.buckets, first + per_cell);
        const std::uint32_t most = longest[c];
        if (searched && model.last.search.access.bucket >= first &&
            model.last.search.access.bucket < end) {
            searched_cell = static_cast<int>(strip.size());
        }
        strip += most > 9 ? '>' : static_cast<char>('0' + most);
    }
    const int start = static_cast<int>(b.line.text.size());
    b.add(strip, Style::heap_used);
    b.add("|");
    if (searched_cell >= 0 && start + searched_cell < width) {
        // The searched cell's span replaces the strip's style there.
        Screen_line& line = b.line;
        Span strip_span = line.spans.back();
        line.spans.pop_back();
        const int at = start + searched_cell;
        if (at > strip_span.column) {
            line.spans.push_back({strip_span.column, at - strip_span.column, Style::heap_used});
        }
        line.spans.push_back({at, 1, Style::found});
        const int after = strip_span.column + strip_span.length - at - 1;
        if (after > 0) line.spans.push_back({at + 1, after, Style::heap_used});
    }
    return b.line;
}

// While the table grows step by step its figures are those of two arrays at once: the line says
// how far the growth has come instead.
Screen_line growing_line(const Session_model& model, int width) {
    const std::uint32_t left = old_rows(model);
    const std::uint32_t old_keys = keys_not_moved({model.old, model.old_first});
    const std::string last =
        model.shown > 0 && !model.last.listing
            ? "   last " +
                  plural(static_cast<std::uint32_t>(model.last.search.tests), "test", "tests")
            : "";
    // The longest form that fits, then the last search's tests when they fit too.
    const std::string from_to =
        " growing " + std::to_string(model.old.size) + " to " + std::to_string(model.buckets);
    const std::string forms[] = {
        from_to + ": " + plural(left, "old bucket", "old buckets") + " left (" +
            plural(old_keys, "key", "keys") + "), " + plural(model.keys - old_keys, "key", "keys") +
            " in the new",
        from_to + ": old " + plural(left, "bucket", "buckets") + ", " +
            plural(old_keys, "key", "keys") + "; new " +
            plural(model.keys - old_keys, "key", "keys"),
    };
    std::string said = forms[1];
    if (static_cast<int>(forms[0].size()) <= width) said = forms[0];
    if (static_cast<int>(said.size() + last.size()) <= width) said += last;
    Line_builder b{{}, width};
    b.add(said);
    return b.line;
}

// The figures, with the ideal formulas named where the line has room for them.
Screen_line chain_figures_line(const Session_model& model, int width) {
    if (model.old.size != 0) return growing_line(model, width);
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
                  plural(static_cast<std::uint32_t>(model.last.search.tests), "test", "tests")
            : "";
    // A miss from every bucket once costs its chain's length: their mean is n/m exactly, the
    // ideal's too, whatever the hash (a poor hash shows in the hits and the empty buckets).
    const std::string miss = with_decimals(mean_miss_tests(model), 3);
    const std::string miss_best = with_decimals(n / m, 3);
    const std::string misses = "  misses " + miss + " (ideal " + miss_best + ")";
    const std::string hit_ideal_text = model.keys > 0 ? hit_best : "-";
    const std::string named_hits =
        " hit tests " +
        (model.keys > 0 ? "mean " + hit + ", ideal 1+(n-1)/2m " + hit_best : std::string("-"));
    const std::string named_empty = "   empty " + empty + " (ideal " + empty_best + ")   ";
    const std::string hits = " hits " + hit + " (ideal " + hit_ideal_text + ")";
    const std::string empty_part = "  empty " + empty + " (ideal " + empty_best + ")  ";
    // The last search's tests are also on its chain's row: they go first when room is short.
    return whole(first_fitting_parts({{named_hits, named_empty, longest, " ", misses, last},
                                      {named_hits, named_empty, longest, " ", misses},
                                      {hits, misses, empty_part, longest, last},
                                      {hits, misses, empty_part, longest},
                                      {hits, misses, "  ", longest, last},
                                      {hits, misses, "  ", longest},
                                      {hits, "  ", longest}},
                                     width),
                 width);
}

// One key of the opened chain: its place, the key whole with its mark, over as many rows as it
// needs, and what the last search did to it.
void add_key_rows(std::vector<Screen_line>& lines, const Step* searched, std::uint32_t place,
                  const std::string& key_text, int digits, int width, bool utf8) {
    using namespace outcome_words;
    const std::string key = shown_text(key_text, utf8);
    std::string shown = key;
    std::string what;
    Style style = Style::plain;
    switch (searched != nullptr ? chain_mark(searched->search, place, key_text) : Mark::none) {
        case Mark::found:
            shown = "{" + key + "}";
            what = std::string(found) + ", " + std::string(moved_to_head);
            style = Style::found;
            break;
        case Mark::added:
            shown = "+" + key;
            what = std::string(added);
            style = Style::added;
            break;
        case Mark::compared:
            shown = "[" + key + "]";
            what = std::string(compared);
            style = Style::compared;
            break;
        case Mark::deleted:
        case Mark::none:
            break;
    }
    char number[16];
    std::snprintf(number, sizeof number, " %*u ", digits, place);
    const std::string indent(static_cast<std::size_t>(digits) + 2, ' ');
    const auto room = static_cast<std::size_t>(std::max(8, width - digits - 2));
    for (std::size_t at = 0; at == 0 || at < shown.size();) {
        const std::size_t end = at + end_of_columns(std::string_view(shown).substr(at), room);
        Line_builder b{{}, width};
        b.add(at == 0 ? std::string(number) : indent);
        b.add(shown.substr(at, end - at), style);
        if (end >= shown.size() && !what.empty()) b.add("   " + what);
        lines.push_back(b.line);
        at = end;
    }
}

// The opened chain: the last search's explanation whole, then every key of the chain, one a
// line, with its place and what the search did to it.
std::vector<Screen_line> chain_page(const Session_model& model, const View_state& state,
                                    int width) {
    std::vector<Screen_line> lines;
    const std::uint16_t bucket = state.opened;
    const Step& last = model.last;
    const bool searched = model.shown > 0 && !last.listing && last.search.access.bucket == bucket;
    const std::vector<std::string> keys = chain_keys(model.table, bucket);
    lines.push_back(whole(" bucket " + std::to_string(bucket) + ": " +
                              plural(static_cast<std::uint32_t>(keys.size()), "key", "keys") +
                              ", the head first" + (searched ? "; the last search marked" : ""),
                          width, Style::searched));
    if (searched) add_whole_explanation(lines, last.explanation, width, state.utf8);
    lines.push_back({});
    const int digits =
        static_cast<int>(std::to_string(std::max<std::size_t>(1, keys.size())).size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        add_key_rows(lines, searched ? &last : nullptr, static_cast<std::uint32_t>(i) + 1, keys[i],
                     digits, width, state.utf8);
    }
    if (keys.empty()) lines.push_back(whole("   (empty)", width));
    return lines;
}

// The help's paragraphs on the chains and the strip.
std::vector<std::string> chain_paragraphs(const Session_model&) {
    return {
        " On the searched chain: {key} found and moved to the head,",
        " +key added at the head, [key] compared on the way. Long",
        " keys are shortened there; the opened chain shows them",
        " whole, and the explanation whole when it ends in an",
        " ellipsis. A delete of a key found takes one test more",
        " than its search: it finds the key at the head.",
        "",
        " Chain lengths: a digit a bucket, or the longest chain of",
        " each cell's buckets (the label says how many); > is more",
        " than 9. The searched bucket's cell is marked.",
        "",
    };
}

std::vector<std::string> chain_heap_legend() {
    return {
        " says: = a cell holding the table or its bucket array;",
        " # all nodes and key copies; + more than half of them and",
        " free holes; : less than half; . all free.",
    };
}

std::vector<std::string> chain_delete_lines(const Session_model&) {
    return {
        " A delete frees a key's node and its copy at once; first",
        " fit then reuses the lowest free block that is large",
        " enough, so holes show where keys were deleted.",
    };
}

}  // namespace

const Screen_kind chain_screen{
    bucket_lines,
    bucket_row_count,
    chain_figures_line,
    lengths_line,
    chain_page,
    "chain",
    "the bucket count and ",
    {"               next queued one, or open the searched chain",
     "  Up/Down      scroll the chains a row; PgUp/PgDn a screen",
     "  F3           open the searched chain, a key a line, with",
     "  Ctrl-S       save the history and the bucket count", chain_paragraphs, chain_heap_legend,
     chain_delete_lines},
};
