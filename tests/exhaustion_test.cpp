// Running out of memory in the middle of real work: a session of adds, finds and deletes that
// goes on until the data space is full, at several table sizes. A plain model of the table and
// of its first-fit heap predicts every message and the command at which memory runs out; the
// run must end there with status 1 and the out-of-memory message, all output written; and
// afterwards every key that was acknowledged must still be in the table, in the blocks the model
// placed it in, found with the count the model predicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/child_process.h"
#include "support/heap_model.h"
#include "support/table_fixture.h"

namespace {

const std::string help_and_prompt =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

// The table as lists of keys over the heap model: chains head first, new keys and found keys at
// the front, every node and key copy placed where first fit puts it.
struct Model {
    struct Entry {
        std::string key;
        std::uint32_t node;
        std::uint32_t copy;
    };
    Heap_model heap;
    std::vector<std::list<Entry>> chains;
    bool out_of_memory = false;

    explicit Model(std::uint16_t size) : chains(size) {
        heap.allocate(4);
        heap.allocate(2u * size);
    }

    std::list<Entry>& chain_of(const std::string& key) {
        std::uint16_t sum = 0;
        for (const char byte : key)
            sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(byte));
        return chains[sum % chains.size()];
    }

    // The tests a search for `key` costs, and whether it is there; moves it to the front.
    std::pair<int, bool> find(const std::string& key) {
        std::list<Entry>& chain = chain_of(key);
        const auto at = std::find_if(chain.begin(), chain.end(),
                                     [&](const Entry& entry) { return entry.key == key; });
        if (at == chain.end()) return {static_cast<int>(chain.size()), false};
        const int tests = static_cast<int>(std::distance(chain.begin(), at)) + 1;
        chain.splice(chain.begin(), chain, at);
        return {tests, true};
    }

    // What the program prints for one command line; sets out_of_memory when the line's key
    // does not fit (the reply then ends where the program's does before its message).
    std::string run(const std::string& line) {
        if (line[0] == '*') {
            const std::string item = line.substr(1);
            if (!find(item).second) return "\n" + item + " not in table.";
            const Entry gone = chain_of(item).front();
            chain_of(item).pop_front();
            heap.release(gone.copy);
            heap.release(gone.node);
            return item + " deleted.\n";
        }
        const auto [tests, present] = find(line);
        if (present)
            return "\n" + line + " found - it took " + std::to_string(tests) +
                   " tests to find it.\n";
        const std::string reply = "\nIt took " + std::to_string(tests) + " tests to learn " + line +
                                  " was not in the table - will add.\n";
        const std::uint32_t node = heap.allocate(4);
        const std::uint32_t copy =
            node != 0 ? heap.allocate(static_cast<std::uint32_t>(line.size() + 1)) : 0;
        if (copy == 0) {
            out_of_memory = true;
            return reply;
        }
        chain_of(line).push_front({line, node, copy});
        return reply;
    }
};

struct Script {
    std::string input;
    std::vector<std::string> lines;
};

// Adds of new keys of 1 to 40 characters, finds and deletes of live keys, in a fixed random mix.
Script make_script(std::uint16_t size, std::size_t commands) {
    Script script;
    script.input = std::to_string(size) + "\n";
    std::mt19937 random(size);
    std::vector<std::string> live;
    for (std::size_t i = 0; i < commands; ++i) {
        const auto roll = static_cast<unsigned>(random() % 10);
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
        script.input += line + "\n";
    }
    return script;
}

class Exhaustion : public Table_fixture, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(Exhaustion, AcknowledgedKeysSurviveTheFailure) {
    const std::uint16_t size = GetParam();
    const Script script = make_script(size, 20000);

    // The model says which command runs out of memory, and what comes before.
    Model model(size);
    std::string expected = "How big do you want the table to be? \n" + help_and_prompt;
    std::size_t failing = 0;
    for (; failing < script.lines.size(); ++failing) {
        expected += model.run(script.lines[failing]);
        if (model.out_of_memory) break;
        expected += help_and_prompt;
    }
    ASSERT_TRUE(model.out_of_memory) << "the script does not exhaust the heap";
    expected += "\nOut of memory\n";

    const Session_result session = run_session_on(script.input);
    ASSERT_EQ(session.status, 1);
    ASSERT_EQ(session.output, expected);

    // Every acknowledged key is still there, in the node first fit gave it, found with the
    // count the model predicts.
    const near_ptr<Table> table(heap_start + 2);
    EXPECT_EQ(table_fault(table), nullptr);
    std::vector<Model::Entry> live;
    for (const auto& chain : model.chains) live.insert(live.end(), chain.begin(), chain.end());
    ASSERT_FALSE(live.empty());
    for (const Model::Entry& entry : live) {
        const int expected_tests = model.find(entry.key).first;
        const Result found = run(table, FIND, entry.key);
        ASSERT_EQ(found.node.at, entry.node) << entry.key;
        ASSERT_EQ(load_node(found.node).key.at, entry.copy) << entry.key;
        ASSERT_EQ(found.tests, expected_tests) << entry.key;
    }
    EXPECT_FALSE(run(table, FIND, script.lines[failing]).node) << "the failed key was not added";
    EXPECT_EQ(table_fault(table), nullptr);

    // The program itself ends the same way, every byte written out.
    const Run_result process = run_program(script.input);
    EXPECT_EQ(process.status, 1);
    EXPECT_TRUE(process.out == expected) << "the program's output differs from the model's";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Exhaustion, ::testing::Values(1, 10, 1000, 30000));

}  // namespace
