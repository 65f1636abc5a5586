// The lab's growing fill against the dialogue run on the same words with the same rules: each
// entry's cost is the tests its reply gives plus the keys its growth moved (the dialogue's growth
// line, or, step by step, the keys its explanation says the step moved), the growths are the
// growth lines, and a fill that runs out of memory stops at the word where the dialogue does.
// The dialogue's growth is checked against models of its own (growth_test.cpp, rehash_test.cpp).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lab/experiment.h"
#include "lab/growth_fill.h"
#include "lab/report_growth.h"
#include "support/capture.h"
#include "table/table_rules.h"

namespace {

const std::string prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

// What the dialogue said of each entry: its cost, and whether a growth started or was made.
struct Said {
    std::vector<std::uint32_t> costs;
    std::uint32_t grows = 0;
    std::uint32_t refused = 0;
    bool out_of_memory = false;
    bool full = false;
};

std::uint32_t count_of(const std::string& text, const std::string& what) {
    std::uint32_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The whole number that follows the first `before` in `text`; false when there is none.
bool number_after(const std::string& text, const std::string& before, std::uint32_t& number) {
    const std::size_t at = text.find(before);
    if (at == std::string::npos) return false;
    std::size_t digit = at + before.size();
    if (digit >= text.size() || text[digit] < '0' || text[digit] > '9') return false;
    number = 0;
    for (; digit < text.size() && text[digit] >= '0' && text[digit] <= '9'; ++digit) {
        number = number * 10 + static_cast<std::uint32_t>(text[digit] - '0');
    }
    return true;
}

Said said_by_dialogue(const std::vector<std::string>& words, std::uint16_t start, Scheme scheme,
                      Table_rules rules) {
    std::string input = std::to_string(start) + "\n";
    for (const std::string& word : words) input += word + "\n";
    // The lab enters a word without moving it.
    if (scheme == Scheme::chain) rules.chain.move_to_front = false;
    const Session_result run =
        run_chosen_session_on(input + "\n", rules.incremental > 0, scheme, Hash::sum, rules);
    Said said;
    std::string output = run.output.substr(run.output.find(prompt) + prompt.size());
    while (!output.empty()) {
        const std::size_t end = output.find(prompt);
        const std::string reply = output.substr(0, end);
        output = end == std::string::npos ? "" : output.substr(end + prompt.size());
        std::uint32_t tests = 0;
        if (!number_after(reply, "It took ", tests) &&
            !number_after(reply, "found - it took ", tests)) {
            continue;
        }
        if (reply.find("Out of memory") != std::string::npos) {
            said.out_of_memory = true;
            break;
        }
        if (reply.find("the table is full") != std::string::npos) {
            said.full = true;
            break;
        }
        std::uint32_t cost = tests;
        // "The table grew from 5 to 11 buckets: 5 keys moved."
        const std::size_t grew = reply.find("The table grew from ");
        std::uint32_t moved = 0;
        if (grew != std::string::npos &&
            number_after(reply.substr(reply.find(": ", grew)), ": ", moved)) {
            cost += moved;
            ++said.grows;
        }
        said.grows += count_of(reply, "The table is growing from");
        said.refused += count_of(reply, "could not grow") + count_of(reply, "cannot grow past");
        // Step by step, the explanation of the step names each key it moved: "[key] to 7". It is
        // fitted to 80 columns: joined again first.
        if (rules.incremental > 0) {
            std::string joined = reply;
            for (std::size_t at = joined.find("\n  # "); at != std::string::npos;
                 at = joined.find("\n  # ", at)) {
                joined.replace(at, 5, " ");
            }
            cost += count_of(joined, "] to ");
        }
        said.costs.push_back(cost);
    }
    return said;
}

struct Growing_case {
    std::string name;
    Scheme scheme;
    double load;
    std::uint16_t step;
    std::uint16_t start;
    std::size_t length;  // each word's length: long words run the heap out
};

void PrintTo(const Growing_case& c, std::ostream* os) { *os << c.name; }

class Lab_growing_fill : public ::testing::TestWithParam<Growing_case> {};

TEST_P(Lab_growing_fill, CostsEachEntryAsTheDialogueReportsIt) {
    const Growing_case& c = GetParam();
    std::vector<std::string> words;
    for (int i = 0; i < 900; ++i) {
        std::string word = "w" + std::to_string(i * 7919 % 1000);
        if (word.size() < c.length) word += std::string(c.length - word.size(), 'x');
        words.push_back(word);
    }
    Table_rules rules;
    rules.grow = c.load;
    rules.incremental = c.step;
    const Said said = said_by_dialogue(words, c.start, c.scheme, rules);
    Experiment experiment = make_experiment(words, nullptr, nullptr, 0);
    experiment.rules = rules;
    const Growth_fill fill =
        growing_fill(experiment, kind_of(c.scheme), Hash::sum, c.start, c.load, c.step);
    EXPECT_EQ(fill.costs, said.costs);
    EXPECT_EQ(fill.grows, said.grows);
    EXPECT_EQ(fill.refused, said.refused);
    EXPECT_EQ(fill.out_of_memory, said.out_of_memory);
    EXPECT_EQ(fill.full, said.full);
    std::uint64_t total = 0;
    std::uint32_t pause = 0;
    for (const std::uint32_t cost : said.costs) {
        total += cost;
        pause = std::max(pause, cost);
    }
    EXPECT_EQ(fill.tests + fill.moved, total);
    EXPECT_EQ(fill.pause, pause);
    EXPECT_EQ(fill.entered, said.costs.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fills, Lab_growing_fill,
    ::testing::Values(Growing_case{"chaining at once", Scheme::chain, 2, 0, 1, 0},
                      Growing_case{"chaining step by step", Scheme::chain, 2, 1, 1, 0},
                      Growing_case{"chaining 3 buckets a step", Scheme::chain, 1, 3, 5, 0},
                      Growing_case{"chaining at once out of memory", Scheme::chain, 1, 0, 1, 70},
                      Growing_case{"chaining step by step out of memory", Scheme::chain, 1, 2, 1,
                                   70},
                      Growing_case{"linear at once", Scheme::linear, 0.5, 0, 1, 0},
                      Growing_case{"double at once", Scheme::double_hash, 0.7, 0, 3, 0},
                      Growing_case{"linear out of memory", Scheme::linear, 0.5, 0, 1, 70},
                      Growing_case{"robinhood at once", Scheme::robin_hood, 0.5, 0, 1, 0},
                      Growing_case{"robinhood out of memory", Scheme::robin_hood, 0.7, 0, 1, 70}));

TEST(Lab_growing_fill, ReportsEveryFillAsTextAndCsv) {
    Experiment experiment =
        make_experiment({"a", "b", "c", "d", "e", "f", "g"}, nullptr, nullptr, 0);
    experiment.rules.grow = 2;
    Growth_sweep sweep;
    sweep.words_name = "five";
    sweep.words = 7;
    sweep.distinct_words = 7;
    sweep.load = 2;
    sweep.fills.push_back(growing_fill(experiment, kind_of(Scheme::chain), Hash::sum, 1, 2, 0));
    sweep.fills.push_back(growing_fill(experiment, kind_of(Scheme::chain), Hash::sum, 1, 2, 1));
    // a and b fill one bucket; c grows it to 3, moving both; g grows it to 7, moving six at
    // once, or, step by step, the two of old bucket 0, then searches old bucket 1 (d, a) and new
    // bucket 5.
    EXPECT_EQ(sweep.fills[0].costs, (std::vector<std::uint32_t>{0, 1, 2, 1, 1, 1, 6}));
    EXPECT_EQ(sweep.fills[1].costs, (std::vector<std::uint32_t>{0, 1, 2, 1, 1, 1, 4}));
    capture_console();
    print_growth_csv(sweep);
    EXPECT_EQ(captured_output(),
              "scheme,hash,moving,step,start,load_limit,entered,stored,grows,refused,tests,moved,"
              "mean_cost,pause,pause_at,final_size,final_load,out_of_memory,full,still_growing\n"
              "chain,sum,at once,0,1,2,7,7,2,0,4,8,1.7142857142857142,6,7,7,1,0,0,0\n"
              "chain,sum,step by step,1,1,2,7,7,2,0,6,4,1.4285714285714286,4,7,7,1,0,0,1\n");
    // Each fill's pause is in the legend.
    const std::string chart = growth_chart(sweep);
    EXPECT_NE(chart.find("pause 6"), std::string::npos);
    EXPECT_NE(chart.find("pause 4"), std::string::npos);
}

// A figure wider than its column widens the column: the columns stay apart, however large the
// fill (Debian's list under linear probing runs to a mean of 1610.594 over 4408 entries).
TEST(Lab_growing_fill, KeepsTheTablesColumnsApart) {
    Growth_sweep sweep;
    sweep.words_name = "words";
    sweep.load = 0.7;
    Growth_fill fill{};
    fill.hash = Hash::sum;
    fill.scheme = Scheme::linear;
    fill.start = 1;
    fill.entered = 4408;
    fill.stored = 4408;
    fill.tests = 7'095'000;
    fill.grows = 11;
    fill.moved = 3775;
    fill.pause = 4175;
    fill.final_size = 5471;
    fill.out_of_memory = true;
    sweep.fills.push_back(fill);
    fill.entered = 12'345'678;
    fill.pause = 1'234'567;
    fill.final_size = 65'521;
    fill.out_of_memory = false;
    sweep.fills.push_back(fill);
    capture_console();
    print_growth_table(sweep);
    const std::string table = captured_output();
    std::istringstream lines(table.substr(table.find("fill ")));
    std::string heading;
    std::getline(lines, heading);
    for (std::string row; std::getline(lines, row) && !row.empty();) {
        std::istringstream fields(row);
        std::vector<std::string> cells;
        for (std::string cell; fields >> cell;) cells.push_back(cell);
        // "at once" is two words, then the seven figures.
        ASSERT_EQ(cells.size(), 9u) << table;
        EXPECT_EQ(row.size(), heading.size() + (row.back() == '*' ? 1 : 0)) << table;
    }
    EXPECT_NE(table.find(" 4408 1610.430 "), std::string::npos) << table;
    EXPECT_NE(table.find(" 12345678 "), std::string::npos) << table;
}

}  // namespace
