// The sweep as an aligned table for a person, and, for a single bucket count, the histogram of
// chain lengths drawn as bars beside what an ideal hash would give.
#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "console/output.h"
#include "lab/report.h"

namespace {

constexpr std::string_view ideal_note =
    "(ideal) beside empty: buckets x (1 - 1/buckets)^stored, the buckets an ideal hash leaves "
    "empty;\n"
    "(ideal) beside hit tests: 1 + (stored - 1) / (2 x buckets), the mean tests of a successful "
    "search\n"
    "under uniform hashing with new keys at the head. quality = hit tests / (ideal); 1 is ideal.\n";
constexpr std::string_view out_of_memory_note =
    "* the fill ran out of memory: the keys after it were not stored.\n";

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

// Buckets an ideal hash would give k keys: m e^-a a^k / k!, with a the load.
double ideal_buckets(double m, double load, std::uint32_t k) {
    if (load == 0) return k == 0 ? m : 0;
    return m * std::exp(-load + k * std::log(load) - std::lgamma(k + 1.0));
}

void print_histogram(const Row& row) {
    constexpr double shown = 0.05;  // ideal counts below this are left out with the empty rows
    struct Bar {
        std::uint32_t length;
        std::uint32_t buckets;
        double ideal;
    };
    std::vector<Bar> bars;
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t buckets = k < row.chain_lengths.size() ? row.chain_lengths[k] : 0;
        const double ideal = ideal_buckets(row.buckets, row.load, k);
        if (k > row.longest && k > row.load && ideal < shown) break;
        if (buckets > 0 || ideal >= shown) bars.push_back({k, buckets, ideal});
    }
    double most = 1;
    for (const Bar& bar : bars) most = std::max({most, double(bar.buckets), bar.ideal});
    constexpr int bar_width = 50;

    put("\nChain lengths: # is the measured count, | where an ideal hash would reach.\n");
    std::vector<Cells> lines{{"length", "buckets", "(ideal)"}};
    std::vector<std::string> drawn{""};
    for (const Bar& bar : bars) {
        const auto filled = static_cast<std::size_t>(std::lround(bar.buckets / most * bar_width));
        const auto mark = static_cast<std::size_t>(std::lround(bar.ideal / most * bar_width));
        std::string text(std::max(filled, mark + 1), ' ');
        std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(filled), '#');
        text[mark] = '|';
        drawn.push_back(text);
        lines.push_back(
            {std::to_string(bar.length), std::to_string(bar.buckets), with_decimals(bar.ideal, 1)});
    }
    const std::vector<std::string> texts = aligned(lines);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        put(texts[i]);
        if (!drawn[i].empty()) {
            put("  ");
            put(drawn[i]);
        }
        put("\n");
    }
}

}  // namespace

void print_table(const Sweep& sweep) {
    const std::uint32_t words = sweep.rows.empty() ? 0 : sweep.rows[0].words;
    put(std::to_string(words) + " keys from " + sweep.words_name + ", hash " + sweep.hash_name +
        "\n\n");
    Cells headings{"buckets",   "stored",  "load",    "empty",   "(ideal)",  "longest",
                   "hit tests", "(ideal)", "quality", "table B", "stored B", "free B"};
    if (sweep.has_queries) {
        for (const char* heading : {"queries", "mtf tests", "static tests"}) {
            headings.push_back(heading);
        }
    }
    std::vector<Cells> lines{headings};
    bool any_out_of_memory = false;
    for (const Row& row : sweep.rows) {
        const bool any = row.stored > 0;
        any_out_of_memory = any_out_of_memory || row.out_of_memory;
        Cells cells{std::to_string(row.buckets),
                    std::to_string(row.stored) + (row.out_of_memory ? "*" : " "),
                    with_decimals(row.load, 3),
                    std::to_string(row.empty),
                    with_decimals(row.empty_expected, 1),
                    std::to_string(row.longest),
                    any ? with_decimals(row.hit_tests, 3) : "-",
                    any ? with_decimals(row.hit_ideal, 3) : "-",
                    any ? with_decimals(row.quality, 3) : "-",
                    std::to_string(row.table_bytes),
                    std::to_string(row.stored_bytes),
                    std::to_string(row.free_bytes)};
        if (sweep.has_queries) {
            cells.push_back(std::to_string(row.queries));
            cells.push_back(row.queries > 0 ? with_decimals(row.mtf_tests, 3) : "-");
            cells.push_back(row.queries > 0 ? with_decimals(row.static_tests, 3) : "-");
        }
        lines.push_back(cells);
    }
    // The stored column carries a mark or a blank after each count; the heading lines up too.
    lines[0][1] += " ";
    print_aligned(lines);
    put("\n");
    put(ideal_note);
    if (any_out_of_memory) put(out_of_memory_note);
    if (sweep.rows.size() == 1) print_histogram(sweep.rows[0]);
}
