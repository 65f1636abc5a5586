// The sweep as aligned tables for a person, each within 80 columns unless asked for wide: the
// fill and its chains, then the searches, then the queries; and, for a single bucket count, the
// histogram of chain lengths beside an ideal hash's and the keys of the longest chains.
#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "console/output.h"
#include "console/packed_lines.h"
#include "console/shown_text.h"
#include "lab/anagrams.h"
#include "lab/report.h"
#include "table/figures.h"

namespace {

constexpr std::string_view ideal_note =
    "m is the bucket count, n the keys stored. Each (ideal) is what uniform hashing\n"
    "gives: empty buckets m(1 - 1/m)^n; hit tests 1 + (n - 1)/2m, a successful search\n"
    "with new keys at the head; miss tests n/m, the whole chain a miss compares with.\n"
    "quality = hit tests / (ideal); 1 is ideal, more is worse.\n";
constexpr std::string_view open_note =
    "Open addressing: m is the slot count, n the keys stored, a = n/m the load; a\n"
    "cluster is a run of slots holding keys, which may wrap past the last slot.\n"
    "Each (ideal) is a model's, in key comparisons: linear probing, hit tests\n"
    "1/2 (1 + 1/(1 - a)), miss tests 1/2 (1 + 1/(1 - a)^2) - 1; uniform probing, for\n"
    "double hashing, hit tests (1/a) ln(1/(1 - a)), miss tests a/(1 - a); for\n"
    "quadratic probing the uniform one, an approximation. A full table has none: -.\n";
constexpr std::string_view spread_note =
    "hit variance: the variance of the tests a search for each stored key makes;\n"
    "longest hit: the most any one makes. A scheme that displaces keys along linear\n"
    "probing's sequence is set beside linear probing's models: its keys move, not\n"
    "the sum of their distances from home, so its hits cost the same in the mean and\n"
    "spread less, and its misses stop at the first key nearer its home than the\n"
    "sought key would be.\n";
constexpr std::string_view open_queries_note =
    "A key found is never moved under open addressing, so it has no mtf tests: -.\n";
constexpr std::string_view out_of_memory_note =
    "* the fill ran out of memory: the keys after it were not stored.\n";
constexpr std::string_view composite_note =
    "~ a composite slot count under double hashing: the steps that share a factor\n"
    "  with it reach only some of the slots, so sequences end full sooner.\n";
constexpr std::string_view prime_counts_note =
    "The counts are the default sweep's raised to primes (the smallest prime at or\n"
    "above each): double hashing's step reaches every slot only when it shares no\n"
    "factor with the count. --buckets takes counts as given.\n";
constexpr std::string_view homes_note =
    "homes: the distinct home slots of the keys stored, where their sequences start;\n"
    "(ideal) m(1 - (1 - 1/m)^n), what uniform hashing gives.\n";
constexpr std::string_view full_note =
    "+ the fill met a key whose probe sequence had no free slot: the keys after it\n"
    "  were not stored.\n";

using Cells = std::vector<std::string>;

// `lines` right-aligned in columns two blanks apart; the first line is the headings.
std::vector<std::string> aligned(const std::vector<Cells>& lines) {
    std::vector<std::size_t> width(lines[0].size(), 0);
    for (const Cells& cells : lines) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            width[i] = std::max(width[i], cells[i].size());
    }
    std::vector<std::string> texts;
    for (const Cells& cells : lines) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += "  ";
            text.append(width[i] - cells[i].size(), ' ');
            text += cells[i];
        }
        texts.push_back(text);
    }
    return texts;
}

void print_aligned(const std::vector<Cells>& lines) {
    for (const std::string& text : aligned(lines)) {
        put(text);
        put("\n");
    }
}

// One column of the tables: its heading and its cell for a row.
struct Column {
    const char* heading;
    std::string (*cell)(const Row&);
};

// A figure, or "-" when it has no value (no key stored, an ideal of a full table).
std::string decimals(double value, bool meaningful, int places) {
    return meaningful && std::isfinite(value) ? with_decimals(value, places) : "-";
}

