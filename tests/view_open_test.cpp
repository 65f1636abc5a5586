// The view under open addressing: its figures and its record of each search against the model
// told the plain way, live and when stepped back; the rows, the strip and the probes page of a
// session worked by hand; a full sequence and a heap run out as results; saving and reading the
// size line that names the scheme.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/open_model.h"
#include "support/temp_folder.h"
#include "view/controller.h"
#include "view/history_file.h"

namespace {

using Strings = std::vector<std::string>;

void expect_figures(const Session_model& view, const Open_model& model, const std::string& at) {
    EXPECT_EQ(view.keys, model.count(Open_model::key)) << at;
    EXPECT_EQ(view.deleted, model.count(Open_model::deleted)) << at;
    EXPECT_EQ(view.longest_cluster, model.longest_cluster()) << at;
    EXPECT_EQ(view.place_sum, model.place_sum()) << at;
    EXPECT_EQ(view.miss_sum, model.miss_sum()) << at;
    for (std::size_t i = 0; i < model.slots.size(); ++i) {
        const std::uint8_t held = model.slots[i].held == Open_model::key       ? key_held
                                  : model.slots[i].held == Open_model::deleted ? 1
                                                                               : 0;
        ASSERT_EQ(view.slot_held[i], held) << at << ", slot " << i;
    }
}

class View_open : public ::testing::TestWithParam<Scheme> {};

TEST_P(View_open, FiguresAndProbesFollowTheModel) {
    const Scheme scheme = GetParam();
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        const std::uint16_t sizes[] = {1, 7, 8, 10, 16};
        const std::uint16_t size = sizes[random() % std::size(sizes)];
        Session_model view;
        start_model(view, size, Hash::sum, scheme);
        Open_model model(size, scheme);
        for (int i = 0; i < 150; ++i) {
            const std::string key = "k" + std::to_string(random() % (2u * size + 2));
            const std::string command = random() % 3 == 0 ? "*" + key : key;
            // The slots the model's search probes, up to the one that ends it.
            const std::uint32_t h = Open_model::sum(key);
            std::vector<std::uint16_t> slots;
            Strings compared;
            for (std::uint32_t p = 0; p < size; ++p) {
                const std::uint32_t at = model.slot_of(h, p);
                slots.push_back(static_cast<std::uint16_t>(at));
                const Open_model::Slot& slot = model.slots[at];
                if (slot.held == Open_model::empty) break;
                if (slot.held == Open_model::key) {
                    compared.push_back(slot.key);
                    if (slot.key == key) break;
                }
            }
            std::string reply;
            model.command(command, reply);
            run_command(view, command);
            const std::string at = "seed " + std::to_string(seed) + ", step " + std::to_string(i);
            std::vector<std::uint16_t> path;
            for (const Probe& probe : view.last.search.probes) path.push_back(probe.slot);
            EXPECT_EQ(path, slots) << at;
            EXPECT_EQ(view.last.search.compared, compared) << at;
            EXPECT_EQ(static_cast<std::uint32_t>(view.last.search.tests), compared.size())
                << at << ": no extra test";
            while (!reply.empty() && reply.front() == '\n') reply.erase(0, 1);
            while (!reply.empty() && reply.back() == '\n') reply.pop_back();
            EXPECT_EQ(view.last.reply, reply) << at;
            expect_figures(view, model, at);
        }
        // Stepped back and forward again, the table and its figures are the same.
        const std::uint32_t keys = view.keys;
        const std::uint64_t miss_sum = view.miss_sum;
        show_step(view, 0);
        EXPECT_EQ(view.keys, 0u);
        EXPECT_EQ(view.longest_cluster, 0u);
        show_step(view, view.history.size());
        EXPECT_EQ(view.keys, keys);
        EXPECT_EQ(view.miss_sum, miss_sum);
        expect_figures(view, model, "replayed");
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, View_open,
                         ::testing::Values(Scheme::linear, Scheme::quadratic, Scheme::double_hash),
                         [](const auto& test) {
                             return std::string(test.param == Scheme::linear      ? "linear"
                                                : test.param == Scheme::quadratic ? "quadratic"
                                                                                  : "double");
                         });

// The rows of the table on screen, one a slot, from its first.
Strings slot_rows(const View& view) {
    const std::vector<Screen_line> screen =
        layout_screen(view.model, view.state, view.width, view.height);
    Strings rows;
    for (std::size_t i = 2; i < 2u + view.model.buckets && i < screen.size(); ++i) {
        rows.push_back(screen[i].text);
    }
    return rows;
}

View typed(Scheme scheme, std::uint16_t slots, const Strings& commands, int width = 80) {
    View view;
    view.width = width;
    start_model(view.model, slots, Hash::sum, scheme);
    for (const std::string& command : commands) {
        type(view, command);
        press(view, {Key::enter, ""});
    }
    return view;
}

TEST(View_open_screen, RowsMarkEachProbeAndWhereTheKeyWent) {
    // Byte sums: dog and god 314, pear 424, odg 314: all home 4 in 10 slots. dog is deleted,
    // leaving a tombstone; odg passes it, compares god and pear, ends at the empty slot 7 and is
    // stored in the tombstone.
    const View view = typed(Scheme::linear, 10, {"dog", "god", "pear", "*dog", "odg"});
    const Strings rows = slot_rows(view);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[4], " 4 | +odg   home 4    <- probe 1: tombstone passed; key stored here");
    EXPECT_EQ(rows[5], " 5 | [god]  home 4 +1 <- probe 2: compared");
    EXPECT_EQ(rows[6], " 6 | [pear] home 4 +2 <- probe 3: compared");
    EXPECT_EQ(rows[7],
              " 7 |                  <- probe 4: empty, 2 tests: absent, stored in slot 4");
    EXPECT_EQ(rows[0], " 0 |");
    const std::vector<Screen_line> screen =
        layout_screen(view.model, view.state, view.width, view.height);
    const auto line_with = [&](const std::string& text) {
        for (const Screen_line& line : screen) {
            if (line.text.find(text) != std::string::npos) return line.text;
        }
        return std::string();
    };
    EXPECT_NE(line_with("10 slots, linear").find("3 keys"), std::string::npos);
    EXPECT_EQ(line_with(" slots |"), " slots |....###...|");
    // Three keys in one cluster: finding them takes 1, 2 and 3 tests; a miss from home 4 takes 3,
    // from 5 two, from 6 one. Linear probing's model at a load of 0.3: 1.214 and 0.520.
    EXPECT_EQ(line_with(" hits "),
              " hits 2.000 (ideal 1.214)  misses 0.600 (ideal 0.520)  cluster 3");

