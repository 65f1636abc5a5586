// The view's keys without a terminal: what a class looks at (one bucket and a long chain, a
// long key, the smallest screen), stepping, the quiz, typed control bytes, and saving, each
// pressed through the controller and read off the screen it lays out.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/lab_model.h"
#include "support/temp_folder.h"
#include "view/controller.h"
#include "view/history_file.h"

namespace {

using Strings = std::vector<std::string>;

View view_of(std::uint16_t buckets, int width = 80, int height = 24) {
    View view;
    view.width = width;
    view.height = height;
    start_model(view.model, buckets, Hash::sum);
    return view;
}

void key(View& view, Key k) { press(view, {k, ""}); }

void enter(View& view, const std::string& command) {
    type(view, command);
    key(view, Key::enter);
}

std::vector<Screen_line> screen(const View& view) {
    return layout_screen(view.model, view.state, view.width, view.height);
}

std::string screen_text(const View& view) {
    std::string text;
    for (const Screen_line& line : screen(view)) text += line.text + "\n";
    return text;
}

// The words of the chain rows on screen: each screen row from the third on, up to the rule.
Strings chain_words(const View& view) {
    Strings words;
    const auto lines = screen(view);
    for (std::size_t row = 2; row < 2 + static_cast<std::size_t>(chain_rows(view.height)); ++row) {
        const std::string& text = lines.at(row).text;
        const std::size_t bar = text.find('|');
        if (bar == std::string::npos) continue;
        std::istringstream in(text.substr(bar + 1));
        for (std::string word; in >> word;) {
            if (word == "<-") break;
            words.push_back(word);
        }
    }
    return words;
}

std::string unmarked(std::string word) {
    if (!word.empty() && (word[0] == '[' || word[0] == '{')) word = word.substr(1, word.size() - 2);
    if (!word.empty() && word[0] == '+') word = word.substr(1);
    return word;
}

Strings words_of_200() {
    Strings words;
    for (int i = 0; i < 200; ++i) words.push_back("w" + std::to_string(1000 + i * 7));
    return words;
}

// A chain of 200 keys in one bucket is seen whole by scrolling its rows, at 80 x 24 and at the
// smallest screen, and whole again in the opened chain, a key a line.
TEST(View_controller, OneLongChainIsSeenWholeByScrollingAndByOpeningIt) {
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 16}}) {
        View view = view_of(1, width, height);
        const Strings words = words_of_200();
        for (const std::string& word : words) enter(view, word);
        std::set<std::string> seen;
        std::string last_note;
        for (int i = 0; i < 200; ++i) {
            for (const std::string& word : chain_words(view)) seen.insert(unmarked(word));
            const std::string text = screen_text(view);
            if (text.find("<- 199 tests: absent, added at the head") != std::string::npos) {
                last_note = "seen";
            }
            key(view, Key::down);
        }
        EXPECT_EQ(seen, std::set<std::string>(words.begin(), words.end())) << width;
        EXPECT_EQ(last_note, "seen") << "the row's note, after the chain's last key";
        for (const Screen_line& line : screen(view)) {
            EXPECT_LE(static_cast<int>(line.text.size()), width);
        }
        // Up from the end comes back to the first row.
        for (int i = 0; i < 200; ++i) key(view, Key::page_up);
        EXPECT_EQ(screen(view).at(2).text.substr(0, 4), " 0 |");

        // Enter on an empty line, nothing queued, opens the searched chain.
        key(view, Key::enter);
        ASSERT_EQ(view.state.screen, &opened_screen);
        std::set<std::string> listed;
        for (int page = 0; page < 40; ++page) {
            for (const Screen_line& line : screen(view)) {
                std::istringstream in(line.text);
                std::string place;
                std::string word;
                if (in >> place >> word &&
                    place.find_first_not_of("0123456789") == std::string::npos) {
                    listed.insert(unmarked(word));
                }
            }
            key(view, Key::page_down);
        }
        EXPECT_EQ(listed, std::set<std::string>(words.begin(), words.end())) << width;
        key(view, Key::escape);
        EXPECT_EQ(view.state.screen, &commands_screen);
        EXPECT_FALSE(view.done);
    }
}

