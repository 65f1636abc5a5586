// The page's engine through the calls the page makes (web/page_api.h), natively: each answer read
// back as JSON, so that what the page is told is checked in milliseconds, not in a browser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web/json_writer.h"
#include "web/page_api.h"

namespace {

using json = nlohmann::json;
using Strings = std::vector<std::string>;

json parsed(const char* answer) { return json::parse(answer); }

// A fresh table, and `commands` run on it one by one; the state after the last.
json session(const char* size, const char* scheme, const Strings& commands) {
    EXPECT_TRUE(parsed(hc_start(size, "sum", scheme))["ok"].get<bool>());
    json state = parsed(hc_state());
    for (const std::string& command : commands) state = parsed(hc_run(command.c_str()));
    return state;
}

json row(int at) { return parsed(hc_rows(at, 1)).at(0); }

// dog, god and odg share the byte sum 314: bucket 4 of 10, or home slot 4.

TEST(Page_engine, AFoundDeleteCountsItsTestAtTheHeadAndShowsTheKeyGone) {
    const json state = session("10", "chain", {"dog", "god", "*dog"});
    const json& last = state["last"];
    EXPECT_EQ(last["outcome"], "deleted");
    EXPECT_EQ(last["tests"], 3) << "2 to find dog in place 2, 1 more at the head to delete it";
    EXPECT_EQ(last["chain"], (Strings{"god", "dog"}));
    EXPECT_EQ(last["compared"], (Strings{"god", "dog"}));
    EXPECT_EQ(last["replay"].size(), 4u) << "the start, 2 tests, the end";
    EXPECT_EQ(last["replay"][2], "Test 2: dog against dog.");
    const json bucket = row(4);
    EXPECT_EQ(bucket["gone"], "dog");
    EXPECT_EQ(bucket["keys"], json::parse(R"([["god","compared",1]])"));
    EXPECT_TRUE(bucket["searched"].get<bool>());
}

TEST(Page_engine, AFoundKeyIsReplayedWhereItStoodAndMarkedWhereItIs) {
    const json state = session("10", "chain", {"dog", "god", "odg", "dog"});
    const json& last = state["last"];
    EXPECT_EQ(last["outcome"], "found");
    EXPECT_EQ(last["chain"], (Strings{"odg", "god", "dog"})) << "the chain as the search met it";
    EXPECT_EQ(last["replay"][0], "The search starts at bucket 4.");
    EXPECT_EQ(last["replay"][3], "Test 3: dog against dog.");
    EXPECT_EQ(row(4)["keys"],
              json::parse(R"([["dog","found",3],["odg","compared",1],["god","compared",2]])"));
    EXPECT_EQ(row(3)["keys"], json::array());
    EXPECT_FALSE(row(3)["searched"].get<bool>());
}

TEST(Page_engine, AnOpenAddressingKeyGoesToTheFirstTombstoneAndTheSlotsSaySo) {
    const json state = session("10", "linear", {"dog", "god", "pear", "*god", "odg"});
    const json& last = state["last"];
    EXPECT_EQ(last["outcome"], "added");
    EXPECT_EQ(last["result_row"], 5);
    const json path = last["path"];
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[1]["held"], "deleted");
    EXPECT_EQ(path[1]["met"], "a tombstone, passed");
    EXPECT_EQ(path[3]["met"], "empty");
    EXPECT_EQ(last["replay"][2], "Probe 2: slot 5, a tombstone, passed without a test");
    EXPECT_EQ(last["replay"][4], "Probe 4: slot 7 is empty: the search ends");
    const json slot = row(5);
    EXPECT_EQ(slot["held"], "key");
    EXPECT_EQ(slot["key"], "odg");
    EXPECT_EQ(slot["mark"], "added");
    EXPECT_EQ(slot["note"], "tombstone passed; key stored here");
    EXPECT_EQ(slot["probes"], json::parse("[2]"));
    EXPECT_EQ(row(7)["note"], "empty, 2 tests: absent, stored in slot 5");
    EXPECT_EQ(row(4)["mark"], "compared");
    EXPECT_TRUE(row(4)["home_of_search"].get<bool>());
    EXPECT_EQ(row(8)["mark"], "");
    // Deleting it leaves the tombstone marked as what the search deleted.
    const json deleted = parsed(hc_run("*odg"));
    EXPECT_EQ(deleted["last"]["tests"], 2) << "no extra test under open addressing";
    EXPECT_EQ(row(5)["mark"], "deleted");
    EXPECT_EQ(row(5)["held"], "deleted");
}

