// The chained string table: hashing, key comparison, chain order and test counts, listing,
// construction and the points where memory runs out.
#include <gtest/gtest.h>

#include <random>

#include "support/case_printing.h"
#include "support/table_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// One row of the hashing suite: a key, the number of buckets, and the bucket the key must fall in.
// The key is a std::string so that a row can hold a built text such as 79 letters.
struct Hash_case {
    std::string key;
    std::uint16_t size;
    std::uint16_t bucket;
};

// GoogleTest finds PrintTo through the argument's namespace, so it must stay in the same namespace
// as the case type.
void PrintTo(const Hash_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.key, c.size, c.bucket);
}

class Hashing : public Table_fixture, public ::testing::WithParamInterface<Hash_case> {};

TEST_P(Hashing, SumsSignedBytesInSixteenBitsThenTakesTheUnsignedRemainder) {
    const Hash_case c = GetParam();
    const near_ptr<Table> table = make_table(c.size);
    EXPECT_EQ(hash_key(probe(c.key), table), c.bucket);
}

// The expected buckets come from sums worked by hand: pear is 112 + 101 + 97 + 114 = 424, dog 314
// and cat 312, so modulo 10 they give 4, 4 and 2. The text ab sums to 195, which is 5 modulo 10, 6
// modulo 7 and 0 modulo 13. The byte 0xFF counts as -1, so 97 - 1 = 96 gives 6. The longest key
// sums to 79 * 122 = 9,638, which leaves 638 modulo 9,000.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hashing,
    ::testing::Values(Hash_case{"pear", 10, 4}, Hash_case{"dog", 10, 4}, Hash_case{"cat", 10, 2},
                      Hash_case{" cat", 10, 4}, Hash_case{"ab", 10, 5}, Hash_case{"ab", 7, 6},
                      Hash_case{"ab", 13, 0}, Hash_case{"ab", 1, 0},
                      // 0xE9 adds -23: the sum wraps to 65,513, which 7 divides.
                      Hash_case{"\xE9", 7, 0},
                      // -256 wraps to 65,280: 5 modulo 7, where a wider sum would give -4.
                      Hash_case{"\x80\x80", 7, 5}, Hash_case{"a\xFF", 10, 6}, Hash_case{"", 7, 0},
                      Hash_case{std::string(79, 'z'), 9000, 638}));

struct Compare_case {
    const char* probe;
    const char* stored;
    bool same;
};

void PrintTo(const Compare_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.probe, c.stored, c.same);
}

class Comparing : public Table_fixture, public ::testing::WithParamInterface<Compare_case> {};

// same_key returns 0 for equal keys, in the manner of strcmp. The probe overwrites the key buffer
// after the stored key was entered, so the comparison is with the node's own copy.
TEST_P(Comparing, MatchesTheWholeTextExactly) {
    const Compare_case c = GetParam();
    const near_ptr<Table> table = make_table(1);
    const near_ptr<Node> node = run(table, ENTER, c.stored).node;
    EXPECT_EQ(same_key(probe(c.probe), node) == 0, c.same);
}

// A key that is a prefix of the other is tried both ways round, since a comparison that stopped at
// the end of either text would call cat and cats the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, Comparing,
    ::testing::Values(Compare_case{"cat", "cat", true}, Compare_case{"cat", "cats", false},
                      Compare_case{"cats", "cat", false}, Compare_case{"Cat", "cat", false},
                      Compare_case{"cat ", "cat", false}, Compare_case{"", "", true},
                      Compare_case{"", "a", false}, Compare_case{"\xE9", "\xE9", true}));

using Chains = Table_fixture;