// A 79-byte key at the head is shortened on its row, so the rest of the chain stands beside it;
// the opened chain shows it whole.
TEST(View_controller, ALongKeyDoesNotHideItsChain) {
    for (const bool utf8 : {false, true}) {
        View view = view_of(10);
        view.state.utf8 = utf8;
        const std::string long_key(79, 'k');
        enter(view, "dog");
        enter(view, "pear");
        enter(view, long_key);
        const std::string row = screen(view).at(2 + 3).text;  // 79 k's sum to 8453: bucket 3
        const std::string shortened =
            utf8 ? std::string(19, 'k') + ellipsis_mark : std::string(17, 'k') + "...";
        EXPECT_EQ(row, " 3 | +" + shortened + "  <- 0 tests: absent, added at the head");
        enter(view, "god");  // bucket 4, behind its own long key
        enter(view, "*god");
        enter(view, long_key.substr(0, 70) + "dog");
        const std::string four = screen(view).at(2 + 4).text;
        EXPECT_NE(four.find("pear"), std::string::npos) << four;
        EXPECT_NE(four.find("dog"), std::string::npos) << four;
        key(view, Key::f3);
        const std::string page = screen_text(view);
        EXPECT_NE(page.find(long_key.substr(0, 70) + "dog"), std::string::npos) << page;
    }
}

// At the smallest screen the header keeps whole fields, the figures drop whole fields, and the
// help scrolls to its last line.
TEST(View_controller, TheSmallestScreenDropsFieldsWholeAndHelpScrolls) {
    View view = view_of(1, 60, 16);
    for (const std::string& word : words_of_200()) enter(view, word);
    const auto lines = screen(view);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].text.find("step"), lines[0].text.find("  step") + 2) << lines[0].text;
    EXPECT_EQ(lines[0].text.find("load 200.00step"), std::string::npos) << lines[0].text;
    for (const Screen_line& line : lines) {
        EXPECT_LE(line.text.size(), 60u);
        EXPECT_EQ(line.text.find("longest\n"), std::string::npos);
        const std::size_t longest = line.text.find("longest");
        if (longest != std::string::npos && line.text.find("longest of") != longest) {
            EXPECT_NE(line.text.substr(longest), "longest") << line.text;
        }
    }
    key(view, Key::f1);
    ASSERT_EQ(view.state.screen, &help_screen);
    const std::string last_help = page_lines(view.model, view.state, 60).back().text;
    for (int i = 0; i < 60; ++i) key(view, Key::down);
    const std::string help = screen_text(view);
    EXPECT_NE(help.find(last_help), std::string::npos) << help;
    for (const Screen_line& line : screen(view)) EXPECT_LE(line.text.size(), 60u);
    key(view, Key::text);
    EXPECT_EQ(view.state.screen, &commands_screen);
}

// Left on an empty line steps back, and forward again; on a typed line it moves the cursor.
TEST(View_controller, LeftAndRightStepOnAnEmptyLineAndEditATypedOne) {
    View view = view_of(10);
    for (const char* command : {"dog", "pear", "*dog"}) enter(view, command);
    key(view, Key::left);
    EXPECT_EQ(view.model.shown, 2u);
    EXPECT_EQ(view.model.history.size(), 3u);
    EXPECT_NE(screen_text(view).find("step 2 of 3 (back)"), std::string::npos);
    EXPECT_EQ(chain_keys(view.model.table, 4), (Strings{"pear", "dog"}));
    key(view, Key::left);
    key(view, Key::left);
    key(view, Key::left);  // no further than the start
    EXPECT_EQ(view.model.shown, 0u);
    key(view, Key::right);
    EXPECT_EQ(view.model.shown, 1u);
    EXPECT_EQ(chain_keys(view.model.table, 4), (Strings{"dog"}));
    key(view, Key::end);
    EXPECT_EQ(view.model.shown, 3u);
    type(view, "cat");
    key(view, Key::left);
    EXPECT_EQ(view.model.shown, 3u) << "a typed line is edited, not stepped";
    EXPECT_EQ(view.state.cursor, 2u);
    type(view, "r");
    EXPECT_EQ(view.state.input, "cart");
}

// The quiz takes only a number, asks for a delete's tests in all, and says which queued command
// runs next.
TEST(View_controller, TheQuizTakesOnlyANumber) {
    View view = view_of(10);
    view.state.quiz = true;
    enter(view, "dog");
    ASSERT_EQ(view.state.screen, &prediction_screen);
    enter(view, "0");
    enter(view, "pear");
    enter(view, "1x");
    EXPECT_EQ(view.state.screen, &prediction_screen) << "still asked";
    EXPECT_EQ(view.model.history.size(), 1u) << "pear has not run";
    EXPECT_NE(view.state.notice.find("Answer with a number"), std::string::npos);
    enter(view, "1");
    EXPECT_EQ(view.state.notice, "Right: it took 1 test.   Score 2 of 2");
    // *dog: 2 tests to find dog behind pear, 1 more to delete it at the head.
    enter(view, "*dog");
    enter(view, "2");
    EXPECT_EQ(view.state.notice,
              "No: you said 2; it took 3 tests (2 to find, 1 to delete).   Score 2 of 3");
    const std::string text = screen_text(view);
    EXPECT_NE(text.find("<- 3 tests (2 to find, 1 to delete): deleted dog"), std::string::npos)
        << text;
    EXPECT_NE(view.model.last.explanation.find("(1 more test, 3 in all)"), std::string::npos);
    EXPECT_NE(text.find("(F3: whole)"), std::string::npos) << "the cut explanation says where";

    View lesson = view_of(10);
    lesson.model.queued = {"dog", "*dog"};
    EXPECT_NE(screen_text(lesson).find("Next queued: dog"), std::string::npos);
    key(lesson, Key::enter);
    EXPECT_NE(screen_text(lesson).find("Next queued: *dog"), std::string::npos);
}

