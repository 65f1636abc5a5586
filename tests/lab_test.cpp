// The lab in-process: every column of a row against an independent model (word lists split by
// the line rules, lists of keys over a first-fit heap model), small cases worked by hand, the
// FNV-1a hash, reading word lists and parsing bucket lists.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lab/bucket_list.h"
#include "lab/experiment.h"
#include "lab/report.h"
#include "lab/svg_text.h"
#include "lab/word_list.h"
#include "lab/word_probe.h"
#include "support/case_printing.h"
#include "support/lab_model.h"
#include "table/heap.h"
#include "table/table_check.h"

namespace {

using Words = std::vector<std::string>;

const std::string data = HASHCHAIN_TEST_DATA;

// The keys read_words gives for `bytes`.
Words read_from(const std::string& bytes) {
    const int fd = memfd_create("words", MFD_CLOEXEC);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd, 0, SEEK_SET);
    Words keys;
    EXPECT_EQ(read_words(fd, keys), 0);
    close(fd);
    return keys;
}

Row measured(const Words& words, std::uint16_t buckets, bool fnv, const Words* queries = nullptr,
             const Words* misses = nullptr, std::uint32_t key_limit = 0) {
    return measure(make_experiment(words, queries, misses, key_limit), buckets,
                   fnv ? Hash::fnv1a : Hash::sum);
}

void expect_same(const Row& row, const Model_row& model) {
    EXPECT_EQ(row.buckets, model.buckets);
    EXPECT_EQ(row.words, model.words);
    EXPECT_EQ(row.stored, model.stored);
    EXPECT_EQ(row.out_of_memory, model.out_of_memory);
    EXPECT_DOUBLE_EQ(row.load, model.load);
    EXPECT_EQ(row.empty, model.empty);
    EXPECT_NEAR(row.empty_expected, model.empty_expected, 1e-9 * (1 + model.empty_expected));
    EXPECT_EQ(row.longest, model.longest);
    if (model.hit_tests) {
        EXPECT_DOUBLE_EQ(row.hit_tests, *model.hit_tests);
        EXPECT_DOUBLE_EQ(row.hit_ideal, *model.hit_ideal);
        EXPECT_DOUBLE_EQ(row.quality, *model.quality);
    }
    EXPECT_EQ(row.table_bytes, model.table_bytes);
    EXPECT_EQ(row.stored_bytes, model.stored_bytes);
    EXPECT_EQ(row.free_bytes, model.free_bytes);
    EXPECT_EQ(row.chain_lengths, model.chain_lengths);
    EXPECT_EQ(row.misses, model.misses);
    if (model.miss_tests) {
        EXPECT_DOUBLE_EQ(row.miss_tests, *model.miss_tests);
        EXPECT_DOUBLE_EQ(row.miss_ideal, *model.miss_ideal);
    }
}

TEST(Lab_row, SmallCaseWorkedByHand) {
    // Byte sums: dog 314, pear 424, apple 530, cat 312. In 10 buckets: 4 holds pear and dog,
    // 0 apple, 2 cat; the second dog is found where it stands.
    const Row row = measured({"dog", "pear", "apple", "cat", "dog"}, 10, false);
    EXPECT_EQ(row.words, 5u);
    EXPECT_EQ(row.stored, 4u);
    EXPECT_FALSE(row.out_of_memory);
    EXPECT_DOUBLE_EQ(row.load, 0.4);
    EXPECT_EQ(row.empty, 7u);
    EXPECT_DOUBLE_EQ(row.empty_expected, 10 * std::pow(0.9, 4));
    EXPECT_EQ(row.longest, 2u);
    EXPECT_DOUBLE_EQ(row.hit_tests, (1 + 2 + 1 + 1) / 4.0);
    EXPECT_DOUBLE_EQ(row.hit_ideal, 1 + 3 / 20.0);
    EXPECT_DOUBLE_EQ(row.quality, 1.25 / 1.15);
    EXPECT_EQ(row.table_bytes, 6u + 22u) << "the record, and 2 + 20 bytes of heads";
    EXPECT_EQ(row.stored_bytes, 4 * 6u + 6u + 8u + 8u + 6u) << "nodes, then dog pear apple cat";
    EXPECT_EQ(row.free_bytes, 61222u - 28u - 52u);
    EXPECT_EQ(row.chain_lengths, (std::vector<std::uint32_t>{7, 2, 1}));
}

