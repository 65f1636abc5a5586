// The answer to the size question.
#include <gtest/gtest.h>

#include "replies/size_answer.h"
#include "support/case_printing.h"

namespace {

struct Answer_case {
    const char* answer;
    // Zero is expected both for a typed 0 and for an answer with no digits where a number should
    // start, so the two cannot be told apart.
    std::uint16_t size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Answer_case.
void PrintTo(const Answer_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.answer, c.size);
}

class Size_answer : public ::testing::TestWithParam<Answer_case> {};

// A minus sign wraps as well: -65000 becomes 4294902296 modulo 2^32, whose low sixteen bits are
// 536.
TEST_P(Size_answer, IsTheLowSixteenBitsOfAWrappingThirtyTwoBitValue) {
    EXPECT_EQ(parse_size(GetParam().answer), GetParam().size) << '"' << GetParam().answer << '"';
}

// Leading spaces and tabs are skipped, but a newline, vertical tab or carriage return before the
// digit gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Size_answer,
    ::testing::Values(Answer_case{"10", 10}, Answer_case{"   +12abc", 12}, Answer_case{"\t-0", 0},
                      Answer_case{"abc", 0}, Answer_case{"- 5", 0}, Answer_case{"65546", 10},
                      Answer_case{"65536", 0}, Answer_case{"4294967307", 11},
                      Answer_case{"-1", 65535}, Answer_case{"-65000", 536},
                      Answer_case{"-65536", 0}, Answer_case{"-32768", 32768}, Answer_case{"", 0},
                      Answer_case{"+", 0}, Answer_case{"+-3", 0}, Answer_case{" \t 7 8", 7},
                      Answer_case{"007", 7}, Answer_case{"\n5", 0}, Answer_case{"\v5", 0},
                      Answer_case{"\r5", 0},
                      // 99,999,999,999 is 1,215,752,191 modulo 2^32, whose low half is 59,391.
                      Answer_case{"99999999999", 59391}));

}  // namespace