// The mark after the keys stored: why the fill stopped before the end of the list.
std::string stop_mark(const Row& r) { return r.out_of_memory ? "*" : r.full ? "+" : " "; }

const Column buckets_column{"buckets", [](const Row& r) { return std::to_string(r.buckets); }};
const Column slots_column{"slots", [](const Row& r) { return std::to_string(r.buckets); }};
// Double hashing's slot count, marked "~" where some steps share a factor with it, a blank where
// none does, so that the digits line up.
const Column double_slots_column{
    "slots ",
    [](const Row& r) { return std::to_string(r.buckets) + (step_shares_a_factor(r) ? "~" : " "); }};
const Column words_column{"words", [](const Row& r) { return std::to_string(r.words); }};
const Column fill_columns[] = {
    {"stored", [](const Row& r) { return std::to_string(r.stored) + stop_mark(r); }},
    {"load", [](const Row& r) { return with_decimals(r.load, 2); }},
    {"empty", [](const Row& r) { return std::to_string(r.empty); }},
    {"(ideal)", [](const Row& r) { return with_decimals(r.empty_expected, 1); }},
    {"longest", [](const Row& r) { return std::to_string(r.longest); }},
};
const Column open_fill_columns[] = {
    {"stored", [](const Row& r) { return std::to_string(r.stored) + stop_mark(r); }},
    {"load", [](const Row& r) { return with_decimals(r.load, 2); }},
    {"empty", [](const Row& r) { return std::to_string(r.empty); }},
    {"cluster", [](const Row& r) { return std::to_string(r.longest_cluster); }},
    {"homes (ideal)",
     [](const Row& r) {
         return std::to_string(r.homes) + " (" + with_decimals(r.homes_ideal, 0) + ")";
     }},
};
const Column byte_columns[] = {
    {"table B", [](const Row& r) { return std::to_string(r.table_bytes); }},
    {"stored B", [](const Row& r) { return std::to_string(r.stored_bytes); }},
    {"free B", [](const Row& r) { return std::to_string(r.free_bytes); }},
};
const Column search_columns[] = {
    {"hit tests", [](const Row& r) { return decimals(r.hit_tests, r.stored > 0, 3); }},
    {"(ideal)", [](const Row& r) { return decimals(r.hit_ideal, r.stored > 0, 3); }},
    {"quality", [](const Row& r) { return decimals(r.quality, r.stored > 0, 3); }},
    {"misses", [](const Row& r) { return std::to_string(r.misses); }},
    {"miss tests", [](const Row& r) { return decimals(r.miss_tests, r.misses > 0, 3); }},
    {"(ideal)", [](const Row& r) { return decimals(r.miss_ideal, r.misses > 0, 3); }},
};
// The spread of the hits, beside their mean, under open addressing.
const Column spread_columns[] = {
    {"hit variance", [](const Row& r) { return decimals(r.hit_variance, r.spread_keys > 0, 3); }},
    {"longest hit",
     [](const Row& r) { return r.spread_keys > 0 ? std::to_string(r.longest_hit) : "-"; }},
};
const Column query_columns[] = {
    {"queries", [](const Row& r) { return std::to_string(r.queries); }},
    {"mtf tests", [](const Row& r) { return decimals(r.mtf_tests, r.queries > 0, 3); }},
    {"static tests", [](const Row& r) { return decimals(r.static_tests, r.queries > 0, 3); }},
};

// The rows of one hash as a table of `columns`, the bucket count first.
void print_columns(const std::vector<const Row*>& rows, const std::vector<Column>& columns) {
    std::vector<Cells> lines(1);
    for (const Column& column : columns) lines[0].push_back(column.heading);
    for (const Row* row : rows) {
        Cells cells;
        for (const Column& column : columns) cells.push_back(column.cell(*row));
        lines.push_back(cells);
    }
    // The stored column carries a mark or a blank after each count; its heading lines up too.
    for (std::string& heading : lines[0]) {
        if (heading == "stored") heading += " ";
    }
    print_aligned(lines);
}

