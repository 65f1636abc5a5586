// A row as bytes and back, as a worker hands it to the process that reports it: every field
// kept, and bytes that are not a row refused.
#include <gtest/gtest.h>

#include "lab/row_wire.h"

namespace {

Row full_row() {
    Row row{};
    row.buckets = 30607;
    row.words = 104334;
    row.stored = 3433;
    row.out_of_memory = true;
    row.full = true;
    row.load = 3.25;
    row.empty = 11;
    row.empty_expected = 10.5;
    row.longest = 13;
    row.longest_cluster = 21;
    row.homes = 900;
    row.homes_ideal = 950.25;
    row.hit_tests = 2.5;
    row.hit_ideal = 2.25;
    row.quality = 1.1;
    row.table_bytes = 2008;
    row.stored_bytes = 59202;
    row.free_bytes = 6;
    row.chain_lengths = {1, 0, 7, 4294967295u};
    row.misses = 100900;
    row.miss_tests = 4.0794;
    row.miss_ideal = 3.434;
    row.has_queries = true;
    row.queries = 300;
    row.mtf_tests = 1.5;
    row.static_tests = 1.75;
    row.hash = Hash::mod;
    row.scheme = Scheme::double_hash;
    row.step_coprime = true;
    row.largest_chains = {{4, {"dog", "god", ""}}, {65535, {std::string("a\0b", 3)}}};
    return row;
}

TEST(Row_wire, KeepsEveryFieldAndRefusesWhatIsNoRow) {
    const Row row = full_row();
    const std::string bytes = row_bytes(row);
    Row back;
    ASSERT_TRUE(row_from_bytes(bytes, back));
    EXPECT_EQ(row_bytes(back), bytes);
    EXPECT_EQ(back.buckets, 30607);
    EXPECT_EQ(back.miss_tests, row.miss_tests);
    EXPECT_EQ(back.hash, Hash::mod);
    EXPECT_EQ(back.scheme, Scheme::double_hash);
    EXPECT_EQ(back.chain_lengths, row.chain_lengths);
    ASSERT_EQ(back.largest_chains.size(), 2u);
    EXPECT_EQ(back.largest_chains[0].keys, (std::vector<std::string>{"dog", "god", ""}));
    EXPECT_EQ(back.largest_chains[1].keys[0], std::string("a\0b", 3));
    // Cut short anywhere, or with a byte more, the bytes are no row.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(row_from_bytes(std::string_view(bytes).substr(0, cut), back)) << cut;
    }
    EXPECT_FALSE(row_from_bytes(bytes + "x", back));
    // A length that claims more than is left asks for nothing.
    std::string huge = row_bytes(Row{});
    const std::size_t lengths_at = huge.size() - 8;
    huge[lengths_at + 3] = '\x7f';
    EXPECT_FALSE(row_from_bytes(huge, back));
}

}  // namespace
