// Tracing a search before it runs, through the view's controller: the steps asked for come from
// the table's own record; a wrong step is said why and tried again, the table unchanged until
// the path is given; "show me" gives a step away; the scores are kept and saved with the
// history, and a history saved with them reads back as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "view/controller.h"
#include "view/history_file.h"

namespace {

using Strings = std::vector<std::string>;

View traced(std::uint16_t size, Scheme scheme, Hash hash = Hash::sum) {
    View view;
    start_model(view.model, size, hash, scheme);
    view.state.trace = true;
    return view;
}

void enter(View& view, const std::string& text) {
    type(view, text);
    press(view, {Key::enter, ""});
}

// Chaining: dog and god share bucket 4 (byte sum 314). god's path is bucket 4, [dog], the end.
TEST(View_trace, AWrongStepIsSaidAndTriedAgain) {
    View view = traced(10, Scheme::chain);
    enter(view, "dog");
    ASSERT_EQ(view.state.screen, &trace_screen);
    EXPECT_TRUE(view.model.history.empty()) << "nothing runs before its path is given";
    enter(view, "4");
    enter(view, "-");
    ASSERT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(view.model.history, (Strings{"dog"}));

    enter(view, "god");
    enter(view, "3");
    EXPECT_EQ(view.state.notice,
              "No: not bucket 3; the bucket is h mod 10, h the key's byte sum; then the chain's "
              "keys from its head, in order. Try again.");
    EXPECT_FALSE(view.state.notice_good);
    EXPECT_EQ(view.state.screen, &trace_screen) << "the same step, asked again";
    EXPECT_EQ(view.state.question, "step 1, the bucket");
    enter(view, "4");
    EXPECT_EQ(view.state.notice, "Right: bucket 4.  So far: bucket 4");
    enter(view, "-");
    EXPECT_EQ(view.state.notice,
              "No: the chain goes on, the search has not reached its end. Try again.");
    enter(view, "dog");
    enter(view, "-");
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(view.model.history, (Strings{"dog", "god"}));
    EXPECT_EQ(view.state.notice,
              "Right: the chain's end.  1 of 3 right the first time; in all 3 of 5.");
    ASSERT_EQ(view.trace.done.size(), 2u);
    EXPECT_EQ(score_line(view.trace.done[1]),
              "2. god: 1 of 3 right the first time; wrong: step 1: 3, not bucket 4; step 2: -, not "
              "[dog]");

    // A found key's path ends at the key itself; a delete is traced as a search is.
    enter(view, "*dog");
    EXPECT_EQ(view.state.question, "step 1, the bucket");
    press(view, {Key::enter, ""});
    EXPECT_EQ(view.state.notice, "Step 1 is bucket 4.  So far: bucket 4");
    enter(view, "god");
    enter(view, "dog");
    EXPECT_EQ(view.model.history, (Strings{"dog", "god", "*dog"}));
    EXPECT_EQ(score_line(view.trace.done[2]),
              "3. *dog: 2 of 3 right the first time; wrong: step 1: shown, bucket 4");
}

// Open addressing: each slot and whether the search stops there. In 10 slots by linear probing,
// "dog" sits at 4; "god" and "odg" (the same byte sum) go on to 5 and 6; deleting god leaves a
// tombstone at 5, which a search for odg passes.
TEST(View_trace, ASlotSaysWhyTheSearchGoesOnOrStops) {
    View view = traced(10, Scheme::linear);
    view.state.trace = false;
    for (const char* key : {"dog", "god", "odg", "*god"}) enter(view, key);
    view.state.trace = true;
    enter(view, "odg");
    ASSERT_EQ(view.state.screen, &trace_screen);
    EXPECT_EQ(view.state.question, "step 1, probe 1 (i = 0): the slot (. if it stops)");
    enter(view, "4.");
    EXPECT_EQ(view.state.notice,
              "No: slot 4 holds [dog], not the key: the search goes on. Try again.");
    enter(view, "4");
    enter(view, "6");
    EXPECT_EQ(view.state.notice.substr(0, 32), "No: slot 6 is not probe 2 (i = 1");
    EXPECT_NE(view.state.notice.find("the slots are (h + i) mod 10 for i = 0, 1, 2, ..."),
              std::string::npos)
        << view.state.notice;
    enter(view, "5.");
    EXPECT_EQ(view.state.notice, "No: slot 5 holds a tombstone: the search goes on. Try again.");
    enter(view, "5");
    enter(view, "6.");
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(view.model.last.reply, "odg found - it took 2 tests to find it.");
    EXPECT_EQ(
        score_line(view.trace.done.back()),
        "5. odg: 1 of 3 right the first time; wrong: step 1: 4., not slot 4, goes on; step 2: 6, "
        "not slot 5, goes on");
    // An absent key stops at the empty slot that ends its search: the slot is right with its "."
    // or without it, the last step of the path either way.
    enter(view, "cat");
    enter(view, "2");
    EXPECT_EQ(view.state.notice.substr(0, 22), "Right: slot 2, stops. ") << view.state.notice;
    EXPECT_EQ(view.model.history.back(), "cat");
    EXPECT_EQ(score_line(view.trace.done.back()), "6. cat: 1 of 1 right the first time");
    enter(view, "tac");
    enter(view, "2.");
    EXPECT_EQ(view.state.notice.substr(0, 22), "No: slot 2 holds [cat]") << view.state.notice;
}

// Robin Hood: the search stops at a key nearer its home, and each key the add displaces is asked
// for, where it goes. a, b and k have homes 7, 8 and 7 in 10 slots: k displaces b. Deleting a then
// asks where k and b move back to.
TEST(View_trace, RobinHoodAsksForTheStopAndEachKeyMoved) {
    View view = traced(10, Scheme::robin_hood);
    view.state.trace = false;
    for (const char* key : {"a", "b"}) enter(view, key);
    view.state.trace = true;
    enter(view, "k");
    enter(view, "7");
    enter(view, "8");
    EXPECT_EQ(view.state.notice.substr(0, 23), "Right: slot 8, stops.  ") << view.state.notice;
    EXPECT_EQ(view.state.question, "step 3, then [b] moves: to which slot");
    enter(view, "0");
    EXPECT_EQ(view.state.notice,
              "No: [b] does not go to slot 0: a displaced key takes the next slot whose key is no "
              "farther from its home than it is, or an empty one. Try again.");
    enter(view, "9");
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(score_line(view.trace.done.back()),
              "3. k: 2 of 3 right the first time; wrong: step 3: 0, not [b] to slot 9");
    // A stop before the key nearer its home is wrong, and why is said.
    enter(view, "u");
    enter(view, "7.");
    EXPECT_EQ(view.state.notice,
              "No: slot 7 holds [a], not the key: the search goes on. Try again.");
    press(view, {Key::escape, ""});
    enter(view, "*a");
    enter(view, "7");
    EXPECT_EQ(view.state.question, "step 2, then [k] moves: to which slot");
    enter(view, "7");
    enter(view, "8");
    enter(view, "9");
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(score_line(view.trace.done.back()), "5. *a: 4 of 4 right the first time");
}

// Esc stops a trace and runs its command untraced, with no score; a listing is not traced.
TEST(View_trace, EscapeRunsTheCommandAndAListingIsNotTraced) {
    View view = traced(10, Scheme::chain);
    enter(view, "?");
    EXPECT_EQ(view.state.screen, &commands_screen);
    enter(view, "dog");
    press(view, {Key::escape, ""});
    EXPECT_EQ(view.state.screen, &commands_screen);
    EXPECT_EQ(view.model.history, (Strings{"?", "dog"}));
    EXPECT_TRUE(view.trace.done.empty());
    EXPECT_FALSE(view.done);
    // F4 turns tracing off and on, as F2 does the quiz.
    press(view, {Key::f4, ""});
    EXPECT_EQ(view.state.notice, "Trace off.");
    enter(view, "cat");
    EXPECT_EQ(view.state.screen, &commands_screen);
    press(view, {Key::f4, ""});
    enter(view, "emu");
    EXPECT_EQ(view.state.screen, &trace_screen);
}

// Under whole-number keys a key that is none is refused at once, neither asked about by the quiz
// nor traced.
TEST(View_trace, AKeyTheTableRefusesIsNeitherAskedNorTraced) {
    for (const bool quiz : {false, true}) {
        View view = traced(11, Scheme::linear, Hash::mod);
        view.state.quiz = quiz;
        enter(view, "12a");
        EXPECT_EQ(view.state.screen, &commands_screen) << quiz;
        EXPECT_EQ(view.state.notice,
                  "12a is not a whole number from 0 to 4294967295 - nothing searched.");
        EXPECT_TRUE(view.model.history.empty());
    }
}

// The scores go with the history: after an empty line, so that the dialogue's replay ends at
// it and the view reads the commands back with nothing said of the scores.
TEST(View_trace, TheScoresAreSavedWithTheHistory) {
    Temp_folder folder;
    View view = traced(11, Scheme::linear, Hash::mod);
    enter(view, "22");
    enter(view, "0.");
    enter(view, "33");
    enter(view, "1.");
    enter(view, "0");
    enter(view, "1.");
    // The same key again, found: the two commands told apart by their steps.
    enter(view, "22");
    enter(view, "0");
    const std::string name = folder.path + "/traced.txt";
    press(view, {Key::ctrl_s, ""});
    press(view, {Key::ctrl_u, ""});
    enter(view, name);
    EXPECT_NE(view.state.notice.find("3 commands and the scores of 3 traces to "),
              std::string::npos)
        << view.state.notice;
    std::ifstream file(name);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(),
              "11 slots, hash mod, scheme linear\n22\n33\n22\n\n"
              "Traced: 3 of 4 steps right the first time, over 3 commands\n"
              "1. 22: 1 of 1 right the first time\n"
              "2. 33: 1 of 2 right the first time; wrong: step 1: 1., not slot 0, goes on\n"
              "3. 22: 1 of 1 right the first time\n");
    Lesson lesson;
    ASSERT_TRUE(read_lesson(name, lesson));
    EXPECT_EQ(lesson.commands, (Strings{"22", "33", "22"}));
    EXPECT_EQ(lesson.ended_at, 0u) << "the scores are not commands cut off";
}

}  // namespace
