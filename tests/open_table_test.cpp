// Open addressing against a model told the plain way: slots as a vector, probe sequences from
// their definitions, the heap as a list of blocks. Whole sessions through the dialogue, for every
// scheme, with deletes and re-inserts through tombstones, full tables, sequences that cannot reach
// a free slot, and a heap that runs out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "replies/scheme_words.h"
#include "support/capture.h"
#include "support/heap_model.h"
#include "support/open_model.h"
#include "support/predicted_session.h"
#include "table/heap.h"
#include "table/open_figures.h"
#include "table/open_table.h"
#include "table/probe.h"
#include "table/slot_map.h"
#include "table/table_check.h"
#include "table/table_rules.h"

namespace {

using Model = Open_model;

// The whole output the model predicts for `commands` in `size` slots, under `rules` and, with
// `whole`, whole-number keys.
std::string predicted(std::uint16_t size, Scheme scheme, const std::vector<std::string>& commands,
                      int& status, const Probe_rules& rules = {}, bool whole = false) {
    Model model(size, scheme);
    model.rules = rules;
    model.whole = whole;
    return predicted_session(model, commands, status);
}

Session_result run_open(std::uint16_t size, Scheme scheme,
                        const std::vector<std::string>& commands) {
    std::string input = std::to_string(size) + "\n";
    for (const std::string& line : commands) input += line + "\n";
    Input reader;
    open_input_through_file(reader, input + "\n");
    capture_console();
    const int status = run_session(reader, false, scheme);
    return {status, captured_output()};
}

// The same through the dialogue of a chosen hash and rules.
Session_result run_chosen(std::uint16_t size, Scheme scheme,
                          const std::vector<std::string>& commands, const Probe_rules& rules,
                          Hash hash) {
    std::string input = std::to_string(size) + "\n";
    for (const std::string& line : commands) input += line + "\n";
    Input reader;
    open_input_through_file(reader, input + "\n");
    capture_console();
    Table_rules kept;
    kept.probes = rules;
    const int status = run_chosen_session(reader, false, scheme, hash, kept);
    return {status, captured_output()};
}

class Open_session : public ::testing::TestWithParam<Scheme> {};

TEST_P(Open_session, EqualsTheModelOnRandomSessions) {
    const Scheme scheme = GetParam();
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(seed);
        // Small tables fill up and run out of free slots on their sequences; 8 and 16 are
        // powers of two, where quadratic probing reaches every slot, 7 and 13 primes, where
        // double hashing does.
        const std::uint16_t sizes[] = {1, 2, 7, 8, 10, 13, 16, 50};
        const std::uint16_t size = sizes[random() % std::size(sizes)];
        std::vector<std::string> commands;
        for (int i = 0; i < 300; ++i) {
            const std::string key = "k" + std::to_string(random() % (3u * size + 2));
            const auto roll = static_cast<unsigned>(random() % 10);
            commands.push_back(roll < 6 ? key : roll < 9 ? "*" + key : "?");
        }
        int status = 0;
        const std::string expected = predicted(size, scheme, commands, status);
        const Session_result run = run_open(size, scheme, commands);
        EXPECT_EQ(run.status, status) << "seed " << seed;
        EXPECT_EQ(run.output, expected) << "seed " << seed << ", " << size << " slots";
        EXPECT_EQ(open_table_fault(near_ptr<Table>(heap_start + 2), Hash::sum, scheme), nullptr)
            << "seed " << seed;
    }
}

// Long keys in the largest tables the heap leaves room for: the heap runs out before the slots.
TEST_P(Open_session, RunsOutOfHeapAsTheModelDoes) {
    const Scheme scheme = GetParam();
    std::vector<std::string> commands;
    for (int i = 0; i < 60; ++i) {
        commands.push_back(std::string(70, static_cast<char>('a' + i % 26)) + std::to_string(i));
        if (i % 7 == 3) commands.push_back("*" + commands[commands.size() - 2]);
    }
    for (const std::uint16_t size : {std::uint16_t{30000}, std::uint16_t{30500}}) {
        int status = 0;
        const std::string expected = predicted(size, scheme, commands, status);
        const Session_result run = run_open(size, scheme, commands);
        EXPECT_EQ(status, 1) << "the heap runs out";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, expected) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, Open_session,
                         ::testing::Values(Scheme::linear, Scheme::quadratic, Scheme::double_hash),
                         [](const auto& test) {
                             return std::string(test.param == Scheme::linear      ? "linear"
                                                : test.param == Scheme::quadratic ? "quadratic"
                                                                                  : "double");
                         });

