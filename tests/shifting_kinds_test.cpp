// Robin Hood hashing and linear probing's deletion by shifting (table/kinds/robin_hood.cpp,
// table/kinds/linear_walk.cpp), against a model that never shifts a key: the keys present kept in
// the order they went in and the table built afresh from them (support/shifting_model.h). Whole
// sessions through the dialogue with deletes, listings, full tables and a heap that runs out; the
// table left by a delete compared with one built without the key; the early stop's count; and
// what the explanation says moved.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "replies/explanation.h"
#include "support/capture.h"
#include "support/predicted_session.h"
#include "support/shifting_model.h"
#include "table/heap.h"
#include "table/kinds/kinds.h"
#include "table/kinds/linear_walk.h"
#include "table/probe.h"
#include "table/table_check.h"
#include "table/table_rules.h"

namespace {

struct Shifting_case {
    const char* name;
    Scheme scheme;
    bool robin_hood;
};

const Shifting_case shifting_cases[] = {{"robinhood", Scheme::robin_hood, true},
                                        {"linear_shift", Scheme::linear, false}};

Table_rules rules_of(const Shifting_case& c) {
    Table_rules rules;
    rules.probes.shift_delete = !c.robin_hood;
    return rules;
}

std::string predicted(std::uint16_t size, bool robin_hood, const std::vector<std::string>& commands,
                      int& status) {
    Shifting_model model(size, robin_hood);
    return predicted_session(model, commands, status);
}

Session_result run(std::uint16_t size, const Shifting_case& c,
                   const std::vector<std::string>& commands) {
    std::string input = std::to_string(size) + "\n";
    for (const std::string& line : commands) input += line + "\n";
    return run_chosen_session_on(input + "\n", false, c.scheme, Hash::sum, rules_of(c));
}

class Shifting_session : public ::testing::TestWithParam<Shifting_case> {};

TEST_P(Shifting_session, EqualsTheModelOnRandomSessions) {
    const Shifting_case& c = GetParam();
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::mt19937 random(seed);
        const std::uint16_t sizes[] = {1, 2, 7, 8, 10, 13, 16, 50};
        const std::uint16_t size = sizes[random() % std::size(sizes)];
        std::vector<std::string> commands;
        for (int i = 0; i < 300; ++i) {
            // Short keys of few byte sums, so that runs form and wrap round the end.
            const std::string key = std::string(1, static_cast<char>('a' + random() % 6)) +
                                    std::to_string(random() % (2u * size + 2));
            const auto roll = static_cast<unsigned>(random() % 10);
            commands.push_back(roll < 6 ? key : roll < 9 ? "*" + key : "?");
        }
        int status = 0;
        const std::string expected = predicted(size, c.robin_hood, commands, status);
        const Session_result session = run(size, c, commands);
        EXPECT_EQ(session.status, status) << "seed " << seed;
        EXPECT_EQ(session.output, expected) << "seed " << seed << ", " << size << " slots";
        EXPECT_EQ(open_table_fault(near_ptr<Table>(heap_start + 2), Hash::sum, c.scheme), nullptr)
            << "seed " << seed;
    }
}

