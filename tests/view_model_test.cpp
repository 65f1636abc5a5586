// The view's model without a terminal: what a session of commands leaves on the screen's rows,
// its figures and its heap bar, stepping through the history, and the same table as the
// dialogue's after the same commands.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "support/capture.h"
#include "table/figures.h"
#include "table/heap.h"
#include "table/table_check.h"
#include "view/screen.h"
#include "view/screen_kind.h"
#include "view/session_model.h"

namespace {

using Strings = std::vector<std::string>;

Session_model session(std::uint16_t buckets, const Strings& commands, Hash hash = Hash::sum) {
    Session_model model;
    start_model(model, buckets, hash);
    for (const std::string& command : commands) run_command(model, command);
    return model;
}

std::vector<Screen_line> screen_of(const Session_model& model, int width = 80, int height = 24) {
    View_state state;
    if (model.shown > 0 && !model.last.listing) {
        bring_into_view(state, model, model.last.search.access.bucket, width, height);
    }
    return layout_screen(model, state, width, height);
}

// The screen row of bucket `bucket`, with the first bucket on the first chain row.
const Screen_line& row_of(const std::vector<Screen_line>& screen, unsigned bucket) {
    return screen.at(2 + bucket);
}

bool has_span(const Screen_line& line, const std::string& text, Style style) {
    for (const Span& span : line.spans) {
        if (span.style == style &&
            line.text.substr(static_cast<std::size_t>(span.column),
                             static_cast<std::size_t>(span.length)) == text) {
            return true;
        }
    }
    return false;
}

// The running figures agree with a walk of every chain.
void expect_figures_match(const Session_model& model) {
    const Table_figures walked = table_figures(model.table);
    EXPECT_EQ(model.keys, walked.keys);
    EXPECT_EQ(model.place_sum, walked.place_sum);
    EXPECT_EQ(empty_chains(model), walked.empty);
    EXPECT_EQ(longest_chain(model), walked.longest);
    EXPECT_EQ(table_fault(model.table, model.hash), nullptr);
}

TEST(View_model, DogAndPearShareBucketFourAndAFindMovesDogToTheHead) {
    const Session_model model = session(10, {"dog", "pear", "dog"});
    const auto screen = screen_of(model);
    EXPECT_EQ(row_of(screen, 4).text, " 4 | {dog} [pear]  <- 2 tests: found, moved to the head");
    EXPECT_TRUE(has_span(row_of(screen, 4), "{dog}", Style::found));
    EXPECT_TRUE(has_span(row_of(screen, 4), "[pear]", Style::compared));
    EXPECT_EQ(row_of(screen, 3).text, " 3 |");
    EXPECT_EQ(model.last.reply, "dog found - it took 2 tests to find it.");
    EXPECT_EQ(model.last.explanation,
              "[dog] byte sum 314, 314 mod 10 = bucket 4; compared with [pear] [dog] (2 tests): "
              "found in place 2, moved to the head");
    EXPECT_EQ(model.last.search.compared, (Strings{"pear", "dog"}));
    EXPECT_EQ(screen[0].text.substr(0, 46), " hashchain   10 buckets  2 keys  load 0.200  b");
    expect_figures_match(model);
}

TEST(View_model, OneBucketIsOneLongChain) {
    const Session_model model = session(1, {"a", "b", "c", "d", "e", "a"});
    EXPECT_EQ(model.last.search.access.tests, 5);
    EXPECT_EQ(model.last.search.access.place(), 5);
    const auto screen = screen_of(model);
    EXPECT_EQ(row_of(screen, 0).text,
              " 0 | {a} [e] [d] [c] [b]  <- 5 tests: found, moved to the head");
    // Places 1..5 before the find: the mean of a hit is 3, the ideal 1 + 4/2 = 3. A miss in the
    // one bucket compares all five keys: 5, as the ideal n/m says.
    const std::string figures = screen.at(static_cast<std::size_t>(2 + chain_rows(24) + 5)).text;
    EXPECT_EQ(figures,
              " hits 3.000 (ideal 3.000)  misses 5.000 (ideal 5.000)  longest 5   last 5 tests");
    EXPECT_EQ(screen_of(model, 140).at(static_cast<std::size_t>(2 + chain_rows(24) + 5)).text,
              " hit tests mean 3.000, ideal 1+(n-1)/2m 3.000   empty 0 (ideal 0.0)   longest 5   "
              "misses 5.000 (ideal 5.000)   last 5 tests");
    expect_figures_match(model);
}

TEST(View_model, DeleteInTheMiddleOfAChainClosesTheGap) {
    const Session_model model = session(1, {"a", "b", "c", "*b"});
    EXPECT_EQ(model.last.search.access.outcome, Access::deleted);
    EXPECT_EQ(model.last.search.access.tests, 2);
    EXPECT_EQ(model.last.reply, "b deleted.");
    EXPECT_EQ(chain_keys(model.table, 0), (Strings{"c", "a"}));
    // 2 tests to find it, and 1 at the head, where the search moved it, to delete it.
    EXPECT_EQ(row_of(screen_of(model), 0).text,
              " 0 | [c] a  <- 3 tests (2 to find, 1 to delete): deleted b");
    EXPECT_EQ(model.keys, 2u);
    expect_figures_match(model);

    const Session_model absent = session(1, {"a", "*x"});
    EXPECT_EQ(absent.last.reply, "x not in table.");
    EXPECT_EQ(absent.last.search.access.outcome, Access::absent);
}

TEST(View_model, AKeyThatDoesNotFitIsAResultAndGivesItsMemoryBack) {
    // 30,000 buckets leave 1,212 bytes: keys of 70 bytes take 6 + 74 each, so 15 fit.
    Session_model model;
    start_model(model, 30000, Hash::sum);
    std::uint32_t free_before_failure = 0;
    int added = 0;
    for (int i = 0; i < 40 && model.last.search.access.outcome != Access::no_room; ++i) {
        free_before_failure = free_bytes();
        run_command(model, std::string(68, 'k') + std::to_string(10 + i));
        added += model.last.search.access.outcome == Access::added;
    }
    ASSERT_EQ(model.last.search.access.outcome, Access::no_room);
    EXPECT_EQ(added, 15);
    EXPECT_EQ(free_bytes(), free_before_failure) << "the node whose copy did not fit is released";
    EXPECT_EQ(model.keys, 15u);
    const auto screen = screen_of(model);
    const auto said = std::find_if(screen.begin(), screen.end(), [](const Screen_line& line) {
        return line.text.substr(0, 16) == " Out of memory: ";
    });
    EXPECT_NE(said, screen.end()) << [&] {
        std::string text;
        for (const Screen_line& line : screen) text += line.text + "\n";
        return text;
    }();
    // The explanation says the key did not fit, not that it was added.
    const std::string explanation = model.last.explanation;
    EXPECT_EQ(explanation.substr(explanation.size() - 43),
              "absent; its copy did not fit: out of memory");
    EXPECT_EQ(explanation.find("added at the head"), std::string::npos);
    // The view goes on: a delete and a smaller key still work.
    run_command(model, "*" + std::string(68, 'k') + "10");
    EXPECT_EQ(model.last.search.access.outcome, Access::deleted);
    run_command(model, "small");
    EXPECT_EQ(model.last.search.access.outcome, Access::added);
    expect_figures_match(model);
}

TEST(View_model, SteppingBackAcrossADeleteAndForwardAgain) {
    Session_model model = session(10, {"dog", "pear", "*dog", "cat"});
    ASSERT_TRUE(step_back(model));
    ASSERT_TRUE(step_back(model));
    EXPECT_EQ(model.shown, 2u);
    EXPECT_EQ(chain_keys(model.table, 4), (Strings{"pear", "dog"}));
    EXPECT_EQ(model.last.command, "pear");
    expect_figures_match(model);
    ASSERT_TRUE(step_forward(model));
    EXPECT_EQ(chain_keys(model.table, 4), (Strings{"pear"}));
    EXPECT_EQ(model.last.reply, "dog deleted.");
    expect_figures_match(model);
    // A new command while stepped back drops the later history.
    run_command(model, "emu");
    EXPECT_EQ(model.history, (Strings{"dog", "pear", "*dog", "emu"}));
    EXPECT_FALSE(step_forward(model));
    show_step(model, 0);
    EXPECT_EQ(model.keys, 0u);
    EXPECT_FALSE(step_back(model));
}

TEST(View_model, QueuedCommandsRunOneByOne) {
    Session_model model = session(10, {});
    model.queued = {"a", "b", "?"};
    ASSERT_TRUE(step_forward(model));
    EXPECT_EQ(model.history, (Strings{"a"}));
    ASSERT_TRUE(step_forward(model));
    ASSERT_TRUE(step_forward(model));
    EXPECT_TRUE(model.last.listing);
    EXPECT_FALSE(step_forward(model));
    EXPECT_EQ(model.history.size(), 3u);
}

TEST(View_model, KeysWithControlAndHighBytesAreShownEscaped) {
    EXPECT_EQ(shown_text("a\x01\xE9\\b"), "a\\x01\\xE9\\\\b");
    const Session_model model = session(1, {"\x1B[2J", "\xE9t\xE9"});
    const auto screen = screen_of(model);
    EXPECT_EQ(row_of(screen, 0).text,
              " 0 | +\\xE9t\\xE9 [\\x1B[2J]  <- 1 test: absent, added at the head");
    for (const Screen_line& line : screen) {
        for (const char c : line.text) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "a byte the terminal would act on";
        }
    }
}