TEST(Lab_row, QueriesWithAndWithoutMoveToFrontWorkedByHand) {
    // One chain: c b a. With move-to-front: a costs 3 and moves up (a c b), a costs 1, d is
    // absent after 3 and is added (d a c b), a costs 2. Without: 3, 3, 3 (d c b a), 4.
    const Words queries{"a", "a", "d", "a"};
    const Row row = measured({"a", "b", "c"}, 1, false, &queries);
    EXPECT_TRUE(row.has_queries);
    EXPECT_EQ(row.queries, 4u);
    EXPECT_DOUBLE_EQ(row.mtf_tests, (3 + 1 + 3 + 2) / 4.0);
    EXPECT_DOUBLE_EQ(row.static_tests, (3 + 3 + 3 + 4) / 4.0);
    EXPECT_EQ(row.stored, 3u) << "the figures of the fill are taken before the queries";
}

struct Full_case {
    std::uint16_t buckets;
    std::uint32_t stored;
    std::uint32_t table_bytes;
    std::uint32_t free_bytes;
    const char* what;
};

void PrintTo(const Full_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.what, c.buckets, c.stored);
}

class Lab_full_heap : public ::testing::TestWithParam<Full_case> {};

TEST_P(Lab_full_heap, RunningOutOfMemoryIsAResult) {
    const Full_case c = GetParam();
    const Row row = measured({"a", "b"}, c.buckets, false);
    EXPECT_TRUE(row.out_of_memory) << c.what;
    EXPECT_EQ(row.stored, c.stored) << c.what;
    EXPECT_EQ(row.table_bytes, c.table_bytes) << c.what;
    EXPECT_EQ(row.stored_bytes, 0u) << c.what;
    EXPECT_EQ(row.free_bytes, c.free_bytes) << c.what;
    EXPECT_EQ(row.empty, c.buckets);
    EXPECT_EQ(row.longest, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lab_full_heap,
    ::testing::Values(
        Full_case{30607, 0, 61222, 0, "the largest table fills the heap"},
        Full_case{30605, 0, 61218, 4, "4 bytes left: no room for a node"},
        // The node takes the last 6 bytes and stays held when its key copy does not fit.
        Full_case{30604, 0, 61216, 0, "6 bytes left: the node fits, its key copy does not"}));

TEST(Lab_row, ANodeHeldByAFailedCopyIsCountedNowhere) {
    const Row row = measured({"a"}, 30604, false);
    EXPECT_EQ(row.table_bytes + row.stored_bytes + row.free_bytes, 61222u - 6u);
}

struct Sweep_case {
    std::uint16_t buckets;
    bool fnv;
    bool queries;
    bool misses_file;  // the queries' keys as the misses, instead of the unstored words
    std::uint32_t key_limit;
};

void PrintTo(const Sweep_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.buckets, c.fnv, c.queries, c.misses_file, c.key_limit);
}

class Lab_against_model : public ::testing::TestWithParam<Sweep_case> {};