// Long keys in the largest tables: the heap runs out before the slots, and where it does is the
// model's.
TEST_P(Shifting_session, RunsOutOfHeapAsTheModelDoes) {
    const Shifting_case& c = GetParam();
    std::vector<std::string> commands;
    for (int i = 0; i < 60; ++i) {
        commands.push_back(std::string(70, static_cast<char>('a' + i % 26)) + std::to_string(i));
        if (i % 7 == 3) commands.push_back("*" + commands[commands.size() - 2]);
    }
    for (const std::uint16_t size : {std::uint16_t{30000}, std::uint16_t{30500}}) {
        int status = 0;
        const std::string expected = predicted(size, c.robin_hood, commands, status);
        const Session_result session = run(size, c, commands);
        EXPECT_EQ(status, 1) << "the heap runs out";
        EXPECT_EQ(session.status, 1);
        EXPECT_EQ(session.output, expected) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Shifting_session, ::testing::ValuesIn(shifting_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// Direct on the table's operations: a table of `size` slots after entering `keys`, its slots as
// text.
class Shifting_table : public ::testing::TestWithParam<Shifting_case> {
  protected:
    void SetUp() override {
        reset_data_space();
        test_count = 0;
    }

    static std::vector<std::string> slots_of(near_ptr<Table> table) {
        const Table t = load_table(table);
        std::vector<std::string> slots;
        for (std::uint16_t slot = 0; slot < t.size; ++slot) {
            const std::uint16_t held = load_slot(t, slot);
            slots.push_back(held == empty_slot     ? "."
                            : held == deleted_slot ? "(deleted)"
                                                   : text_at(near_ptr<char>(held)));
        }
        return slots;
    }

    Access command(near_ptr<Table> table, const std::string& key, bool deleting) const {
        const Kind& kind = kind_of(GetParam().scheme);
        return kind.command(probe_for(key), table, Hash::sum, kind.scheme, deleting,
                            Partial_node::keep);
    }

    std::vector<std::string> built(std::uint16_t size, const std::vector<std::string>& keys) {
        reset_data_space();
        const near_ptr<Table> table = make_table(size, rules_of(GetParam()));
        for (const std::string& key : keys) command(table, key, false);
        return slots_of(table);
    }
};

// Every key of a crowded table deleted in turn, each from a fresh table: what is left is the
// table built from the other keys in the same order, with no tombstone.
TEST_P(Shifting_table, ADeleteLeavesTheTableAsIfTheKeyHadNeverGoneIn) {
    // In 11 slots: homes crowd at 9 and 10 and wrap round to 0 and 1.
    const std::vector<std::string> keys = {"ab", "ba", "t", "ca", "ac", "i", "u", "cb", "j", "k"};
    for (std::size_t gone = 0; gone < keys.size(); ++gone) {
        std::vector<std::string> others = keys;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(gone));
        const std::vector<std::string> expected = built(11, others);
        reset_data_space();
        const near_ptr<Table> table = make_table(11, rules_of(GetParam()));
        for (const std::string& key : keys) command(table, key, false);
        EXPECT_EQ(command(table, keys[gone], true).outcome, Access::deleted) << keys[gone];
        EXPECT_EQ(slots_of(table), expected) << "without " << keys[gone];
        EXPECT_EQ(open_table_fault(table, Hash::sum, GetParam().scheme), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Shifting_table, ::testing::ValuesIn(shifting_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// What a search met and moved, as its record tells it and the explanation says it.
struct Said_case {
    const char* name;
    Scheme scheme;
    bool shift;
    std::vector<std::string> commands;  // before the one said
    std::string said;                   // the command whose explanation is checked
    std::string explanation;
};

class Shifting_said : public ::testing::TestWithParam<Said_case> {};

TEST_P(Shifting_said, NamesWhatMovedAndWhereTheSearchStopped) {
    const Said_case& c = GetParam();
    reset_data_space();
    Table_rules rules;
    rules.probes.shift_delete = c.shift;
    const Kind& kind = kind_of(c.scheme);
    const near_ptr<Table> table = make_table(10, rules);
    for (const std::string& line : c.commands) {
        const bool deleting = line[0] == '*';
        kind.command(probe_for(deleting ? line.substr(1) : line), table, Hash::sum, c.scheme,
                     deleting, Partial_node::keep);
    }
    const bool deleting = c.said[0] == '*';
    const near_ptr<Node> probe = probe_for(deleting ? c.said.substr(1) : c.said);
    const Search_record record =
        kind.search(probe, table, Hash::sum, c.scheme, deleting, Partial_node::keep);
    EXPECT_EQ(explain_open_search(probe, table, record, Hash::sum), c.explanation);
}

// a, b, k have byte sums 97, 98, 107: homes 7, 8 and 7 in 10 slots.
const Said_case said_cases[] = {
    {"displaced",
     Scheme::robin_hood,
     false,
     {"a", "b"},
     "k",
     "  # [k] byte sum 107, 107 mod 10 = slot 7; probed 7 [a] 8 [b] (nearer its home) (1 test): "
     "absent, stored at 8; [b] moved on from 8 to 9\n"},
    {"early_miss",
     Scheme::robin_hood,
     false,
     {"a", "b"},
     "*k",
     "  # [k] byte sum 107, 107 mod 10 = slot 7; probed 7 [a] 8 [b] (nearer its home) (1 test): "
     "absent, nothing to delete\n"},
    {"shifted_back",
     Scheme::robin_hood,
     false,
     {"a", "b", "k"},
     "*a",
     "  # [a] byte sum 97, 97 mod 10 = slot 7; probed 7 [a] (1 test): found in slot 7, deleted; "
     "[k] moved back from 8 to 7, [b] from 9 to 8\n"},
    {"linear_stays",
     Scheme::linear,
     true,
     {"a", "b", "k"},
     "*b",
     "  # [b] byte sum 98, 98 mod 10 = slot 8; probed 8 [b] (1 test): found in slot 8, deleted; "
     "[k] moved back from 9 to 8\n"},
    {"nothing_moves",
     Scheme::linear,
     true,
     {"a", "b"},
     "*b",
     "  # [b] byte sum 98, 98 mod 10 = slot 8; probed 8 [b] (1 test): found in slot 8, deleted: "
     "nothing moves back, the slot is empty\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Shifting_said, ::testing::ValuesIn(said_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// A miss under Robin Hood costs no more than under linear probing on the same keys, and less
// where it meets a key nearer its home: the early stop counts no test.
TEST(Robin_hood_misses, StopAtTheFirstKeyNearerItsHome) {
    const auto tests_of = [](Scheme scheme) {
        reset_data_space();
        const Kind& kind = kind_of(scheme);
        const near_ptr<Table> table = make_table(10);
        for (const char* key : {"a", "b", "c", "d"}) {  // homes 7, 8, 9, 0
            kind.command(probe_for(key), table, Hash::sum, scheme, false, Partial_node::keep);
        }
        // k's home is 7: linear probing compares a, b, c and d before the empty slot 1; Robin
        // Hood stops at b, at its home in 8, where k would be 1 away.
        test_count = 0;
        kind.command(probe_for("k"), table, Hash::sum, scheme, true, Partial_node::keep);
        const std::uint32_t h = hash_value(key_of(probe_for("k")), Hash::sum);
        return std::pair{test_count, kind.miss_tests(table, h, Hash::sum, scheme)};
    };
    EXPECT_EQ(tests_of(Scheme::linear), (std::pair<std::int16_t, std::uint32_t>{4, 4}));
    EXPECT_EQ(tests_of(Scheme::robin_hood), (std::pair<std::int16_t, std::uint32_t>{1, 1}));
}

}  // namespace