// A tab or another control byte typed belongs to the command, as in the dialogue, and shows
// escaped.
TEST(View_controller, ControlBytesTypedAreKeptAndShownEscaped) {
    View view = view_of(10);
    press(view, {Key::text, "a"});
    press(view, {Key::text, "\t"});
    press(view, {Key::text, "\x01"});
    press(view, {Key::text, "b"});
    EXPECT_NE(screen(view).at(22).text.find("a\\x09\\x01b"), std::string::npos);
    key(view, Key::enter);
    EXPECT_EQ(view.model.history, (Strings{"a\t\x01"
                                           "b"}));
    EXPECT_NE(screen_text(view).find("+a\\x09\\x01b"), std::string::npos);
}

// The buckets whose first row is on screen.
std::set<std::uint32_t> buckets_on_screen(const View& view) {
    std::set<std::uint32_t> buckets;
    for (const Screen_line& line : screen(view)) {
        const std::size_t bar = line.text.find(" |");
        if (bar == std::string::npos || bar == 0) continue;
        const std::string number = line.text.substr(0, bar);
        if (number.find_first_not_of(' ') == std::string::npos ||
            number.find_first_not_of(" 0123456789") != std::string::npos) {
            continue;
        }
        buckets.insert(static_cast<std::uint32_t>(std::stoul(number)));
    }
    return buckets;
}

// The smallest screen keeps four rows of the table, says what is hidden above and below, and
// after every command, step and question has the searched (or quizzed) bucket among its rows.
TEST(View_controller, TheSmallestScreenKeepsTheSearchedRowInView) {
    for (const Scheme scheme : {Scheme::chain, Scheme::linear}) {
        View view = view_of(40, 60, 16);
        start_model(view.model, 40, Hash::sum, scheme);
        EXPECT_EQ(chain_rows(16), 4);
        const std::vector<Screen_line> first = screen(view);
        ASSERT_EQ(first.size(), 16u);
        const std::string unit = scheme == Scheme::chain ? "buckets" : "slots";
        EXPECT_EQ(first[1].text.find("above"), std::string::npos);
        const std::string below = "--- 36 " + unit + " below: Down, PgDn -";
        EXPECT_EQ(first[6].text.substr(0, below.size()), below);
        for (int i = 0; i < 25; ++i) {
            enter(view, "key" + std::to_string(i * 7));
            // Under open addressing, the slot the key went to.
            const Step& last = view.model.last;
            const std::uint16_t searched = last.search.probes.empty() ? last.search.access.bucket
                                           : last.search.key_probe < last.search.probes.size()
                                               ? last.search.probes[last.search.key_probe].slot
                                               : last.search.probes.back().slot;
            EXPECT_EQ(buckets_on_screen(view).count(searched), 1u) << "after key" << i * 7 << "\n"
                                                                   << screen_text(view);
        }
        for (int i = 0; i < 10; ++i) {
            key(view, Key::left);
            const Step& last = view.model.last;
            const std::uint16_t searched = last.search.probes.empty() ? last.search.access.bucket
                                           : last.search.key_probe < last.search.probes.size()
                                               ? last.search.probes[last.search.key_probe].slot
                                               : last.search.probes.back().slot;
            EXPECT_EQ(buckets_on_screen(view).count(searched), 1u) << "stepped back " << i + 1;
        }
        key(view, Key::end);
        // The rules say what is out of sight, and both ways once the rows are in the middle.
        const std::vector<Screen_line> lines = screen(view);
        EXPECT_NE(lines[1].text.find(" above: Up, PgUp "), std::string::npos) << lines[1].text;
        EXPECT_NE(lines[6].text.find(" below: Down, PgDn "), std::string::npos) << lines[6].text;
        // A quiz question brings the key's bucket in before it is answered.
        view.state.quiz = true;
        key(view, Key::home);
        for (int i = 0; i < 40; ++i) key(view, Key::page_down);
        enter(view, "b");  // byte sum 98: bucket or home slot 18 of 40
        ASSERT_EQ(view.state.screen, &prediction_screen);
        EXPECT_EQ(buckets_on_screen(view).count(18), 1u);
        enter(view, "0");
        EXPECT_EQ(buckets_on_screen(view).count(18), 1u);
    }
}