// The start form lists the kinds from the engine and has its rules read by it: each rule kept by
// its own kind alone, and a field that cannot be read refused.
TEST(Page_engine, TheFormsKindsAndRulesAreTheEngines) {
    const json kinds = parsed(hc_kinds());
    ASSERT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds[4]["name"], "robinhood");
    EXPECT_EQ(kinds[4]["title"], "Robin Hood hashing");
    EXPECT_TRUE(kinds[1]["shift_rule"].get<bool>());
    EXPECT_FALSE(kinds[4]["shift_rule"].get<bool>()) << "it always shifts";
    const struct {
        const char* fields[8];
        bool ok;
        const char* rules;
    } cases[] = {
        {{"chain", "1", "tail", "1,3", "prime", "shift", "", ""}, true, ", no-mtf, insert tail"},
        {{"quadratic", "1", "tail", " 1, 3", "prime", "shift", "0.7", ""},
         true,
         ", quadratic 1,3, grow 0.7"},
        {{"double", "", "head", "", "prime", "shift", "", "5"}, true, ", step prime"},
        {{"linear", "", "head", "", "prime", "shift", "", ""}, true, ", delete shift"},
        {{"robinhood", "1", "tail", "1,3", "prime", "shift", "2.50", "3"}, true, ", grow 2.5"},
        {{"chain", "", "head", "", "", "", "2", "3"}, true, ", grow 2, incremental 3"},
        {{"chain", "", "head", "", "", "", "", "3"}, false, ""},
        {{"quadratic", "", "head", "0,0", "", "", "", ""}, false, ""},
        {{"linear", "", "head", "", "", "", "0", ""}, false, ""},
    };
    for (const auto& c : cases) {
        const json answer =
            parsed(hc_form_rules(c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4],
                                 c.fields[5], c.fields[6], c.fields[7]));
        EXPECT_EQ(answer["ok"].get<bool>(), c.ok) << c.fields[0];
        EXPECT_EQ(answer["rules"], c.rules) << c.fields[0];
    }
}

// Robin Hood's early stop and its displaced keys, as the page is told them.
TEST(Page_engine, ARobinHoodAddSaysTheStopAndTheKeysItMoved) {
    // a, b, k: homes 7, 8 and 7 in 10 slots.
    const json state = session("10", "robinhood", {"a", "b", "k"});
    const json& last = state["last"];
    EXPECT_EQ(last["replay"][2],
              "Probe 2: slot 8 holds b, nearer its home: the search stops without a test");
    EXPECT_EQ(last["replay"][3], "Then b moves on from slot 8 to slot 9.");
    EXPECT_EQ(last["path"][1]["met"], "nearer its home: not compared");
    EXPECT_EQ(row(9)["moved"], "[b] moved on from 8");
    EXPECT_EQ(row(9)["away"], 1);
    EXPECT_EQ(row(8)["key"], "k");
    EXPECT_EQ(row(8)["note"], "nearer its home, 1 test: absent, stored here");
    const json gone = parsed(hc_run("*a"));
    EXPECT_EQ(row(7)["moved"], "[k] moved back from 8");
    EXPECT_EQ(row(8)["moved"], "[b] moved back from 9");
    EXPECT_EQ(row(9)["held"], "empty");
    EXPECT_EQ(gone["layout"], "slots");
}

TEST(Page_engine, KeysNotAddedAreNoticed) {
    // One slot: the second key finds it held and no other.
    const json full = session("1", "linear", {"a", "b"});
    EXPECT_EQ(full["last"]["outcome"], "full");
    EXPECT_EQ(full["last"]["notice"],
              "Full: no free slot on the sequence of b; nothing was added.");
    // Long keys until one does not fit.
    json state = session("30000", "chain", {});  // the bucket array leaves some 4 KB
    const std::string long_key(70, 'k');
    for (int i = 0; i < 2000; ++i) {
        state = parsed(hc_run((long_key + std::to_string(i)).c_str()));
        if (state["last"]["outcome"] == "no_room") break;
    }
    ASSERT_EQ(state["last"]["outcome"], "no_room");
    const std::string command = state["last"]["command"];
    EXPECT_EQ(state["last"]["notice"], "Out of memory: " + command + " was not added.");
    // A key deleted makes room: the next one fits, and nothing is noticed.
    EXPECT_EQ(parsed(hc_run(("*" + long_key + "0").c_str()))["last"]["notice"], "");
    EXPECT_EQ(parsed(hc_run("k"))["last"]["outcome"], "added");
    EXPECT_EQ(parsed(hc_state())["last"]["notice"], "");
}

