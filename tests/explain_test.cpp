// `hashchain --explain`: with its explanation lines taken out, the output is the plain
// dialogue's byte for byte, and there is one such line for every command the dialogue ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

using namespace std::string_literals;

const std::string explanation_start = "  # ";
const std::string prompt = "\nSupply an item:  ";

// The output without its explanations, and how many there were. An explanation line starts
// where a line starts and runs to its line break; one explanation is a run of such lines.
std::pair<std::string, std::size_t> without_explanations(const std::string& text) {
    std::string kept;
    std::size_t removed = 0;
    bool in_explanation = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool line_start = at == 0 || text[at - 1] == '\n';
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (line_start && text.compare(at, explanation_start.size(), explanation_start) == 0 &&
            end != std::string::npos) {
            if (!in_explanation) ++removed;
            in_explanation = true;
        } else {
            kept.append(text, at, next - at);
            in_explanation = false;
        }
        at = next;
    }
    return {kept, removed};
}

// The output with each explanation on one line again: a line break followed by "  # " that
// continues an explanation line becomes a blank.
std::string joined(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    bool previous_explains = false;
    while (at < text.size()) {
        const bool line_start = at == 0 || text[at - 1] == '\n';
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        const bool explains =
            line_start && text.compare(at, explanation_start.size(), explanation_start) == 0;
        if (explains && previous_explains) {
            out.back() = ' ';
            out.append(text, at + explanation_start.size(), next - at - explanation_start.size());
        } else {
            out.append(text, at, next - at);
        }
        previous_explains = explains && end != std::string::npos;
        at = next;
    }
    return out;
}

// The width of the widest explanation line.
std::size_t widest_explanation(const std::string& text) {
    std::size_t widest = 0;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        if (text.compare(at, explanation_start.size(), explanation_start) == 0) {
            widest = std::max(widest, end - at);
        }
    }
    return widest;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// `scheme`, when given, is the --scheme both runs take.
void expect_reduces_to_plain(const std::string& input, const std::string& what,
                             const std::string& scheme = "") {
    const Run_result plain =
        scheme.empty() ? run_program(input) : run_with_args({"--scheme", scheme}, input);
    const Run_result explained =
        run_with_args(scheme.empty() ? std::vector<std::string>{"--explain"}
                                     : std::vector<std::string>{"--explain", "--scheme", scheme},
                      input);
    const auto [reduced, lines] = without_explanations(explained.out);
    EXPECT_TRUE(reduced == plain.out) << what;
    EXPECT_EQ(explained.status, plain.status) << what;
    // Every command is followed by a prompt, but one that ran out of memory.
    const bool out_of_memory =
        plain.out.size() >= 15 &&
        plain.out.compare(plain.out.size() - 15, 15, "\nOut of memory\n") == 0;
    std::size_t commands = count_of(plain.out, prompt);
    if (commands > 0 && !out_of_memory) --commands;
    EXPECT_EQ(lines, commands) << what;
}

// Every scheme: "" is the dialogue without --scheme.
const char* const schemes[] = {"", "linear", "quadratic", "double"};

TEST(Explain, ReducesToThePlainDialogueOnHandPickedSessions) {
    const std::string x79(79, 'x');
    const char* why[] = {"walkthrough",   "delete third", "absent deletes", "size answers",
                         "invalid size",  "no input",     "high bytes",     "long line",
                         "CR LF and NUL", "out of memory"};
    const std::string inputs[] = {
        "10\ndog\npear\n?\ndog\ndog\n?\n\n",
        "1\na\nb\nc\n*a\n?\n\n",
        "10\n**x\n*\n*x\nx\n*x\n*x\n\n",
        "   +12abc\n?\n\n",
        "abc\n",
        "",
        "7\n\xE9\n\xE9\n\x80\x80\n?\n\n",
        "10\n" + x79 + "*dropped\n" + x79 + "\n\n",
        "10\r\napple\r\nab\0cd\nab\n\0tail\n"s,
        "30607\na\nb\n",
    };
    for (const char* scheme : schemes) {
        for (std::size_t i = 0; i < std::size(inputs); ++i) {
            expect_reduces_to_plain(inputs[i], std::string(scheme) + " " + why[i], scheme);
        }
    }
}

// Small tables fill up; under open addressing deletes leave tombstones and sequences meet no
// free slot.
TEST(Explain, ReducesToThePlainDialogueOnRandomSessions) {
    for (const char* scheme : schemes) {
        for (const unsigned seed : {1u, 2u, 3u, 4u}) {
            std::mt19937 random(seed);
            std::string input = std::to_string(1 + random() % 40) + "\n";
            for (int i = 0; i < 400; ++i) {
                const auto roll = static_cast<unsigned>(random() % 10);
                const std::string key = "k" + std::to_string(random() % 60);
                input += roll < 6 ? key : roll < 9 ? "*" + key : "?";
                input += "\n";
            }
            input += "\n";
            expect_reduces_to_plain(input, std::string(scheme) + " seed " + std::to_string(seed),
                                    scheme);
        }
    }
}