// Every byte typed is part of the line, whatever it is: in a UTF-8 terminal a character shows as
// itself and takes its columns, so the chain rows, the cursor and the replies line up; a byte that
// is not valid text shows escaped and stays in the key. A NUL ends a key, as it does in the
// dialogue: the key shown, run and saved is the text before it, and the line says so.
TEST(View_controller, EveryByteTypedIsKeptAndShownAsWhatItIs) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    View view = view_of(10);
    view.state.utf8 = true;
    const std::string cafe = "caf\xC3\xA9";
    enter(view,
          "x\xFF"
          "abcdef");
    enter(view, cafe);
    enter(view, "\xE9");
    EXPECT_EQ(view.model.history, (Strings{"x\xFF"
                                           "abcdef",
                                           cafe, "\xE9"}));
    // café: byte sum 99+97+102-61-87 = 150, bucket 0; its row and reply show the characters.
    const std::string text = screen_text(view);
    EXPECT_NE(text.find(" 0 | " + cafe + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("x\\xFFabcdef"), std::string::npos) << text;
    EXPECT_NE(text.find("learn \\xE9 was not"), std::string::npos) << text;

    // Typed in pieces, é is one character: the cursor steps over it and Backspace takes it whole.
    type(view,
         "na\xC3\xAF"
         "ve");
    const int at_end = cursor_column(view.state, view.width, view.height);
    key(view, Key::left);
    key(view, Key::left);
    EXPECT_EQ(cursor_column(view.state, view.width, view.height), at_end - 2);
    key(view, Key::backspace);
    EXPECT_EQ(view.state.input, "nave");
    key(view, Key::ctrl_u);

    enter(view, std::string("x\0y", 3));
    EXPECT_EQ(view.model.history.back(), "x");
    EXPECT_EQ(view.model.last.reply, "It took 1 tests to learn x was not in the table - will add.");
    EXPECT_EQ(view.state.notice, "Cut at byte 2, a NUL: a key ends at its first NUL.");
    EXPECT_FALSE(view.state.notice_good);
    // A NUL first leaves nothing: nothing runs, and the history stays as it was.
    const std::size_t steps = view.model.history.size();
    enter(view, std::string("\0y", 2));
    EXPECT_EQ(view.model.history.size(), steps);
    EXPECT_EQ(
        view.state.notice,
        "A NUL first leaves the command empty: nothing was run (the dialogue would end here).");

    // Without a UTF-8 locale everything above 0x7F is escaped, and a byte is a step.
    view.state.utf8 = false;
    EXPECT_NE(screen_text(view).find("caf\\xC3\\xA9"), std::string::npos);
    type(view, cafe);
    key(view, Key::backspace);
    EXPECT_EQ(view.state.input, "caf\xC3");
    key(view, Key::ctrl_u);

    // 79 bytes are a command's most; the 80th is refused, and said.
    type(view, std::string(80, 'k'));
    EXPECT_EQ(view.state.input, std::string(79, 'k'));
    EXPECT_EQ(view.state.notice, "A command holds 79 bytes at most: no more can be typed.");
    std::setlocale(LC_CTYPE, "C");
}

// Wide characters take two columns: the chain rows and the cut lines still fit the screen.
TEST(View_controller, WideCharactersStayWithinTheScreen) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    View view = view_of(1, 60, 16);
    view.state.utf8 = true;
    std::string long_key;
    for (int i = 0; i < 26; ++i) long_key += "\xE6\x97\xA5";  // 日, 78 bytes, 52 columns
    for (int i = 0; i < 12; ++i)
        enter(view, long_key.substr(0, 3 * static_cast<std::size_t>(i + 14)));
    for (const Screen_line& line : screen(view)) {
        EXPECT_LE(text_columns(line.text), 60u) << line.text;
        for (const Span& span : line.spans) EXPECT_LE(span.column + span.length, 60) << line.text;
    }
    key(view, Key::f3);
    for (const Screen_line& line : screen(view))
        EXPECT_LE(text_columns(line.text), 60u) << line.text;
    std::setlocale(LC_CTYPE, "C");
}