TEST(View_model, HeapBarShowsTheTableTheKeysAndTheHoles) {
    // The largest table fills the heap with its bucket array.
    EXPECT_EQ(heap_bar(session(30607, {}), 50), std::string(50, '='));
    // In a fresh small table the heap is free but for the table, which shows however small.
    EXPECT_EQ(heap_bar(session(1, {}), 50), "=" + std::string(49, '.'));
    // A few keys in the table's cell still show, in the cell after it.
    EXPECT_EQ(heap_bar(session(10, {"apple", "dog"}), 50), "=:" + std::string(48, '.'));
    // Keys fill the heap from the bottom; deleting one in three leaves cells more than half used,
    // two in three less than half.
    Strings commands;
    for (int i = 0; i < 1200; ++i) commands.push_back("key" + std::to_string(1000 + i));
    for (const int kept : {2, 1}) {
        Session_model model = session(7, commands);
        for (int i = 0; i < 1200; ++i) {
            if (i % 3 >= kept) run_command(model, "*key" + std::to_string(1000 + i));
        }
        const std::string bar = heap_bar(model, 50);
        EXPECT_EQ(bar.size(), 50u);
        EXPECT_EQ(bar.substr(1, 10), std::string(10, kept == 2 ? '+' : ':')) << bar;
        EXPECT_EQ(bar.back(), '.') << bar << ": the top of the heap was never used";
        expect_figures_match(model);
    }
    // All in use: a cell with no free byte.
    EXPECT_EQ(heap_bar(session(7, commands), 50).substr(1, 10), std::string(10, '#'));
}

