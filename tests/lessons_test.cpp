// The lessons that ship (lessons/), each read as the view reads it and stepped through the view's
// model to its end: every command runs, the only keys refused are the ones the lesson is about,
// and every lesson speaks from its first step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <ostream>
#include <thread>

#include "support/temp_folder.h"
#include "view/history_file.h"
#include "view/lesson_files.h"
#include "view/session_model.h"

namespace {

struct Lesson_case {
    const char* name;
    std::uint16_t buckets;
    Scheme scheme;
    std::vector<std::string> refused;  // the commands refused (no room, or full), in order
};

void PrintTo(const Lesson_case& c, std::ostream* os) { *os << c.name; }

class Shipped_lesson : public ::testing::TestWithParam<Lesson_case> {};

// A shipped lesson opened as the view opens it.
void open_lesson(const std::string& name, Session_model& model, Lesson& lesson) {
    ASSERT_TRUE(read_lesson(std::string(HASHCHAIN_LESSONS) + "/" + name + ".txt", lesson));
    start_model(model, lesson.buckets, lesson.hash, lesson.scheme, lesson.rules);
    Lesson queued = lesson;
    queue_lesson(model, queued);
}

TEST_P(Shipped_lesson, RunsToItsEndRefusingOnlyWhatItTeaches) {
    const Lesson_case& c = GetParam();
    Lesson lesson;
    Session_model model;
    open_lesson(c.name, model, lesson);
    EXPECT_EQ(lesson.buckets, c.buckets);
    EXPECT_EQ(lesson.scheme, c.scheme);
    EXPECT_EQ(lesson.ended_at, 0u) << "no empty line cuts it short";
    EXPECT_FALSE(lesson.title.empty());
    ASSERT_FALSE(lesson.commands.empty());
    ASSERT_EQ(lesson.captions.size(), lesson.commands.size());
    EXPECT_FALSE(caption_shown(model).empty()) << "it speaks before its first step";
    std::vector<std::string> refused;
    while (step_forward(model)) {
        const Access::Outcome outcome = model.last.search.access.outcome;
        if (outcome == Access::no_room || outcome == Access::full) {
            refused.push_back(model.last.command);
        }
        EXPECT_FALSE(model.last.listing);
    }
    EXPECT_EQ(model.history.size(), lesson.commands.size());
    EXPECT_EQ(refused, c.refused);
    // The lesson's last caption is shown at its end.
    EXPECT_EQ(caption_shown(model), lesson.captions.back());
}

const std::string memory_key = "key-21-of-the-lesson-on-memory-that-fills-the-heap";

INSTANTIATE_TEST_SUITE_P(
    Lessons, Shipped_lesson,
    ::testing::Values(Lesson_case{"one-bucket", 1, Scheme::chain, {}},
                      Lesson_case{"anagrams", 10, Scheme::chain, {}},
                      Lesson_case{"load", 7, Scheme::chain, {}},
                      Lesson_case{"out-of-memory", 30000, Scheme::chain, {memory_key}},
                      Lesson_case{"linear-clusters", 11, Scheme::linear, {}},
                      Lesson_case{"tombstones", 10, Scheme::linear, {}},
                      Lesson_case{"quadratic-refuses", 3, Scheme::quadratic, {"g"}},
                      Lesson_case{"double-composite", 10, Scheme::double_hash, {"a`"}},
                      Lesson_case{"double-prime", 11, Scheme::double_hash, {}},
                      Lesson_case{"exercise-linear", 11, Scheme::linear, {}},
                      Lesson_case{"exercise-quadratic", 11, Scheme::quadratic, {}},
                      Lesson_case{"exercise-double", 11, Scheme::double_hash, {}}),
    [](const ::testing::TestParamInfo<Lesson_case>& param) {
        std::string name = param.param.name;
        for (char& c : name) c = c == '-' ? '_' : c;
        return name;
    });

// A caption speaks of the commands above it: shown once the command before it has run, until
// the next caption's place; the one above the first command opens the lesson, one after the last
// ends it. Two caption lines in a row are one; "\#" writes a key that begins with "#"; "##" is the
// title, no caption.
TEST(Lesson_captions, SpeakOfTheCommandsAboveThem) {
    const std::string bytes =
        "## The title\n# first\n# and more\n10 buckets\ndog\ngod\n# second\n\\#tag\n*dog\n"
        "# the end\n";
    Lesson lesson;
    EXPECT_EQ(read_lesson_bytes(bytes, lesson), "");
    EXPECT_EQ(lesson.buckets, 10);
    EXPECT_EQ(lesson.title, "The title");
    EXPECT_EQ(lesson.opening, "first and more");
    EXPECT_EQ(lesson.commands, (std::vector<std::string>{"dog", "god", "#tag", "*dog"}));
    EXPECT_EQ(lesson.captions,
              (std::vector<std::string>{"first and more", "second", "second", "the end"}));
    Session_model model;
    start_model(model, lesson.buckets, lesson.hash, lesson.scheme);
    queue_lesson(model, lesson);
    const std::vector<std::string> shown_at = {"first and more", "first and more", "second",
                                               "second", "the end"};
    EXPECT_EQ(caption_shown(model), shown_at[0]);
    for (std::size_t step = 1; step < shown_at.size(); ++step) {
        ASSERT_TRUE(step_forward(model));
        EXPECT_EQ(caption_shown(model), shown_at[step]) << "after step " << step;
    }
    EXPECT_FALSE(step_forward(model));
    EXPECT_EQ(model.last.command, "*dog");
    // Stepped back, each step shows its caption again, the opening at step 0.
    for (std::size_t step = shown_at.size() - 1; step-- > 0;) {
        ASSERT_TRUE(step_back(model));
        EXPECT_EQ(caption_shown(model), shown_at[step]) << "back at step " << step;
    }
    // A command typed at the end of the history is said with no caption.
    show_step(model, 4);
    run_command(model, "pear");
    EXPECT_EQ(caption_shown(model), "");
}

// A lesson opened onto a table that has a history: its opening is shown where the history ends.
TEST(Lesson_captions, OpenAfterAHistory) {
    Session_model model;
    start_model(model, 10, Hash::sum);
    run_command(model, "dog");
    Lesson lesson;
    EXPECT_EQ(read_lesson_bytes("# now god\ngod\n# done\n", lesson), "");
    queue_lesson(model, lesson);
    EXPECT_EQ(caption_shown(model), "now god");
    ASSERT_TRUE(step_forward(model));
    EXPECT_EQ(caption_shown(model), "done");
    step_back(model);
    step_back(model);
    EXPECT_EQ(caption_shown(model), "") << "a fresh table has no opening";
}

// A caption line may be of any length (a teacher's editor does not wrap), and so may a title; a
// command longer than a line holds is refused, naming its line; the title without a title line
// is the first caption's first line.
TEST(Lesson_lines, LongCaptionsAreKeptAndLongCommandsRefused) {
    const std::string long_caption(300, 'c');
    Lesson lesson;
    EXPECT_EQ(read_lesson_bytes("# " + long_caption + "\r\n# more\n3 buckets\ndog\n", lesson), "");
    EXPECT_EQ(lesson.opening, long_caption + " more");
    EXPECT_EQ(lesson.title, long_caption);
    EXPECT_EQ(lesson.commands, std::vector<std::string>{"dog"});

    const std::string longest(79, 'k');
    Lesson fits;
    EXPECT_EQ(read_lesson_bytes("3 buckets\n" + longest + "\r\n", fits), "");
    EXPECT_EQ(fits.commands, std::vector<std::string>{longest});

    Lesson too_long;
    EXPECT_EQ(read_lesson_bytes("3 buckets\n# fine\ndog\n" + longest + "k\ncat\n", too_long),
              "line 4: a command is longer than 79 bytes");
    Lesson untitled;
    EXPECT_EQ(read_lesson_bytes("dog\n", untitled), "");
    EXPECT_EQ(untitled.title, "");
}

// What a shipped lesson's caption says at a step, read from the record of that step's search and
// the figures the view shows: the caption shown there names it, and the table did it.
struct Claim {
    const char* lesson;
    std::size_t step;         // after this many commands
    const char* said;         // words of the caption shown at that step
    std::string command;      // the step's command
    Access::Outcome outcome;  // what its search did
    int tests;                // its tests, and the keys it compared; -1: not claimed
    std::vector<std::string> compared;
    // The slot the key went to or was found in (-1: none), the bucket under chaining; -2: not
    // claimed.
    int place;
    int longest;              // the longest cluster, or chain, after it; -1: not claimed
    int keys = -1;            // the keys in the table after it; -1: not claimed
    double mean_miss = -1.0;  // the mean tests of a miss after it; -1: not claimed
};

void PrintTo(const Claim& c, std::ostream* os) { *os << c.lesson << " step " << c.step; }

class Lesson_claim : public ::testing::TestWithParam<Claim> {};

TEST_P(Lesson_claim, IsWhatTheTableDid) {
    const Claim& c = GetParam();
    Lesson lesson;
    Session_model model;
    open_lesson(c.lesson, model, lesson);
    for (std::size_t i = 0; i < c.step; ++i) ASSERT_TRUE(step_forward(model));
    EXPECT_NE(caption_shown(model).find(c.said), std::string::npos) << caption_shown(model);
    const Search_record& search = model.last.search;
    EXPECT_EQ(model.last.command, c.command);
    EXPECT_EQ(search.access.outcome, c.outcome);
    if (c.tests >= 0) {
        EXPECT_EQ(search.tests, c.tests);
        EXPECT_EQ(search.compared, c.compared);
    }
    const bool open = model.scheme != Scheme::chain;
    if (c.place == -2) {
    } else if (open) {
        ASSERT_TRUE(search.has_slot() || c.place < 0);
        EXPECT_EQ(search.has_slot() ? search.key_slot() : -1, c.place);
    } else {
        EXPECT_EQ(search.access.bucket, c.place);
    }
    if (c.longest >= 0) {
        EXPECT_EQ(open ? model.longest_cluster : longest_chain(model),
                  static_cast<std::uint32_t>(c.longest));
    }
    if (c.keys >= 0) {
        EXPECT_EQ(model.keys, static_cast<std::uint32_t>(c.keys));
    }
    if (c.mean_miss >= 0) {
        EXPECT_DOUBLE_EQ(mean_miss_tests(model), c.mean_miss);
    }
}

const std::string memory_01 = "key-01-of-the-lesson-on-memory-that-fills-the-heap";
const std::string memory_21 = "key-21-of-the-lesson-on-memory-that-fills-the-heap";

INSTANTIATE_TEST_SUITE_P(
    Shipped, Lesson_claim,
    ::testing::Values(
        Claim{"one-bucket", 3, "emu, cat, dog", "emu", Access::added, 2, {"cat", "dog"}, 0, 3},
        Claim{"one-bucket", 4, "3 tests", "dog", Access::found, 3, {"emu", "cat", "dog"}, 0, 3},
        Claim{"one-bucket", 5, "1 test", "dog", Access::found, 1, {"dog"}, 0, 3},
        Claim{"one-bucket", 6, "3 tests", "cat", Access::found, 3, {"dog", "emu", "cat"}, 0, 3},
        Claim{"one-bucket", 7, "A delete", "*emu", Access::deleted, -1, {}, 0, 2},
        Claim{"anagrams", 3, "bucket 4", "odg", Access::added, 2, {"god", "dog"}, 4, 3},
        Claim{"anagrams",
              8,
              "bucket 5 holds all four",
              "tinsel",
              Access::added,
              3,
              {"enlist", "silent", "listen"},
              5,
              4},
        Claim{"anagrams",
              9,
              "3 tests",
              "silent",
              Access::found,
              3,
              {"tinsel", "enlist", "silent"},
              5,
              4},
        Claim{"load", 7, "load was 1.00", "grape", Access::added, -1, {}, -2, -1, 7, 1.0},
        Claim{"load", 14, "load was 2.00", "quince", Access::added, -1, {}, -2, -1, 14, 2.0},
        Claim{"load", 21, "load is 3.00", "yam", Access::added, -1, {}, -2, -1, 21, 3.0},
        Claim{"out-of-memory", 21, "did not fit", memory_21, Access::no_room, -1, {}, -2, -1, 20},
        Claim{"out-of-memory",
              22,
              "freed two blocks",
              "*" + memory_01,
              Access::deleted,
              -1,
              {},
              -2,
              -1,
              19},
        Claim{"out-of-memory",
              23,
              "it is in the table now",
              memory_21,
              Access::added,
              -1,
              {},
              -2,
              -1,
              20},
        Claim{
            "linear-clusters", 3, "One cluster of three", "w", Access::added, 2, {"a", "l"}, 0, 3},
        Claim{"linear-clusters", 4, "at slot 1", "b", Access::added, 2, {"l", "w"}, 1, 4},
        Claim{"linear-clusters", 5, "slot 2", "c", Access::added, 2, {"w", "b"}, 2, 5},
        Claim{"linear-clusters",
              7,
              "stored at 4",
              "x",
              Access::added,
              5,
              {"l", "w", "b", "c", "d"},
              4,
              7},
        Claim{"tombstones", 3, "to 6, past both", "pear", Access::added, 2, {"dog", "god"}, 6, 3},
        Claim{"tombstones",
              4,
              "Slot 5 is now a tombstone",
              "*god",
              Access::deleted,
              2,
              {"dog", "god"},
              5,
              3,
              2},
        Claim{"tombstones", 5, "in slot 6", "pear", Access::kept, 2, {"dog", "pear"}, 6, 3},
        Claim{"tombstones",
              6,
              "stored in 5, the first tombstone passed",
              "odg",
              Access::added,
              2,
              {"dog", "pear"},
              5,
              3,
              3},
        Claim{"quadratic-refuses", 2, "d went to 2", "d", Access::added, 1, {"a"}, 2, 2},
        Claim{"quadratic-refuses", 3, "slot 0 is", "g", Access::full, 3, {"a", "d", "a"}, -1, 2, 2},
        Claim{"double-composite", 2, "b (98) in slot 8", "b", Access::added, 0, {}, 8, 1},
        Claim{"double-composite",
              3,
              "eight slots free",
              "a`",
              Access::full,
              10,
              {"g", "b", "g", "b", "g", "b", "g", "b", "g", "b"},
              -1,
              1,
              2},
        Claim{
            "double-prime", 5, "the longest cluster is 1", "ant", Access::added, 1, {"g"}, 8, 1, 5},
        Claim{"double-prime",
              6,
              "5 tests, before slot 3",
              "jab",
              Access::added,
              5,
              {"g", "age", "ant", "put", "luxury"},
              3,
              2,
              6}),
    [](const ::testing::TestParamInfo<Claim>& param) {
        std::string name = param.param.lesson;
        for (char& c : name) c = c == '-' ? '_' : c;
        return name + "_step_" + std::to_string(param.param.step);
    });

// The listing names each lesson by its title; a title longer than the line is wrapped under the
// titles' column, every word of it kept, and no line is longer than 79 columns.
TEST(Lesson_listing, WrapsALongTitleAndCutsNothing) {
    const Temp_folder folder;
    const std::string long_title =
        "A title that a teacher wrote at length in an editor, far longer than one line of the "
        "listing holds, and every word of it is to be read";
    std::ofstream(folder / "long.txt") << "## " << long_title << "\n3 buckets\ndog\n";
    std::ofstream(folder / "plain.txt") << "# First line of the caption\n# and the second\ndog\n";
    const std::string listing = lessons_listing(folder.path);
    std::string words;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < listing.size(); ++lines) {
        const std::size_t end = listing.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - at, 79u) << listing;
        if (lines < 2) {
            const std::size_t text = listing.find_first_not_of(' ', listing.find(' ', at));
            words += (words.empty() ? "" : " ") + listing.substr(text, end - text);
        }
        at = end + 1;
    }
    EXPECT_EQ(lines, 3u) << listing;
    EXPECT_EQ(words, long_title) << listing;
    EXPECT_EQ(listing.substr(0, 7), "long   ");
    EXPECT_NE(listing.find("\n       "), std::string::npos) << "the rest under the titles";
    EXPECT_NE(listing.find("\nplain  First line of the caption\n"), std::string::npos) << listing;
}