TEST_P(Lab_against_model, EveryColumnMatches) {
    const Sweep_case c = GetParam();
    const Words words = model_words(file_bytes(data + "/words.txt"));
    const Words queries = model_words(file_bytes(data + "/queries.txt"));
    const Words* query_list = c.queries ? &queries : nullptr;
    const Words* miss_list = c.misses_file ? &queries : nullptr;
    const Row row = measured(words, c.buckets, c.fnv, query_list, miss_list, c.key_limit);
    const Model_row model =
        model_measure(words, c.buckets, c.fnv, query_list, miss_list, c.key_limit);
    expect_same(row, model);
    if (c.queries) {
        EXPECT_EQ(row.queries, model.queries);
        EXPECT_DOUBLE_EQ(row.mtf_tests, model.mtf_tests);
        EXPECT_DOUBLE_EQ(row.static_tests, model.static_tests);
    }
    if (!model.out_of_memory) {
        EXPECT_EQ(row.table_bytes + row.stored_bytes + row.free_bytes, 61222u);
    }
}

std::vector<Sweep_case> sweep_cases() {
    std::vector<Sweep_case> cases;
    for (const std::uint16_t m : std::initializer_list<std::uint16_t>{
             1, 2, 7, 10, 97, 256, 1000, 4001, 15000, 30000, 30604, 30607}) {
        for (const bool fnv : {false, true}) {
            for (const bool queries : {false, true}) cases.push_back({m, fnv, queries, false, 0});
            // Misses from a file of their own; a fill held at 100 keys, before memory runs out
            // in the small tables, and after it in the large ones.
            cases.push_back({m, fnv, false, true, 0});
            cases.push_back({m, fnv, true, false, 100});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, Lab_against_model, ::testing::ValuesIn(sweep_cases()));

TEST(Lab_words, TheModelReadsTheTestListAsTheProgramDoes) {
    const std::string bytes = file_bytes(data + "/words.txt");
    const Words words = read_from(bytes);
    EXPECT_EQ(words, model_words(bytes));
    EXPECT_GT(words.size(), 400u);
}

struct Words_case {
    const char* what;
    std::string bytes;
    Words keys;
};

void PrintTo(const Words_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.what, c.bytes);
}

class Word_reading : public ::testing::TestWithParam<Words_case> {};

TEST_P(Word_reading, FollowsTheLineRules) {
    EXPECT_EQ(read_from(GetParam().bytes), GetParam().keys) << GetParam().what;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, Word_reading,
    ::testing::Values(Words_case{"plain and CRLF lines", "a\r\nb\nc", {"a", "b", "c"}},
                      Words_case{"empty lines are skipped", "\n\r\na\n\n", {"a"}},
                      Words_case{"commands are keys here", "?x\n*y\n**\n", {"?x", "*y", "**"}},
                      Words_case{"duplicates are kept", "a\na\n", {"a", "a"}},
                      Words_case{"long lines are cut",
                                 std::string(90, 'x') + "\nz\n",
                                 {std::string(79, 'x'), "z"}},
                      Words_case{"a NUL ends the text", "ab\0cd\n\0ef\n"s, {"ab"}},
                      Words_case{"high bytes", "\xE9t\xE9\n", {"\xE9t\xE9"}}));

TEST(Fnv1a, KnownVectors) {
    EXPECT_EQ(fnv1a(""), 0x811c9dc5u);
    EXPECT_EQ(fnv1a("a"), 0xe40c292cu);
    EXPECT_EQ(fnv1a("foobar"), 0xbf9cf968u);
    EXPECT_EQ(fnv1a("\xE9"), 0x6c0b6c44u) << "bytes are XORed in as unsigned values";
}

TEST(Fnv1a, PlacesKeysByItsValueModuloTheSize) {
    // A real table, to look into: the row alone can be worked out without one.
    Experiment experiment = make_experiment({"foobar", "raboof"}, nullptr, nullptr, 0);
    experiment.real_tables = true;
    const Row row = measure(experiment, 1000, Hash::fnv1a);
    ASSERT_EQ(row.stored, 2u);
    // The table the experiment left: the first block of its fresh heap.
    const near_ptr<Table> table(heap_start + 2);
    EXPECT_EQ(table_fault(table, Hash::fnv1a), nullptr);
    EXPECT_EQ(chain_keys(table, 0xbf9cf968u % 1000), Words{"foobar"}) << "bucket 720";
    EXPECT_EQ(chain_keys(table, 633), Words{})
        << "the anagrams share their byte sum's bucket 633, and FNV-1a keeps them out of it";
    EXPECT_EQ(chain_keys(table, bucket_of_value(fnv1a("raboof"), 1000)), Words{"raboof"});
}

struct List_case {
    const char* list;
    std::vector<std::uint16_t> counts;  // empty: the list is refused
};

void PrintTo(const List_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.list, c.counts);
}