TEST(View_model, SmallTerminalIsToldSo) {
    const auto screen = layout_screen(session(10, {}), View_state{}, 59, 16);
    EXPECT_EQ(screen.at(0).text, "hashchain view needs at least 60 x 16;");
    EXPECT_EQ(layout_screen(session(10, {}), View_state{}, 60, 16).size(), 16u);
}

// Random commands through the dialogue and through the view's model leave the same chains, the
// same heap blocks, and the same replies, up to the first out of memory.
// Whole-number keys: a command whose key is none is refused and leaves the history as it was;
// one with leading zeros runs as the number, and is kept so.
TEST(View_model, WholeNumberKeysAreKeptAsNumbersOrRefused) {
    Session_model model;
    start_model(model, 11, Hash::mod, Scheme::linear);
    run_command(model, "22");
    for (const char* bad : {"", "12a", "-3", "4294967296", "*x"}) {
        run_command(model, bad);
        EXPECT_EQ(model.history, (Strings{"22"})) << bad;
    }
    EXPECT_EQ(model.refused, "x is not a whole number from 0 to 4294967295 - nothing searched.");
    run_command(model, "0033");
    EXPECT_TRUE(model.refused.empty());
    EXPECT_EQ(model.history, (Strings{"22", "33"}));
    // 33 mod 11 = 0, held by 22: it goes on to slot 1.
    EXPECT_EQ(model.last.search.access.bucket, 0u);
    EXPECT_EQ(model.last.search.probes.size(), 2u);
    EXPECT_EQ(model.last.search.probes.back().slot, 1u);
    EXPECT_EQ(model.last.reply, "It took 1 tests to learn 33 was not in the table - will add.");
}

