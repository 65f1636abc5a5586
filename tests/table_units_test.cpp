// The table's own modules, each through the one operation it offers, so that a fault in one fails
// a test that names it before any session, view or lab test: grow_table (table/growth.cpp),
// rehash_step (table/rehash.cpp), whole_number_key (table/hashing.cpp) and find_output_place
// (console/named_output.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "console/named_output.h"
#include "support/temp_folder.h"
#include "table/growth.h"
#include "table/heap.h"
#include "table/kinds/kinds.h"
#include "table/probe.h"
#include "table/rehash.h"
#include "table/table_check.h"
#include "table/table_rules.h"

namespace {

using Strings = std::vector<std::string>;

// A fresh table of `size` under `scheme` holding `keys`, entered in order by the kind's own
// command.
near_ptr<Table> table_of(std::uint16_t size, Scheme scheme, const Strings& keys) {
    reset_data_space();
    const near_ptr<Table> table = make_table(size);
    const Kind& kind = kind_of(scheme);
    for (const std::string& key : keys) {
        kind.command(probe_for(key), table, Hash::sum, scheme, false, Partial_node::keep);
    }
    return table;
}

// Where each moved key went, as "key>row" in the order they moved.
Strings moves_of(const std::vector<Moved_key>& moved) {
    Strings text;
    for (const Moved_key& key : moved) text.push_back(key.key + ">" + std::to_string(key.to));
    return text;
}

// a, b, c, d have byte sums 97 to 100: in 3 rows 1, 2, 0 and 1; in 7, 6, 0, 1 and 2.
TEST(Grow_table, MovesEachKeyInTheOrderOfTheOldRowsToTheNextPrimeSize) {
    const struct {
        Scheme scheme;
        Strings keys;
        Strings moved;
    } cases[] = {
        // Chaining: the old buckets from 0 up, each chain from its head (d went in after a).
        {Scheme::chain, {"a", "b", "c", "d"}, {"c>1", "d>2", "a>6", "b>0"}},
        // Linear probing: each to the first empty slot of its sequence.
        {Scheme::linear, {"a", "b", "c"}, {"c>1", "a>6", "b>0"}},
        // Robin Hood: c (99: 0 of 3, 1 of 7) moves first, to 1; F (70) and M (77) both have home 0
        // of 7, and M, one away at 1, displaces c to 2. Each is said where it stands at the end.
        {Scheme::robin_hood, {"c", "F", "M"}, {"c>2", "F>0", "M>1"}},
    };
    for (const auto& c : cases) {
        const near_ptr<Table> table = table_of(3, c.scheme, c.keys);
        const Growth growth = grow_table(table, Hash::sum, c.scheme);
        EXPECT_EQ(growth.outcome, Growth::grown);
        EXPECT_EQ(growth.from, 3);
        EXPECT_EQ(growth.to, 7) << "the smallest prime at least 2m + 1";
        EXPECT_EQ(load_table(table).size, 7);
        EXPECT_EQ(moves_of(growth.moved), c.moved) << kind_of(c.scheme).name;
        if (c.scheme == Scheme::robin_hood) {
            EXPECT_EQ(growth.moved[0].probes, 2u) << "c, from its home 1 to 2";
        }
        const char* fault = kind_of(c.scheme).layout == Layout::chains
                                ? table_fault(table)
                                : open_table_fault(table, Hash::sum, c.scheme);
        EXPECT_EQ(fault, nullptr) << kind_of(c.scheme).name;
    }
}

TEST(Grow_table, RefusesWhatItCannotDoAndLeavesTheTableAsItWas) {
    // The largest table grows no more.
    {
        const near_ptr<Table> table = table_of(most_buckets, Scheme::chain, {"a"});
        EXPECT_EQ(grow_table(table, Hash::sum, Scheme::chain).outcome, Growth::largest);
        EXPECT_EQ(load_table(table).size, most_buckets);
    }
    // A new array that does not fit beside the old one: nothing moves.
    {
        const near_ptr<Table> table = table_of(20000, Scheme::linear, {"a", "b"});
        EXPECT_EQ(grow_table(table, Hash::sum, Scheme::linear).outcome, Growth::no_room);
        EXPECT_EQ(load_table(table).size, 20000);
        EXPECT_EQ(open_table_fault(table, Hash::sum, Scheme::linear), nullptr);
    }
    // Tombstones are dropped: a table of a deleted key and a kept one grows to hold the kept one.
    {
        const near_ptr<Table> table = table_of(3, Scheme::linear, {"a", "b"});
        kind_of(Scheme::linear)
            .command(probe_for("a"), table, Hash::sum, Scheme::linear, true, Partial_node::keep);
        const Growth growth = grow_table(table, Hash::sum, Scheme::linear);
        EXPECT_EQ(moves_of(growth.moved), (Strings{"b>0"}));
        EXPECT_EQ(count_table(table, Scheme::linear).tombstones, 0u);
    }
}

// Step by step: each step moves the keys of up to N old buckets that hold keys, and the last one
// frees the old array.
TEST(Rehash_step, MovesTheKeysOfNBucketsAStepAndFinishes) {
    // In 3 buckets: c | d a | b (d went in after a, at the head).
    const near_ptr<Table> table = table_of(3, Scheme::chain, {"a", "b", "c", "d"});
    ASSERT_EQ(start_rehash(table).outcome, Growth::grown);
    EXPECT_TRUE(rehash_under_way());
    const Rehash_step first = rehash_step(table, Hash::sum, 1);
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.end, 1);
    EXPECT_EQ(moves_of(first.moved), (Strings{"c>1"}));
    EXPECT_FALSE(first.finished);
    const Rehash_step second = rehash_step(table, Hash::sum, 1);
    EXPECT_EQ(moves_of(second.moved), (Strings{"d>2", "a>6"}));
    EXPECT_EQ(second.moved_in_all, 3);
    const Rehash_step last = rehash_step(table, Hash::sum, 1);
    EXPECT_EQ(moves_of(last.moved), (Strings{"b>0"}));
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.from, 3);
    EXPECT_EQ(last.to, 7);
    EXPECT_FALSE(rehash_under_way());
    EXPECT_EQ(table_fault(table), nullptr);
}