// Any bytes read as a lesson: a caption for every command, every command a line of at most 79
// bytes with no NUL, no line break kept in a command, a caption or the title; or the line that
// is too long named.
// A saved history reads back as the same table and commands, whatever the keys' bytes: one that
// begins with "#" (not a caption), one that ends with "\r" (not part of the line break), a NUL
// cut, a tab, bytes that are no text. The dialogue reads the same keys from it.
TEST(Saved_history, ReadsBackAsTheSameCommands) {
    Table_rules rules;
    rules.probes.constants = true;
    rules.probes.c1 = 1;
    rules.probes.c2 = 3;
    const std::vector<std::string> commands{"dog",   "#hash",    "a\r", "\r",   "*a\r",
                                            "t\tab", "\xE9\xFF", "?",   "x\r\r"};
    const std::string text = history_text(11, Hash::mod, Scheme::quadratic, rules, commands, "");
    Lesson lesson;
    ASSERT_EQ(read_lesson_bytes(text, lesson), "") << text;
    EXPECT_EQ(lesson.buckets, 11);
    EXPECT_EQ(lesson.hash, Hash::mod);
    EXPECT_EQ(lesson.scheme, Scheme::quadratic);
    EXPECT_TRUE(lesson.rules == rules);
    EXPECT_EQ(lesson.commands, commands);
    // The dialogue's lines: each command, "\r" and all, after the size line.
    EXPECT_NE(text.find("\na\r\r\n\r\r\n*a\r\r\n"), std::string::npos);
}