// Quadratic probing in 10 slots reaches only some of them: a key is refused with free slots left,
// said as no free slot on its sequence (not a full table), and the run goes on.
TEST(Open_session_cases, AQuadraticSequenceCanMissTheFreeSlots) {
    // Byte sums ≡ 0 (mod 10) probe 0, 1, 3, 6, 0, 5, 1, 8, 6, 5: never 2, 4, 7 or 9.
    std::vector<std::string> commands;
    for (const char* key : {"(", "2", "<", "F", "P", "Z", "d"}) commands.emplace_back(key);
    commands.push_back("?");
    int status = 0;
    const std::string expected = predicted(10, Scheme::quadratic, commands, status);
    const Session_result run = run_open(10, Scheme::quadratic, commands);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected);
    EXPECT_NE(run.output.find("d was not in the table - no free slot on its sequence: not added."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("the table is full"), std::string::npos) << "it is not";
    EXPECT_NE(run.output.find("\n2: \n"), std::string::npos) << "slot 2 stays free";
    // Where every slot is taken, the reply says the table is full; a tombstone is a free slot.
    const Session_result full = run_open(2, Scheme::quadratic, {"a", "b", "c", "*a", "c"});
    EXPECT_NE(full.output.find("c was not in the table - the table is full: not added."),
              std::string::npos)
        << full.output;
    EXPECT_NE(full.output.find("c was not in the table - will add."), std::string::npos)
        << full.output;
}

// Quadratic probing's offset c1·i + c2·i² and double hashing's step q - (h mod q), against the
// model's definitions: random sessions in tables of prime, power-of-two and other sizes, keys
// hashed by the byte sum and as whole numbers.
struct Rules_case {
    const char* name;
    Scheme scheme;
    Probe_rules rules;
};

void PrintTo(const Rules_case& c, std::ostream* os) { *os << c.name; }

class Open_rules_session : public ::testing::TestWithParam<Rules_case> {};