// What an open-addressing explanation says: the home slot, each slot probed with what it held
// (a key compared, a tombstone passed as "deleted", the empty slot that ended it), and what
// became of the key. Byte sums: dog, god and odg 314, pear 424, x 120; worked by hand.
TEST(Explain, NamesEachSlotProbedUnderOpenAddressing) {
    const std::string session = "10\ndog\ngod\npear\n*god\npear\nodg\n*x\n*dog\n\n";
    const struct {
        const char* scheme;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"linear",
         session,
         {"[god] byte sum 314, 314 mod 10 = slot 4; probed 4 [dog] 5 empty (1 test): absent, "
          "stored at 5",
          "[pear] byte sum 424, 424 mod 10 = slot 4; probed 4 [dog] 5 [god] 6 empty (2 tests): "
          "absent, stored at 6",
          "[god] byte sum 314, 314 mod 10 = slot 4; probed 4 [dog] 5 [god] (2 tests): found in "
          "slot 5, deleted: the slot is now a tombstone",
          "[pear] byte sum 424, 424 mod 10 = slot 4; probed 4 [dog] 5 deleted 6 [pear] (2 "
          "tests): found in slot 6, where it stays",
          "[odg] byte sum 314, 314 mod 10 = slot 4; probed 4 [dog] 5 deleted 6 [pear] 7 empty "
          "(2 tests): absent, stored at 5, the first tombstone passed",
          "[x] byte sum 120, 120 mod 10 = slot 0; probed 0 empty (0 tests): absent, nothing to "
          "delete"}},
        // 4, 5, 7, 0: the offsets 0, 1, 3, 6.
        {"quadratic",
         session,
         {"[pear] byte sum 424, 424 mod 10 = slot 4; probed 4 [dog] 5 [god] 7 empty (2 tests): "
          "absent, stored at 7",
          "[odg] byte sum 314, 314 mod 10 = slot 4; probed 4 [dog] 5 deleted 7 [pear] 0 empty "
          "(2 tests): absent, stored at 5, the first tombstone passed"}},
        // Steps 1 + 314 mod 9 = 9 and 1 + 424 mod 9 = 2, each named with its rule.
        {"double",
         session,
         {"[god] byte sum 314, 314 mod 10 = slot 4; step 1 + 314 mod 9 = 9; probed 4 [dog] 3 "
          "empty (1 test): absent, stored at 3",
          "[pear] byte sum 424, 424 mod 10 = slot 4; step 1 + 424 mod 9 = 2; probed 4 [dog] 6 "
          "empty (1 test): absent, stored at 6"}},
        // In 3 slots quadratic probing of home 0 meets 0, 1, 0: slot 2 is never reached.
        {"quadratic",
         "3\nab\nba\nc`\n?\n\n",
         {"[c`] byte sum 195, 195 mod 3 = slot 0; probed 0 [ab] 1 [ba] 0 [ab] (3 tests): "
          "absent; no free slot on its sequence: full",
          "2 keys in 3 slots: load 0.67, 1 empty, 0 deleted, longest cluster 2"}},
    };
    for (const auto& c : cases) {
        const Run_result run = run_with_args({"--explain", "--scheme", c.scheme}, c.input);
        EXPECT_EQ(run.status, 0) << c.scheme;
        const std::string out = joined(run.out);
        for (const std::string& line : c.lines) {
            EXPECT_NE(out.find("  # " + line + "\n"), std::string::npos)
                << c.scheme << ": " << line << "\n"
                << run.out;
        }
    }
    // A key whose copy does not fit is out of memory, not full.
    std::string input = "30000\n";
    for (int i = 0; i < 40; ++i) input += std::string(60, 'a') + std::to_string(i) + "\n";
    const Run_result run = run_with_args({"--explain", "--scheme", "linear"}, input + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        joined(run.out).find("absent; its copy did not fit: out of memory\n\nOut of memory\n"),
        std::string::npos)
        << run.out;
}

