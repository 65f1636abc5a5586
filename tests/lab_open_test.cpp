// The lab under open addressing: the models' formulas against values worked by hand, a small
// fill worked by hand, every figure of a row against real searches of the same table, fills that
// stop for each cause, and the reports of a sweep of several schemes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lab/experiment.h"
#include "lab/report.h"
#include "lab/word_probe.h"
#include "support/capture.h"
#include "support/case_printing.h"
#include "support/lab_model.h"
#include "table/heap.h"
#include "table/kinds/kinds.h"
#include "table/open_figures.h"
#include "table/probe.h"

namespace {

using Words = std::vector<std::string>;

const std::string data = HASHCHAIN_TEST_DATA;

struct Ideal_case {
    double load;
    double linear_hit, linear_miss, uniform_hit, uniform_miss;
};

void PrintTo(const Ideal_case& c, std::ostream* os) { *os << "load " << c.load; }

class Open_ideals : public ::testing::TestWithParam<Ideal_case> {};

TEST_P(Open_ideals, GiveTheWorkedValues) {
    const Ideal_case c = GetParam();
    EXPECT_NEAR(open_hit_ideal(Scheme::linear, c.load), c.linear_hit, 1e-12);
    EXPECT_NEAR(open_miss_ideal(Scheme::linear, c.load), c.linear_miss, 1e-12);
    EXPECT_NEAR(open_hit_ideal(Scheme::double_hash, c.load), c.uniform_hit, 1e-9);
    EXPECT_NEAR(open_miss_ideal(Scheme::double_hash, c.load), c.uniform_miss, 1e-12);
    // Quadratic probing is set beside uniform probing's model.
    EXPECT_EQ(open_hit_ideal(Scheme::quadratic, c.load),
              open_hit_ideal(Scheme::double_hash, c.load));
    EXPECT_EQ(open_miss_ideal(Scheme::quadratic, c.load),
              open_miss_ideal(Scheme::double_hash, c.load));
}

// Linear: hit 1/2 (1 + 1/(1 - a)), miss 1/2 (1 + 1/(1 - a)^2) - 1; uniform: hit (1/a) ln(1/(1 -
// a)), miss a/(1 - a). At a = 1/2: 3/2 and 3/2; 2 ln 2 and 1. At 9/10: 11/2 and 99/2; (10/9) ln 10
// and 9. At 3/4: 5/2 and 15/2; (4/3) ln 4 and 3.
INSTANTIATE_TEST_SUITE_P(Loads, Open_ideals,
                         ::testing::Values(Ideal_case{0, 1, 0, 1, 0},
                                           Ideal_case{0.5, 1.5, 1.5, 2 * std::log(2.0), 1},
                                           Ideal_case{0.75, 2.5, 7.5, 4 * std::log(4.0) / 3, 3},
                                           Ideal_case{0.9, 5.5, 49.5, std::log(10.0) / 0.9, 9}));

TEST(Open_ideals_full, AFullTableHasNone) {
    for (const Scheme scheme : {Scheme::linear, Scheme::quadratic, Scheme::double_hash}) {
        EXPECT_TRUE(std::isinf(open_hit_ideal(scheme, 1)));
        EXPECT_TRUE(std::isinf(open_miss_ideal(scheme, 1)));
    }
}

TEST(Lab_open_row, SmallCaseWorkedByHand) {
    // Byte sums: dog 314, pear 424, apple 530, cat 312; god 314 and x 120 are missed. In 10 slots
    // by linear probing: dog at 4, pear at its home 4 taken, so 5; apple 0, cat 2; the second dog
    // is found where it stands. Slots 4 and 5 make the longest cluster.
    const Words misses{"god", "x", "dog"};
    const Row row =
        measure(make_experiment({"dog", "pear", "apple", "cat", "dog"}, nullptr, &misses, 0), 10,
                Hash::sum, Scheme::linear);
    EXPECT_EQ(row.scheme, Scheme::linear);
    EXPECT_EQ(row.stored, 4u);
    EXPECT_FALSE(row.out_of_memory);
    EXPECT_FALSE(row.full);
    EXPECT_EQ(row.empty, 6u);
    EXPECT_EQ(row.longest_cluster, 2u);
    EXPECT_DOUBLE_EQ(row.hit_tests, (1 + 2 + 1 + 1) / 4.0);
    EXPECT_DOUBLE_EQ(row.hit_ideal, 0.5 * (1 + 1 / 0.6));
    EXPECT_EQ(row.table_bytes, 6u + 22u) << "the record, and 2 + 20 bytes of slots";
    EXPECT_EQ(row.stored_bytes, 6u + 8u + 8u + 6u) << "key copies only: no node";
    EXPECT_EQ(row.free_bytes, 61222u - 28u - 28u);
    // god: 4 dog, 5 pear, 6 empty: 2 tests; x: 0 apple, 1 empty: 1 test; dog is stored.
    EXPECT_EQ(row.misses, 2u);
    EXPECT_DOUBLE_EQ(row.miss_tests, 1.5);
    EXPECT_DOUBLE_EQ(row.miss_ideal, 0.5 * (1 + 1 / (0.6 * 0.6)) - 1);
    EXPECT_TRUE(row.chain_lengths.empty());
}

// The same fill made again through the dialogue's operations, then searched for every key:
// what the row's shortcuts (each key's tests from its sequence, a miss's from its home slot)
// must agree with.
struct Replayed {
    std::uint32_t stored = 0;
    std::uint64_t hit_tests = 0;
    std::uint64_t hit_squares = 0;
    std::uint32_t longest_hit = 0;
    std::uint32_t misses = 0;
    std::uint64_t miss_tests = 0;
    std::uint32_t longest_cluster = 0;
    std::uint32_t stored_bytes = 0;
    bool out_of_memory = false;
    bool full = false;
};

Replayed replay(const Words& words, std::uint16_t slots, Hash hash, Scheme scheme) {
    reset_written_data_space();
    const near_ptr<Table> table = make_table(slots);
    Replayed r;
    Words stored;
    const Kind& kind = kind_of(scheme);
    const auto command = [&](const std::string& key, bool deleting) {
        return kind.command(probe_for(key), table, hash, scheme, deleting, Partial_node::keep);
    };
    for (const std::string& word : words) {
        const Access access = command(word, false);
        if (access.outcome == Access::no_room || access.outcome == Access::full) {
            r.out_of_memory = access.outcome == Access::no_room;
            r.full = access.outcome == Access::full;
            break;
        }
        if (access.outcome == Access::added) stored.push_back(word);
    }
    r.stored = static_cast<std::uint32_t>(stored.size());
    for (const std::string& key : stored) {
        const Access access = command(key, false);
        EXPECT_EQ(access.outcome, Access::kept) << key;
        const auto tests = static_cast<std::uint64_t>(access.tests);
        r.hit_tests += tests;
        r.hit_squares += tests * tests;
        r.longest_hit = std::max(r.longest_hit, static_cast<std::uint32_t>(tests));
        // A block: a 2-byte header and the copy with its NUL, made even.
        r.stored_bytes += static_cast<std::uint32_t>((key.size() + 4) & ~std::size_t{1});
    }
    Words distinct;
    for (const std::string& word : words) {
        if (std::find(distinct.begin(), distinct.end(), word) == distinct.end()) {
            distinct.push_back(word);
        }
    }
    for (const std::string& word : distinct) {
        if (std::find(stored.begin(), stored.end(), word) != stored.end()) continue;
        // Deleting an absent key searches and changes nothing.
        const Access access = command(word, true);
        EXPECT_EQ(access.outcome, Access::absent) << word;
        ++r.misses;
        r.miss_tests += static_cast<std::uint64_t>(access.tests);
    }
    // Clusters: runs of slots that are not empty, from every empty slot on, around the end.
    const Table t = load_table(table);
    for (std::uint32_t start = 0; start < slots; ++start) {
        std::uint32_t run = 0;
        while (run < slots &&
               load_slot(t, static_cast<std::uint16_t>((start + run) % slots)) != empty_slot) {
            ++run;
        }
        r.longest_cluster = std::max(r.longest_cluster, run);
    }
    return r;
}

struct Replay_case {
    Scheme scheme;
    std::uint16_t slots;
    bool fnv;
};

void PrintTo(const Replay_case& c, std::ostream* os) {
    *os << static_cast<int>(c.scheme) << " in " << c.slots << (c.fnv ? " fnv1a" : " sum");
}

class Lab_open_replay : public ::testing::TestWithParam<Replay_case> {};

TEST_P(Lab_open_replay, EveryFigureAgreesWithRealSearches) {
    const Replay_case c = GetParam();
    const Words words = model_words(file_bytes(data + "/words.txt"));
    const Hash hash = c.fnv ? Hash::fnv1a : Hash::sum;
    Experiment experiment = make_experiment(words, nullptr, nullptr, 0);
    experiment.spread = true;
    const Row row = measure(experiment, c.slots, hash, c.scheme);
    const Replayed r = replay(words, c.slots, hash, c.scheme);
    EXPECT_EQ(row.stored, r.stored);
    EXPECT_EQ(row.out_of_memory, r.out_of_memory);
    EXPECT_EQ(row.full, r.full);
    EXPECT_EQ(row.empty, c.slots - r.stored);
    EXPECT_EQ(row.longest_cluster, r.longest_cluster);
    EXPECT_EQ(row.stored_bytes, r.stored_bytes);
    ASSERT_GT(r.stored, 0u);
    EXPECT_DOUBLE_EQ(row.hit_tests, static_cast<double>(r.hit_tests) / r.stored);
    // The spread of the hits, from every key searched.
    const double mean = static_cast<double>(r.hit_tests) / r.stored;
    EXPECT_EQ(row.spread_keys, r.stored);
    EXPECT_NEAR(row.hit_variance, static_cast<double>(r.hit_squares) / r.stored - mean * mean,
                1e-9 * (1 + row.hit_variance));
    EXPECT_EQ(row.longest_hit, r.longest_hit);
    EXPECT_EQ(row.misses, r.misses);
    if (r.misses > 0) {
        EXPECT_DOUBLE_EQ(row.miss_tests, static_cast<double>(r.miss_tests) / r.misses);
    }
    EXPECT_EQ(std::isfinite(row.hit_ideal), row.load < 1);
}

// Sizes where each fill fills the table (10), stops at a sequence with no free slot while
// slots are free (double hashing in 12, quadratic in 24), is loaded lightly (1009), or runs out
// of memory (4000: the test list's 470 words fit, so 30000 slots leave room for few).
INSTANTIATE_TEST_SUITE_P(
    Cases, Lab_open_replay,
    ::testing::Values(
        Replay_case{Scheme::linear, 10, false}, Replay_case{Scheme::linear, 700, false},
        Replay_case{Scheme::linear, 1009, true}, Replay_case{Scheme::linear, 30000, true},
        Replay_case{Scheme::quadratic, 24, false}, Replay_case{Scheme::quadratic, 512, true},
        Replay_case{Scheme::quadratic, 700, false}, Replay_case{Scheme::double_hash, 12, true},
        Replay_case{Scheme::double_hash, 500, false}, Replay_case{Scheme::double_hash, 1009, true},
        Replay_case{Scheme::double_hash, 30000, false}, Replay_case{Scheme::robin_hood, 10, false},
        Replay_case{Scheme::robin_hood, 700, false}, Replay_case{Scheme::robin_hood, 1009, true},
        Replay_case{Scheme::robin_hood, 30000, true}));

// Robin Hood moves keys but not the sum of their distances: on the same words its hits cost what
// linear probing's do in the mean, its misses no more, and its spread and longest hit no more.
TEST(Lab_open_row, RobinHoodKeepsTheMeanAndNarrowsTheSpread) {
    const Words words = model_words(file_bytes(data + "/words.txt"));
    Experiment experiment = make_experiment(words, nullptr, nullptr, 0);
    experiment.spread = true;
    for (const std::uint16_t slots : {std::uint16_t{500}, std::uint16_t{700}}) {
        const Row linear = measure(experiment, slots, Hash::fnv1a, Scheme::linear);
        const Row robin = measure(experiment, slots, Hash::fnv1a, Scheme::robin_hood);
        EXPECT_EQ(robin.stored, linear.stored);
        EXPECT_DOUBLE_EQ(robin.hit_tests, linear.hit_tests);
        EXPECT_LE(robin.miss_tests, linear.miss_tests);
        EXPECT_LT(robin.hit_variance, linear.hit_variance) << slots;
        EXPECT_LE(robin.longest_hit, linear.longest_hit) << slots;
    }
}

TEST(Lab_open_row, EachCauseOfAStopIsTold) {
    // Double hashing in 4 slots: 4 is not prime, so a step of 2 reaches only half of them.
    // Keys of byte sums 1, 13 and 25 (home 1, step 1 + h mod 3 = 2) fill slots 1 and 3; the
    // third has no free slot on its sequence although slots 0 and 2 are free.
    const Row full = measure(make_experiment({"\x01", "\x0d", "\x19", "\x02"}, nullptr, nullptr, 0),
                             4, Hash::sum, Scheme::double_hash);
    EXPECT_TRUE(full.full);
    EXPECT_FALSE(full.out_of_memory);
    EXPECT_EQ(full.stored, 2u);
    EXPECT_EQ(full.empty, 2u);
    // 30,000 slots leave 1,214 bytes of heap: long keys run out of it first.
    Words long_keys;
    for (int i = 0; i < 40; ++i) long_keys.push_back(std::string(70, 'a') + std::to_string(i));
    const Row no_room =
        measure(make_experiment(long_keys, nullptr, nullptr, 0), 30000, Hash::sum, Scheme::linear);
    EXPECT_TRUE(no_room.out_of_memory);
    EXPECT_FALSE(no_room.full);
    EXPECT_LT(no_room.stored, 40u);
}

TEST(Lab_open_row, OpenAddressingStoresMoreKeysInTheSameSpace) {
    // A chained key costs a 4-byte node (a 6-byte block) beside its copy; an open slot costs 2.
    const Words words = model_words(file_bytes(data + "/words.txt"));
    Words many;
    for (int round = 0; round < 40; ++round) {
        for (const std::string& word : words) many.push_back(word + std::to_string(round));
    }
    const Experiment experiment = make_experiment(many, nullptr, nullptr, 0);
    const Row chained = measure(experiment, 8192, Hash::fnv1a, Scheme::chain);
    const Row open = measure(experiment, 8192, Hash::fnv1a, Scheme::linear);
    EXPECT_TRUE(chained.out_of_memory);
    EXPECT_TRUE(open.out_of_memory);
    EXPECT_GT(open.stored, chained.stored + chained.stored / 5);
}

}  // namespace