TEST_P(Open_rules_session, EqualsTheModelOnRandomSessions) {
    const Rules_case& c = GetParam();
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::mt19937 random(seed);
        const std::uint16_t sizes[] = {1, 2, 3, 7, 8, 10, 11, 16, 50};
        const std::uint16_t size = sizes[random() % std::size(sizes)];
        const bool whole = seed % 2 == 0;
        std::vector<std::string> commands;
        for (int i = 0; i < 300; ++i) {
            const auto number = static_cast<std::uint32_t>(random() % (3u * size + 2));
            const std::string key =
                whole ? std::to_string(number * 7) : "k" + std::to_string(number);
            const auto roll = static_cast<unsigned>(random() % 10);
            commands.push_back(roll < 6 ? key : roll < 9 ? "*" + key : "?");
        }
        int status = 0;
        const std::string expected = predicted(size, c.scheme, commands, status, c.rules, whole);
        const Session_result run =
            run_chosen(size, c.scheme, commands, c.rules, whole ? Hash::mod : Hash::sum);
        EXPECT_EQ(run.status, status) << "seed " << seed;
        EXPECT_EQ(run.output, expected) << "seed " << seed << ", " << size << " slots";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Open_rules_session,
    ::testing::Values(Rules_case{"quadratic_1_3", Scheme::quadratic, {true, 1, 3, false}},
                      Rules_case{"quadratic_0_1", Scheme::quadratic, {true, 0, 1, false}},
                      Rules_case{"quadratic_5_0", Scheme::quadratic, {true, 5, 0, false}},
                      Rules_case{"quadratic_2_999999", Scheme::quadratic, {true, 2, 999999, false}},
                      Rules_case{"double_prime_step", Scheme::double_hash, {false, 0, 0, true}},
                      Rules_case{"linear_whole", Scheme::linear, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// The course's exercise: 10, 22, 31, 4, 15, 28, 17, 88, 59 into 11 slots with h(k) = k mod 11,
// by linear probing, by quadratic probing with c1 = 1 and c2 = 3, and by double hashing with
// h2(k) = 1 + (k mod 10), the table's own step at 11 slots. The tables are the known answers.
TEST(Open_session_cases, TheElevenSlotExerciseGivesTheKnownTables) {
    const std::vector<std::string> keys = {"10", "22", "31", "4", "15", "28", "17", "88", "59"};
    const struct {
        Scheme scheme;
        Probe_rules rules;
        const char* table;
    } cases[] = {
        {Scheme::linear, {}, "22 88 - - 4 15 28 17 59 31 10"},
        {Scheme::quadratic, {true, 1, 3, false}, "22 - 88 17 4 - 28 59 15 31 10"},
        {Scheme::double_hash, {}, "22 - 59 17 4 15 28 88 - 31 10"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> commands = keys;
        commands.push_back("?");
        const Session_result run = run_chosen(11, c.scheme, commands, c.rules, Hash::mod);
        // The listing, one slot a line, read back as the exercise writes a table.
        const std::size_t at = run.output.rfind("Supply an item:  0: ");
        ASSERT_NE(at, std::string::npos) << run.output;
        std::string table;
        std::size_t line = at + std::string("Supply an item:  ").size();
        for (int slot = 0; slot < 11; ++slot) {
            const std::size_t end = run.output.find('\n', line);
            const std::string text = run.output.substr(line, end - line);
            const std::size_t open = text.find('[');
            table += (slot == 0 ? "" : " ") +
                     (open == std::string::npos ? "-"
                                                : text.substr(open + 1, text.find(']') - open - 1));
            line = end + 1;
        }
        EXPECT_EQ(table, c.table) << scheme_name(c.scheme);
    }
}

// A miss's tests as the lab counts them, from the slots read once (each value's own walk, a fixed
// step's jump to its first empty slot, every home at once), against the plain count: the
// sequence from its definition, up to its first empty slot or over m probes, the keys on it
// counted. Tables full, with one, a few and many empty slots, and with tombstones, at prime and
// composite sizes (where double hashing's steps that share a factor with m reach a part of the
// slots); every scheme under its own sequence and the course's rules. A full table's miss is m
// for double hashing too, from the table's tally.
TEST(Open_misses, EveryWayOfCountingThemIsWhatAWalkCounts) {
    struct Miss_case {
        Scheme scheme;
        Probe_rules rules;
    };
    const Miss_case cases[] = {
        {Scheme::linear, {}},
        {Scheme::quadratic, {}},
        {Scheme::quadratic, {true, 1, 3, false}},
        {Scheme::quadratic, {true, 0, 2, false}},
        {Scheme::quadratic, {true, 3, 0, false}},
        {Scheme::double_hash, {}},
        {Scheme::double_hash, {false, 0, 0, true}},
    };
    const auto offset = [](const Miss_case& c, std::uint32_t h, std::uint64_t i,
                           std::uint32_t size) -> std::uint64_t {
        if (c.scheme == Scheme::linear) return i;
        if (c.scheme == Scheme::quadratic) {
            return c.rules.constants ? c.rules.c1 * i + c.rules.c2 * i * i : i * (i + 1) / 2;
        }
        const std::uint32_t q = prime_below(size);
        const std::uint64_t step = c.rules.prime_step ? q - h % q
                                   : size >= 2        ? 1 + h % (size - 1)
                                                      : 1;
        return i * step;
    };
    std::mt19937 random(17);
    for (const Miss_case& c : cases) {
        for (const std::uint16_t size :
             {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{7}, std::uint16_t{12},
              std::uint16_t{16}, std::uint16_t{64}, std::uint16_t{101}, std::uint16_t{360},
              std::uint16_t{997}}) {
            for (const int empty_left : {0, 1, 3, size / 2}) {
                for (const bool tombstones : {false, true}) {
                    reset_data_space();
                    Table_rules kept;
                    kept.probes = c.rules;
                    const near_ptr<Table> table = make_table(size, kept);
                    std::vector<std::string> stored;
                    for (int tries = 0;
                         tries < 20 * size && static_cast<int>(stored.size()) < size - empty_left;
                         ++tries) {
                        const std::string key = "k" + std::to_string(random());
                        if (open_find_or_enter(probe_for(key), table, Hash::sum, c.scheme)
                                .outcome == Access::added) {
                            stored.push_back(key);
                        }
                    }
                    if (tombstones && !stored.empty()) {
                        open_find_and_delete(probe_for(stored.back()), table, Hash::sum, c.scheme);
                    }
                    const Table t = load_table(table);
                    const auto walked = [&](std::uint32_t h) {
                        std::uint32_t tests = 0;
                        for (std::uint64_t i = 0; i < size; ++i) {
                            const std::uint16_t held =
                                load_slot(t, static_cast<std::uint16_t>(
                                                 (h % size + offset(c, h, i, size)) % size));
                            if (held == empty_slot) break;
                            tests += held != deleted_slot ? 1 : 0;
                        }
                        return tests;
                    };
                    const Slot_map map = slot_map(table, c.scheme);
                    std::vector<std::uint32_t> values;
                    for (std::uint32_t h = 0; h < 3u * size; ++h) values.push_back(h);
                    for (int i = 0; i < 40; ++i)
                        values.push_back(static_cast<std::uint32_t>(random()));
                    for (const std::uint32_t h : values) {
                        const std::uint32_t tests = walked(h);
                        ASSERT_EQ(mapped_miss_tests(map, h), tests)
                            << kind_of(c.scheme).name << " " << size << " slots, " << stored.size()
                            << " keys, value " << h;
                        ASSERT_EQ(open_miss_tests(table, h, c.scheme), tests);
                    }
                    std::vector<std::uint32_t> by_home;
                    if (!kind_of(c.scheme).sequence_by_home || !open_misses_by_home(map, by_home))
                        continue;
                    ASSERT_EQ(by_home.size(), size);
                    for (std::uint32_t home = 0; home < size; ++home) {
                        ASSERT_EQ(by_home[home], walked(home))
                            << kind_of(c.scheme).name << " " << size << " slots, " << stored.size()
                            << " keys, home " << home;
                    }
                }
            }
        }
    }
    // Double hashing in a full table: every probe of every sequence meets a key.
    reset_data_space();
    const near_ptr<Table> full = make_table(7);
    for (int key = 0; key < 100; ++key) {
        open_find_or_enter(probe_for("d" + std::to_string(key)), full, Hash::sum,
                           Scheme::double_hash);
    }
    ASSERT_EQ(slot_figures(full).empty, 0u);
    for (const std::uint32_t h : {0u, 5u, 77u, 4000000000u})
        EXPECT_EQ(open_miss_tests(full, h, Scheme::double_hash), 7u);
}

}  // namespace

// The walk that adds a step for each next slot gives the sequence slot by slot, for every scheme
// and rule, at sizes where the steps and offsets wrap many times, and at 1 and 2 slots.
TEST(Probe_walk, GivesEverySlotOfTheSequence) {
    struct Rules_case {
        Scheme scheme;
        Probe_rules rules;
    };
    const Rules_case cases[] = {
        {Scheme::linear, {}},
        {Scheme::quadratic, {}},
        {Scheme::quadratic, {true, 1, 3, false}},
        {Scheme::quadratic, {true, 1000000, 999999, false}},
        {Scheme::quadratic, {true, 0, 7, false}},
        {Scheme::double_hash, {}},
        {Scheme::double_hash, {false, 0, 0, true}},
    };
    for (const Rules_case& c : cases) {
        // The sequences read the rules of the table in the space.
        reset_data_space();
        Table_rules kept;
        kept.probes = c.rules;
        make_table(1, kept);
        for (const std::uint32_t size : {1u, 2u, 3u, 11u, 64u, 4999u, 30607u}) {
            for (const std::uint32_t h : {0u, 1u, 12345u, 4294967295u}) {
                const Probe_sequence sequence(h, size, c.scheme);
                Probe_walk walk(h, size, c.scheme);
                for (std::uint32_t i = 0; i < std::min(size, 3000u); ++i, walk.next()) {
                    ASSERT_EQ(walk.slot, sequence.slot(i)) << static_cast<int>(c.scheme) << " size "
                                                           << size << " h " << h << " i " << i;
                }
            }
        }
    }
}
