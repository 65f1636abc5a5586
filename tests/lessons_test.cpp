// The lessons that ship (lessons/), each read as the view reads it and stepped through the view's
// model to its end: every command runs, the only keys refused are the ones the lesson is about,
// and every lesson speaks from its first step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "view/history_file.h"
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

TEST_P(Shipped_lesson, RunsToItsEndRefusingOnlyWhatItTeaches) {
    const Lesson_case& c = GetParam();
    Lesson lesson;
    ASSERT_TRUE(read_lesson(std::string(HASHCHAIN_LESSONS) + "/" + c.name + ".txt", lesson));
    EXPECT_EQ(lesson.buckets, c.buckets);
    EXPECT_EQ(lesson.scheme, c.scheme);
    EXPECT_EQ(lesson.ended_at, 0u) << "no empty line cuts it short";
    ASSERT_FALSE(lesson.commands.empty());
    ASSERT_EQ(lesson.captions.size(), lesson.commands.size());
    Session_model model;
    model.queued = lesson.commands;
    model.queued_captions = lesson.captions;
    start_model(model, lesson.buckets, lesson.hash, lesson.scheme, lesson.rules);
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

// A caption is said for the commands after it, up to the next caption; two caption lines in a
// row are one; "\#" writes a key that begins with "#"; the view shows the next step's caption at
// the end of the history and the shown step's when stepped back.
TEST(Lesson_captions, ApplyToTheCommandsAfterThem) {
    const std::string bytes = "# first\n# and more\n10 buckets\ndog\ngod\n# second\n\\#tag\n*dog\n";
    Lesson lesson;
    read_lesson_bytes(bytes, lesson);
    EXPECT_EQ(lesson.buckets, 10);
    EXPECT_EQ(lesson.commands, (std::vector<std::string>{"dog", "god", "#tag", "*dog"}));
    EXPECT_EQ(lesson.captions,
              (std::vector<std::string>{"first and more", "first and more", "second", "second"}));
    Session_model model;
    model.queued = lesson.commands;
    model.queued_captions = lesson.captions;
    start_model(model, lesson.buckets, lesson.hash, lesson.scheme);
    EXPECT_EQ(caption_shown(model), "first and more");
    step_forward(model);
    step_forward(model);
    EXPECT_EQ(caption_shown(model), "second") << "the next step's, at the end of the history";
    step_forward(model);
    EXPECT_EQ(model.last.command, "#tag");
    step_back(model);
    EXPECT_EQ(caption_shown(model), "first and more") << "the caption god ran under";
    step_forward(model);
    step_forward(model);
    EXPECT_EQ(caption_shown(model), "second");
    // A command typed is said with no caption.
    run_command(model, "pear");
    EXPECT_EQ(caption_shown(model), "");
}

}  // namespace