template <std::size_t n>
void append(std::vector<Column>& columns, const Column (&more)[n]) {
    columns.insert(columns.end(), more, more + n);
}

// The histogram of chain lengths: each length on a row, or, when they spread over more than 24
// rows, ranges of lengths; lengths with no bucket and no ideal to speak of are left out, and
// where they were, a row says so. Bars are scaled so that the longest is 50 characters and a
// bar of 20 buckets or fewer is no more than that share of 50 cells; a count above zero always
// shows at least one '#'.
constexpr double shown_ideal = 0.05;  // ideal counts below this are taken as none

struct Histogram_bar {
    std::uint32_t from, to;  // the lengths it counts
    std::uint32_t buckets;
    double ideal;
};

// The bars of the histogram: one a length up to the longest chain and as far as the ideal reaches,
// or ranges of equal width from 0 when they would need too many rows.
std::vector<Histogram_bar> histogram_bars(const Row& row) {
    std::vector<Histogram_bar> lengths;
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t buckets = k < row.chain_lengths.size() ? row.chain_lengths[k] : 0;
        const double ideal = chain_length_ideal(row.buckets, row.stored, k);
        if (k > row.longest && k > row.load && ideal < shown_ideal) break;
        lengths.push_back({k, k, buckets, ideal});
    }
    const std::uint32_t span = static_cast<std::uint32_t>(lengths.size());
    const std::uint32_t width = span > 24 ? (span + 19) / 20 : 1;
    std::vector<Histogram_bar> bars;
    for (const Histogram_bar& one : lengths) {
        if (bars.empty() || one.from / width != bars.back().from / width) {
            bars.push_back({one.from / width * width, one.from, 0, 0});
        }
        bars.back().to = one.from;
        bars.back().buckets += one.buckets;
        bars.back().ideal += one.ideal;
    }
    return bars;
}

// A bar drawn in `bar_width` cells at the scale of `most`: '#' the buckets measured, '|' where
// an ideal hash would reach.
std::string drawn_bar(const Histogram_bar& bar, double most) {
    constexpr int bar_width = 50;
    auto filled = static_cast<std::size_t>(std::lround(bar.buckets / most * bar_width));
    if (bar.buckets > 0) filled = std::max<std::size_t>(filled, 1);
    auto mark = static_cast<std::size_t>(std::lround(bar.ideal / most * bar_width));
    if (filled == 1 && mark == 0) mark = 1;  // beside a bar of one cell, not over it
    std::string text(std::max(filled, mark + 1), ' ');
    std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(filled), '#');
    text[mark] = '|';
    return text;
}

void print_histogram(const Row& row) {
    const std::vector<Histogram_bar> bars = histogram_bars(row);
    double most = 20;
    for (const Histogram_bar& bar : bars) most = std::max({most, double(bar.buckets), bar.ideal});

    put("\nChain lengths: # the buckets measured, | where an ideal hash would reach.\n");
    std::vector<Cells> lines{{"length", "buckets", "(ideal)"}};
    std::vector<std::string> drawn{""};
    bool skipped = false;
    for (const Histogram_bar& bar : bars) {
        if (bar.buckets == 0 && bar.ideal < shown_ideal) {
            skipped = true;
            continue;
        }
        if (skipped) {
            lines.push_back({"...", "", ""});
            drawn.emplace_back();
            skipped = false;
        }
        drawn.push_back(drawn_bar(bar, most));
        const std::string label = bar.from == bar.to
                                      ? std::to_string(bar.from)
                                      : std::to_string(bar.from) + "-" + std::to_string(bar.to);
        lines.push_back({label, std::to_string(bar.buckets), with_decimals(bar.ideal, 1)});
    }
    std::vector<std::string> texts = aligned(lines);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (drawn[i].empty()) texts[i].erase(texts[i].find_last_not_of(' ') + 1);
        put(texts[i]);
        if (!drawn[i].empty()) {
            put("  ");
            put(drawn[i]);
        }
        put("\n");
    }
}