// A test is one key comparison, so entering into an empty chain costs 0, and entering pear, after
// dog has been compared, costs 1. Finding dog in second place costs 2 and moves it to the head, so
// the next find costs 1.
TEST_F(Chains, NewKeysGoToTheHeadAndAFoundKeyMovesThere) {
    const near_ptr<Table> table = make_table(10);
    EXPECT_EQ(run(table, ENTER, "dog").tests, 0);
    EXPECT_EQ(run(table, ENTER, "pear").tests, 1) << "pear shares bucket 4 with dog";
    EXPECT_EQ(chain(table, 4), (Strings{"pear", "dog"}));

    const Result found = run(table, FIND, "dog");
    EXPECT_TRUE(found.node);
    EXPECT_EQ(found.tests, 2);
    EXPECT_EQ(chain(table, 4), (Strings{"dog", "pear"}));
    EXPECT_EQ(run(table, FIND, "dog").tests, 1);
    EXPECT_EQ(table_fault(table), nullptr);
}

// Entering a to e builds the chain e d c b a. Finding a costs 5 and gives a e d c b, which puts c
// in fourth place, so finding c then costs 4.
TEST_F(Chains, OneBucketIsOneListWithMoveToFront) {
    const near_ptr<Table> table = make_table(1);
    const Strings keys{"a", "b", "c", "d", "e"};
    for (const std::string& key : keys) run(table, ENTER, key);
    EXPECT_EQ(chain(table, 0), (Strings{"e", "d", "c", "b", "a"}));
    EXPECT_EQ(run(table, FIND, "a").tests, 5);
    EXPECT_EQ(run(table, FIND, "a").tests, 1);
    EXPECT_EQ(run(table, FIND, "c").tests, 4);
    EXPECT_EQ(chain(table, 0), (Strings{"c", "a", "e", "d", "b"})) << "the others keep their order";
}

// An absent key is compared with the whole chain before the search gives up, so three keys cost 3
// tests. Both operations run on the same table, so a change made by FIND would also show in the
// check of DELETE.
TEST_F(Chains, AbsentKeyCostsTheChainLengthAndChangesNothing) {
    const near_ptr<Table> table = make_table(1);
    EXPECT_EQ(run(table, FIND, "x").tests, 0) << "an empty chain costs nothing";
    for (const char* key : {"a", "b", "c"}) run(table, ENTER, key);
    for (const std::int16_t op : {FIND, DELETE}) {
        const Result absent = run(table, op, "x");
        EXPECT_FALSE(absent.node);
        EXPECT_EQ(absent.tests, 3);
        EXPECT_EQ(chain(table, 0), (Strings{"c", "b", "a"}));
    }
}

// Unlike FIND, ENTER leaves a key it meets in place: a stays behind b, and its 2 tests are b and
// then a.
TEST_F(Chains, EnterReturnsAnExistingKeyWhereItStands) {
    const near_ptr<Table> table = make_table(1);
    const near_ptr<Node> first = run(table, ENTER, "a").node;
    run(table, ENTER, "b");
    const Result again = run(table, ENTER, "a");
    EXPECT_EQ(again.node, first);
    EXPECT_EQ(again.tests, 2);
    EXPECT_EQ(chain(table, 0), (Strings{"b", "a"}));
}

// lookup, the one routine by operation code, does what the operations do, and enters for any
// code but FIND and DELETE.
TEST_F(Chains, LookupByCodeIsTheOperationsAndOtherCodesEnter) {
    const near_ptr<Table> one = make_table(1);
    for (const char* key : {"a", "b", "c"}) EXPECT_TRUE(lookup(probe(key), ENTER, one));
    test_count = 0;
    const near_ptr<Node> found = lookup(probe("a"), FIND, one);
    EXPECT_EQ(test_count, 3);
    EXPECT_EQ(chain(one, 0), (Strings{"a", "c", "b"}));
    test_count = 0;
    EXPECT_FALSE(lookup(probe("a"), DELETE, one));
    EXPECT_EQ(test_count, 1) << "found at the head, where FIND moved it";
    // This checks only the pointer value kept from before the delete; its node has been deleted
    // and must not be read.
    EXPECT_TRUE(found);
    EXPECT_FALSE(lookup(probe("a"), FIND, one));
    for (const std::int16_t op : {std::int16_t{0}, std::int16_t{4}, std::int16_t{-1}}) {
        // A new data space for each code makes k absent again, so finding it in the chain
        // afterwards shows that this code entered it.
        reset_data_space();
        const near_ptr<Table> table = make_table(3);
        EXPECT_TRUE(lookup(probe("k"), op, table)) << "op " << op;
        EXPECT_EQ(chain(table, hash_key(probe("k"), table)), (Strings{"k"})) << "op " << op;
    }
}