TEST(Page_engine, TheStartIsRefusedWithTheDialoguesReasonAndNamesItsKind) {
    EXPECT_EQ(parsed(hc_start("0", "sum", "chain"))["said"], "Invalid table size");
    EXPECT_EQ(parsed(hc_start("30608", "sum", "chain"))["said"],
              "Out of memory: 30608 buckets do not fit in the data space (30607 at most)");
    EXPECT_EQ(std::string(hc_size_help()).substr(0, 11), "1 to 30,607");
    const json chained = session("10", "chain", {"dog"});
    EXPECT_EQ(chained["title"],
              "10 buckets, separate chaining, byte sum; 1 key, load 0.10; step "
              "1 of 1");
    EXPECT_EQ(chained["place"], "bucket");
    EXPECT_TRUE(chained["figures"].contains("histogram"));
    ASSERT_TRUE(parsed(hc_start("11", "fnv1a", "double"))["ok"].get<bool>());
    const json open = parsed(hc_state());
    EXPECT_EQ(open["scheme"], "double");
    EXPECT_EQ(open["hash"], "fnv1a");
    EXPECT_EQ(open["title"], "11 slots, double hashing, FNV-1a; 0 keys, load 0.00; step 0 of 0");
    EXPECT_EQ(open["place"], "home slot");
    EXPECT_FALSE(open["figures"].contains("histogram"));
    EXPECT_EQ(open["figures"]["rows"][4][0], "longest cluster");
    EXPECT_TRUE(open["last"].is_null());
}

// A size answer that wraps says how it was read, as the view says it; one read as typed, nothing.
TEST(Page_engine, AWrappedSizeSaysHowItWasRead) {
    EXPECT_EQ(parsed(hc_start("65546", "sum", "linear")),
              json::parse(R"({"ok":true,"buckets":10,"read_as":"65546 is read as 10 (a 16-bit )"
                          R"(number, taken modulo 65,536): a table of 10 slots."})"));
    EXPECT_EQ(parsed(hc_start("10", "sum", "chain"))["read_as"], "");
    EXPECT_EQ(parsed(hc_start("65536", "sum", "chain"))["said"],
              "65536 is read as 0 (a 16-bit number, taken modulo 65,536): Invalid table size");
}