// A key's own rule of its sequence is named once, with its value, so that a student can check the
// slots: double hashing's step, 1 + h mod (m - 1) or q - h mod q under --step prime, and the
// quadratic offsets of --quadratic C1,C2. The eleven-slot exercise's 15: home 4, step 6. Below 3
// slots no prime lies below m: q is 1, and the step 1.
TEST(Explain, NamesTheStepOfEachSequence) {
    const struct {
        std::vector<std::string> options;
        std::string line;
        std::string input = "11\n10\n22\n31\n4\n15\n\n";
    } cases[] = {
        {{"--scheme", "double", "--step", "prime"},
         "[5] 5 mod 2 = slot 1; step 1 - 5 mod 1 = 1; probed 1 [3] 0 empty (1 test): absent, "
         "stored at 0",
         "2\n3\n5\n\n"},
        {{"--scheme", "double", "--step", "prime"},
         "[5] 5 mod 1 = slot 0; step 1 - 5 mod 1 = 1; probed 0 [3] (1 test): absent; no free slot "
         "on its sequence: full",
         "1\n3\n5\n\n"},
        {{"--scheme", "double"},
         "[15] 15 mod 11 = slot 4; step 1 + 15 mod 10 = 6; probed 4 [4] 10 [10] 5 empty (2 "
         "tests): absent, stored at 5"},
        {{"--scheme", "double", "--step", "prime"},
         "[15] 15 mod 11 = slot 4; step 7 - 15 mod 7 = 6; probed 4 [4] 10 [10] 5 empty (2 "
         "tests): absent, stored at 5"},
        {{"--scheme", "quadratic", "--quadratic", "1,3"},
         "[15] 15 mod 11 = slot 4; offsets 1i + 3i^2; probed 4 [4] 8 empty (1 test): absent, "
         "stored at 8"},
        // Linear probing and quadratic probing's own offsets have no rule of the key's.
        {{"--scheme", "linear"},
         "[15] 15 mod 11 = slot 4; probed 4 [4] 5 empty (1 test): absent, stored at 5"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--explain", "--hash", "mod"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Run_result run = run_with_args(args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(joined(run.out).find("  # " + c.line + "\n"), std::string::npos)
            << c.options.back() << "\n"
            << run.out;
    }
}

TEST(Explain, SaysWhatEachSearchDid) {
    const Run_result run = run_with_args({"--explain"}, "10\ndog\npear\ndog\n*pear\n*x\n?\n\n");
    EXPECT_EQ(run.status, 0);
    const std::string out = joined(run.out);
    const auto has = [&](const std::string& line) { return out.find(line) != std::string::npos; };
    EXPECT_TRUE(
        has("will add.\n  # [dog] byte sum 314, 314 mod 10 = bucket 4; the bucket is "
            "empty, no key compared: absent, added at the head\n"))
        << run.out;
    EXPECT_TRUE(
        has("  # [pear] byte sum 424, 424 mod 10 = bucket 4; compared with [dog] (1 "
            "test): absent, added at the head\n"));
    EXPECT_TRUE(
        has("find it.\n  # [dog] byte sum 314, 314 mod 10 = bucket 4; compared with "
            "[pear] [dog] (2 tests): found in place 2, moved to the head\n"));
    EXPECT_TRUE(
        has("pear deleted.\n  # [pear] byte sum 424, 424 mod 10 = bucket 4; compared "
            "with [dog] [pear] (2 tests): found in place 2 and moved to the head, then "
            "deleted there (1 more test, 3 in all)\n"));
    EXPECT_TRUE(
        has("Supply an item:  \n  # [x] byte sum 120, 120 mod 10 = bucket 0; the bucket "
            "is empty, no key compared: absent, nothing to delete\nx not in table.("));
    EXPECT_TRUE(has("9: \n  # 1 key in 10 buckets: load 0.10, 9 empty, longest chain 1\n("));
    // As printed, a long explanation is broken at blanks into lines that fit 80 columns.
    EXPECT_NE(
        run.out.find("  # [pear] byte sum 424, 424 mod 10 = bucket 4; compared with [dog] [pear]\n"
                     "  # (2 tests): found in place 2 and moved to the head, then deleted there\n"
                     "  # (1 more test, 3 in all)\n"),
        std::string::npos)
        << run.out;
}

// A key that does not fit is explained as not added, and the dialogue's own words follow it.
TEST(Explain, AKeyThatDidNotFitIsNotSaidToBeAdded) {
    // 30,000 buckets leave 1,222 bytes: some keys of 70 bytes fit, then one does not.
    std::string input = "30000\n";
    for (int i = 0; i < 30; ++i) input += std::string(60, 'a') + std::to_string(i) + "\n";
    const Run_result run = run_with_args({"--explain"}, input + "\n");
    EXPECT_EQ(run.status, 1);
    const std::string out = joined(run.out);
    EXPECT_NE(out.find("absent; its copy did not fit: out of memory\n\nOut of memory\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(out.rfind("absent, added at the head\n\nOut of memory"), std::string::npos);
}

// However long the keys and chains, explanation lines fit 80 columns, but for a key longer
// than a line, which stands on a line of its own.
TEST(Explain, LinesFitEightyColumns) {
    std::string input = "1\n";
    for (int i = 0; i < 30; ++i) input += "key-number-" + std::to_string(i) + "\n";
    input += std::string(70, 'x') + "\n?\n";
    const Run_result run = run_with_args({"--explain"}, input + "\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_LE(widest_explanation(run.out), 80u) << run.out;
    const Run_result wide = run_with_args({"--explain"}, input + std::string(79, 'y') + "\n\n");
    EXPECT_NE(wide.out.find("\n  # [" + std::string(79, 'y') + "]\n"), std::string::npos)
        << "a word wider than a line, alone on its line";
}

// The chain of bucket `bucket` in a listing: its keys, head first.
std::vector<std::string> listed_chain(const std::string& listing, unsigned bucket) {
    const std::string start = std::to_string(bucket) + ": ";
    std::size_t at = listing.find("\n" + start);
    at = listing.compare(0, start.size(), start) == 0 ? 0 : at + 1;
    std::vector<std::string> keys;
    std::istringstream line(
        listing.substr(at + start.size(), listing.find('\n', at) - at - start.size()));
    for (std::string word; line >> word;) keys.push_back(word.substr(1, word.size() - 2));
    return keys;
}

// The number right after the first `before` in `text`, or -1.
int number_after(const std::string& text, const std::string& before) {
    const std::size_t at = text.find(before);
    if (at == std::string::npos) return -1;
    const std::size_t start = at + before.size();
    const std::size_t end = text.find_first_not_of("0123456789", start);
    if (end == start) return -1;
    return std::stoi(text.substr(start, end - start));
}

// The number right before the first `after` in `text`, or -1.
int number_before(const std::string& text, const std::string& after) {
    const std::size_t end = text.find(after);
    if (end == std::string::npos) return -1;
    std::size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    if (start == end) return -1;
    return std::stoi(text.substr(start, end - start));
}

// The explanation's counts must be the search's own: with every command preceded by a listing,
// each "(N tests)" is the count of the reply beside it and the chain length or the key's place
// in the listing, and the place it names is that place.
TEST(Explain, CountsAndPlacesAreTheSearchsOwn) {
    for (const unsigned seed : {11u, 12u, 13u}) {
        std::mt19937 random(seed);
        const auto size = static_cast<unsigned>(1 + random() % 12);
        std::string input = std::to_string(size) + "\n";
        std::vector<std::string> commands;
        for (int i = 0; i < 300; ++i) {
            const std::string key = "k" + std::to_string(random() % 40);
            commands.push_back(random() % 4 == 0 ? "*" + key : key);
            input += "?\n" + commands.back() + "\n";
        }
        Run_result run = run_with_args({"--explain"}, input + "\n");
        ASSERT_EQ(run.status, 0);
        run.out = joined(run.out);
        // After the size question, the output of each command ends at the next prompt.
        std::vector<std::string> parts;
        for (std::size_t at = run.out.find(prompt); at != std::string::npos;) {
            const std::size_t next = run.out.find(prompt, at + prompt.size());
            parts.push_back(run.out.substr(at + prompt.size(), next - at - prompt.size()));
            at = next;
        }
        ASSERT_EQ(parts.size(), 2 * commands.size() + 1);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const std::string& listing = parts[2 * i];
            const std::string& reply = parts[2 * i + 1];
            const std::string what = "seed " + std::to_string(seed) + ", command " +
                                     std::to_string(i) + " '" + commands[i] + "':\n" + reply;
            const bool deleting = commands[i][0] == '*';
            const std::string key = deleting ? commands[i].substr(1) : commands[i];

            const int bucket = number_after(reply, " = bucket ");
            ASSERT_GE(bucket, 0) << what;
            const std::vector<std::string> chain =
                listed_chain(listing, static_cast<unsigned>(bucket));
            const auto found = std::find(chain.begin(), chain.end(), key);
            const int place =
                found == chain.end() ? 0 : static_cast<int>(found - chain.begin()) + 1;

            const int tests =
                reply.find("no key compared") != std::string::npos
                    ? 0
                    : std::max(number_before(reply, " tests): "), number_before(reply, " test): "));
            EXPECT_EQ(tests, place == 0 ? static_cast<int>(chain.size()) : place) << what;
            const int named_place = reply.find("found at the head") != std::string::npos
                                        ? 1
                                        : std::max(number_after(reply, "found in place "), 0);
            EXPECT_EQ(named_place, place) << what;
            if (!deleting) {
                EXPECT_EQ(number_after(reply, "t took "), tests) << what;
            }
        }
    }
}

}  // namespace
