// Whole sessions through the built program: each case is the bytes given on standard input, the
// exact bytes expected on standard output, and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"

namespace {

using namespace std::string_literals;

// The texts every session repeats.
const std::string Q = "How big do you want the table to be? \n";
// Starts without a line break and ends without one, so a reply ending in "not in table." runs
// straight into it, and a listing begins on the prompt's own line because input is not echoed.
const std::string P =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";
// Follows Q directly, with no P between: a refused size ends the run with status 1 before any
// command is read.
const std::string invalid = "\nInvalid table size\n";
// Comes right after Q when the table itself does not fit, or after an added() reply when a key
// does not, since that reply is printed before the key is stored.
const std::string no_memory = "\nOut of memory\n";
// The longest item a line can supply; anything beyond 79 characters is lost.
const std::string x79(79, 'x');

// The count is the number of keys compared before giving up, which is the chain's length, so "0"
// means an empty bucket. The wording stays "tests" even for 1. The s suffix is needed because two
// char pointers cannot be added.
std::string added(const std::string& item, const char* tests) {
    return "\nIt took "s + tests + " tests to learn " + item +
           " was not in the table - will add.\n";
}
// Here the count includes the match itself, so it is the key's place in its chain, counted from 1.
std::string found(const std::string& item, const char* tests) {
    return "\n" + item + " found - it took " + tests + " tests to find it.\n";
}

// Input and output are std::string so that they can hold NUL bytes, but a literal containing one
// needs the s suffix or it is cut at the first NUL.
struct Session_case {
    const char* name;
    std::string input;
    std::string output;
    int status;
};

// GoogleTest prints a parameter through this operator when a case fails; without it, the report
// would show the object's raw bytes.
std::ostream& operator<<(std::ostream& out, const Session_case& c) { return out << c.name; }

class Session : public ::testing::TestWithParam<Session_case> {};

// The error stream must be empty even in cases with status 1, because the messages for a bad size
// and for lack of memory belong to standard output.
TEST_P(Session, PrintsExactlyTheExpectedBytes) {
    const Session_case& c = GetParam();
    const Run_result run = run_program(c.input);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
}

// A listing prints one line per bucket, empty ones too, so it reveals the size the program settled
// on. Each line keeps a blank after its colon.
const std::string ten_empty = "0: \n1: \n2: \n3: \n4: \n5: \n6: \n7: \n8: \n9: \n";

// The byte sums of dog (314) and pear (424) both leave 4 modulo 10. New keys go to the head, so
// pear stands before dog and finding dog costs 2 tests; that find moves dog to the head, so the
// next costs 1 and the second listing is reversed.
INSTANTIATE_TEST_SUITE_P(
    Walkthrough, Session,
    ::testing::Values(Session_case{"apple twice", "10\napple\napple\n\n",
                                   Q + P + added("apple", "0") + P + found("apple", "1") + P, 0},
                      Session_case{
                          "dog and pear share a bucket", "10\ndog\npear\n?\ndog\ndog\n?\n\n",
                          Q + P + added("dog", "0") + P + added("pear", "1") + P +
                              "0: \n1: \n2: \n3: \n4: [pear] [dog] \n5: \n6: \n7: \n8: \n9: \n" +
                              P + found("dog", "2") + P + found("dog", "1") + P +
                              "0: \n1: \n2: \n3: \n4: [dog] [pear] \n5: \n6: \n7: \n8: \n9: \n" + P,
                          0}));

// The answer is read as blanks, an optional sign and digits up to the first other character, then
// reduced to 16 unsigned bits: 65546 - 65536 = 10, 4294967307 - 4294967296 = 11, -65000 + 65536 =
// 536. A result of 0 is invalid, whether typed, wrapped from 65536 or left by missing digits, and
// the question is not repeated. Large results are valid sizes that fail for lack of memory; 30607
// is the last that fits.
INSTANTIATE_TEST_SUITE_P(
    SizeAnswers, Session,
    ::testing::Values(
        Session_case{"10", "10\n?\n\n", Q + P + ten_empty + P, 0},
        Session_case{"blanks, plus and trailing text", "   +12abc\n?\n\n",
                     Q + P + "0: \n1: \n2: \n3: \n4: \n5: \n6: \n7: \n8: \n9: \n10: \n11: \n" + P,
                     0},
        Session_case{"low 16 bits of 65546", "65546\n?\n\n", Q + P + ten_empty + P, 0},
        Session_case{"32-bit wrap of 4294967307", "4294967307\n?\n\n",
                     Q + P + "0: \n1: \n2: \n3: \n4: \n5: \n6: \n7: \n8: \n9: \n10: \n" + P, 0},
        // 'iiijjj' (633 = 97 + 536) shares a bucket with 'a' (97), so the size divides 536;
        // 'i' (97 + 8) and 'zzy' (97 + 268) do not, which leaves 536 alone.
        Session_case{"-65000 gives 536 buckets", "-65000\na\ni\nzzy\niiijjj\n\n",
                     Q + P + added("a", "0") + P + added("i", "0") + P + added("zzy", "0") + P +
                         added("iiijjj", "1") + P,
                     0},
        Session_case{"0", "0\n", Q + invalid, 1},
        Session_case{"tab and -0", "\t-0\n", Q + invalid, 1},
        Session_case{"no digits", "abc\n", Q + invalid, 1},
        Session_case{"blank after the sign", "- 5\n", Q + invalid, 1},
        Session_case{"65536", "65536\n", Q + invalid, 1},
        Session_case{"-65536", "-65536\n", Q + invalid, 1},
        Session_case{"empty answer", "\n10\n", Q + invalid, 1},
        Session_case{"no input at all", "", Q + invalid, 1},
        Session_case{"-1 asks for 65535 buckets", "-1\n", Q + no_memory, 1},
        Session_case{"-32768", "-32768\n", Q + no_memory, 1},
        Session_case{"32768", "32768\n", Q + no_memory, 1},
        Session_case{"30608 does not fit", "30608\n", Q + no_memory, 1},
        Session_case{"30607 fits, its first key does not", "30607\na\nb\n",
                     Q + P + added("a", "0") + no_memory, 1}));

// Only the first character selects a command, so one star is stripped and the rest is the item.
// Bytes are summed as signed: E9 counts as -23, which is 65513 in 16 bits and falls in bucket 0 of
// 7, where an unsigned 233 would fall in bucket 2. A blank adds 32, taking cat from 312 (bucket 2)
// to 344 (bucket 4), where "cat " and " cat" meet.
INSTANTIATE_TEST_SUITE_P(
    Commands, Session,
    ::testing::Values(
        Session_case{"? lists whatever follows it", "3\n?abc\n?\n\n",
                     Q + P + "0: \n1: \n2: \n" + P + "0: \n1: \n2: \n" + P, 0},
        Session_case{"**x deletes *x", "10\n**x\n\n", Q + P + "\n*x not in table." + P, 0},
        Session_case{"* alone deletes the empty item", "10\n*\n\n", Q + P + "\n not in table." + P,
                     0},
        Session_case{"delete of an item standing third", "1\na\nb\nc\n*a\n?\n\n",
                     Q + P + added("a", "0") + P + added("b", "1") + P + added("c", "2") + P +
                         "a deleted.\n" + P + "0: [c] [b] \n" + P,
                     0},
        Session_case{"delete, add, delete, delete", "10\n*x\nx\n*x\n*x\n\n",
                     Q + P + "\nx not in table." + P + added("x", "0") + P + "x deleted.\n" + P +
                         "\nx not in table." + P,
                     0},
        Session_case{
            "blanks belong to the item", "10\ncat\ncat \n cat\n?\n\n",
            Q + P + added("cat", "0") + P + added("cat ", "0") + P + added(" cat", "1") + P +
                "0: \n1: \n2: [cat] \n3: \n4: [ cat] [cat ] \n5: \n6: \n7: \n8: \n9: \n" + P,
            0},
        Session_case{"high bytes", "7\n\xE9\n\xE9\n?\n\n",
                     Q + P + added("\xE9", "0") + P + found("\xE9", "1") + P +
                         "0: [\xE9] \n1: \n2: \n3: \n4: \n5: \n6: \n" + P,
                     0}));

// The dropped tail starts with a star to show that it is not run as a delete command. Text after a
// NUL is discarded up to the line break, so the line starting with NUL counts as empty and quits
// before "never" is read. Once a size is accepted, end of input quits with status 0 like an empty
// line, but an unterminated last line is still carried out first.
INSTANTIATE_TEST_SUITE_P(
    Lines, Session,
    ::testing::Values(Session_case{"a long line is cut to 79 and its rest dropped",
                                   "10\n" + x79 + "*dropped\n" + x79 + "\n\n",
                                   Q + P + added(x79, "0") + P + found(x79, "1") + P, 0},
                      Session_case{"CR LF lines", "10\r\napple\r\napple\r\n\r\n",
                                   Q + P + added("apple", "0") + P + found("apple", "1") + P, 0},
                      Session_case{"a NUL ends the line's text", "10\nab\0cd\nab\n\0tail\nnever\n"s,
                                   Q + P + added("ab", "0") + P + found("ab", "1") + P, 0},
                      Session_case{"end of input after the size", "10\n", Q + P, 0},
                      Session_case{"end of input after a command", "10\napple\n",
                                   Q + P + added("apple", "0") + P, 0},
                      Session_case{"end of input mid-line", "10\napp",
                                   Q + P + added("app", "0") + P, 0},
                      Session_case{"size answer without terminator", "3", Q + P, 0}));

// Writes to /dev/full fail with "No space left on device". The first input would otherwise end
// with status 0, so it shows that the failure changes the status; the other two end with 1 anyway,
// and there the error text is what proves the failure was noticed.
TEST(Output_failure, UnwritableOutputEndsWithStatusOneAndSaysSo) {
    for (const char* input : {"10\napple\napple\n\n", "0\n", ""}) {
        const Run_result run = run_program(input, "/dev/full");
        EXPECT_EQ(run.status, 1) << input;
        EXPECT_EQ(run.err, "hashchain: writing the output failed: No space left on device\n")
            << input;
    }
}

}  // namespace
