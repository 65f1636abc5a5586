// Chaining under its rules (--no-mtf, --insert tail) against a model told the plain way: each
// chain a vector, a key found moved to the front or left, a new key put first or last. Whole
// random sessions through the dialogue, its replies and listings byte for byte; and the
// explanations' words for a key left where it was, one added at the tail, and a delete that
// moves nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "support/capture.h"

namespace {

const std::string prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

struct Chain_model {
    std::vector<std::vector<std::string>> chains;
    Chain_rules rules;

    static std::uint16_t sum(const std::string& key) {
        std::uint16_t total = 0;
        for (const char c : key)
            total = static_cast<std::uint16_t>(total + static_cast<signed char>(c));
        return total;
    }

    // The dialogue's reply to one command.
    std::string command(const std::string& line) {
        const bool deleting = line[0] == '*';
        const std::string item = deleting ? line.substr(1) : line;
        std::vector<std::string>& chain = chains[sum(item) % chains.size()];
        const auto at = std::find(chain.begin(), chain.end(), item);
        const std::size_t place = static_cast<std::size_t>(at - chain.begin());
        if (deleting) {
            if (at == chain.end()) return "\n" + item + " not in table.";
            chain.erase(at);
            return item + " deleted.\n";
        }
        if (at != chain.end()) {
            if (rules.move_to_front) std::rotate(chain.begin(), at, at + 1);
            return "\n" + item + " found - it took " + std::to_string(place + 1) +
                   " tests to find it.\n";
        }
        const std::string said = "\nIt took " + std::to_string(chain.size()) + " tests to learn " +
                                 item + " was not in the table - will add.\n";
        chain.insert(rules.at_tail ? chain.end() : chain.begin(), item);
        return said;
    }

    std::string listing() const {
        std::string text;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            text += std::to_string(i) + ": ";
            for (const std::string& key : chains[i]) text += "[" + key + "] ";
            text += "\n";
        }
        return text;
    }
};

Session_result run_ruled(std::uint16_t size, const Chain_rules& rules,
                         const std::vector<std::string>& commands, bool explain = false) {
    std::string input = std::to_string(size) + "\n";
    for (const std::string& line : commands) input += line + "\n";
    Input reader;
    open_input_through_file(reader, input + "\n");
    capture_console();
    Table_rules kept;
    kept.chain = rules;
    const int status = run_chosen_session(reader, explain, Scheme::chain, Hash::sum, kept);
    return {status, captured_output()};
}

struct Rules_case {
    const char* name;
    Chain_rules rules;
};

class Chain_rules_session : public ::testing::TestWithParam<Rules_case> {};

TEST_P(Chain_rules_session, EqualsTheModelOnRandomSessions) {
    const Chain_rules rules = GetParam().rules;
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        const std::uint16_t sizes[] = {1, 3, 10};
        const std::uint16_t size = sizes[random() % std::size(sizes)];
        Chain_model model{std::vector<std::vector<std::string>>(size), rules};
        std::vector<std::string> commands;
        std::string expected = "How big do you want the table to be? \n" + prompt;
        for (int i = 0; i < 300; ++i) {
            const std::string key = "k" + std::to_string(random() % 12);
            const auto roll = static_cast<unsigned>(random() % 10);
            const std::string line = roll < 6 ? key : roll < 9 ? "*" + key : "?";
            commands.push_back(line);
            expected += (line == "?" ? model.listing() : model.command(line)) + prompt;
        }
        const Session_result run = run_ruled(size, rules, commands);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, expected) << "seed " << seed << ", " << size << " buckets";
        // Explained, the plain lines are the same.
        const Session_result explained = run_ruled(size, rules, commands, true);
        std::string plain;
        for (std::size_t at = 0; at < explained.output.size();) {
            std::size_t end = explained.output.find('\n', at);
            end = end == std::string::npos ? explained.output.size() : end + 1;
            const std::string line = explained.output.substr(at, end - at);
            if (line.rfind("  # ", 0) != 0) plain += line;
            at = end;
        }
        EXPECT_EQ(plain, expected) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, Chain_rules_session,
                         ::testing::Values(Rules_case{"no_mtf", {false, false}},
                                           Rules_case{"insert_tail", {true, true}},
                                           Rules_case{"both", {false, true}}),
                         [](const ::testing::TestParamInfo<Rules_case>& param) {
                             return std::string(param.param.name);
                         });

TEST(Chain_rules_explained, SayWhereTheKeyIsLeftOrPut) {
    const Session_result run =
        run_ruled(10, {false, true}, {"dog", "god", "odg", "odg", "*god"}, true);
    const std::string& out = run.output;
    EXPECT_NE(
        out.find("  # [god] byte sum 314, 314 mod 10 = bucket 4; compared with [dog] (1 test):\n"
                 "  # absent, added at the tail\n"),
        std::string::npos)
        << out;
    // The first key of an empty chain is its head and its tail alike: said as added.
    EXPECT_NE(
        out.find("  # [dog] byte sum 314, 314 mod 10 = bucket 4; the bucket is empty, no key\n"
                 "  # compared: absent, added\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("(3 tests): found in place 3, where it stays"), std::string::npos) << out;
    // Nothing moved, so the delete finds god where it stands: no test more.
    EXPECT_NE(out.find("(2 tests): found in place 2, then deleted there\n"), std::string::npos)
        << out;
    // The table's own rules say it the table's way.
    const Session_result own = run_ruled(10, {}, {"dog", "god", "*dog"}, true);
    EXPECT_NE(own.output.find("no key\n  # compared: absent, added at the head\n"),
              std::string::npos)
        << own.output;
    EXPECT_NE(own.output.find("then deleted there\n  # (1 more test, 3 in all)"), std::string::npos)
        << own.output;
}

}  // namespace