// Chaining's rules in the view: a key found stays where it stood and is marked there, a new
// key goes to the end, and a step back replays under the same rules.
TEST(View_model, ChainRulesHoldThroughTheHistory) {
    Session_model model;
    start_model(model, 1, Hash::sum, Scheme::chain, {{false, true}, {}});
    for (const char* command : {"a", "b", "c", "b"}) run_command(model, command);
    EXPECT_EQ(chain_keys(model.table, 0), (Strings{"a", "b", "c"}));
    EXPECT_EQ(model.last.reply, "b found - it took 2 tests to find it.");
    EXPECT_EQ(chain_mark(model.last.search, 2, "b"), Mark::found);
    EXPECT_NE(model.last.explanation.find("found in place 2, where it stays"), std::string::npos)
        << model.last.explanation;
    ASSERT_TRUE(step_back(model));
    EXPECT_EQ(chain_keys(model.table, 0), (Strings{"a", "b", "c"}));
    EXPECT_EQ(model.last.search.after, 3u) << "c was added at the tail";
}

// Under --grow the view's table grows as the dialogue's does: the growth is said with the add
// that caused it, a step back undoes both, and the history is saved at the size it started at.
TEST(View_model, ATableThatGrowsIsSteppedBackAndForward) {
    Session_model model;
    Table_rules rules;
    rules.grow = 1;
    start_model(model, 5, Hash::sum, Scheme::chain, rules);
    for (const char* key : {"dog", "god", "cat", "act", "pear"}) run_command(model, key);
    EXPECT_EQ(model.buckets, 5u);
    EXPECT_TRUE(model.last.growth.empty());
    run_command(model, "reap");
    EXPECT_EQ(model.buckets, 11u);
    EXPECT_EQ(model.last.growth, "The table grew from 5 to 11 buckets: 5 keys moved.");
    EXPECT_EQ(model.last.growth_explanation,
              "growing to 11 buckets moved [act] to 4, [cat] to 4, [pear] to 6, [god] to 6, [dog] "
              "to 6");
    EXPECT_EQ(chain_keys(model.table, 6), (Strings{"reap", "dog", "god", "pear"}));
    expect_figures_match(model);
    // A step back stops at the growth, a step of its own: the table grown, reap not yet added.
    ASSERT_TRUE(step_back(model));
    EXPECT_TRUE(model.growth_step);
    EXPECT_TRUE(model.last.growth_only);
    EXPECT_EQ(model.shown, 5u);
    EXPECT_EQ(model.buckets, 11u);
    EXPECT_EQ(model.last.growth, "The table grew from 5 to 11 buckets: 5 keys moved.");
    EXPECT_EQ(chain_keys(model.table, 6), (Strings{"dog", "god", "pear"}));
    expect_figures_match(model);
    ASSERT_TRUE(step_back(model));
    EXPECT_FALSE(model.growth_step);
    EXPECT_EQ(model.buckets, 5u);
    EXPECT_EQ(chain_keys(model.table, 4), (Strings{"pear", "god", "dog"}));
    expect_figures_match(model);
    // Forward: the growth, then the add.
    ASSERT_TRUE(step_forward(model));
    EXPECT_TRUE(model.growth_step);
    EXPECT_EQ(model.buckets, 11u);
    EXPECT_EQ(chain_keys(model.table, 6), (Strings{"dog", "god", "pear"}));
    ASSERT_TRUE(step_forward(model));
    EXPECT_FALSE(model.growth_step);
    EXPECT_EQ(model.shown, 6u);
    EXPECT_EQ(model.last.growth, "The table grew from 5 to 11 buckets: 5 keys moved.");
    EXPECT_EQ(chain_keys(model.table, 6), (Strings{"reap", "dog", "god", "pear"}));
    expect_figures_match(model);
    EXPECT_EQ(model.first_buckets, 5u);
    // Before the quiz asks about an add that grows the table, the growth runs as its own step,
    // and the add then runs alone.
    for (const char* key : {"odg", "tac", "emu", "mue", "ant"}) run_command(model, key);
    ASSERT_EQ(model.buckets, 11u);
    ASSERT_TRUE(grow_before(model, "tan"));
    EXPECT_EQ(model.buckets, 23u);
    EXPECT_EQ(model.history.back(), "tan");
    EXPECT_EQ(model.shown, model.history.size() - 1);
    const Step add = preview_command(model, "tan");
    EXPECT_TRUE(model.growth_step) << "the preview leaves the model at the growth";
    run_command(model, "tan");
    EXPECT_FALSE(model.growth_step);
    EXPECT_EQ(model.shown, model.history.size());
    EXPECT_EQ(model.last.reply, add.reply);
    EXPECT_EQ(model.last.growth, "The table grew from 11 to 23 buckets: 11 keys moved.");
    expect_figures_match(model);
}