// `pieces` on lines of at most 80 columns, each begun with `indent`, no more than `most_lines` of
// them: what does not fit is counted at the end of the last.
void print_wrapped(const std::vector<std::string>& pieces, std::string_view indent,
                   std::size_t most_lines) {
    const std::vector<std::string_view> words(pieces.begin(), pieces.end());
    Packed_lines packed = packed_lines(words, indent, 80);
    if (packed.lines.size() > most_lines) {
        packed.lines.resize(most_lines);
        packed.counts.resize(most_lines);
        std::size_t placed = 0;
        for (const std::size_t count : packed.counts) placed += count;
        std::string& last = packed.lines.back();
        const auto more = [&] {
            return " ... " + std::to_string(pieces.size() - placed) + " more";
        };
        // Pieces leave the last line until the count fits after it.
        while (last.size() + more().size() > 80 && packed.counts.back() > 1) {
            last.resize(last.size() - pieces[placed - 1].size() - 1);
            --packed.counts.back();
            --placed;
        }
        last += more();
    }
    for (const std::string& line : packed.lines) {
        put(line);
        put("\n");
    }
}

// The longest chains: their anagrams first, each group in braces, then the other keys, head
// first: why the byte sum collides, in the words themselves.
void print_collisions(const Sweep& sweep, const Row& row) {
    if (row.largest_chains.empty()) return;
    put("\nThe longest chains; {braces} hold keys that are anagrams of each other:\n");
    for (const Row::Chain& chain : row.largest_chains) {
        std::vector<std::string> pieces{"bucket " + std::to_string(chain.bucket) + ", " +
                                        std::to_string(chain.keys.size()) + " keys:"};
        std::vector<std::string> others;
        for (const std::vector<std::string>& group : anagram_groups(chain.keys)) {
            if (group.size() == 1) {
                others.push_back(shown_text(group[0]));
                continue;
            }
            for (std::size_t i = 0; i < group.size(); ++i) {
                std::string piece = shown_text(group[i]);
                if (i == 0) piece = "{" + piece;
                if (i + 1 == group.size()) piece += "}";
                pieces.push_back(piece);
            }
        }
        pieces.insert(pieces.end(), others.begin(), others.end());
        print_wrapped(pieces, "  ", 3);
    }
    put(std::to_string(sweep.anagram_keys) + " of the " + std::to_string(sweep.distinct_words) +
        " distinct words have an anagram among them, which the\n"
        "byte sum puts in the same bucket.\n");
}

// The heading over one group of rows: none for the rows of chaining under one hash, as the
// lab always printed them.
std::string group_heading(const Sweep& sweep, Scheme scheme, Hash hash) {
    if (!sweep.schemes.empty()) {
        return "\n" + std::string(scheme_title(scheme)) + ", hash " + std::string(hash_name(hash)) +
               rules_title(scheme, sweep.rules) + ":\n";
    }
    const std::string rules = rules_title(scheme, sweep.rules);
    if (sweep.hashes.size() > 1) return "\nHash " + std::string(hash_name(hash)) + rules + ":\n";
    return rules.empty() ? "" : "\nSeparate chaining" + rules + ":\n";
}

// One group's tables: the fill, then the searches and the queries (all in one when `wide`).
void print_group(const std::vector<const Row*>& rows, Scheme scheme, bool has_queries, bool wide,
                 bool spread) {
    const Kind& kind = kind_of(scheme);
    const Column& first = kind.layout == Layout::chains ? buckets_column
                          : kind.step_may_share_factor  ? double_slots_column
                                                        : slots_column;
    std::vector<Column> fill{first};
    if (kind_of(scheme).layout == Layout::chains) {
        append(fill, fill_columns);
    } else {
        append(fill, open_fill_columns);
    }
    append(fill, byte_columns);
    std::vector<Column> searches{first};
    append(searches, search_columns);
    if (spread && kind.layout == Layout::slots) append(searches, spread_columns);
    std::vector<Column> queries{first};
    append(queries, query_columns);
    if (wide) {
        fill.insert(fill.begin() + 1, words_column);
        fill.insert(fill.end(), searches.begin() + 1, searches.end());
        if (has_queries) fill.insert(fill.end(), queries.begin() + 1, queries.end());
        put("\n");
        print_columns(rows, fill);
        return;
    }
    put("\n");
    print_columns(rows, fill);
    put("\n");
    print_columns(rows, searches);
    if (has_queries) {
        put("\n");
        print_columns(rows, queries);
    }
}

}  // namespace