    // The found key stays where it stands; a delete leaves a tombstone, marked where it is.
    const View found = typed(Scheme::linear, 10, {"dog", "god", "god"});
    EXPECT_EQ(slot_rows(found)[5], " 5 | {god} home 4 +1 <- probe 2: 2 tests: found, not moved");
    const View deleted = typed(Scheme::linear, 10, {"dog", "god", "*god"});
    EXPECT_EQ(slot_rows(deleted)[5],
              " 5 | (deleted now)   <- probe 2: 2 tests: found, deleted: a tombstone now");
}

TEST(View_open_screen, AFullSequenceAndARunOutHeapAreResults) {
    // Quadratic probing in 10 slots: byte sums that are multiples of 10 reach slots 0, 1, 3, 5,
    // 6 and 8 only. The seventh such key is full with four slots free, and the view goes on.
    View view = typed(Scheme::quadratic, 10, {"(", "2", "<", "F", "P", "Z", "d"});
    EXPECT_EQ(view.model.last.search.access.outcome, Access::full);
    EXPECT_EQ(view.model.keys, 6u);
    const std::vector<Screen_line> screen =
        layout_screen(view.model, view.state, view.width, view.height);
    bool said = false;
    for (const Screen_line& line : screen) {
        said = said || line.text == " Full: no free slot on the sequence of d; nothing was added.";
    }
    EXPECT_TRUE(said);
    type(view, "e");
    press(view, {Key::enter, ""});
    EXPECT_EQ(view.model.last.search.access.outcome, Access::added);

    // 30,500 slots leave 216 bytes of heap: long keys run out of it, and a short one still fits.
    Strings commands;
    for (int i = 0; i < 6; ++i) commands.push_back(std::string(60, 'a') + std::to_string(i));
    View full = typed(Scheme::double_hash, 30500, commands);
    EXPECT_EQ(full.model.last.search.access.outcome, Access::no_room);
    type(full, "b");
    press(full, {Key::enter, ""});
    EXPECT_EQ(full.model.last.search.access.outcome, Access::added);
}