// The strip says what a cell is and marks the searched bucket's; the heap bar gives its scale
// and draws even a small table.
TEST(View_controller, TheStripAndTheHeapBarSayWhatTheyShow) {
    View view = view_of(3000);
    enter(view, "dog");
    const auto lines = screen(view);
    const Screen_line& strip = lines.at(static_cast<std::size_t>(2 + chain_rows(24) + 6));
    ASSERT_EQ(strip.text.substr(0, 12), " longest of ") << strip.text;
    const int per_cell = std::stoi(strip.text.substr(12));
    EXPECT_EQ((3000 + per_cell - 1) / per_cell,
              static_cast<int>(strip.text.rfind('|') - strip.text.find('|')) - 1)
        << "cells of that many buckets cover the table: " << strip.text;
    bool marked = false;
    for (const Span& span : strip.spans) {
        // dog is in bucket 314.
        marked |= span.style == Style::found && span.length == 1 &&
                  span.column == static_cast<int>(strip.text.find('|')) + 1 + 314 / per_cell;
    }
    EXPECT_TRUE(marked) << strip.text;
    const std::string legend = lines.at(static_cast<std::size_t>(2 + chain_rows(24) + 8)).text;
    EXPECT_NE(legend.find("a cell "), std::string::npos) << legend;

    View small = view_of(10);
    const std::string bar = screen(small).at(static_cast<std::size_t>(2 + chain_rows(24) + 7)).text;
    EXPECT_EQ(bar.substr(0, 8), " heap |=") << "a 28-byte table draws its cell";
    EXPECT_NE(screen_text(small).find("= table 28 B"), std::string::npos);
}

using Folder = Temp_folder;

void save_as(View& view, const std::string& name) {
    key(view, Key::ctrl_s);
    key(view, Key::ctrl_u);
    enter(view, name);
}

// Ctrl-S asks before it replaces a file; the saved history names its table and replays.
TEST(View_controller, SavingAsksBeforeReplacingAndWritesTheSize) {
    Folder folder;
    const std::string file = folder.path + "/lesson.txt";
    std::ofstream(file) << "a lesson of thirty lines\n";
    View view = view_of(10);
    view.model.hash = Hash::fnv1a;
    start_model(view.model, 10, Hash::fnv1a);
    for (const char* command : {"dog", "pear", "*dog"}) enter(view, command);
    save_as(view, file);
    ASSERT_EQ(view.state.screen, &replace_screen);
    EXPECT_NE(screen_text(view).find("lesson.txt exists; replace it? (y/n)"), std::string::npos);
    press(view, {Key::text, "n"});
    EXPECT_EQ(view.state.screen, &file_name_screen);
    EXPECT_EQ(view.state.input, file);
    EXPECT_EQ(file_bytes(file), "a lesson of thirty lines\n");
    key(view, Key::enter);
    press(view, {Key::text, "y"});
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_TRUE(view.state.notice_good) << view.state.notice;
    // The dialogue replays it with the same hash.
    EXPECT_EQ(view.state.notice, "Saved the bucket count and 3 commands to " + file +
                                     "; replay: hashchain view " + file +
                                     ", or hashchain --hash fnv1a < " + file);
    EXPECT_EQ(file_bytes(file), "10 buckets, hash fnv1a\ndog\npear\n*dog\n");
    EXPECT_EQ(folder.entries(), Strings{"lesson.txt"});

    Lesson lesson;
    ASSERT_TRUE(read_lesson(file, lesson));
    EXPECT_EQ(lesson.buckets, 10);
    EXPECT_EQ(lesson.hash, Hash::fnv1a);
    EXPECT_EQ(lesson.commands, (Strings{"dog", "pear", "*dog"}));

    // A new name is saved at once.
    save_as(view, folder.path + "/new.txt");
    EXPECT_EQ(file_bytes(folder.path + "/new.txt"), "10 buckets, hash fnv1a\ndog\npear\n*dog\n");
}

TEST(View_controller, SizeLinesAreReadOnlyAsWritten) {
    const struct {
        const char* line;
        bool size;
        std::uint16_t buckets;
        Hash hash;
    } cases[] = {
        {"10 buckets", true, 10, Hash::sum},
        {"1 bucket", true, 1, Hash::sum},
        {"30607 buckets, hash fnv1a", true, 30607, Hash::fnv1a},
        {"30608 buckets", false, 0, Hash::sum},
        {"0 buckets", false, 0, Hash::sum},
        {"10", false, 0, Hash::sum},
        {"10 buckets ", false, 0, Hash::sum},
        {" 10 buckets", false, 0, Hash::sum},
        {"dog", false, 0, Hash::sum},
    };
    for (const auto& c : cases) {
        std::uint16_t buckets = 0;
        Hash hash = Hash::sum;
        EXPECT_EQ(parse_size_line(c.line, buckets, hash), c.size) << c.line;
        if (c.size) {
            EXPECT_EQ(buckets, c.buckets) << c.line;
            EXPECT_EQ(hash, c.hash) << c.line;
            EXPECT_EQ(size_line(buckets, hash), c.line);
        }
    }
}