class Bucket_lists : public ::testing::TestWithParam<List_case> {};

TEST_P(Bucket_lists, AreParsedOrRefused) {
    std::vector<std::uint16_t> counts;
    std::string problem;
    const bool parsed = parse_bucket_list(GetParam().list, counts, problem);
    if (GetParam().counts.empty()) {
        EXPECT_FALSE(parsed) << GetParam().list;
        EXPECT_FALSE(problem.empty());
    } else {
        EXPECT_TRUE(parsed) << problem;
        EXPECT_EQ(counts, GetParam().counts);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bucket_lists,
    ::testing::Values(List_case{"10", {10}}, List_case{"1,7,3", {1, 7, 3}},
                      List_case{"3..6", {3, 4, 5, 6}}, List_case{"5..5,1", {5, 1}},
                      List_case{"30607", {30607}}, List_case{"", {}}, List_case{"0", {}},
                      List_case{"30608", {}}, List_case{"65546", {}}, List_case{"4294967307", {}},
                      List_case{"1,", {}}, List_case{",1", {}}, List_case{"6..3", {}},
                      List_case{"1..", {}}, List_case{"+5", {}}, List_case{"-5", {}},
                      List_case{" 5", {}}, List_case{"5x", {}}, List_case{"1...3", {}}));

TEST(Default_sweep, RunsFromOneToTheLargestTableEvenlyOnALogScale) {
    const std::vector<std::uint16_t> sweep = default_sweep();
    ASSERT_EQ(sweep.size(), 80u);
    EXPECT_EQ(sweep.front(), 1);
    EXPECT_EQ(sweep[9], 10);
    EXPECT_EQ(sweep[sweep.size() - 2], 28184);
    EXPECT_EQ(sweep.back(), 30607);
    EXPECT_TRUE(std::is_sorted(sweep.begin(), sweep.end()));
    EXPECT_EQ(std::adjacent_find(sweep.begin(), sweep.end()), sweep.end()) << "each count once";
}

// What a chart may hold: markup escaped, UTF-8 kept only where it is well formed, since a
// browser refuses the whole file over one bad byte.
// A shuffle is a permutation of the list, repeats included, the same for a seed on any machine
// (the standard fixes the generator's output and the draws are made here, without bias), and
// the distinct words are numbered again in the order they now first appear.
TEST(Shuffle, IsAPermutationFixedByItsSeed) {
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) texts.push_back("w" + std::to_string(i % 150));
    const Word_list list = word_list_of(texts);
    const auto words_of = [](const Word_list& l) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < l.size(); ++i) words.emplace_back(l.word(l.order[i]));
        return words;
    };
    const Word_list seven = shuffled(list, 7);
    std::vector<std::string> a = words_of(seven);
    std::vector<std::string> b = words_of(shuffled(list, 7));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, words_of(shuffled(list, 8)));
    EXPECT_NE(a, texts);
    EXPECT_EQ(seven.distinct(), 150u);
    // First appearances are numbered 0, 1, 2, ... in the new order.
    std::uint32_t next = 0;
    for (const std::uint32_t number : seven.order) {
        EXPECT_LE(number, next);
        if (number == next) ++next;
    }
    std::vector<std::string> sorted_a = a;
    std::vector<std::string> sorted_texts = texts;
    std::sort(sorted_a.begin(), sorted_a.end());
    std::sort(sorted_texts.begin(), sorted_texts.end());
    EXPECT_EQ(sorted_a, sorted_texts);
    // The order seed 7 gives, as every build must give it, worked out apart from this code by
    // a separate implementation of the 32-bit Mersenne Twister (checked against the standard's
    // 10,000th draw from seed 5489, 4123659995): draws kept below the largest multiple of i
    // under 2^32, for i = 5 down to 2, each swapping place i - 1 with the draw mod i.
    EXPECT_EQ(words_of(shuffled(word_list_of({"a", "b", "c", "d", "e"}), 7)),
              (std::vector<std::string>{"c", "d", "b", "e", "a"}));
}