TEST(View_open_screen, TheProbesPageListsEveryProbe) {
    View view = typed(Scheme::double_hash, 7, {"dog", "god", "odg"});
    press(view, {Key::f3, ""});
    ASSERT_EQ(view.state.screen, &opened_screen);
    const std::vector<Screen_line> lines = page_lines(view.model, view.state, view.width);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].text.substr(0, 17), " Double hashing: ");
    std::size_t probes = 0;
    for (const Screen_line& line : lines) probes += line.text.find("  slot ") != std::string::npos;
    EXPECT_EQ(probes, view.model.last.search.probes.size());
    EXPECT_NE(lines.back().text.find("ends: an empty slot"), std::string::npos)
        << lines.back().text;
}

// The probes page says where an added key went on the probe of the slot that took it: the first
// tombstone passed, not the empty slot that ended the search; its last line is wrapped, not cut.
TEST(View_open_screen, TheProbesPageStoresTheKeyWhereItWent) {
    View view = typed(Scheme::linear, 10, {"dog", "god", "*dog", "odg"});
    press(view, {Key::f3, ""});
    const std::vector<Screen_line> lines = page_lines(view.model, view.state, view.width);
    Strings texts;
    for (const Screen_line& line : lines) texts.push_back(line.text);
    const Strings probes(texts.end() - 5, texts.end());
    EXPECT_EQ(probes,
              (Strings{
                  " 1  slot 4  (deleted)  a tombstone, passed; key stored here",
                  " 2  slot 5  [god]  compared",
                  " 3  slot 6  (empty)  empty",
                  "    ends: an empty slot, 1 test: absent, stored in slot 4, the first tombstone",
                  "    passed",
              }));
    // Without a tombstone on the way the key goes to the empty slot that ended the search.
    View plain = typed(Scheme::linear, 10, {"dog", "god"});
    press(plain, {Key::f3, ""});
    EXPECT_EQ(page_lines(plain.model, plain.state, plain.width).back().text,
              "    ends: an empty slot, 1 test: absent, stored here");
}

// F1 under open addressing speaks of slots and key copies, never of nodes or chains' heads; and
// says where an added key goes.
TEST(View_open_screen, TheHelpSpeaksOfSlots) {
    for (const Scheme scheme : {Scheme::chain, Scheme::linear}) {
        View view = typed(scheme, 10, {"dog"});
        press(view, {Key::f1, ""});
        std::string help;
        for (const Screen_line& line : page_lines(view.model, view.state, 80))
            help += line.text + "\n";
        const bool open = scheme != Scheme::chain;
        EXPECT_EQ(help.find("node") == std::string::npos, open) << help;
        EXPECT_EQ(help.find(" # all key copies;") != std::string::npos, open) << help;
        EXPECT_EQ(help.find("the first tombstone the search") != std::string::npos, open) << help;
        EXPECT_EQ(help.find("leaves a\n tombstone in its slot") != std::string::npos, open) << help;
    }
    // A table that deletes by shifting tells of the keys that move back and of no tombstone;
    // Robin Hood's tells of the keys an add moves on too.
    for (const bool robin : {false, true}) {
        View view;
        Table_rules rules;
        rules.probes.shift_delete = !robin;
        start_model(view.model, 10, Hash::sum, robin ? Scheme::robin_hood : Scheme::linear, rules);
        press(view, {Key::f1, ""});
        std::string help;
        for (const Screen_line& line : page_lines(view.model, view.state, 80))
            help += line.text + "\n";
        EXPECT_NE(help.find("(<- moved back from)"), std::string::npos) << help;
        EXPECT_EQ(help.find("(<- moved on from)") != std::string::npos, robin) << help;
        EXPECT_EQ(help.find("first tombstone"), std::string::npos) << help;
        EXPECT_NE(help.find("no\n tombstone is left"), std::string::npos) << help;
    }
}