// After the find the chain is a c b, so the delete meets a at once. A delete returns null for an
// absent key too, so the remaining chain is what shows that it worked.
TEST_F(Chains, DeleteAfterFindVisitsOneNode) {
    const near_ptr<Table> table = make_table(1);
    for (const char* key : {"a", "b", "c"}) run(table, ENTER, key);
    EXPECT_EQ(run(table, FIND, "a").tests, 3) << "a stands third";
    const Result deleted = run(table, DELETE, "a");
    EXPECT_FALSE(deleted.node) << "a delete always returns null";
    EXPECT_EQ(deleted.tests, 1);
    EXPECT_EQ(chain(table, 0), (Strings{"c", "b"}));
    EXPECT_EQ(table_fault(table), nullptr);
}

// A key to delete from the chain d c b a, the tests that takes, and the keys left, head first.
struct Delete_case {
    const char* key;
    std::int16_t tests;
    Strings left;
};

void PrintTo(const Delete_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.key, c.tests);
}

class Deleting : public Table_fixture, public ::testing::WithParamInterface<Delete_case> {};

TEST_P(Deleting, UnlinksTheNodeFromTheHeadOrFromItsPredecessor) {
    const Delete_case c = GetParam();
    const near_ptr<Table> table = make_table(1);
    for (const char* key : {"a", "b", "c", "d"}) run(table, ENTER, key);
    // Taken once the four keys are in, so the growth measured below is what the delete alone gave
    // back.
    const std::uint32_t free_before = free_bytes();
    const Result deleted = run(table, DELETE, c.key);
    EXPECT_FALSE(deleted.node);
    EXPECT_EQ(deleted.tests, c.tests);
    EXPECT_EQ(chain(table, 0), c.left);
    EXPECT_EQ(free_bytes() - free_before, 10u) << "the node (6) and the key copy (4) are released";
    EXPECT_EQ(table_fault(table), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Deleting,
                         ::testing::Values(Delete_case{"d", 1, {"c", "b", "a"}},
                                           Delete_case{"c", 2, {"d", "b", "a"}},
                                           Delete_case{"a", 4, {"d", "c", "b"}}));

// The find before each enter must fail although similar keys are already there. The two keys with
// one blank both sum to 312 + 32 = 344 and share bucket 4, while plain cat is in bucket 2. The
// second loop finds " cat" after "cat ", which puts it at the head.
TEST_F(Chains, KeysWithBlanksAndHighBytesAreKeptAsTyped) {
    const near_ptr<Table> table = make_table(10);
    for (const char* key : {"cat", "cat ", " cat", "\xE9t\xE9"}) {
        EXPECT_FALSE(run(table, FIND, key).node) << key;
        run(table, ENTER, key);
    }
    for (const char* key : {"cat", "cat ", " cat", "\xE9t\xE9"}) {
        EXPECT_TRUE(run(table, FIND, key).node) << key;
    }
    EXPECT_EQ(chain(table, 2), (Strings{"cat"}));
    EXPECT_EQ(chain(table, 4), (Strings{" cat", "cat "}));
    EXPECT_EQ(table_fault(table), nullptr);
}

using Listing = Table_fixture;

TEST_F(Listing, FreshTableListsEveryBucketEmpty) {
    EXPECT_EQ(listing(make_table(3)), "0: \n1: \n2: \n");
    EXPECT_EQ(listing(make_table(1)), "0: \n");
}

// By byte sums modulo 10, apple (530) goes to bucket 0, dog (314) and pear (424) to 4, ab (195) to
// 5, and cat with a blank on both sides (376) to 6. pear was entered after dog and so stands first
// until dog is found again. Deleting ab leaves its bucket's line in the listing with no keys.
TEST_F(Listing, FilledTableListsEachChainHeadFirst) {
    const near_ptr<Table> table = make_table(10);
    for (const char* key : {"dog", "pear", "apple", " cat ", "ab"}) run(table, ENTER, key);
    EXPECT_EQ(listing(table),
              "0: [apple] \n1: \n2: \n3: \n4: [pear] [dog] \n5: [ab] \n6: [ cat ] \n"
              "7: \n8: \n9: \n");
    run(table, FIND, "dog");
    run(table, DELETE, "ab");
    EXPECT_EQ(listing(table),
              "0: [apple] \n1: \n2: \n3: \n4: [dog] [pear] \n5: \n6: [ cat ] \n"
              "7: \n8: \n9: \n");
}

TEST_F(Listing, BucketNumbersRunToTheLargestTable) {
    // 65,535 buckets cannot be granted, so the largest listing is of 30,607.
    const std::string text = listing(make_table(30607));
    EXPECT_EQ(text.substr(0, 12), "0: \n1: \n2: \n");
    EXPECT_EQ(text.substr(text.size() - 16), "30605: \n30606: \n");
}

using Construction = Table_fixture;

// end_status turns the fatal ending into a number: 1 is the status Program_end carried, and -1
// would mean a normal return. With the whole heap still free, not even the table record was taken.
TEST_F(Construction, SizeZeroIsInvalidAndAllocatesNothing) {
    EXPECT_EQ(end_status([] { make_table(0); }), 1);
    EXPECT_EQ(printed(), "\nInvalid table size\n");
    EXPECT_EQ(free_bytes(), space_size - heap_start);
}

TEST_F(Construction, NewTableHasItsSizeAndOnlyEmptyChains) {
    // Leave non-zero bytes where the table will be built, so a bucket array that is not cleared
    // shows as chains that are not empty.
    const block_ptr dirty = allocate(1000);
    std::memset(data_space + dirty.at, 0xA5, 1000);
    release(dirty);

    const near_ptr<Table> table = make_table(7);
    const Table t = load_table(table);
    EXPECT_EQ(t.size, 7);
    // If the array lay elsewhere, the empty heads below would prove nothing about clearing.
    EXPECT_LT(t.buckets.at, dirty.at + 1000) << "the array lies where the dirty bytes were";
    for (std::uint16_t bucket = 0; bucket < 7; ++bucket) {
        EXPECT_FALSE(load_head(chain_head_at(t, bucket))) << "bucket " << bucket;
    }
    EXPECT_EQ(space_size - heap_start - free_bytes(), 6u + 16u) << "the record, then 7 heads";
    EXPECT_EQ(table_fault(table), nullptr);
}

TEST_F(Construction, NodeIsAllocatedBeforeItsKeyCopy) {
    // A 6-byte hole below a 4-byte hole, and nothing else free. The node (4 bytes, a 6-byte
    // block) taken first fits the lower hole and leaves the upper one to the key "a" (2 bytes, a
    // 4-byte block). Taken the other way round, the key would use up the 6-byte hole and the node
    // would find no room.
    const near_ptr<Table> table = make_table(1);
    const block_ptr low_hole = allocate(4);
    // The wall keeps the two holes from merging into one free block when they are released; the
    // filler behind the upper hole bounds it on the other side.
    const block_ptr wall = allocate(10);
    const block_ptr high_hole = allocate(2);
    // The 2 bytes taken off are for the block's header, so the request uses up the rest exactly.
    ASSERT_TRUE(allocate(free_bytes() - 2)) << "fill the rest of the heap";
    release(low_hole);
    release(high_hole);
    ASSERT_EQ(free_bytes(), 10u);
    ASSERT_TRUE(wall);

    const Result added = run(table, ENTER, "a");
    ASSERT_TRUE(added.node);
    EXPECT_EQ(added.node.at, low_hole.at);
    EXPECT_EQ(load_node(added.node).key.at, high_hole.at);
    EXPECT_EQ(free_bytes(), 0u);
    EXPECT_EQ(table_fault(table), nullptr);
}

struct Key_size_case {
    const char* key;
    std::uint32_t taken;  // node block (6) plus key block
};

void PrintTo(const Key_size_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.key, c.taken);
}