// Scrolling counts each row's screen rows without laying the row out: the count is the layout's,
// for keys long and short, escaped, wide or beginning with a blank, on narrow screens and wide,
// and for both arrays' rows while the table grows step by step.
TEST(View_model, RowsCountedForScrollingAreTheRowsLaidOut) {
    // ASCII keys (a backslash and control bytes escaped, blanks first), then others.
    const Strings ascii = {"dog",
                           "pear",
                           "a\\b",
                           "\x01\x7F",
                           std::string(30, 'k'),
                           "x",
                           "abcdefghijklmnopqrstuvwxy",
                           "cat",
                           "act",
                           "reap",
                           "tea",
                           "eat",
                           " lead",
                           "  two"};
    const Strings others = {"caf\xC3\xA9", " lead", "\xE4\xB8\xAD\xE6\x96\x87", "\xFF\xFE", "dog"};
    for (const Strings& keys : {ascii, others}) {
        for (const std::uint16_t buckets : {std::uint16_t{1}, std::uint16_t{3}, std::uint16_t{7}}) {
            for (const int incremental : {0, 1}) {
                Session_model model;
                Table_rules rules;
                if (incremental > 0) {
                    rules.grow = 1;
                    rules.incremental = 1;
                }
                start_model(model, buckets, Hash::sum, Scheme::chain, rules);
                for (std::size_t i = 0; i < keys.size() * 4; ++i) {
                    // Each command's rows, then the same rows with no search marked.
                    run_command(model, i % 2 == 1            ? std::string("?")
                                       : i / 2 < keys.size() ? keys[i / 2]
                                                             : "*" + keys[i / 2 % keys.size()]);
                    for (int width = 10; width <= 80; width += width < 46 ? 1 : 34) {
                        for (const bool utf8 : {false, true}) {
                            for (std::uint32_t row = 0; row < row_count(model); ++row) {
                                const auto r = static_cast<std::uint16_t>(row);
                                ASSERT_EQ(chain_screen.row_count(model, r, width, utf8),
                                          chain_screen.lines(model, r, width, utf8).size())
                                    << "row " << row << " at width " << width << " after command "
                                    << i << (utf8 ? " in UTF-8" : "") << " of " << buckets
                                    << " buckets" << (incremental ? ", growing" : "");
                            }
                        }
                    }
                }
            }
        }
    }
}