// On a full disk the save says so, the old file stays whole and no new file is left.
TEST(View_controller, SavingOntoAFullDiskKeepsTheOldFile) {
    Folder folder;
    if (mount("tmpfs", folder.path.c_str(), "tmpfs", 0, "size=16k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    // Unmounted before the folder goes, which the guard, made after it, sees to first.
    struct Unmount {
        const std::string& path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{folder.path};
    const std::string file = folder.path + "/lesson.txt";
    std::string old_lesson;
    for (int i = 0; i < 30; ++i) old_lesson += "word" + std::to_string(i) + "\n";
    std::ofstream(file) << old_lesson;
    {
        // The rest of the disk filled.
        std::ofstream filler(folder.path + "/filler", std::ios::binary);
        filler << std::string(64 * 1024, 'x');
    }
    View view = view_of(10);
    for (int i = 0; i < 400; ++i) enter(view, "key" + std::to_string(i));
    save_as(view, file);
    press(view, {Key::text, "y"});
    EXPECT_FALSE(view.state.notice_good);
    EXPECT_NE(view.state.notice.find("Could not save to " + file + ": No space left on device"),
              std::string::npos)
        << view.state.notice;
    EXPECT_EQ(file_bytes(file), old_lesson);
    EXPECT_EQ(folder.entries(), (Strings{"filler", "lesson.txt"}));
    save_as(view, folder.path + "/new.txt");
    EXPECT_FALSE(view.state.notice_good);
    EXPECT_EQ(folder.entries(), (Strings{"filler", "lesson.txt"})) << "no new file left";
}

// Ctrl-S replaces only a regular file: a device or a FIFO that something reads is written as it
// is, a FIFO that nothing reads is said at once rather than freezing the view, and a dangling
// link's target is created while the link stays.
TEST(View_controller, SavingWritesADeviceOrAFifoInPlaceAndFollowsALink) {
    Folder folder;
    View view = view_of(10);
    for (const char* command : {"dog", "god"}) enter(view, command);
    const std::string saved = "10 buckets\ndog\ngod\n";
    const auto confirm = [&](const std::string& name) {
        save_as(view, name);
        ASSERT_EQ(view.state.screen, &replace_screen) << name;
        press(view, {Key::text, "y"});
    };
    {
        SCOPED_TRACE("a character device");
        const std::string node = folder / "null";
        if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            confirm(node);
            EXPECT_TRUE(view.state.notice_good) << view.state.notice;
            struct stat status {};
            ASSERT_EQ(lstat(node.c_str(), &status), 0);
            EXPECT_TRUE(S_ISCHR(status.st_mode));
            EXPECT_EQ(status.st_rdev, makedev(1, 3));
            std::remove(node.c_str());
        }
    }
    {
        SCOPED_TRACE("a FIFO");
        const std::string fifo = folder / "fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        confirm(fifo);
        EXPECT_FALSE(view.state.notice_good);
        EXPECT_EQ(view.state.notice,
                  "Could not save to " + fifo + ": No such device or address; no file was changed");
        // With a reader it holds the file's bytes.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        confirm(fifo);
        EXPECT_TRUE(view.state.notice_good) << view.state.notice;
        char bytes[256];
        const ssize_t got = read(reader, bytes, sizeof bytes);
        close(reader);
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), saved);
        struct stat status {};
        ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        std::remove(fifo.c_str());
    }
    {
        SCOPED_TRACE("a dangling link: nothing there to replace, so no question");
        const std::string link = folder / "link.txt";
        ASSERT_EQ(symlink("history.txt", link.c_str()), 0);
        save_as(view, link);
        EXPECT_TRUE(view.state.notice_good) << view.state.notice;
        char target[256] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), "history.txt");
        EXPECT_EQ(file_bytes(folder / "history.txt"), saved);
    }
    EXPECT_EQ(folder.entries(), (Strings{"history.txt", "link.txt"}));
}

// At 80x24 nothing is cut while a line stands free: a delete's explanation keeps the sentence
// that explains its count, and the save message its replay commands, under either kind of table.
TEST(View_controller, EndingsAreWholeWhileThereIsRoom) {
    View view = view_of(10);
    for (const char* command : {"dog", "god", "pear", "*dog"}) enter(view, command);
    const std::string text = screen_text(view);
    EXPECT_NE(text.find("test, 4 in all)"), std::string::npos) << text;
    EXPECT_EQ(text.find("(F3: whole)"), std::string::npos) << text;

    // Saved under the name offered, in a folder of the test's own.
    Folder folder;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    for (const Scheme scheme : {Scheme::chain, Scheme::linear}) {
        View saving = view_of(10);
        start_model(saving.model, 10, Hash::sum, scheme);
        enter(saving, "dog");
        const std::string file = "hashchain-session.txt";
        key(saving, Key::ctrl_s);
        key(saving, Key::enter);
        if (saving.state.screen == &replace_screen) press(saving, {Key::text, "y"});
        const std::string replay = std::string("hashchain ") +
                                   (scheme == Scheme::chain ? "" : "--scheme linear ") + "< " +
                                   file;
        EXPECT_NE(saving.state.notice.find(" 1 command to "), std::string::npos)
            << saving.state.notice;
        // The notice over two rows: joined again, it is whole.
        std::string shown;
        for (const Screen_line& line : screen(saving)) shown += line.text.substr(1) + " ";
        EXPECT_NE(shown.find(replay), std::string::npos) << screen_text(saving);
    }
    ASSERT_EQ(chdir(here), 0);
}