// 66 lines: the report's paragraphs in the order they are printed, each a few lines, read best
// as one sequence.
void print_table(const Sweep& sweep, bool wide) {
    const std::uint32_t words = sweep.rows.empty() ? 0 : sweep.rows[0].words;
    // The lines of the list and its distinct words, which differ when words repeat.
    const std::string read = std::to_string(words) + (words == 1 ? " word, " : " words, ") +
                             std::to_string(sweep.distinct_words) + " distinct, from " +
                             shown_text(sweep.words_name) + ",";
    const std::string hashes = hashes_named(sweep) + order_named(sweep);
    put(read + (read.size() + 1 + hashes.size() <= 80 ? " " : "\n") + hashes + "\n");
    if (sweep.key_limit != 0) {
        put("Each fill stops once " + std::to_string(sweep.key_limit) +
            " distinct keys are stored.\n");
    }
    if (sweep.prime_counts) put(prime_counts_note);
    put(sweep.misses_name.empty() ? "misses: the distinct words the fill did not store.\n"
                                  : "misses: the distinct keys of " +
                                        shown_text(sweep.misses_name) + " that are not stored.\n");

    bool any_out_of_memory = false;
    bool any_full = false;
    const std::vector<Scheme> schemes = schemes_of(sweep);
    for (const Scheme scheme : schemes) {
        for (const Hash hash : sweep.hashes) {
            std::vector<const Row*> rows;
            for (const Row& row : sweep.rows) {
                if (row.hash != hash || row.scheme != scheme) continue;
                rows.push_back(&row);
                any_out_of_memory = any_out_of_memory || row.out_of_memory;
                any_full = any_full || row.full;
            }
            put(group_heading(sweep, scheme, hash));
            print_group(rows, scheme, sweep.has_queries, wide, sweep.spread);
        }
    }
    put("\n");
    const bool any_chain = std::any_of(schemes.begin(), schemes.end(), [](Scheme scheme) {
        return kind_of(scheme).layout == Layout::chains;
    });
    if (any_chain) put(ideal_note);
    if (any_open(sweep)) put(open_note);
    if (any_open(sweep) && sweep.spread) put(spread_note);
    if (any_open(sweep) && sweep.has_queries) put(open_queries_note);
    if (any_out_of_memory) put(out_of_memory_note);
    if (any_full) put(full_note);
    if (std::any_of(sweep.rows.begin(), sweep.rows.end(), step_shares_a_factor)) {
        put(composite_note);
    }
    if (any_open(sweep)) put(homes_note);
    if (const Row* crowded = most_crowded(sweep)) {
        std::vector<std::string> pieces{"Crowded:"};
        const std::string said = crowding_said(*crowded) + ".";
        for (std::size_t at = 0; at < said.size();) {
            const std::size_t blank = said.find(' ', at);
            pieces.push_back(said.substr(at, blank == std::string::npos ? blank : blank - at));
            at = blank == std::string::npos ? said.size() : blank + 1;
        }
        print_wrapped(pieces, "", 10);
    }
    if (sweep.rows.size() == sweep.hashes.size() * schemes.size()) {
        for (const Row& row : sweep.rows) {
            if (kind_of(row.scheme).layout == Layout::slots) continue;
            if (sweep.hashes.size() > 1 || schemes.size() > 1) {
                put(group_heading(sweep, Scheme::chain, row.hash));
            }
            print_histogram(row);
            print_collisions(sweep, row);
        }
    }
}