// Growing step by step: both arrays are the model's rows while the keys move, the old one's
// first and shrinking; each step's reply is the dialogue's, and a step back undoes a step.
TEST(View_model, ATableThatGrowsStepByStepShowsBothArrays) {
    Session_model model;
    Table_rules rules;
    rules.grow = 1;
    rules.incremental = 1;
    start_model(model, 5, Hash::sum, Scheme::chain, rules);
    const Strings commands = {"dog", "god", "cat", "act", "pear", "reap", "odg", "*cat", "act"};
    for (std::size_t i = 0; i < 6; ++i) run_command(model, commands[i]);
    EXPECT_EQ(model.last.growth,
              "The table is growing from 5 to 11 buckets: the keys of 1 bucket move before each "
              "command.");
    EXPECT_EQ(model.last.growth_explanation,
              "moving old buckets 0 to 2 moved [act] to 4, [cat] to 4; 2 of 5 old buckets left");
    EXPECT_EQ(model.buckets, 11u);
    EXPECT_EQ(model.old.size, 5u);
    EXPECT_EQ(old_rows(model), 2u);
    EXPECT_EQ(row_count(model), 13u);
    // reap was searched for in old bucket 4 first, in vain, then added to new bucket 6.
    EXPECT_EQ(model.last.search.old_compared, (Strings{"pear", "god", "dog"}));
    EXPECT_EQ(row_of_search(model, model.last.search), 2u + 6u);
    EXPECT_EQ(model.keys, 6u);
    run_command(model, "odg");
    EXPECT_EQ(model.last.growth,
              "The table has grown from 5 to 11 buckets: 5 keys moved, step by step.");
    EXPECT_EQ(model.old.size, 0u);
    EXPECT_EQ(row_count(model), 11u);
    expect_figures_match(model);
    ASSERT_TRUE(step_back(model));
    EXPECT_EQ(old_rows(model), 2u);
    EXPECT_EQ(model.keys, 6u);
    ASSERT_TRUE(step_back(model));
    EXPECT_EQ(model.buckets, 5u);
    EXPECT_EQ(row_count(model), 5u);
    expect_figures_match(model);
    // Every reply is the dialogue's.
    show_step(model, 7);
    for (std::size_t i = 7; i < commands.size(); ++i) run_command(model, commands[i]);
    ASSERT_EQ(model.history, commands);
    std::string input = "5\n";
    for (const std::string& command : commands) input += command + "\n";
    const Session_result dialogue =
        run_chosen_session_on(input + "\n", false, Scheme::chain, Hash::sum, rules);
    for (std::size_t i = 1; i <= commands.size(); ++i) {
        show_step(model, i);
        EXPECT_NE(dialogue.output.find(model.last.reply), std::string::npos) << commands[i - 1];
        if (!model.last.growth.empty()) {
            EXPECT_NE(dialogue.output.find(model.last.growth), std::string::npos)
                << commands[i - 1];
        }
    }
}