// Typing while stepped back drops the later steps: the footer says so before, the notice after.
TEST(View_controller, ACommandWhileSteppedBackSaysWhatItDrops) {
    View view = view_of(10);
    for (const char* command : {"a", "b", "c", "d"}) enter(view, command);
    key(view, Key::left);
    key(view, Key::left);
    key(view, Key::left);
    const std::vector<Screen_line> lines = screen(view);
    EXPECT_NE(lines.back().text.find("a command here drops steps 2-4"), std::string::npos)
        << lines.back().text;
    enter(view, "x");
    EXPECT_EQ(view.model.history, (Strings{"a", "x"}));
    EXPECT_EQ(view.state.notice, "Dropped steps 2-4; this command is step 2.");
    EXPECT_EQ(screen(view).back().text.find("drops"), std::string::npos);
    key(view, Key::left);
    enter(view, "y");
    EXPECT_EQ(view.state.notice, "Dropped step 2; this command is step 2.");
    // Live, nothing is dropped and nothing said.
    enter(view, "z");
    EXPECT_EQ(view.state.notice, "");
}

// Esc leaves each question its own way: a skipped prediction still runs its search, unscored; a
// file name is given up with nothing saved. Ctrl-S offers the history's name, typed on at its end.
TEST(View_controller, EscLeavesAQuestionItsOwnWay) {
    View view = view_of(10);
    view.state.quiz = true;
    enter(view, "dog");
    ASSERT_EQ(view.state.screen, &prediction_screen);
    type(view, "4");
    key(view, Key::escape);
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(view.model.history, (Strings{"dog"})) << "the search skipped still runs";
    EXPECT_EQ(view.state.asked, 0u);
    EXPECT_EQ(view.state.input, "") << "the answer begun is dropped";
    view.state.quiz = false;

    key(view, Key::ctrl_s);
    ASSERT_EQ(view.state.screen, &file_name_screen);
    type(view, "2");
    EXPECT_EQ(view.state.input, std::string(history_file_name) + "2");
    key(view, Key::escape);
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(view.state.input, "");
    EXPECT_EQ(view.state.notice, "") << "nothing was saved";
}

// Quitting asks first while typed commands are not saved: Esc or Ctrl-D on the table's screen;
// y or Esc again quits, n stays, Ctrl-S goes to the file's name. Commands from a lesson's queue,
// and a history just saved, quit at once.
TEST(View_controller, QuittingAsksWhileTypedCommandsAreNotSaved) {
    for (const Key quitting : {Key::escape, Key::ctrl_d}) {
        View view = view_of(10);
        enter(view, "dog");
        key(view, quitting);
        ASSERT_EQ(view.state.screen, &quit_screen);
        EXPECT_FALSE(view.done);
        EXPECT_NE(screen_text(view).find("quit without saving? (y/n)"), std::string::npos);
        type(view, "x");
        EXPECT_EQ(view.state.screen, &quit_screen);
        EXPECT_NE(view.state.notice.find("Answer y to quit, n to stay"), std::string::npos);
        type(view, "n");
        EXPECT_EQ(view.state.screen, &commands_screen);
        EXPECT_FALSE(view.done);
        key(view, quitting);
        key(view, Key::ctrl_s);
        EXPECT_EQ(view.state.screen, &file_name_screen);
        EXPECT_EQ(view.state.input, std::string(history_file_name));
        key(view, Key::escape);
        key(view, quitting);
        key(view, Key::escape);
        EXPECT_TRUE(view.done) << "Esc twice quits";
        View answered = view_of(10);
        enter(answered, "dog");
        key(answered, quitting);
        type(answered, "y");
        EXPECT_TRUE(answered.done);
    }
    View lesson = view_of(10);
    lesson.model.queued = {"dog", "cat"};
    enter(lesson, "");
    enter(lesson, "");
    ASSERT_EQ(lesson.model.history.size(), 2u);
    key(lesson, Key::escape);
    EXPECT_TRUE(lesson.done) << "the lesson's commands are in its file";

    Folder folder;
    View saved = view_of(10);
    enter(saved, "dog");
    save_as(saved, folder / "saved.txt");
    ASSERT_TRUE(saved.state.notice_good) << saved.state.notice;
    key(saved, Key::escape);
    EXPECT_TRUE(saved.done) << "nothing left unsaved";
}