TEST(Lesson_lines, AnyBytesReadToWholeRecords) {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    const char alphabet[] = {'#', '#', '\\', '\n', '\n', '\r', ' ', 'a', 'b', '1', '\0', '\xff'};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const std::uint32_t length = next() % 300;
        for (std::uint32_t i = 0; i < length; ++i) {
            bytes += next() % 8 == 0 ? std::string(next() % 90, 'k')
                                     : std::string(1, alphabet[next() % sizeof alphabet]);
        }
        if (round % 3 == 0) bytes = "10 buckets\n" + bytes;
        Lesson lesson;
        const std::string problem = read_lesson_bytes(bytes, lesson);
        if (!problem.empty()) {
            EXPECT_EQ(problem.substr(0, 5), "line ") << problem;
            continue;
        }
        ASSERT_EQ(lesson.captions.size(), lesson.commands.size());
        for (const std::string& command : lesson.commands) {
            EXPECT_FALSE(command.empty());
            EXPECT_LE(command.size(), 79u);
            EXPECT_EQ(command.find_first_of(std::string("\n\0", 2)), std::string::npos);
        }
        for (const std::string& text : lesson.captions) {
            EXPECT_EQ(text.find('\n'), std::string::npos);
        }
        EXPECT_EQ(lesson.opening.find('\n'), std::string::npos);
        EXPECT_EQ(lesson.title.find('\n'), std::string::npos);
    }
}