TEST(Svg_text, EscapesMarkupAndKeepsOnlyWellFormedUtf8) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"plain words.txt", "plain words.txt"},
        {"a&b<c>\"d\"", "a&amp;b&lt;c&gt;&quot;d&quot;"},
        {"tab\there\x01", "tab?here?"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xff\xc3", "??"},                   // not a lead byte; a lead with nothing after
        {"\xc0\xaf \xe0\x80\xaf", "?? ???"},  // overlong forms
        {"\xed\xa0\x80", "???"},              // a surrogate
        {"\xf4\x90\x80\x80", "????"},         // past U+10FFFF
        {"\xe2\x82x", "??x"},                 // a sequence cut short
    };
    for (const auto& c : cases) EXPECT_EQ(svg_escaped(c.text), c.shown) << c.text;
}

// A series is broken where a row has no figure, and a point on few keys stands alone, hollow:
// rows of 50 keys at 10 and 15 buckets, none at 20, 50 again at 40 and 80, and 3 at 160.
TEST(Chart, ASeriesHasGapsAndFewKeysGiveHollowPoints) {
    Sweep sweep{"words", {Hash::sum}, false, "", 0, {}};
    for (const auto& [m, stored] : {std::pair{80, 50}, std::pair{10, 50}, std::pair{20, 0},
                                    std::pair{160, 3}, std::pair{40, 50}, std::pair{15, 50}}) {
        Row row{};
        row.buckets = static_cast<std::uint16_t>(m);
        row.words = 50;
        row.stored = static_cast<std::uint32_t>(stored);
        row.hash = Hash::sum;
        if (stored > 0) {
            row.hit_ideal = 1 + (stored - 1) / (2.0 * m);
            row.hit_tests = row.hit_ideal * 1.25;
            row.quality = 1.25;
        }
        sweep.rows.push_back(row);
    }
    const std::string svg = chart_svg(sweep, Plot::tests);
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(text); at != std::string::npos; at = svg.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<polyline fill=\"none\" stroke=\"#1f5fa8\""), 2u)
        << "10 to 15, and 40 to 80, the measured series broken at 20";
    EXPECT_EQ(count("fill=\"white\" stroke=\"#1f5fa8\""), 1u) << "160, on 3 keys";
    EXPECT_EQ(count("<polyline fill=\"none\" stroke=\"#444444\""), 2u) << "the ideal too";
}

// The words of a list reach the probe as the plain copy does: whole, cut to 79 bytes,
// NUL-terminated, for lengths on either side of each 16-byte piece, the last word included.
TEST(Probe, WordsOfAListAreCopiedAsThePlainCopyIs) {
    std::vector<std::string> texts;
    for (const std::size_t length :
         {0u, 1u, 15u, 16u, 17u, 31u, 32u, 63u, 64u, 78u, 79u, 80u, 100u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (length + i) % 26);
        texts.push_back(text);
    }
    const Word_list list = word_list_of(texts);
    ASSERT_EQ(list.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::memset(text_at(key_buffer_at), 'x', line_size);
        const char* copied = key_of(probe_for(list, list.order[i]));
        EXPECT_EQ(std::string(copied), texts[i].substr(0, 79)) << "length " << texts[i].size();
        const char* plain = key_of(probe_for(std::string_view(texts[i])));
        EXPECT_EQ(std::string(plain), texts[i].substr(0, 79));
    }
}

}  // namespace
