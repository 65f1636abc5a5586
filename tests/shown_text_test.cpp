// Text from outside as the view shows it: every byte accounted for, escaped unless it is a
// character the locale prints, and columns counted as the terminal will take them.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "console/shown_text.h"
#include "view/screen.h"

namespace {

// A UTF-8 locale for the widths, as the view has in a UTF-8 terminal.
class Shown_text : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

const std::string wide = "\xE6\x97\xA5";  // 日, two columns

TEST_F(Shown_text, CharactersAreKeptAndEverythingElseEscaped) {
    const struct {
        std::string typed;
        std::string as_characters;  // in a UTF-8 locale
        std::size_t columns;
        std::string escaped;  // anywhere else
    } cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9", 4, "caf\\xC3\\xA9"},
        {wide + "x", wide + wide_filler + "x", 3, "\\xE6\\x97\\xA5x"},
        {"x\xFF"
         "abc",
         "x\\xFFabc", 8, "x\\xFFabc"},                               // never valid
        {"\xE9t\xE9", "\\xE9t\\xE9", 9, "\\xE9t\\xE9"},              // Latin-1, not UTF-8
        {"\xC3", "\\xC3", 4, "\\xC3"},                               // a lone lead byte
        {"\xC0\xAF", "\\xC0\\xAF", 8, "\\xC0\\xAF"},                 // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80", 12, "\\xED\\xA0\\x80"},  // a surrogate
        {"\xC2\x85", "\\xC2\\x85", 8, "\\xC2\\x85"},                 // a C1 control
        {"e\xCC\x81", "e\\xCC\\x81", 9, "e\\xCC\\x81"},              // a combining mark, no width
        {std::string("x\0y", 3), "x\\x00y", 6, "x\\x00y"},
        {"a\\b\t", "a\\\\b\\x09", 8, "a\\\\b\\x09"},
        {"\x1E\x1F", "\\x1E\\x1F", 8, "\\x1E\\x1F"},  // the screen's own marks, when typed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_text(c.typed, true), c.as_characters) << c.typed;
        EXPECT_EQ(text_columns(shown_text(c.typed, true)), c.columns) << c.typed;
        EXPECT_EQ(shown_text(c.typed, false), c.escaped) << c.typed;
        EXPECT_EQ(text_columns(c.escaped), c.escaped.size()) << c.typed;
    }
}

TEST_F(Shown_text, CutsFallBetweenCharactersAndWithinTheirColumns) {
    const std::string shown = shown_text("a\xC3\xA9" + wide + "b", true);  // a é 日 b: 5 columns
    ASSERT_EQ(text_columns(shown), 5u);
    const struct {
        std::size_t width;
        std::string kept;
    } cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a\xC3\xA9"},
        {3, "a\xC3\xA9"},  // half of the wide character does not fit
        {4, "a\xC3\xA9" + wide + wide_filler},
        {5, shown},
        {9, shown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_columns(shown, c.width), c.kept) << c.width;
        EXPECT_LE(text_columns(first_columns(shown, c.width)), c.width);
    }
    // Cut with an ellipsis (one column in a UTF-8 terminal), the text still fits.
    for (std::size_t width = 1; width <= 6; ++width) {
        EXPECT_LE(text_columns(fitted_text(shown, width, true)), width) << width;
        EXPECT_LE(text_columns(fitted_text(shown, width, false)), width) << width;
    }
}

TEST_F(Shown_text, WrappingBreaksAtBlanksByColumns) {
    const std::string cafe = "caf\xC3\xA9";
    const std::string text = shown_text(cafe + " " + cafe + " " + cafe + " " + wide + wide, true);
    const std::vector<std::string> rows = wrapped(text, 10);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        cafe + " " + cafe,
                        cafe + " " + wide + wide_filler + wide + wide_filler,
                    }));
    // A word longer than a row is broken inside it, never inside a character.
    const std::string long_word = shown_text(std::string(3, 'x') + wide + wide + wide, true);
    for (const std::string& row : wrapped(long_word, 4)) {
        EXPECT_LE(text_columns(row), 4u) << row;
        EXPECT_NE(row.back() & 0xC0, 0x80) << "a row ends inside a character";
    }
}

}  // namespace
