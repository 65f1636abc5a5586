// The figures of chaining, linear and quadratic probing and double hashing worked out from hash
// values against real fills of the 64 KiB space, row for row and field for field (every field as
// the workers hand rows over, lab/row_wire.h): both hashes, fills that run out of memory, that
// fill every slot, that meet a key with no free slot on its sequence and that do none of these,
// repeated words, misses of another list, a key limit, keys with a NUL in them, the course's
// probe rules, and every bucket count of a sweep, prime and composite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/experiment.h"
#include "lab/fast_fill.h"
#include "lab/remainder.h"
#include "lab/report.h"
#include "lab/row_wire.h"
#include "lab/word_list.h"
#include "support/capture.h"

namespace {

// The sweeps' remainders by multiplication, against the division, for every table size and
// the divisors up to the largest 32-bit one: the values near each multiple, near the top of the
// range, and a spread of others.
TEST(Remainder_by, IsTheRemainderOfEveryValueByEveryDivisor) {
    std::vector<std::uint32_t> divisors;
    for (std::uint32_t d = 1; d <= 30607; ++d) divisors.push_back(d);
    for (const std::uint32_t d : {65535u, 65536u, 65537u, 1000003u, 0x7FFFFFFFu, 0x80000000u,
                                  0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        divisors.push_back(d);
    }
    std::uint32_t spread = 12345;
    for (const std::uint32_t d : divisors) {
        const Remainder_by remainder(d);
        const std::uint32_t top = 0xFFFFFFFFu;
        const std::uint32_t top_multiple = top - top % d;
        std::vector<std::uint32_t> values = {
            0, 1, d - 1, d, d + 1, 2 * d - 1, top_multiple - 1, top_multiple, top, top - 1};
        for (int i = 0; i < 24; ++i) values.push_back(spread = spread * 1664525u + 1013904223u);
        for (const std::uint32_t value : values) {
            ASSERT_EQ(remainder.of(value), value % d) << value << " by " << d;
        }
    }
}

std::vector<std::string> words_of(std::uint32_t count, std::uint32_t salt, std::size_t length) {
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string word;
        for (std::uint32_t n = (i + salt) * 2654435761u; word.size() < 3 + i % length; n /= 7) {
            word += static_cast<char>('a' + n % 26);
        }
        words.push_back(word);
    }
    return words;
}

struct Fast_case {
    std::string name;
    std::vector<std::string> words;
    std::vector<std::string> misses;  // empty: the words not stored
    std::uint32_t key_limit;
    std::vector<std::uint16_t> counts;
};

void PrintTo(const Fast_case& c, std::ostream* os) { *os << c.name; }

class Lab_fast_fill : public ::testing::TestWithParam<Fast_case> {};

// The probe rules a course may set, each beside the table's own: double hashing's prime step,
// and quadratic constants whose step grows, or (c2 = 0) stays fixed as linear probing's does.
struct Rules_case {
    const char* name;
    Probe_rules probes;
};

const Rules_case rule_cases[] = {
    {"the table's own", Probe_rules{}},
    {"--step prime", Probe_rules{.prime_step = true}},
    {"--quadratic 1,3", Probe_rules{.constants = true, .c1 = 1, .c2 = 3}},
    {"--quadratic 2,0", Probe_rules{.constants = true, .c1 = 2, .c2 = 0}},
};

TEST_P(Lab_fast_fill, EqualsARealFillRowForRow) {
    const Fast_case& c = GetParam();
    for (const Scheme scheme :
         {Scheme::chain, Scheme::linear, Scheme::quadratic, Scheme::double_hash}) {
        for (const Hash hash : {Hash::sum, Hash::fnv1a}) {
            for (const Rules_case& rules : rule_cases) {
                const bool probed = scheme == Scheme::quadratic || scheme == Scheme::double_hash;
                if (!probed && rules.probes != Probe_rules{}) continue;
                const Word_list misses = word_list_of(c.misses);
                Word_list miss_copy = misses;
                Experiment experiment = make_experiment(word_list_of(c.words), nullptr,
                                                        c.misses.empty() ? nullptr : &miss_copy,
                                                        c.key_limit, {Hash::sum, Hash::fnv1a});
                experiment.rules.probes = rules.probes;
                ASSERT_TRUE(fast_fill_serves(experiment, scheme, hash));
                for (const std::uint16_t buckets : c.counts) {
                    experiment.real_tables = false;
                    const Row fast = measure(experiment, buckets, hash, scheme);
                    experiment.real_tables = true;
                    const Row real = measure(experiment, buckets, hash, scheme);
                    ASSERT_EQ(row_bytes(fast), row_bytes(real))
                        << kind_of(scheme).name << " " << hash_name(hash) << ", " << rules.name
                        << ", at " << buckets << ": stored " << fast.stored << " / " << real.stored
                        << ", free " << fast.free_bytes << " / " << real.free_bytes << ", hits "
                        << fast.hit_tests << " / " << real.hit_tests << ", misses "
                        << fast.miss_tests << " / " << real.miss_tests;
                }
            }
        }
    }
}

std::vector<std::uint16_t> every(std::uint16_t from, std::uint16_t to, std::uint16_t step = 1) {
    std::vector<std::uint16_t> counts;
    for (std::uint32_t m = from; m <= to; m += step)
        counts.push_back(static_cast<std::uint16_t>(m));
    return counts;
}

// The reports a person reads, made of the rows from hash values and of the rows of real fills:
// the text (narrow and wide), the CSV and every chart of a sweep, byte for byte, over the
// four kinds and both hashes, with memory running out and tables filled.
TEST(Lab_fast_reports, AreThoseOfRealFillsByteForByte) {
    const std::vector<Hash> hashes = {Hash::sum, Hash::fnv1a};
    Experiment experiment =
        make_experiment(word_list_of(words_of(5000, 8, 11)), nullptr, nullptr, 0, hashes);
    const std::vector<std::uint16_t> counts = {1, 2, 3, 50, 700, 1009, 2500, 4999, 9000, 30607};
    const auto sweep_of = [&](bool real) {
        Sweep sweep{"words.txt", hashes, false, "", 0, {}};
        sweep.schemes = {Scheme::chain, Scheme::linear, Scheme::quadratic, Scheme::double_hash};
        sweep.distinct_words = experiment.distinct_words;
        experiment.real_tables = real;
        for (const Scheme scheme : sweep.schemes) {
            for (const Hash hash : hashes) {
                for (const std::uint16_t buckets : counts) {
                    sweep.rows.push_back(measure(experiment, buckets, hash, scheme));
                }
            }
        }
        return sweep;
    };
    const Sweep fast = sweep_of(false);
    const Sweep real = sweep_of(true);
    const auto reports = [](const Sweep& sweep) {
        std::vector<std::string> made;
        for (const bool wide : {false, true}) {
            capture_console();
            print_table(sweep, wide);
            made.push_back(captured_output());
        }
        capture_console();
        print_csv(sweep);
        made.push_back(captured_output());
        for (const Plot plot : {Plot::tests, Plot::quality, Plot::misses, Plot::load}) {
            made.push_back(chart_svg(sweep, plot));
        }
        return made;
    };
    const std::vector<std::string> from_values = reports(fast);
    const std::vector<std::string> from_fills = reports(real);
    ASSERT_EQ(from_values.size(), from_fills.size());
    for (std::size_t i = 0; i < from_values.size(); ++i) {
        EXPECT_TRUE(from_values[i] == from_fills[i]) << "report " << i;
        EXPECT_GT(from_values[i].size(), 200u) << "report " << i;
    }
}

std::vector<std::string> with_repeats() {
    std::vector<std::string> words = words_of(400, 1, 9);
    for (std::uint32_t i = 0; i < 400; i += 3) words.push_back(words[i]);
    return words;
}

std::vector<std::string> with_nul() {
    std::vector<std::string> words = words_of(300, 2, 6);
    for (std::uint32_t i = 0; i < 300; i += 7) words[i] += std::string("\0tail", 5);
    return words;
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, Lab_fast_fill,
    ::testing::Values(
        Fast_case{"a small list, every count to 600", words_of(500, 0, 8), {}, 0, every(1, 600)},
        Fast_case{"memory run out", words_of(9000, 3, 12), {}, 0, every(1, 30607, 601)},
        Fast_case{"long keys run out early",
                  words_of(3000, 4, 70),
                  {},
                  0,
                  {1, 2, 7, 100, 1009, 4001, 15000, 30000, 30607}},
        Fast_case{"repeated words", with_repeats(), {}, 0, every(1, 300, 7)},
        Fast_case{"misses of another list", words_of(2000, 5, 8), words_of(3000, 6, 8), 0,
                  every(1, 3000, 97)},
        Fast_case{"a key limit", words_of(8000, 7, 10), {}, 1200, every(1, 8000, 53)},
        Fast_case{"keys with a NUL", with_nul(), {}, 0, every(1, 400, 9)}));

}  // namespace
