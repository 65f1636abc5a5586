// The texts of numbers made through printf, where a C++ library lacks std::to_chars for floating
// point, against std::to_chars itself: the same text for every value.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "console/number_text.h"

namespace {

// The overload without a format picks the shortest text that reads back as the same double. It
// writes no NUL, so the string is bounded by result.ptr. The longest such texts have 24
// characters, which 40 bytes hold.
std::string by_to_chars(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string fixed_by_to_chars(double value, int decimals) {
    // Fixed form writes out every digit before the point: 1e300 with 2 decimals takes 301 + 1 + 2
    // = 304 characters.
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

TEST(Number_text, PrintfGivesTheShortestFormToChars) {
    // Several values sit where the form changes. Fixed wins a tie in length, so 0.001 stays
    // "0.001" against "1e-03", while 1e-4 becomes "1e-04", one character shorter than "0.0001".
    const double worked[] = {0.0,
                             -0.0,
                             1,
                             -1,
                             0.1,
                             0.001,
                             1e-4,
                             123456,
                             1234567,
                             1e16,
                             1e21,
                             1e22,
                             1.5e300,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             1.0 / 3,
                             2.0 / 3,
                             178.15,
                             354.4,
                             0.5 * (1 + 1 / 0.6),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double value : worked) {
        // Comparing texts rather than values keeps -0.0 apart from 0.0, which are equal as
        // doubles.
        EXPECT_EQ(number_forms::shortest_by_printf(value), by_to_chars(value)) << value;
    }
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 200000; ++i) {
        // Any bit pattern (NaNs aside), and the ratios of small numbers the lab's figures are.
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // A NaN's text may carry its sign or kind, so only the plain one is checked, after the
        // loop. Skipping also passes over this round's ratio.
        if (std::isnan(value)) continue;
        // The message gives the bit pattern, as a double streamed with the default 6 digits would
        // not identify the value.
        ASSERT_EQ(number_forms::shortest_by_printf(value), by_to_chars(value)) << bits;
        // Adding 1 keeps the divisor within 1 to 30607, never zero.
        const double ratio =
            static_cast<double>(random() % 100000) / static_cast<double>(1 + random() % 30607);
        ASSERT_EQ(number_forms::shortest_by_printf(ratio), by_to_chars(ratio)) << ratio;
    }
    EXPECT_EQ(number_forms::shortest_by_printf(std::nan("")), "nan");
}

TEST(Number_text, PrintfGivesTheFixedFormToChars) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        // Dividing by up to 4096 includes powers of two, whose quotients can be exact ties, such
        // as 1 / 8 = 0.125 at 2 decimals. A zero numerator with the negative sign gives -0.0.
        const double value = static_cast<double>(random() % 10000000) /
                             static_cast<double>(1 + random() % 4096) *
                             (random() % 2 == 0 ? 1 : -1);
        for (const int decimals : {0, 1, 2, 3, 6}) {
            ASSERT_EQ(number_forms::with_decimals_by_printf(value, decimals),
                      fixed_by_to_chars(value, decimals))
                << value << " to " << decimals;
        }
    }
    // Halfway cases round to even in both, as the binary value lies.
    for (const double value : {0.125, 0.375, 2.5, 0.0005, 1e300}) {
        // 0.125 and 0.375 are exact in binary, so they are true ties at 2 decimals and become 0.12
        // and 0.38.
        EXPECT_EQ(number_forms::with_decimals_by_printf(value, 2), fixed_by_to_chars(value, 2));
    }
}

}  // namespace