class Key_copy : public Table_fixture, public ::testing::WithParamInterface<Key_size_case> {};

TEST_P(Key_copy, IsExactlyTheTextAndItsTerminator) {
    const Key_size_case c = GetParam();
    const near_ptr<Table> table = make_table(1);
    const std::uint32_t before = free_bytes();
    const near_ptr<Node> node = run(table, ENTER, c.key).node;
    EXPECT_EQ(before - free_bytes(), c.taken);
    EXPECT_STREQ(text_at(load_node(node).key), c.key);
    EXPECT_NE(load_node(node).key, key_buffer_at) << "the node owns a copy, not the line";
}

// The text and its terminator take length + 1 bytes, the header 2 more, and the block is rounded
// up to an even size: ab needs 3 + 2 = 5 and gets 6, apples needs 7 + 2 = 9 and gets 10. The empty
// key needs 3 and gets 4, the same as a.
INSTANTIATE_TEST_SUITE_P(Cases, Key_copy,
                         ::testing::Values(Key_size_case{"", 6 + 4}, Key_size_case{"a", 6 + 4},
                                           Key_size_case{"ab", 6 + 6},
                                           Key_size_case{"apple", 6 + 8},
                                           Key_size_case{"apples", 6 + 10}));

struct Size_limit_case {
    std::uint16_t size;
    bool granted;
};