TEST(View_open_files, TheSizeLineNamesTheScheme) {
    const struct {
        const char* line;
        bool size;
        std::uint16_t slots;
        Hash hash;
        Scheme scheme;
    } cases[] = {
        {"10 slots, scheme linear", true, 10, Hash::sum, Scheme::linear},
        {"1 slot, scheme quadratic", true, 1, Hash::sum, Scheme::quadratic},
        {"30607 slots, hash fnv1a, scheme double", true, 30607, Hash::fnv1a, Scheme::double_hash},
        {"10 buckets", true, 10, Hash::sum, Scheme::chain},
        {"10 slots", false, 0, Hash::sum, Scheme::chain},
        {"10 buckets, scheme linear", false, 0, Hash::sum, Scheme::chain},
        {"10 slots, scheme chain", false, 0, Hash::sum, Scheme::chain},
        {"10 slots, scheme linear ", false, 0, Hash::sum, Scheme::chain},
        {"10 slots, scheme cubic", false, 0, Hash::sum, Scheme::chain},
        {"7 slots, hash mod, scheme robinhood", true, 7, Hash::mod, Scheme::robin_hood},
        {"7 slots, scheme robinhoodx", false, 0, Hash::sum, Scheme::chain},
        {"7 slots, scheme linearquadratic", false, 0, Hash::sum, Scheme::chain},
    };
    for (const auto& c : cases) {
        std::uint16_t slots = 0;
        Hash hash = Hash::sum;
        Scheme scheme = Scheme::chain;
        EXPECT_EQ(parse_size_line(c.line, slots, hash, scheme), c.size) << c.line;
        if (!c.size) continue;
        EXPECT_EQ(slots, c.slots) << c.line;
        EXPECT_EQ(hash, c.hash) << c.line;
        EXPECT_EQ(scheme, c.scheme) << c.line;
        EXPECT_EQ(size_line(slots, hash, scheme), c.line);
    }
    // Saved from the view, read back as a lesson: the same table and commands.
    Temp_folder folder;
    View view = typed(Scheme::linear, 10, {"dog", "*dog"});
    const std::string name = folder.path + "/open.txt";
    press(view, {Key::ctrl_s, ""});
    press(view, {Key::ctrl_u, ""});
    type(view, name);
    press(view, {Key::enter, ""});
    EXPECT_NE(view.state.notice.find("hashchain --scheme linear < " + name), std::string::npos)
        << view.state.notice;
    Lesson lesson;
    ASSERT_TRUE(read_lesson(name, lesson));
    EXPECT_EQ(lesson.buckets, 10u);
    EXPECT_EQ(lesson.scheme, Scheme::linear);
    EXPECT_EQ(lesson.commands, (Strings{"dog", "*dog"}));
}