TEST(Whole_number_key, TakesDecimalsUpToTheLargestAndDropsLeadingZeros) {
    const struct {
        const char* text;
        bool whole;
        const char* key;
    } cases[] = {
        {"0", true, "0"},
        {"010", true, "10"},
        {"000", true, "0"},
        {"4294967295", true, "4294967295"},
        {"0004294967295", true, "4294967295"},
        {"4294967296", false, ""},
        {"99999999999", false, ""},
        {"", false, ""},
        {"-1", false, ""},
        {"+1", false, ""},
        {" 1", false, ""},
        {"12a", false, ""},
        {"1.5", false, ""},
        {"4294967300", false, ""},
        {"5000000000", false, ""},
        {"00000000000", true, "0"},
        {"1a2", false, ""},
    };
    for (const auto& c : cases) {
        std::string key;
        EXPECT_EQ(whole_number_key(c.text, key), c.whole) << c.text;
        // The dialogue's own form, in the line as it was read.
        char line[80] = {};
        std::strcpy(line, c.text);
        std::size_t length = std::strlen(c.text);
        EXPECT_EQ(whole_number_in_place(line, length), c.whole) << c.text;
        if (!c.whole) {
            EXPECT_STREQ(line, c.text) << "unchanged";
            continue;
        }
        EXPECT_EQ(key, c.key) << c.text;
        EXPECT_EQ(std::string(line, length), c.key) << c.text;
        EXPECT_EQ(line[length], '\0') << c.text;
        EXPECT_EQ(std::to_string(whole_number(key.c_str())), c.key) << c.text;
    }
}

// The dialogue's form reads the line eight bytes at a time: every byte value in every place of
// texts of 1 to 11 characters (leading zeros among them), with digits and others in the bytes
// past the text's end, takes or refuses what the text form does.
TEST(Whole_number_key, InPlaceAgreesWithTheTextFormForEveryByteInEveryPlace) {
    for (const std::string base : {"7", "0012", "12345678", "123456789", "4294967295",
                                   "00000000009", "0000000042949672950"}) {
        for (std::size_t at = 0; at < base.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = base;
                text[at] = static_cast<char>(byte);
                for (const char after : {'5', 'x', '\0'}) {
                    char line[96];
                    std::memset(line, after, sizeof line);
                    std::memcpy(line, text.data(), text.size());
                    std::size_t length = text.size();
                    std::string key;
                    const bool whole = whole_number_key(text, key);
                    ASSERT_EQ(whole_number_in_place(line, length), whole)
                        << "byte " << byte << " at " << at << " of " << base;
                    if (whole) {
                        ASSERT_EQ(std::string(line, length), key);
                    }
                }
            }
        }
    }
}

TEST(Find_output_place, SaysWhatANameResolvesTo) {
    Temp_folder folder;
    const std::string file = folder.path + "/chart.svg";
    const std::string fifo = folder.path + "/pipe";
    const std::string link = folder.path + "/link";
    const std::string dangling = folder.path + "/dangling";
    ASSERT_TRUE(write_output({Output_place::created, file}, "old"));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((folder.path + "/new.svg").c_str(), dangling.c_str()), 0);
    const struct {
        std::string name;
        bool found;
        Output_place::Kind kind;
        std::string path;
    } cases[] = {
        {file, true, Output_place::replaced, file},
        {folder.path + "/new.svg", true, Output_place::created, folder.path + "/new.svg"},
        {fifo, true, Output_place::in_place, fifo},
        {link, true, Output_place::replaced, file},
        {dangling, true, Output_place::created, folder.path + "/new.svg"},
        {folder.path, false, Output_place::created, ""},
        {folder.path + "/missing/chart.svg", false, Output_place::created, ""},
    };
    for (const auto& c : cases) {
        Output_place place;
        EXPECT_EQ(find_output_place(c.name, place), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(place.kind, c.kind) << c.name;
        EXPECT_EQ(place.path, c.path) << c.name;
        EXPECT_EQ(place.fifo, c.name == fifo) << c.name;
    }
}

}  // namespace