// A lesson read from a stream that would not end is refused as soon as a line is too long, not
// read for ever: a FIFO whose writer sends a long command and then holds it open is refused while
// it is still open. A saved history's scores after the empty line may be longer than a command;
// no line may pass 1 MiB.
TEST(Lesson_files, AStreamThatWouldNotEndIsRefusedAsItComes) {
    const Temp_folder folder;
    const std::string fifo = folder / "endless";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> closed{false};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        const std::string bytes = "3 buckets\ndog\n" + std::string(200, 'k');
        if (fd >= 0 && ::write(fd, bytes.data(), bytes.size()) < 0) {
        }
        // Held open, as an endless stream is, until the reader is done or 10 s have passed.
        for (int i = 0; i < 1000 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        closed = true;
        if (fd >= 0) ::close(fd);
    });
    Lesson lesson;
    EXPECT_FALSE(read_lesson(fifo, lesson));
    EXPECT_FALSE(closed) << "refused while the stream was still open";
    done = true;
    writer.join();

    const std::string scores = std::string("Traced: 1 of 1 steps right the first time, over 1 ") +
                               "command\n1. dog: " + std::string(120, 'x') + "\n";
    std::ofstream(folder / "saved.txt") << "10 buckets\ndog\n\n" << scores;
    Lesson saved;
    EXPECT_TRUE(read_lesson(folder / "saved.txt", saved));
    EXPECT_EQ(saved.commands, std::vector<std::string>{"dog"});
    EXPECT_EQ(saved.ended_at, 0u);

    std::ofstream(folder / "huge.txt") << "# " << std::string((1 << 20) + 10, 'c') << "\ndog\n";
    Lesson huge;
    EXPECT_FALSE(read_lesson(folder / "huge.txt", huge));
    std::remove(fifo.c_str());
}

}  // namespace