void PrintTo(const Size_limit_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.size, c.granted);
}

class Size_limit : public Table_fixture, public ::testing::WithParamInterface<Size_limit_case> {};

TEST_P(Size_limit, LargestTableFillsTheHeapExactly) {
    const Size_limit_case c = GetParam();
    const int status = end_status([&] { make_table(c.size); });
    if (c.granted) {
        EXPECT_EQ(status, -1);
        EXPECT_EQ(printed(), "");
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(printed(), "\nOut of memory\n");
    }
    EXPECT_EQ(heap_fault(), nullptr);
}

// The record takes 6 bytes and n heads take 2n + 2, so 30,607 buckets need 61,222, the whole heap,
// and one more does not fit. The larger sizes are those where 16-bit arithmetic would wrap: 32,768
// * 2 becomes 0, and 32,767 * 2 + 2 does as well. They must be refused, not granted a tiny block.
INSTANTIATE_TEST_SUITE_P(Cases, Size_limit,
                         ::testing::Values(Size_limit_case{1, true}, Size_limit_case{30607, true},
                                           Size_limit_case{30608, false},
                                           Size_limit_case{32767, false},
                                           Size_limit_case{32768, false},
                                           Size_limit_case{65535, false}));

// make_node, kept by the design's names: a new unlinked node holding its own copy of the probe's
// key, its blocks from the heap; and the program's end, "Out of memory", when they do not fit.
TEST_F(Construction, MakeNodeCopiesTheKeyOrEndsTheProgram) {
    make_table(10);
    // Taken after the table is built, so the difference below is the node and its copy alone: 6
    // bytes, and 8 for the 5 bytes of pear with their header.
    const std::uint32_t before = free_bytes();
    const near_ptr<Node> node = make_node(probe("pear"));
    ASSERT_TRUE(static_cast<bool>(node));
    const Node held = load_node(node);
    EXPECT_STREQ(text_at(held.key), "pear");
    EXPECT_NE(held.key.at, load_node(probe("pear")).key.at) << "a copy, not the key buffer";
    EXPECT_FALSE(static_cast<bool>(held.next)) << "unlinked";
    EXPECT_EQ(before - free_bytes(),
              block_bytes(near_cast<void>(node)) + block_bytes(near_cast<void>(held.key)));
    EXPECT_EQ(heap_fault(), nullptr);
    EXPECT_EQ(printed(), "");

    // 30,604 buckets leave one 6-byte block: the node fits, its copy does not.
    reset_data_space();
    make_table(30604);
    EXPECT_EQ(end_status([&] { make_node(probe("pear")); }), 1);
    EXPECT_EQ(printed(), "\nOut of memory\n");
}

