// Running out of memory in the middle of real work: a session of adds, finds and deletes that
// goes on until the data space is full, at several table sizes. Up to the failure every message
// must be what a plain model of the table predicts; the run must end with status 1 and the
// out-of-memory message, all output written; and afterwards every key that was acknowledged must
// still be in the table, found with the count the model predicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/child_process.h"
#include "support/table_fixture.h"

namespace {

const std::string help_and_prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

// The table as lists of strings: chains head first, new keys and found keys at the front.
struct Model {
    std::vector<std::list<std::string>> chains;

    explicit Model(std::uint16_t size) : chains(size) {}

    std::list<std::string>& chain_of(const std::string& key) {
        std::uint16_t sum = 0;
        for (const char byte : key)
            sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(byte));
        return chains[sum % chains.size()];
    }

    // The tests a search for `key` costs, and whether it is there; moves it to the front.
    std::pair<int, bool> find(const std::string& key) {
        std::list<std::string>& chain = chain_of(key);
        const auto at = std::find(chain.begin(), chain.end(), key);
        if (at == chain.end()) return {static_cast<int>(chain.size()), false};
        const int tests = static_cast<int>(std::distance(chain.begin(), at)) + 1;
        chain.splice(chain.begin(), chain, at);
        return {tests, true};
    }

    // What the program prints for one command line.
    std::string run(const std::string& line) {
        if (line[0] == '*') {
            const std::string item = line.substr(1);
            if (!find(item).second) return "\n" + item + " not in table.";
            chain_of(item).pop_front();
            return item + " deleted.\n";
        }
        const auto [tests, present] = find(line);
        if (present)
            return "\n" + line + " found - it took " + std::to_string(tests) +
                   " tests to find it.\n";
        chain_of(line).push_front(line);
        return "\nIt took " + std::to_string(tests) + " tests to learn " + line +
               " was not in the table - will add.\n";
    }
};

struct Script {
    std::string input;
    std::vector<std::string> lines;
    std::vector<std::string> replies;  // the model's reply to each line
};

// Adds of new keys of 1 to 40 characters, finds and deletes of live keys, in a fixed random mix.
Script make_script(std::uint16_t size, std::size_t commands) {
    Script script;
    script.input = std::to_string(size) + "\n";
    Model model(size);
    std::mt19937 random(size);
    std::vector<std::string> live;
    for (std::size_t i = 0; i < commands; ++i) {
        const unsigned roll = random() % 10;
        std::string line;
        if (roll < 6 || live.empty()) {
            line = "k" + std::to_string(i) +
                   std::string(random() % 32, static_cast<char>('a' + i % 26));
            live.push_back(line);
        } else {
            const std::size_t pick = random() % live.size();
            line = live[pick];
            if (roll >= 8) {
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
                line = "*" + line;
            }
        }
        script.lines.push_back(line);
        script.replies.push_back(model.run(line));
        script.input += line + "\n";
    }
    return script;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class Exhaustion : public Table_fixture, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(Exhaustion, AcknowledgedKeysSurviveTheFailure) {
    const std::uint16_t size = GetParam();
    const Script script = make_script(size, 20000);
    const Session_result session = run_session_on(script.input);
    ASSERT_EQ(session.status, 1);

    // Commands before the failing one each end with the help text and prompt.
    const std::size_t failing = count_of(session.output, help_and_prompt) - 1;
    ASSERT_LT(failing, script.lines.size()) << "the script did not exhaust the heap";
    std::string expected = "How big do you want the table to be? \n" + help_and_prompt;
    for (std::size_t i = 0; i < failing; ++i) expected += script.replies[i] + help_and_prompt;
    expected += script.replies[failing] + "\nOut of memory\n";
    ASSERT_EQ(session.output, expected);
    ASSERT_NE(script.replies[failing].find("will add"), std::string::npos);

    // Replay the acknowledged commands on a fresh model, then seek every live key in both.
    const near_ptr table = heap_start + 2;
    EXPECT_EQ(table_fault(table), nullptr);
    Model model(size);
    for (std::size_t i = 0; i < failing; ++i) model.run(script.lines[i]);
    std::vector<std::string> live;
    for (const auto& chain : model.chains) live.insert(live.end(), chain.begin(), chain.end());
    ASSERT_FALSE(live.empty());
    for (const std::string& key : live) {
        const int expected_tests = model.find(key).first;
        const Result found = run(table, FIND, key);
        ASSERT_NE(found.node, 0) << key;
        ASSERT_EQ(found.tests, expected_tests) << key;
    }
    EXPECT_EQ(run(table, FIND, script.lines[failing]).node, 0) << "the failed key was not added";
    EXPECT_EQ(table_fault(table), nullptr);

    // The program itself ends the same way, every byte written out.
    const Run_result process = run_program(script.input);
    EXPECT_EQ(process.status, 1);
    EXPECT_TRUE(process.out == session.output) << "the program's output differs from the session's";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Exhaustion, ::testing::Values(1, 10, 1000, 30000));

}  // namespace