// Only y and n (and Esc) answer the replace question; the size answer says how it was read.
TEST(View_controller, PromptsTakeOnlyTheirAnswers) {
    Folder folder;
    const std::string file = folder / "old.txt";
    std::ofstream(file) << "old\n";
    View view = view_of(10);
    enter(view, "dog");
    save_as(view, file);
    ASSERT_EQ(view.state.screen, &replace_screen);
    type(view, "x");
    key(view, Key::enter);
    EXPECT_EQ(view.state.screen, &replace_screen);
    EXPECT_EQ(view.state.notice,
              "Answer y to replace the file, or n (or Esc) to choose another name.");
    EXPECT_EQ(file_bytes(file), "old\n");
    type(view, "n");
    EXPECT_EQ(view.state.screen, &file_name_screen);
    EXPECT_EQ(view.state.input, file) << "nothing typed at the question joins the name";
    key(view, Key::enter);
    key(view, Key::escape);
    EXPECT_EQ(view.state.screen, &file_name_screen);
    key(view, Key::enter);
    type(view, "y");
    EXPECT_EQ(file_bytes(file), "10 buckets\ndog\n");

    const struct {
        const char* answer;
        const char* notice;
    } sizes[] = {
        {"99999",
         "99999 is read as 34463 (a 16-bit number, taken modulo 65,536): Out of memory: "
         "34463 buckets do not fit in the data space"},
        {"65536", "65536 is read as 0 (a 16-bit number, taken modulo 65,536): Invalid table size"},
        {" -5",
         "-5 is read as 65531 (a 16-bit number, taken modulo 65,536): Out of memory: 65531 "
         "buckets do not fit in the data space"},
        {"40000", "Out of memory: 40000 buckets do not fit in the data space"},
        {"abc", "Invalid table size"},
        {"0", "Invalid table size"},
    };
    for (const auto& c : sizes) {
        View asking = view_of(1);
        asking.state.screen = &size_screen;
        enter(asking, c.answer);
        EXPECT_EQ(asking.state.notice, c.notice) << c.answer;
    }
    View asking = view_of(1);
    asking.state.screen = &size_screen;
    enter(asking, "65546");  // 10, as the dialogue reads it, and said so
    EXPECT_EQ(asking.state.screen, &commands_screen);
    EXPECT_EQ(asking.model.buckets, 10);
    EXPECT_EQ(asking.state.notice,
              "65546 is read as 10 (a 16-bit number, taken modulo 65,536): a table of 10 buckets.");
    View plain = view_of(1);
    plain.state.screen = &size_screen;
    enter(plain, " +010 ");
    EXPECT_EQ(plain.state.notice, "") << "read as typed: nothing to say";
}

// A lesson says on opening how many commands it queued, and where an empty line ended it.
TEST(View_controller, ALessonSaysWhereItEnds) {
    Folder folder;
    const struct {
        const char* text;
        std::size_t queued;
        std::size_t ended_at;
    } cases[] = {
        {"10 buckets\ndog\npear\n\napple\n", 2, 4},
        {"dog\n\n\n", 1, 0},  // nothing after the empty lines: nothing unread
        {"dog\npear\n", 2, 0},
        {"\ndog\n", 0, 1},
    };
    for (const auto& c : cases) {
        const std::string file = folder / "lesson.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        Lesson lesson;
        ASSERT_TRUE(read_lesson(file, lesson));
        EXPECT_EQ(lesson.commands.size(), c.queued) << c.text;
        EXPECT_EQ(lesson.ended_at, c.ended_at) << c.text;
    }
    Lesson lesson;
    lesson.commands = {"dog", "pear"};
    lesson.ended_at = 4;
    EXPECT_EQ(lesson_opened("l.txt", lesson),
              "Opened l.txt: 2 commands queued; the empty line at line 4 ends it, as it ends the "
              "dialogue, and what follows is not read.");
    lesson.commands = {"dog"};
    lesson.ended_at = 0;
    EXPECT_EQ(lesson_opened("l.txt", lesson),
              "Opened l.txt: 1 command queued; Enter on an empty line runs the next.");
}

// The load keeps three significant figures where two decimals would say 0.00.
TEST(View_controller, TheLoadKeepsItsFigures) {
    View view = view_of(1000, 100, 24);
    for (const char* command : {"a", "b", "c", "d"}) enter(view, command);
    EXPECT_NE(screen(view)[0].text.find("load 0.00400"), std::string::npos) << screen(view)[0].text;
    View full = view_of(2, 100, 24);
    for (const char* command : {"a", "b", "c"}) enter(full, command);
    EXPECT_NE(screen(full)[0].text.find("load 1.50"), std::string::npos) << screen(full)[0].text;
}

}  // namespace