TEST(View_model, EqualsTheDialogueOnRandomSessions) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        const std::uint16_t buckets = static_cast<std::uint16_t>(1 + random() % 50);
        Strings commands;
        for (int i = 0; i < 400; ++i) {
            std::string key = "k" + std::to_string(random() % 80);
            if (random() % 10 == 0) key += "\xE9\x01";
            const auto roll = static_cast<unsigned>(random() % 10);
            commands.push_back(roll < 6 ? key : roll < 9 ? "*" + key : "?");
        }
        std::string input = std::to_string(buckets) + "\n";
        for (const std::string& command : commands) input += command + "\n";
        const Session_result dialogue = run_session_on(input + "\n");
        ASSERT_EQ(dialogue.status, 0);
        const std::vector<Heap_block> dialogue_heap = heap_blocks();
        const near_ptr<Table> dialogue_table(heap_start + 2);
        std::vector<Strings> dialogue_chains;
        for (std::uint16_t b = 0; b < buckets; ++b)
            dialogue_chains.push_back(chain_keys(dialogue_table, b));

        Session_model model;
        start_model(model, buckets, Hash::sum);
        std::string replies;
        const std::string prompt =
            "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";
        std::size_t at = dialogue.output.find(prompt) + prompt.size();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            run_command(model, commands[i]);
            const std::size_t next = dialogue.output.find(prompt, at);
            const std::string said = dialogue.output.substr(at, next - at);
            at = next + prompt.size();
            if (model.last.listing) continue;
            std::string trimmed = said;
            while (!trimmed.empty() && trimmed.front() == '\n') trimmed.erase(trimmed.begin());
            while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
            EXPECT_EQ(trimmed, model.last.reply) << "seed " << seed << ", command " << i;
        }
        for (std::uint16_t b = 0; b < buckets; ++b) {
            EXPECT_EQ(chain_keys(model.table, b), dialogue_chains[b]) << "seed " << seed;
        }
        const std::vector<Heap_block> view_heap = heap_blocks();
        ASSERT_EQ(view_heap.size(), dialogue_heap.size()) << "seed " << seed;
        for (std::size_t i = 0; i < view_heap.size(); ++i) {
            EXPECT_EQ(view_heap[i].header, dialogue_heap[i].header);
            EXPECT_EQ(view_heap[i].size, dialogue_heap[i].size);
            EXPECT_EQ(view_heap[i].in_use, dialogue_heap[i].in_use);
        }
        expect_figures_match(model);

        // Stepping back and forward again replays the same tables and the same replies: back to
        // a few steps drawn at random, each checked against the dialogue run that far.
        for (int round = 0; round < 3; ++round) {
            const std::size_t steps = random() % (commands.size() + 1);
            while (model.shown > steps) {
                const std::size_t was = model.shown;
                ASSERT_TRUE(step_back(model));
                ASSERT_EQ(model.shown, was - 1) << "one step back";
            }
            while (model.shown < steps) {
                const std::size_t was = model.shown;
                ASSERT_TRUE(step_forward(model));
                ASSERT_EQ(model.shown, was + 1) << "one step forward";
            }
            std::string prefix = std::to_string(buckets) + "\n";
            for (std::size_t i = 0; i < steps; ++i) prefix += commands[i] + "\n";
            ASSERT_EQ(run_session_on(prefix + "\n").status, 0);
            // The model's table lives in the same space: the dialogue's is read first.
            std::vector<Strings> at_step;
            for (std::uint16_t b = 0; b < buckets; ++b)
                at_step.push_back(chain_keys(dialogue_table, b));
            show_step(model, model.shown);  // the space again holds the model's table
            for (std::uint16_t b = 0; b < buckets; ++b) {
                EXPECT_EQ(chain_keys(model.table, b), at_step[b])
                    << "seed " << seed << ", back to step " << steps;
            }
            expect_figures_match(model);
            if (steps < commands.size()) {
                ASSERT_TRUE(step_forward(model));
                EXPECT_EQ(model.history.size(), commands.size()) << "stepping keeps the history";
                if (!model.last.listing) {
                    Session_model fresh;
                    start_model(fresh, buckets, Hash::sum);
                    for (std::size_t i = 0; i <= steps; ++i) run_command(fresh, commands[i]);
                    EXPECT_EQ(model.last.reply, fresh.last.reply) << "seed " << seed;
                    EXPECT_EQ(model.last.explanation, fresh.last.explanation) << "seed " << seed;
                    show_step(model, model.shown);
                }
            }
        }
    }
}

