// The explanation of a search, worked by hand from the table's own operations: the hash named
// with the value it gave, the keys compared, and an outcome that adds up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replies/explanation.h"
#include "table/heap.h"
#include "table/probe.h"

namespace {

// Checks the sentence that puts one search of a chained table into words, case by case, against
// text written out in full. Each case enters some keys in a fresh table, then makes one more
// search, which is recorded and explained. The data space and the test counter are shared with the
// code under test, so the order counts: reset, make the table, enter the keys, zero the counter,
// search, explain. The explanation is made after the search, from its record and the table it
// left.
struct Explained_case {
    const char* name;
    Hash hash;
    std::uint16_t buckets;
    std::vector<std::string> before;  // entered first, in order
    std::string command;              // "key" or "*key"
    std::string explanation;
};

class Explanation : public ::testing::TestWithParam<Explained_case> {};

TEST_P(Explanation, TellsWhatTheSearchDid) {
    const Explained_case& c = GetParam();
    reset_data_space();
    const near_ptr<Table> table = make_table(c.buckets);
    // A new key goes in at the head, so dog then pear leaves the chain pear, dog, and a search for
    // dog meets pear first. Both keys fall in bucket 4 of 10, as 314 and 424 each leave 4.
    for (const std::string& key : c.before) try_find_or_enter(probe_for(key), table, c.hash);
    // The star only selects deletion and is cut off before the probe is made, so *dog is explained
    // with the byte sum of dog, 314.
    const bool deleting = c.command[0] == '*';
    const near_ptr<Node> probe = probe_for(deleting ? c.command.substr(1) : c.command);
    // Zeroed after the keys are entered, so that the count starts with the search under test and
    // not with the entries before it.
    test_count = 0;
    const Search_record record = record_chain_search(probe, table, c.hash, deleting);
    EXPECT_EQ(explain_search(probe, table, record, c.hash), "  # " + c.explanation + "\n");
    // A failed EXPECT_EQ does not return, so the space is emptied for the next test whether or not
    // the text matched.
    reset_data_space();
}

// god has the letters of dog and so the same sum, 314: it reaches the same bucket, is compared
// with both keys there and is still absent. The lambda at the end turns each case's name into the
// test's name, so names must be unique and valid in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, Explanation,
    ::testing::Values(
        Explained_case{"empty_bucket",
                       Hash::sum,
                       10,
                       {},
                       "dog",
                       "[dog] byte sum 314, 314 mod 10 = bucket 4; the bucket is empty, no key "
                       "compared: absent, added at the head"},
        Explained_case{"compared_once",
                       Hash::sum,
                       10,
                       {"dog"},
                       "pear",
                       "[pear] byte sum 424, 424 mod 10 = bucket 4; compared with [dog] (1 test): "
                       "absent, added at the head"},
        Explained_case{"found_second",
                       Hash::sum,
                       10,
                       {"dog", "pear"},
                       "dog",
                       "[dog] byte sum 314, 314 mod 10 = bucket 4; compared with [pear] [dog] "
                       "(2 tests): found in place 2, moved to the head"},
        Explained_case{"found_at_head",
                       Hash::sum,
                       10,
                       {"pear", "dog"},
                       "dog",
                       "[dog] byte sum 314, 314 mod 10 = bucket 4; compared with [dog] (1 test): "
                       "found at the head"},
        // 2 tests to find it, 1 more at the head to delete it: 3 in all.
        Explained_case{"delete_second",
                       Hash::sum,
                       10,
                       {"dog", "pear"},
                       "*dog",
                       "[dog] byte sum 314, 314 mod 10 = bucket 4; compared with [pear] [dog] "
                       "(2 tests): found in place 2 and moved to the head, then deleted there "
                       "(1 more test, 3 in all)"},
        Explained_case{"delete_head",
                       Hash::sum,
                       10,
                       {"dog"},
                       "*dog",
                       "[dog] byte sum 314, 314 mod 10 = bucket 4; compared with [dog] (1 test): "
                       "found at the head, then deleted there (1 more test, 2 in all)"},
        Explained_case{"delete_absent",
                       Hash::sum,
                       10,
                       {"dog", "pear"},
                       "*god",
                       "[god] byte sum 314, 314 mod 10 = bucket 4; compared with [pear] [dog] "
                       "(2 tests): absent, nothing to delete"},
        // FNV-1a gives 3,865,623,817 for "dog", which leaves 817 in 3,000 buckets.
        Explained_case{"fnv1a",
                       Hash::fnv1a,
                       3000,
                       {},
                       "dog",
                       "[dog] FNV-1a 3865623817, 3865623817 mod 3000 = bucket 817; the bucket is "
                       "empty, no key compared: absent, added at the head"},
        // The largest table leaves no room for a key.
        Explained_case{"out_of_memory",
                       Hash::sum,
                       30607,
                       {},
                       "ij",
                       "[ij] byte sum 211, 211 mod 30607 = bucket 211; the bucket is empty, no key "
                       "compared: absent; its copy did not fit: out of memory"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