// The largest table leaves no free byte, so the node itself is refused, before its key copy
// matters.
TEST_F(Construction, FullHeapRunsOutOfMemoryAtTheFirstKey) {
    const near_ptr<Table> table = make_table(30607);
    EXPECT_EQ(free_bytes(), 0u);
    EXPECT_EQ(end_status([&] { run(table, ENTER, "a"); }), 1);
    EXPECT_EQ(printed(), "\nOut of memory\n");
    EXPECT_EQ(table_fault(table), nullptr);
}

TEST_F(Construction, OutOfMemoryWhenOnlyTheNodeFits) {
    // Leave exactly one 6-byte block: the node fits, its key copy does not.
    const near_ptr<Table> table = make_table(30604);
    // The record's 6 bytes and the array's 2 * 30,604 + 2 = 61,210 leave 6 of the heap's 61,222.
    ASSERT_EQ(free_bytes(), 6u);
    EXPECT_EQ(end_status([&] { run(table, ENTER, "a"); }), 1);
    EXPECT_TRUE(chain(table, hash_key(probe("a"), table)).empty()) << "nothing half-made is linked";
    EXPECT_EQ(table_fault(table), nullptr);
}

TEST_F(Construction, MemoryReleasedByDeletesIsReusedByLaterKeys) {
    const near_ptr<Table> table = make_table(10);
    std::vector<near_ptr<Node>> nodes;
    for (int i = 0; i < 100; ++i)
        nodes.push_back(run(table, ENTER, "key" + std::to_string(i)).node);
    const std::uint32_t free_full = free_bytes();

    // Delete every other key; the same number of keys of the same lengths fits in their holes.
    for (int i = 0; i < 100; i += 2) run(table, DELETE, "key" + std::to_string(i));
    EXPECT_EQ(table_fault(table), nullptr);
    // new4 is as long as key4, so its node and copy fill the very hole key4 left. Such a hole is 6
    // + 8 = 14 bytes for one-digit and two-digit numbers alike, and the odd keys between keep the
    // holes apart.
    for (int i = 0; i < 100; i += 2) {
        const near_ptr<Node> node = run(table, ENTER, "new" + std::to_string(i)).node;
        EXPECT_EQ(node, nodes[static_cast<std::size_t>(i)]) << "first fit takes the lowest hole";
    }
    EXPECT_EQ(free_bytes(), free_full);
    EXPECT_EQ(table_fault(table), nullptr);
}

}  // namespace