// The rules a table keeps are in its size line, each as the command line names it, and only
// its own kind's rules are read; the dialogue's replay is given the same options.
TEST(View_open_files, TheSizeLineNamesTheRules) {
    const struct {
        const char* line;
        bool size;
        Scheme scheme;
        Table_rules rules;
        const char* replay;
    } cases[] = {
        {"10 buckets, no-mtf", true, Scheme::chain, {{false, false}, {}}, "hashchain --no-mtf < F"},
        {"10 buckets, hash mod, no-mtf, insert tail",
         true,
         Scheme::chain,
         {{false, true}, {}},
         "hashchain --hash mod --no-mtf --insert tail < F"},
        {"11 slots, hash mod, scheme quadratic, quadratic 1,3",
         true,
         Scheme::quadratic,
         {{}, {true, 1, 3, false}},
         "hashchain --hash mod --scheme quadratic --quadratic 1,3 < F"},
        {"11 slots, scheme double, step prime",
         true,
         Scheme::double_hash,
         {{}, {false, 0, 0, true}},
         "hashchain --scheme double --step prime < F"},
        {"5 buckets, insert tail, grow 2",
         true,
         Scheme::chain,
         {{true, true}, {}, 2},
         "hashchain --insert tail --grow 2 < F"},
        {"5 slots, scheme linear, grow 0.7",
         true,
         Scheme::linear,
         {{}, {}, 0.7},
         "hashchain --scheme linear --grow 0.7 < F"},
        {"5 buckets, grow 2, incremental 3",
         true,
         Scheme::chain,
         {{}, {}, 2, 3},
         "hashchain --grow 2 --incremental 3 < F"},
        {"10 slots, scheme linear, delete shift, grow 0.5",
         true,
         Scheme::linear,
         {{}, {false, 0, 0, false, true}, 0.5},
         "hashchain --scheme linear --delete shift --grow 0.5 < F"},
        {"10 slots, scheme robinhood, delete shift", false, Scheme::chain, {}, ""},
        {"10 slots, scheme double, delete shift", false, Scheme::chain, {}, ""},
        {"5 buckets, incremental 3", false, Scheme::chain, {}, ""},
        {"5 buckets, grow 2, incremental 0", false, Scheme::chain, {}, ""},
        {"5 buckets, grow 2, incremental 1001", false, Scheme::chain, {}, ""},
        {"5 slots, scheme linear, grow 0.7, incremental 1", false, Scheme::chain, {}, ""},
        {"5 slots, scheme linear, grow 0", false, Scheme::chain, {}, ""},
        {"5 slots, scheme linear, grow 0.7x", false, Scheme::chain, {}, ""},
        {"10 buckets, insert tail, no-mtf", false, Scheme::chain, {}, ""},
        {"10 slots, scheme linear, no-mtf", false, Scheme::chain, {}, ""},
        {"10 buckets, quadratic 1,3", false, Scheme::chain, {}, ""},
        {"10 slots, scheme quadratic, quadratic 0,0", false, Scheme::chain, {}, ""},
        {"10 slots, scheme quadratic, quadratic 1,", false, Scheme::chain, {}, ""},
        {"10 slots, scheme double, step prime, step prime", false, Scheme::chain, {}, ""},
        {"10 buckets, insert head", false, Scheme::chain, {}, ""},
    };
    for (const auto& c : cases) {
        std::uint16_t size = 0;
        Hash hash = Hash::sum;
        Scheme scheme = Scheme::chain;
        Table_rules rules;
        EXPECT_EQ(parse_size_line(c.line, size, hash, scheme, rules), c.size) << c.line;
        if (!c.size) continue;
        EXPECT_EQ(scheme, c.scheme) << c.line;
        EXPECT_TRUE(rules == c.rules) << c.line;
        EXPECT_EQ(size_line(size, hash, scheme, rules), c.line);
        EXPECT_EQ(dialogue_replay("F", hash, scheme, rules, {"1"}), c.replay);
        // Without rules of its own the line is not the table's: the shorter parse refuses it.
        EXPECT_FALSE(parse_size_line(c.line, size, hash, scheme)) << c.line;
    }
}

}  // namespace
