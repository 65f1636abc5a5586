// The record of a search, as the table's operations make it: for chaining the chain as it stood,
// the keys compared and the key's place; for open addressing each probe as it stood and the
// probe that held or took the key, against the plain model of open addressing over whole random
// sessions; and the marks every screen draws from it.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/open_model.h"
#include "table/heap.h"
#include "table/probe.h"
#include "table/search_record.h"

namespace {

using Strings = std::vector<std::string>;

struct Chain_case {
    const char* name;
    std::uint16_t buckets;
    Strings before;       // entered first, in order (each at the head)
    std::string command;  // "key" or "*key"
    Access::Outcome outcome;
    Strings chain;  // the chain as it stood
    Strings compared;
    std::uint16_t place;
    std::int16_t tests;  // in all
    Strings after;       // the chain after, head first
};

// A failing case is named by its command and what was entered before it.
void PrintTo(const Chain_case& c, std::ostream* os) {
    *os << c.command << " after " << c.before.size() << " keys in " << c.buckets << " buckets";
}

class Chain_record : public ::testing::TestWithParam<Chain_case> {};

// Every key of these cases has the same byte sum, so they share one chain at any size.
TEST_P(Chain_record, TellsTheChainAsItStoodAndWhereTheKeyWas) {
    const Chain_case& c = GetParam();
    reset_data_space();
    const near_ptr<Table> table = make_table(c.buckets);
    for (const std::string& key : c.before) try_find_or_enter(probe_for(key), table);
    const bool deleting = c.command[0] == '*';
    const near_ptr<Node> probe = probe_for(deleting ? c.command.substr(1) : c.command);
    const std::uint16_t bucket = hash_key(probe, table);
    test_count = 0;
    const Search_record record = record_chain_search(probe, table, Hash::sum, deleting);
    EXPECT_EQ(record.access.outcome, c.outcome);
    EXPECT_EQ(record.access.bucket, bucket);
    EXPECT_EQ(record.chain, c.chain);
    EXPECT_EQ(record.compared, c.compared);
    EXPECT_EQ(record.place, c.place);
    EXPECT_EQ(record.tests, c.tests);
    EXPECT_EQ(test_count, record.access.tests) << "the search's own count";
    EXPECT_EQ(chain_keys(table, bucket), c.after);
    EXPECT_TRUE(record.probes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Chain_record,
    ::testing::Values(
        Chain_case{"added_to_an_empty_chain", 7, {}, "abc", Access::added, {}, {}, 0, 0, {"abc"}},
        Chain_case{"added_past_every_key",
                   7,
                   {"abc", "bac"},
                   "cab",
                   Access::added,
                   {"bac", "abc"},
                   {"bac", "abc"},
                   0,
                   2,
                   {"cab", "bac", "abc"}},
        Chain_case{"found_third_and_moved",
                   7,
                   {"abc", "bac", "cab"},
                   "abc",
                   Access::found,
                   {"cab", "bac", "abc"},
                   {"cab", "bac", "abc"},
                   3,
                   3,
                   {"abc", "cab", "bac"}},
        Chain_case{"found_at_the_head",
                   7,
                   {"abc", "bac"},
                   "bac",
                   Access::found,
                   {"bac", "abc"},
                   {"bac"},
                   1,
                   1,
                   {"bac", "abc"}},
        // Found in place 2 after 2 tests, then compared once more at the head: 3 in all.
        Chain_case{"deleted_second",
                   7,
                   {"abc", "bac", "cab"},
                   "*bac",
                   Access::deleted,
                   {"cab", "bac", "abc"},
                   {"cab", "bac"},
                   2,
                   3,
                   {"cab", "abc"}},
        Chain_case{"nothing_to_delete",
                   7,
                   {"abc"},
                   "*bca",
                   Access::absent,
                   {"abc"},
                   {"abc"},
                   0,
                   1,
                   {"abc"}}),
    [](const ::testing::TestParamInfo<Chain_case>& param) {
        return std::string(param.param.name);
    });

// The chain's marks where the keys stand after the search: the head found or added, the keys
// compared before the key marked wherever moving it put them, the rest unmarked.
TEST(Chain_record_marks, FollowTheKeysWhereTheSearchLeftThem) {
    reset_data_space();
    const near_ptr<Table> table = make_table(7);
    for (const char* key : {"abc", "bac", "cab", "acb"}) try_find_or_enter(probe_for(key), table);
    // The chain is acb cab bac abc; bac is third.
    const Search_record found = record_chain_search(probe_for("bac"), table, Hash::sum, false);
    const Strings after = chain_keys(table, found.access.bucket);
    ASSERT_EQ(after, (Strings{"bac", "acb", "cab", "abc"}));
    const std::vector<Mark> marks = {Mark::found, Mark::compared, Mark::compared, Mark::none};
    for (std::uint32_t place = 1; place <= after.size(); ++place) {
        EXPECT_EQ(chain_mark(found, place, after[place - 1]), marks[place - 1]) << place;
    }
    const Search_record added = record_chain_search(probe_for("bca"), table, Hash::sum, false);
    EXPECT_EQ(chain_mark(added, 1, "bca"), Mark::added);
    EXPECT_EQ(chain_mark(added, 5, "abc"), Mark::compared);
}

// Open addressing's records over random sessions, each against the plain model: every probe's
// slot and what it held, the tests, the keys compared, the slot that held or took the key, and
// the slot's mark there. Small tables, few keys and many deletes, so that tombstones are passed
// and reused, sequences run round the whole table and some tables fill.
TEST(Open_record, AgreesWithThePlainModelOverRandomSessions) {
    std::mt19937 random(20261226);
    const Strings keys = {"a", "b", "c", "ab", "ba", "abc", "cab", "d", "dd", "e", "xyz"};
    for (const Scheme scheme : {Scheme::linear, Scheme::quadratic, Scheme::double_hash}) {
        for (const std::uint16_t size : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{5},
                                         std::uint16_t{8}, std::uint16_t{11}}) {
            reset_data_space();
            const near_ptr<Table> table = make_table(size);
            Open_model model(size, scheme);
            for (int step = 0; step < 300; ++step) {
                const std::string& key = keys[random() % keys.size()];
                const bool deleting = random() % 3 == 0;
                const std::string line = (deleting ? "*" : "") + key;
                std::string said;
                ASSERT_TRUE(model.command(line, said));
                test_count = 0;
                const Search_record record =
                    record_open_search(probe_for(key), table, Hash::sum, scheme, deleting);
                const std::string at = line + " at step " + std::to_string(step) + ", " +
                                       std::to_string(size) + " slots";
                ASSERT_EQ(record.probes.size(), model.last_probes.size()) << at;
                Strings compared;
                for (std::size_t i = 0; i < record.probes.size(); ++i) {
                    EXPECT_EQ(record.probes[i].slot, model.last_probes[i]) << at;
                    if (record.probes[i].held == Probe::stored) {
                        compared.push_back(record.probes[i].key);
                    }
                }
                EXPECT_EQ(record.compared, compared) << at;
                EXPECT_EQ(record.tests, static_cast<std::int16_t>(compared.size())) << at;
                EXPECT_EQ(record.tests, test_count) << at;
                const bool has = record.access.outcome == Access::kept ||
                                 record.access.outcome == Access::added ||
                                 record.access.outcome == Access::deleted;
                ASSERT_EQ(record.has_slot(), has) << at;
                EXPECT_EQ(has ? static_cast<long>(record.key_slot()) : -1L, model.key_slot) << at;
                if (!has) continue;
                const Mark mark = slot_mark(record, record.key_slot());
                EXPECT_EQ(mark, record.access.outcome == Access::kept    ? Mark::found
                                : record.access.outcome == Access::added ? Mark::added
                                                                         : Mark::deleted)
                    << at;
            }
        }
    }
}

// A key added past a tombstone goes to the first tombstone passed, not to the empty slot that
// ended the search; a slot probed and passed is marked, one not probed is not.
TEST(Open_record, AnAddedKeyTakesTheFirstTombstonePassed) {
    reset_data_space();
    const near_ptr<Table> table = make_table(10);
    // dog and god share the byte sum 314: home slot 4.
    for (const char* command : {"dog", "god", "pear"}) {
        record_open_search(probe_for(command), table, Hash::sum, Scheme::linear, false);
    }
    record_open_search(probe_for("god"), table, Hash::sum, Scheme::linear, true);
    const Search_record odg =
        record_open_search(probe_for("odg"), table, Hash::sum, Scheme::linear, false);
    ASSERT_EQ(odg.access.outcome, Access::added);
    ASSERT_EQ(odg.probes.size(), 4u);  // dog, the tombstone, pear, the empty slot
    EXPECT_EQ(odg.probes[1].held, Probe::deleted);
    EXPECT_EQ(odg.key_probe, 1u);
    EXPECT_EQ(odg.key_slot(), 5);
    EXPECT_EQ(slot_mark(odg, 5), Mark::added);
    EXPECT_EQ(slot_mark(odg, 4), Mark::compared);
    EXPECT_EQ(slot_mark(odg, 7), Mark::compared);
    EXPECT_EQ(slot_mark(odg, 8), Mark::none);
}

}  // namespace