namespace {

// The word-at-a-time forms of the comparison (and the chain walk's matcher of a probe key) and
// of the byte sum against their plain definitions, on texts placed anywhere in the space (up to
// its last byte) with bytes of every value in them and after their NUL, where the word reads run
// on.
TEST(Text_words, AgreeWithThePlainDefinitionsAnywhereInTheSpace) {
    // The fixed seed makes the rounds repeat from run to run, so a round number in a failure can
    // be reproduced.
    std::mt19937 random(11);
    const auto plain_sum = [](const char* text) {
        std::uint16_t sum = 0;
        for (; *text != '\0'; ++text)
            sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(*text));
        return sum;
    };
    for (int round = 0; round < 20000; ++round) {
        std::memset(data_space, 0, sizeof data_space);
        // Up to the longest key, 79 bytes, so that the 16-byte reads cross several boundaries.
        const std::size_t length_a = random() % 80;
        const std::size_t length_b = random() % 3 == 0 ? length_a : random() % 80;
        // About half of the rounds put the first text's NUL on the last byte of the space, where a
        // word read could run over the end. Otherwise the text ends below 30,100, clear of the
        // second one, which starts at 32,000 or above.
        const std::uint32_t at_a = random() % 2 == 0
                                       ? static_cast<std::uint32_t>(space_size - 1 - length_a)
                                       : static_cast<std::uint32_t>(16 + random() % 30000);
        const auto at_b = static_cast<std::uint32_t>(32000 + random() % 30000);
        // Texts of non-zero bytes, often sharing a prefix, then a NUL, then arbitrary bytes.
        for (std::size_t i = 0; i < 96; ++i) {
            data_space[at_b + i] = static_cast<std::uint8_t>(random());
            // The first text can lie so near the end that 96 bytes would run out of the space; the
            // second cannot.
            if (at_a + i < sizeof data_space)
                data_space[at_a + i] = static_cast<std::uint8_t>(random());
        }
        for (std::size_t i = 0; i < length_a; ++i) {
            data_space[at_a + i] = static_cast<std::uint8_t>(1 + random() % 255);
        }
        for (std::size_t i = 0; i < length_b; ++i) {
            // About three bytes in four repeat the first text, so differences also fall deep
            // inside and not just at the start.
            data_space[at_b + i] = random() % 4 != 0 && i < length_a
                                       ? data_space[at_a + i]
                                       : static_cast<std::uint8_t>(1 + random() % 255);
        }
        // The random bytes behind the NULs stay, so a form that let them into its result would
        // fail here.
        data_space[at_a + length_a] = 0;
        data_space[at_b + length_b] = 0;
        const char* a = text_at(near_ptr<char>(static_cast<std::uint16_t>(at_a)));
        const char* b = text_at(near_ptr<char>(static_cast<std::uint16_t>(at_b)));
        ASSERT_EQ(same_text(a, b), std::strcmp(a, b) == 0) << "round " << round;
        ASSERT_EQ(same_text(b, a), std::strcmp(a, b) == 0) << "round " << round;
        for (const auto& [key, text] : {std::pair{a, b}, std::pair{b, a}}) {
            const Key_matcher matcher(key);
            // The matcher works in two steps: the caller compares the first byte itself and asks
            // about the rest only when that byte matches.
            ASSERT_EQ(*text == matcher.first() && matcher.matches_past_first(text),
                      std::strcmp(a, b) == 0)
                << "round " << round;
        }
        ASSERT_EQ(byte_sum(a), plain_sum(a)) << "round " << round;
        ASSERT_EQ(byte_sum(b), plain_sum(b)) << "round " << round;
        // Each form a host may use, whichever this one does.
        const bool same = std::strcmp(a, b) == 0;
        using namespace text_forms;
        ASSERT_EQ(same_text_by_bytes(a, b), same) << "round " << round;
        ASSERT_EQ(byte_sum_by_bytes(a), plain_sum(a)) << "round " << round;
        if constexpr (byte_scan::in_words) {
            ASSERT_EQ(same_text_by_words(a, b), same) << "round " << round;
            ASSERT_EQ(same_text_by_words(b, a), same) << "round " << round;
            ASSERT_EQ(byte_sum_by_words(a), plain_sum(a)) << "round " << round;
            ASSERT_EQ(byte_sum_by_words(b), plain_sum(b)) << "round " << round;
        }
#if defined(__SSE2__)
        ASSERT_EQ(same_text_by_16(a, b), same) << "round " << round;
        ASSERT_EQ(byte_sum_by_16(a), plain_sum(a)) << "round " << round;
        ASSERT_EQ(byte_sum_by_16(b), plain_sum(b)) << "round " << round;
#endif
    }
    // The rounds wrote over the whole space, heap included, so it is set up again for whatever
    // runs next.
    reset_data_space();
}

}  // namespace