// A lesson's bytes are read by the dialogue's line rules: a size line first, a "\r\n" as one line
// break, and the empty line that ends it. A command longer than 79 bytes is refused, naming its
// line, and nothing of the file is run or started.
TEST(Page_engine, ALessonIsReadFromItsBytes) {
    ASSERT_TRUE(parsed(hc_start("7", "sum", "chain"))["ok"].get<bool>());
    const std::string too_long =
        "10 slots, scheme quadratic\r\ndog\r\n" + std::string(80, 'x') + "\n";
    EXPECT_EQ(parsed(hc_lesson(too_long.data(), static_cast<int>(too_long.size()))),
              json::parse(R"({"ok":false,"said":"line 3: a command is longer than 79 bytes"})"));
    EXPECT_EQ(parsed(hc_state())["scheme"], "chain") << "the table as it was";
    const std::string bytes =
        "10 slots, scheme quadratic\r\ndog\r\n" + std::string(79, 'x') + "\n*dog\n\nnot read\n";
    const json opened = parsed(hc_lesson(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(
        opened,
        json::parse(R"({"ok":true,"exercise":false,"commands":3,"sized":true,"ended_at":5})"));
    const json state = parsed(hc_state());
    EXPECT_EQ(state["scheme"], "quadratic");
    EXPECT_EQ(state["queued"], 3);
    EXPECT_EQ(state["next"], "dog");
    parsed(hc_forward());
    EXPECT_EQ(parsed(hc_forward())["last"]["command"], std::string(79, 'x'));
}

// An exercise (a lesson whose opening caption begins with "exercise") gives a worksheet: the keys
// in order, the rows to fill in, and the answer key from the table's own operations, each key's
// search and the rows after it; the page's own table is as it stood after.
TEST(Page_engine, AnExerciseGivesItsWorksheet) {
    const std::string bytes =
        "# exercise: store them\n11 slots, hash mod, scheme linear\n10\n22\n31\n4\n15\n28\n17\n"
        "88\n59\n";
    ASSERT_TRUE(parsed(hc_lesson(bytes.data(), static_cast<int>(bytes.size())))["exercise"]);
    parsed(hc_forward());
    const json sheet = parsed(hc_worksheet());
    ASSERT_TRUE(sheet["ok"]);
    EXPECT_EQ(sheet["settings"], "11 slots, linear probing, k mod m");
    EXPECT_EQ(sheet["task"], "exercise: store them");
    EXPECT_EQ(sheet["row"], "slot");
    EXPECT_EQ(sheet["rows"], 11);
    EXPECT_EQ(sheet["keys"].size(), 9u);
    const json& last = sheet["answers"][8];
    EXPECT_EQ(last["command"], "59");
    EXPECT_EQ(last["reply"], "It took 4 tests to learn 59 was not in the table - will add.");
    EXPECT_NE(
        last["explanation"].get<std::string>().find("probed 4 [4] 5 [15] 6 [28] 7 [17] 8 empty"),
        std::string::npos);
    EXPECT_EQ(last["rows"], json::parse(R"(["22","88","","","4","15","28","17","59","31","10"])"));
    EXPECT_EQ(sheet["answers"][0]["rows"][10], "10");
    // The page's table: one step run, eight queued, as before the worksheet was made.
    const json state = parsed(hc_state());
    EXPECT_EQ(state["step"], 1);
    EXPECT_EQ(state["queued"], 8);
    EXPECT_EQ(state["keys"], 1);
    const std::string listing = hc_listing();
    EXPECT_NE(listing.find("10: [10] \n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("[22]"), std::string::npos) << listing;
    // A lesson that is no exercise has no worksheet.
    const std::string plain = "10 buckets\ndog\n";
    parsed(hc_lesson(plain.data(), static_cast<int>(plain.size())));
    EXPECT_FALSE(parsed(hc_worksheet())["ok"]);
}

// A growing table's worksheet: the rows to fill in are the table's at its end, the growth is said
// at the key whose add made it, with where each key moved, and each answer gives the table's
// size after it.
TEST(Page_engine, AGrowingExercisesWorksheetSaysTheGrowth) {
    const std::string bytes =
        "# exercise: store them\n5 buckets, hash mod, grow 1\n3\n8\n13\n4\n9\n10\n21\n14\n";
    ASSERT_TRUE(parsed(hc_lesson(bytes.data(), static_cast<int>(bytes.size())))["exercise"]);
    const json sheet = parsed(hc_worksheet());
    ASSERT_TRUE(sheet["ok"]);
    EXPECT_EQ(sheet["first_rows"], 5);
    EXPECT_EQ(sheet["rows"], 11) << "the blank table is the size the table becomes";
    const json& answers = sheet["answers"];
    ASSERT_EQ(answers.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(answers[i]["size"], i < 5 ? 5 : 11) << i;
        EXPECT_EQ(answers[i]["rows"].size(), i < 5 ? 5u : 11u) << i;
        EXPECT_EQ(answers[i]["growth"] != "", i == 5) << i;
    }
    // 10 is the sixth key: five keys in five buckets is load 1, so its add grows the table first.
    EXPECT_EQ(answers[5]["command"], "10");
    EXPECT_EQ(answers[5]["growth"], "The table grew from 5 to 11 buckets: 5 keys moved.");
    EXPECT_EQ(answers[5]["growth_explanation"],
              "growing to 11 buckets moved [13] to 2, [8] to 8, [3] to 3, [9] to 9, [4] to 4");
    EXPECT_EQ(answers[4]["rows"], json::parse(R"(["","","","13 8 3","9 4"])"));
    EXPECT_EQ(answers[7]["rows"],
              json::parse(R"(["","","13","14 3","4","","","","8","9","21 10"])"));
}

// Every string the page is told is valid JSON whatever bytes a key holds: quotes and backslashes
// escaped, control bytes and bytes of no whole character written as \xNN as the view writes
// them, whole UTF-8 characters kept.
TEST(Json_writer, EscapesEveryByteAndPutsInTheCommas) {
    Json_writer writer;
    writer.open_object().name("key").text("a\"b\\c\x01\xFF\xC3\xA9").name("list").open_array();
    writer.number(1).open_object().close_object().open_array().close_array().null();
    writer.decimal(1.0 / 3, 2).decimal(1.0 / 0.0, 2).close_array().name("yes").boolean(true);
    writer.close_object();
    EXPECT_EQ(writer.str(),
              "{\"key\":\"a\\\"b\\\\\\\\c\\\\x01\\\\xFF\xC3\xA9\",\"list\":[1,{},[],null,\"0.33\","
              "null],\"yes\":true}");
    const json read = json::parse(writer.str());
    EXPECT_EQ(read["key"], "a\"b\\\\c\\x01\\xFF\xC3\xA9");
    const json state = session("10", "chain", {"new\nline\t\"q\"", "\x7F"});
    EXPECT_EQ(state["last"]["command"], "\\x7F");
    EXPECT_EQ(parsed(hc_rows(0, 10)).size(), 10u);
}

}  // namespace
