// Reading lines into the 80-byte line buffer: terminators, long lines, NUL bytes, the end of
// input, and lines that straddle two reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "console/output.h"
#include "support/capture.h"
#include "support/case_printing.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Calls read_line until it returns false and keeps one string for each line it delivered, so an
// empty line still counts as an entry and empty input gives an empty list.
Lines all_lines(Input& input) {
    // The buffer is fenced on both sides, to catch a write past its 80 bytes.
    char fenced[82];
    std::memset(fenced, '#', sizeof fenced);
    // The reader gets bytes 1 to 80 of the array; bytes 0 and 81 are the fences. A full line is 79
    // characters and its closing NUL, which ends at byte 80.
    char* line = fenced + 1;
    Lines lines;
    while (read_line(input, line)) {
        EXPECT_EQ(fenced[0], '#');
        EXPECT_EQ(fenced[81], '#');
        // The string is built from a char pointer, so it ends at the first NUL: input "ab\0cd"
        // arrives here as "ab".
        lines.emplace_back(line);
    }
    return lines;
}

struct Line_case {
    const char* what;
    std::string input;
    Lines lines;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same namespace as
// Line_case.
void PrintTo(const Line_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.what, c.input);
}

class Line_reading : public ::testing::TestWithParam<Line_case> {};

TEST_P(Line_reading, CutsInputIntoLines) {
    // The one static reader serves every case in turn, so each case has to open it anew before
    // reading.
    static Input input;
    open_input_through_file(input, GetParam().input);
    EXPECT_EQ(all_lines(input), GetParam().lines) << GetParam().what;
}

const std::string x79(79, 'x');
const std::string x80(80, 'x');

// The two cases with 78 x's tell cutting from CR removal. In "x...x\ry" the 79 bytes kept end in a
// CR that has no LF behind it, so it stays. In "x...x\r\r\n" only the CR next to the LF goes,
// which leaves 78 + 1 = 79 characters that just fit. The inputs holding a NUL need the s suffix,
// since a plain literal would end at that NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Line_reading,
    ::testing::Values(Line_case{"plain lines", "a\nb\n", {"a", "b"}},
                      Line_case{"CR LF", "a\r\nb\r\n", {"a", "b"}},
                      Line_case{"a lone CR is a character", "a\rb\n", {"a\rb"}},
                      Line_case{"only the CR before LF goes", "a\r\r\n", {"a\r"}},
                      Line_case{"last line without terminator", "a\nlast", {"a", "last"}},
                      Line_case{"CR at the very end is kept", "last\r", {"last\r"}},
                      Line_case{"empty lines", "\n\r\n\n", {"", "", ""}},
                      Line_case{"no input", "", {}},
                      Line_case{"79 characters fit", x79 + "\nb\n", {x79, "b"}},
                      Line_case{"79 characters and CR LF", x79 + "\r\nb\n", {x79, "b"}},
                      Line_case{"80 characters are cut to 79", x80 + "\nb\n", {x79, "b"}},
                      Line_case{"80 characters and CR LF are cut", x80 + "\r\nb\n", {x79, "b"}},
                      Line_case{"a CR that is cut off the line's end stays",
                                std::string(78, 'x') + "\ry\n",
                                {std::string(78, 'x') + "\r"}},
                      Line_case{"79 characters ending in CR, then CR LF",
                                std::string(78, 'x') + "\r\r\n",
                                {std::string(78, 'x') + "\r"}},
                      Line_case{"the rest of a long line is dropped",
                                std::string(500, 'x') + "\r\n*b\n",
                                {x79, "*b"}},
                      Line_case{"a long last line", std::string(300, 'x'), {x79}},
                      Line_case{"a NUL ends the text", "ab\0cd\nz\n"s, {"ab", "z"}},
                      Line_case{"a leading NUL makes an empty text", "\0x\n"s, {""}},
                      Line_case{"high bytes", "\xE9\xFF\x80\n", {"\xE9\xFF\x80"}}));

TEST(Line_reader, EndOfInputLeavesTheBufferAsItWas) {
    static Input input;
    open_input_through_file(input, "kept\n");
    char line[80];
    ASSERT_TRUE(read_line(input, line));
    EXPECT_FALSE(read_line(input, line));
    EXPECT_STREQ(line, "kept");
    EXPECT_FALSE(read_line(input, line)) << "the end stays the end";
}

// Lines that straddle two reads of a file, which come in blocks of the reader's storage size.
struct Straddle_case {
    const char* what;
    std::string tail;  // written from 4 bytes before the end of the first block
    Lines lines;
};

void PrintTo(const Straddle_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.what, c.tail);
}

class Straddling : public ::testing::TestWithParam<Straddle_case> {};

TEST_P(Straddling, LinesCrossingABlockEndReadAsOne) {
    static Input input;
    constexpr std::size_t block = block_size;
    std::string bytes;
    // Each filler line is 2 bytes, so for an even block size the filler ends exactly 4 bytes
    // before the block does. With a block of 16 that would be 6 lines, 12 bytes.
    for (std::size_t i = 0; i < (block - 4) / 2; ++i) bytes += "y\n";
    bytes += GetParam().tail;

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    // The reader works on the descriptor, not on the stdio stream, so bytes still held in the
    // stream's buffer would be missing from its input.
    std::fflush(file);
    // The descriptor shares its file offset with the stream; without this, reading would start
    // behind the last byte written.
    std::rewind(file);
    capture_console();
    open_input(input, fileno(file));
    Lines lines = all_lines(input);
    // Closing the stream also closes the descriptor, so this has to wait until the lines have been
    // read.
    std::fclose(file);

    // This stops the test on a wrong count, because the erase below needs at least that many
    // filler lines to be there.
    ASSERT_EQ(lines.size(), (block - 4) / 2 + GetParam().lines.size());
    lines.erase(lines.begin(), lines.begin() + (block - 4) / 2);
    EXPECT_EQ(lines, GetParam().lines) << GetParam().what;
}

// The first 4 bytes of a tail end the first block: "abc\r" leaves the LF to the next one, "abcdef"
// is split into "abcd" and "ef", and the 200 x's into 4 and 196.
INSTANTIATE_TEST_SUITE_P(
    Cases, Straddling,
    ::testing::Values(Straddle_case{"a short line", "tail\nz\n", {"tail", "z"}},
                      Straddle_case{
                          "CR ends one block, LF starts the next", "abc\r\nz\n", {"abc", "z"}},
                      Straddle_case{"LF starts the next block", "abcd\nz\n", {"abcd", "z"}},
                      Straddle_case{"a long line", std::string(200, 'x') + "\nz\n", {x79, "z"}},
                      Straddle_case{"a last line without terminator", "abcdef", {"abcdef"}}));

}  // namespace