// The longest chain of any run of buckets, as the strip of chain lengths reads it, against every
// length looked at, as lengths go up and down: tables of 1, 2, 7 and 30,607 buckets.
TEST(Longest_of, IsTheLongestOfEveryRunAsLengthsChange) {
    std::mt19937 random(42);
    for (const std::size_t buckets :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{30607}}) {
        Longest_of longest;
        longest.reset(buckets);
        std::vector<std::uint32_t> lengths(buckets, 0);
        for (int change = 0; change < 2000; ++change) {
            const std::size_t bucket = random() % buckets;
            lengths[bucket] = static_cast<std::uint32_t>(random() % 12);
            longest.set(bucket, lengths[bucket]);
            const std::size_t first = random() % buckets;
            const std::size_t end =
                first + 1 + random() % std::min<std::size_t>(buckets - first, 600);
            const std::uint32_t expected =
                *std::max_element(lengths.begin() + static_cast<long>(first),
                                  lengths.begin() + static_cast<long>(end));
            ASSERT_EQ(longest.longest(first, end), expected)
                << buckets << " buckets, " << first << " to " << end;
        }
        EXPECT_EQ(longest.longest(0, buckets), *std::max_element(lengths.begin(), lengths.end()));
    }
}

// The strip's cells kept between redraws: after every change, for the width asked last (which
// changes now and then, as a resize would), each cell is the longest of its run, the last run
// what is left; a reset forgets them.
TEST(Longest_of, KeepsEachCellOfTheStripAsLengthsChange) {
    std::mt19937 random(7);
    for (const std::size_t buckets :
         {std::size_t{1}, std::size_t{5}, std::size_t{1009}, std::size_t{30607}}) {
        Longest_of longest;
        longest.reset(buckets);
        std::vector<std::uint32_t> lengths(buckets, 0);
        std::size_t per = 1 + random() % buckets;
        for (int change = 0; change < 1500; ++change) {
            if (change % 100 == 0) per = 1 + random() % buckets;
            if (change % 300 == 299) {
                longest.reset(buckets);
                std::fill(lengths.begin(), lengths.end(), 0);
            }
            const std::size_t bucket = random() % buckets;
            lengths[bucket] = static_cast<std::uint32_t>(random() % 12);
            longest.set(bucket, lengths[bucket]);
            const std::vector<std::uint32_t>& cells = longest.longest_of_cells(per);
            ASSERT_EQ(cells.size(), (buckets + per - 1) / per);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const auto from = lengths.begin() + static_cast<long>(c * per);
                const auto to =
                    lengths.begin() + static_cast<long>(std::min(buckets, (c + 1) * per));
                ASSERT_EQ(cells[c], *std::max_element(from, to))
                    << buckets << " buckets, " << per << " a cell, cell " << c;
            }
        }
    }
}

// The command the view and the page run is the line the dialogue would read from the same bytes:
// up to a line break (with the "\r" before it), at most 79 bytes, up to a NUL. Random bytes of
// "a", "\r", "\n" and NUL, of every length to 90, against the dialogue's own line reader.
TEST(Kept_command, IsTheLineTheDialogueWouldRead) {
    std::mt19937 random(5);
    const char alphabet[] = {'a', 'a', 'a', '\r', '\n', '\0'};
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(1 + random() % 90, 'a');
        for (char& byte : bytes) byte = alphabet[random() % std::size(alphabet)];
        Input input;
        open_input_bytes(input, bytes);
        char line[line_size] = {};
        std::size_t length = 0;
        ASSERT_TRUE(read_line(input, line, length));
        EXPECT_EQ(kept_command(bytes), std::string(line, length)) << testing::PrintToString(bytes);
    }
    EXPECT_EQ(kept_command("dog\r\ncat"), "dog");
    EXPECT_EQ(kept_command("dog\r"), "dog\r") << "no line break: the \\r is the key's";
}

}  // namespace
