// The command line through the built program: help, version, usage errors and their statuses,
// the lab's CSV against the independent model, its files and its chart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_printing.h"
#include "support/child_process.h"
#include "support/lab_model.h"
#include "support/temp_folder.h"

namespace {

using Args = std::vector<std::string>;
const std::string data = HASHCHAIN_TEST_DATA;
const std::string hint = "; see 'hashchain --help'\n";

TEST(Command_line, HelpAndVersionGoToStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        const Run_result run = run_with_args({flag});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.substr(0, 23), "Usage: hashchain [--exp") << flag;
        EXPECT_NE(run.out.find("--buckets LIST"), std::string::npos);
        EXPECT_EQ(run.err, "");
        for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
             at = end + 1) {
            EXPECT_LT(end - at, 80u)
                << "fits an 80-column terminal: " << run.out.substr(at, end - at);
        }
    }
    // Each job's help names every kind where it says --scheme, from the list of kinds, and keeps
    // no placeholder of its own.
    for (const Args& job : {Args{"--help"}, Args{"lab", "--help"}, Args{"view", "--help"}}) {
        const std::string help = run_with_args(job).out;
        EXPECT_EQ(help.find('@'), std::string::npos) << help;
        const std::size_t from = help.find("--scheme ", help.find("\n\n"));
        // The paragraph: its first line and those indented under it.
        std::size_t to = help.find('\n', from);
        while (help.compare(to + 1, 20, std::string(20, ' ')) == 0) to = help.find('\n', to + 1);
        const std::string scheme = help.substr(from, to - from);
        for (const char* kind : {"chain", "linear", "quadratic", "double", "robinhood"})
            EXPECT_NE(scheme.find(kind), std::string::npos) << job[0] << ": " << scheme;
        EXPECT_NE(help.find("tombstone; robinhood always shifts)"), std::string::npos) << help;
    }
    const Run_result version = run_with_args({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              "hashchain 1.3\n"
              "Copyright (C) 2026 the hashchain authors.\n"
              "License MIT: you may use, change and share it; see the file LICENSE.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(version.err, "");
}

// Whole-number keys: a line that is no decimal number from 0 to 4294967295 is refused with one
// line and nothing searched (no test counted, nothing added), and leading zeros are dropped.
TEST(Command_line, WholeNumberKeysAreReadAndRefused) {
    const std::string prompt =
        "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";
    const Run_result run = run_with_args(
        {"--hash", "mod"}, "10\n12a\n-3\n4294967296\n4294967295\n010\n*0012a\n*10\n?\n\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string refused = " is not a whole number from 0 to 4294967295 - nothing searched.\n";
    EXPECT_EQ(run.out,
              "How big do you want the table to be? \n" + prompt + "\n12a" + refused + prompt +
                  "\n-3" + refused + prompt + "\n4294967296" + refused + prompt +
                  "\nIt took 0 tests to learn 4294967295 was not in the table - will "
                  "add.\n" +
                  prompt + "\nIt took 0 tests to learn 10 was not in the table - will add.\n" +
                  prompt + "\n0012a" + refused + prompt + "10 deleted.\n" + prompt +
                  "0: \n1: \n2: \n3: \n4: \n5: [4294967295] \n6: \n7: \n8: \n9: \n" + prompt);
    // Explained, the key is its own hash value, and a refusal has no explanation.
    const Run_result explained =
        run_with_args({"--hash=mod", "--scheme", "linear", "--explain"}, "11\n22\nx\n\n");
    EXPECT_NE(explained.out.find("  # [22] 22 mod 11 = slot 0; probed 0 empty (0 tests): absent, "
                                 "stored at 0\n"),
              std::string::npos)
        << explained.out;
    EXPECT_NE(explained.out.find("\nx" + refused + prompt), std::string::npos) << explained.out;
}

// What GNU users expect of a command line, each row the way it is typed.
TEST(Command_line, AcceptsWhatGnuProgramsAccept) {
    const std::string words = data + "/words.txt";
    const std::string plain = run_with_args({}, "10\ndog\n\n").out;
    const std::string explained = run_with_args({"--explain"}, "10\ndog\n\n").out;
    const std::string help = run_with_args({"--help"}).out;
    struct Row {
        Args args;
        int status;
        std::string out_starts;  // what standard output begins with
    };
    const Row rows[] = {
        // "--" ends the options: nothing is left but the dialogue.
        {{"--"}, 0, plain},
        {{"lab", "--help"}, 0, "Usage: hashchain lab [--buckets LIST]"},
        {{"lab", words, "-h"}, 0, "Usage: hashchain lab [--buckets LIST]"},
        {{"view", "--help"}, 0, "Usage: hashchain view [--buckets N]"},
        // The first of --help and --version acts; nothing after it is read.
        {{"--help", "--version"}, 0, help},
        {{"--version", "--help"}, 0, "hashchain 1.3\n"},
        {{"--help", "extra"}, 0, help},
        {{"--explain", "--explain"}, 0, explained},
        {{"--expl"}, 0, explained},
        // An unambiguous abbreviation, and an option after the operand.
        {{"lab", "--buck", "5", "--csv", words}, 0, "buckets,words"},
        {{"lab", words, "--csv", "--buckets=5"}, 0, "buckets,words"},
        // The chart on standard output, in place of the report.
        {{"lab", "--svg", "-", "--buckets", "5,10", words}, 0, "<?xml"},
        {{"lab", "--svg=-", "--buckets", "5", words}, 0, "<?xml"},
    };
    for (const Row& row : rows) {
        const Run_result run = run_with_args(row.args, "10\ndog\n\n");
        std::string typed;
        for (const std::string& arg : row.args) typed += " " + arg;
        EXPECT_EQ(run.status, row.status) << typed << ": " << run.err;
        EXPECT_EQ(run.out.substr(0, row.out_starts.size()), row.out_starts) << typed;
        EXPECT_EQ(run.err, "") << typed;
    }
    // The chart on standard output is the whole of it, and the same as the chart written to a file.
    const Run_result chart = run_with_args({"lab", "--svg", "-", "--buckets", "5,10", words});
    EXPECT_EQ(chart.out.substr(chart.out.size() - 7), "</svg>\n");
    EXPECT_EQ(chart.out.find("buckets  stored"), std::string::npos) << "no report with it";
    // Given twice, the last counts.
    const Run_result twice =
        run_with_args({"lab", "--csv", "--buckets", "3", "--buckets", "5", words});
    const Run_result once = run_with_args({"lab", "--csv", "--buckets", "5", words});
    EXPECT_EQ(twice.out, once.out);
    EXPECT_EQ(twice.out.substr(twice.out.find('\n') + 1, 2), "5,");
}

// The lessons that ship: listed each with its own title, within 80 columns; opened by name; a name
// that is none, or a name beside a file, refused in one line.
TEST(Command_line, ShippedLessonsAreListedAndNamed) {
    const Run_result listed = run_with_args({"view", "--lessons"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    std::size_t lines = 0;
    for (std::size_t at = 0; at < listed.out.size();) {
        const std::size_t end = listed.out.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - at, 79u) << listed.out.substr(at, end - at);
        at = end + 1;
        ++lines;
    }
    EXPECT_GE(lines, 8u);
    EXPECT_NE(listed.out.find("tombstones          Tombstones keep the path\n"), std::string::npos)
        << listed.out;
    // The three exercises read apart.
    EXPECT_NE(listed.out.find("exercise-linear     Exercise: linear probing in 11 slots\n"),
              std::string::npos)
        << listed.out;
    const Run_result unknown = run_with_args({"view", "--lesson", "nothing-of-the-kind"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err,
              "hashchain: no lesson is named 'nothing-of-the-kind'; hashchain view --lessons lists "
              "them\n");
    const Run_result both = run_with_args({"view", "--lesson", "tombstones", "file.txt"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err,
              "hashchain: --lesson and FILE each name a lesson: give one; see 'hashchain "
              "--help'\n");
}

TEST(Command_line, HelpAndVersionToAFullDiskSaySo) {
    for (const char* flag : {"--help", "--version"}) {
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        const int err = memfd_create("stderr", MFD_CLOEXEC);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const pid_t child = start_program(in, full, err, {flag});
        int wait_status = 0;
        waitpid(child, &wait_status, 0);
        char said[200] = {};
        EXPECT_GT(pread(err, said, sizeof said - 1, 0), 0);
        EXPECT_EQ(status_of(wait_status), 1) << flag;
        EXPECT_STREQ(said, "hashchain: writing the output failed: No space left on device\n")
            << flag;
        for (const int fd : {full, err, in}) close(fd);
    }
}

struct Usage_case {
    Args args;
    std::string problem;
};

void PrintTo(const Usage_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.args, c.problem);
}

class Usage_error : public ::testing::TestWithParam<Usage_case> {};

TEST_P(Usage_error, IsOneLineOnStandardErrorAndStatusTwo) {
    const Run_result run = run_with_args(GetParam().args, "10\napple\n\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "hashchain: " + GetParam().problem + hint);
    EXPECT_EQ(run.out, "") << "no dialogue is started";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Usage_error,
    ::testing::Values(
        Usage_case{{"--bogus"}, "unknown option '--bogus'"},
        Usage_case{{"-x"}, "unknown option '-x'"},
        Usage_case{{"words.txt"}, "unknown command 'words.txt'"},
        Usage_case{{"--explain", "extra"}, "unexpected argument 'extra'"},
        Usage_case{{"--insert", "middle"}, "--insert takes head or tail, not 'middle'"},
        Usage_case{{"--grow", "0"},
                   "--grow takes a load above 0 and up to 1000, such as 2 or 0.7, not '0'"},
        Usage_case{{"--grow=1.2.3"},
                   "--grow takes a load above 0 and up to 1000, such as 2 or 0.7, not '1.2.3'"},
        Usage_case{{"--grow", "-1"},
                   "--grow takes a load above 0 and up to 1000, such as 2 or 0.7, not '-1'"},
        Usage_case{{"--grow", "1001"},
                   "--grow takes a load above 0 and up to 1000, such as 2 or 0.7, not '1001'"},
        Usage_case{{"--incremental", "2"},
                   "--incremental says how a growth moves its keys: it needs --grow"},
        Usage_case{{"--grow", "2", "--incremental", "0"},
                   "--incremental takes a number of buckets a step from 1 to 1000, not '0'"},
        Usage_case{{"--grow", "2", "--incremental", "1001"},
                   "--incremental takes a number of buckets a step from 1 to 1000, not '1001'"},
        Usage_case{{"--grow", "2", "--incremental=1x"},
                   "--incremental takes a number of buckets a step from 1 to 1000, not '1x'"},
        Usage_case{{"--scheme", "linear", "--grow", "0.5", "--incremental", "1"},
                   "--incremental is for chaining: under open addressing a key has one place, in "
                   "one array"},
        Usage_case{{"lab", "--scheme", "linear,double", "--grow", "0.5", "--incremental", "1", "w"},
                   "--incremental is for chaining: under open addressing a key has one place, in "
                   "one array"},
        Usage_case{{"view", "--incremental", "1"},
                   "--incremental says how a growth moves its keys: it needs --grow"},
        Usage_case{{"lab", "--jobs", "0", "w"},
                   "--jobs takes a number of workers from 1 to 1024, not '0'"},
        Usage_case{{"lab", "-j", "2x", "w"},
                   "--jobs takes a number of workers from 1 to 1024, not '2x'"},
        Usage_case{{"lab", "-j"}, "-j needs a value"},
        Usage_case{{"lab", "--start", "5", "w"},
                   "--start is where a growing fill starts: it needs --grow"},
        Usage_case{{"lab", "--grow", "2", "--start", "0", "w"},
                   "--start takes one bucket count from 1 to 30607, not '0'"},
        Usage_case{{"lab", "--grow", "2", "--start", "3..9", "w"},
                   "--start takes one bucket count from 1 to 30607, not '3..9'"},
        Usage_case{{"lab", "--grow", "2", "--buckets", "5", "w"},
                   "--grow fills one table from --start M (1 by default), growing it: it takes no "
                   "--buckets"},
        Usage_case{{"lab", "--grow", "2", "--queries", "q", "w"},
                   "--grow measures the adds of a fill: it takes no --queries or --misses"},
        Usage_case{{"lab", "--grow", "2", "--svg", "c.svg", "w"},
                   "the chart of a growing fill is --plot growth"},
        Usage_case{{"lab", "--plot", "growth", "--svg", "c.svg", "w"},
                   "--plot growth draws a growing fill: it needs --grow"},
        Usage_case{{"--no-mtf", "--scheme", "linear"},
                   "--no-mtf and --insert are for chaining: open addressing never moves a key"},
        Usage_case{{"--scheme=double", "--insert=tail"},
                   "--no-mtf and --insert are for chaining: open addressing never moves a key"},
        Usage_case{{"--", "lab"}, "unexpected argument 'lab'"},
        Usage_case{{"--bogus", "--help"}, "unknown option '--bogus'"},
        Usage_case{{"lab", "--h", "5", "w"}, "option '--h' is ambiguous for lab (--help, --hash)"},
        Usage_case{{"lab", "-x", "w"}, "unknown option '-x' for lab"},
        Usage_case{{"view", "--bogus"}, "unknown option '--bogus' for view"},
        Usage_case{{"view", "--buckets"}, "--buckets needs a value"},
        Usage_case{{"view", "--quiz=1"}, "--quiz takes no value"},
        Usage_case{{"lab", "--svg", "-", "--csv", "w"},
                   "--svg - puts the chart on standard output instead of the report, so "
                   "--csv and --wide have nothing to do"},
        Usage_case{{"lab"}, "lab needs WORDS, the word file to read"},
        Usage_case{{"lab", "a", "b"}, "unexpected argument 'b'"},
        Usage_case{{"lab", "--buckets"}, "--buckets needs a value"},
        Usage_case{{"lab", "--buckets", "0", "w"},
                   "--buckets: bucket count 0 is outside 1 to 30607"},
        Usage_case{{"lab", "--buckets=30608", "w"},
                   "--buckets: bucket count 30608 is outside 1 to 30607"},
        Usage_case{{"lab", "--buckets", "9..3", "w"}, "--buckets: the range 9..3 runs backwards"},
        Usage_case{{"lab", "--buckets", "1,x", "w"}, "--buckets: 'x' is not a bucket count"},
        Usage_case{
            {"lab", "--hash", "md5", "w"},
            "--hash takes sum, fnv1a or mod, or several separated by commas, each once, not 'md5'"},
        Usage_case{{"lab", "--hash", "sum,sum", "w"},
                   "--hash takes sum, fnv1a or mod, or several separated by commas, each once, not "
                   "'sum,sum'"},
        Usage_case{{"lab", "--hash", "sum,", "w"},
                   "--hash takes sum, fnv1a or mod, or several separated by commas, each once, not "
                   "'sum,'"},
        Usage_case{{"lab", "--keys", "0", "w"},
                   "--keys takes a count from 1 to 1000000000, not '0'"},
        Usage_case{{"lab", "--keys=12x", "w"},
                   "--keys takes a count from 1 to 1000000000, not '12x'"},
        Usage_case{{"lab", "--plot", "bars", "w"},
                   "--plot takes tests, quality, misses, load, growth or spread, not 'bars'"},
        // The kinds are named from their one list, each rule refused where no kind keeps it.
        Usage_case{{"--scheme", "cuckoo"},
                   "--scheme takes chain, linear, quadratic, double or robinhood, not 'cuckoo'"},
        Usage_case{{"view", "--scheme=robin"},
                   "--scheme takes chain, linear, quadratic, double or robinhood, not 'robin'"},
        Usage_case{{"lab", "--scheme", "linear,robinhood,linear", "w"},
                   "--scheme takes chain, linear, quadratic, double or robinhood, or several "
                   "separated by commas, each once, not 'linear,robinhood,linear'"},
        Usage_case{{"--delete", "shift"},
                   "--delete shift is for --scheme linear (robinhood always shifts)"},
        Usage_case{{"--scheme", "robinhood", "--delete", "shift"},
                   "--delete shift is for --scheme linear (robinhood always shifts)"},
        Usage_case{{"--scheme", "linear", "--delete", "gap"},
                   "--delete takes shift or tombstone, not 'gap'"},
        Usage_case{{"--scheme", "robinhood", "--step", "prime"}, "--step is for --scheme double"},
        Usage_case{{"lab", "--wide=1", "w"}, "--wide takes no value"},
        Usage_case{{"lab", "--misses=", "w"}, "--misses needs a file name"},
        Usage_case{{"lab", "--csv=yes", "w"}, "--csv takes no value"},
        Usage_case{{"lab", "--svg=", "w"}, "--svg needs a file name"},
        Usage_case{{"lab", "--csv", "--wide", "w"}, "--csv and --wide cannot be used together"},
        Usage_case{{"lab", "--frobnicate", "w"}, "unknown option '--frobnicate' for lab"},
        Usage_case{{"lab", "--queries", "-", "-"},
                   "standard input can give only one of the words, the queries and the misses"},
        Usage_case{{"lab", "--queries", "-", "--misses", "-", "w"},
                   "standard input can give only one of the words, the queries and the misses"}));

TEST(Command_line, FilesThatCannotBeReadAreNamed) {
    const Run_result missing = run_with_args({"lab", "/no/such/words"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "hashchain: /no/such/words: No such file or directory\n");
    EXPECT_EQ(missing.out, "");
    const Run_result directory = run_with_args({"lab", "/"});
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(directory.err, "hashchain: /: Is a directory\n");
    const Run_result queries = run_with_args({"lab", "--queries", "/no/q", data + "/words.txt"});
    EXPECT_EQ(queries.status, 2);
    EXPECT_EQ(queries.err, "hashchain: /no/q: No such file or directory\n");
    const Run_result chart = run_with_args({"lab", "--svg", "/no/dir/c.svg", data + "/words.txt"});
    EXPECT_EQ(chart.status, 2);
    EXPECT_EQ(chart.err, "hashchain: /no/dir/c.svg: No such file or directory\n");
}

using Table = std::vector<std::vector<std::string>>;

Table csv_of(const std::string& text) {
    Table table;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1) {
            fields.push_back(line.substr(at, comma - at));
        }
        fields.push_back(line.substr(at));
        table.push_back(fields);
    }
    return table;
}

double number(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

struct Csv_case {
    Args options;
    bool fnv;
    bool queries;
    bool misses_file;  // --misses with the queries' file
    std::uint32_t key_limit;
};

void PrintTo(const Csv_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.options, c.fnv, c.queries, c.misses_file, c.key_limit);
}

class Lab_csv : public ::testing::TestWithParam<Csv_case> {};

TEST_P(Lab_csv, EveryFieldMatchesTheModel) {
    const Csv_case c = GetParam();
    Args args{"lab", "--csv", "--buckets", "1,2,10,97..99,1000,4001,30604,30607"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(data + "/words.txt");
    const Run_result run = run_with_args(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Table table = csv_of(run.out);
    std::string header =
        "buckets,words,stored,out_of_memory,load,empty,empty_expected,longest,hit_tests,"
        "hit_ideal,quality,table_bytes,stored_bytes,free_bytes,misses,miss_tests,miss_ideal";
    if (c.queries) header += ",queries,mtf_tests,static_tests";
    ASSERT_EQ(table.size(), 11u) << "the header and ten rows";
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), header);

    const auto words = model_words(file_bytes(data + "/words.txt"));
    const auto queries = model_words(file_bytes(data + "/queries.txt"));
    for (std::size_t i = 1; i < table.size(); ++i) {
        const auto& f = table[i];
        ASSERT_EQ(f.size(), c.queries ? 20u : 17u);
        const auto m = static_cast<std::uint32_t>(std::stoul(f[0]));
        const Model_row row = model_measure(words, m, c.fnv, c.queries ? &queries : nullptr,
                                            c.misses_file ? &queries : nullptr, c.key_limit);
        EXPECT_EQ(f[1], std::to_string(row.words));
        EXPECT_EQ(f[2], std::to_string(row.stored));
        EXPECT_EQ(f[3], row.out_of_memory ? "1" : "0");
        EXPECT_DOUBLE_EQ(number(f[4]), row.load);
        EXPECT_EQ(f[5], std::to_string(row.empty));
        EXPECT_NEAR(number(f[6]), row.empty_expected, 1e-9 * (1 + row.empty_expected));
        EXPECT_EQ(f[7], std::to_string(row.longest));
        if (row.hit_tests) {
            EXPECT_DOUBLE_EQ(number(f[8]), *row.hit_tests);
            EXPECT_DOUBLE_EQ(number(f[9]), *row.hit_ideal);
            EXPECT_DOUBLE_EQ(number(f[10]), *row.quality);
        } else {
            EXPECT_EQ(f[8] + f[9] + f[10], "") << "empty fields when nothing is stored";
        }
        EXPECT_EQ(f[11], std::to_string(row.table_bytes));
        EXPECT_EQ(f[12], std::to_string(row.stored_bytes));
        EXPECT_EQ(f[13], std::to_string(row.free_bytes));
        EXPECT_EQ(f[14], std::to_string(row.misses));
        if (row.miss_tests) {
            EXPECT_DOUBLE_EQ(number(f[15]), *row.miss_tests);
            EXPECT_DOUBLE_EQ(number(f[16]), *row.miss_ideal);
        } else {
            EXPECT_EQ(f[15] + f[16], "") << "empty fields when nothing is missed";
        }
        if (c.queries) {
            EXPECT_EQ(f[17], std::to_string(row.queries));
            EXPECT_DOUBLE_EQ(number(f[18]), row.mtf_tests);
            EXPECT_DOUBLE_EQ(number(f[19]), row.static_tests);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lab_csv,
    ::testing::Values(
        Csv_case{{}, false, false, false, 0}, Csv_case{{"--hash", "fnv1a"}, true, false, false, 0},
        Csv_case{{"--queries", data + "/queries.txt"}, false, true, false, 0},
        Csv_case{{"--hash=fnv1a", "--queries=" + data + "/queries.txt"}, true, true, false, 0},
        Csv_case{{"--misses", data + "/queries.txt", "--keys", "200"}, false, false, true, 200}));

// With two hashes: a first column naming the hash, and the rows of each hash in the sweep's
// order, the same as each hash's own sweep.
TEST(Lab, TwoHashesGiveOneSweepEachWithAHashColumn) {
    const std::string words = data + "/words.txt";
    const Run_result both =
        run_with_args({"lab", "--csv", "--buckets", "10,7,1000", "--hash", "fnv1a,sum", words});
    ASSERT_EQ(both.status, 0) << both.err;
    const Table table = csv_of(both.out);
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table[0][0], "hash");
    EXPECT_EQ(table[0][1], "buckets");
    for (const auto& [hash, first] :
         {std::pair{"fnv1a", std::size_t{1}}, std::pair{"sum", std::size_t{4}}}) {
        const Table alone = csv_of(
            run_with_args({"lab", "--csv", "--buckets", "10,7,1000", "--hash", hash, words}).out);
        for (std::size_t i = 0; i < 3; ++i) {
            std::vector<std::string> row = table[first + i];
            EXPECT_EQ(row[0], hash);
            row.erase(row.begin());
            EXPECT_EQ(row, alone[1 + i]) << hash << " row " << i;
        }
    }
}

// Under double hashing the default sweep is at primes, for every scheme of the run, and the report
// says so; counts given with --buckets are taken as given, a composite one marked.
TEST(Lab, DoubleHashingSweepsPrimesByDefault) {
    const std::string words = data + "/words.txt";
    const Run_result run = run_with_args({"lab", "--csv", "--scheme", "chain,double", words});
    ASSERT_EQ(run.status, 0) << run.err;
    const Table table = csv_of(run.out);
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(table[0].begin(), table[0].end(), name) -
                                        table[0].begin());
    };
    const std::size_t buckets = column("buckets");
    const std::size_t coprime = column("step_coprime");
    ASSERT_LT(coprime, table[0].size());
    std::vector<std::string> chain_counts;
    std::vector<std::string> double_counts;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const unsigned long count = std::stoul(table[i][buckets]);
        bool prime = count >= 2;
        for (unsigned long d = 2; d * d <= count; ++d) prime = prime && count % d != 0;
        EXPECT_TRUE(prime || count == 1) << count;
        (table[i][0] == "chain" ? chain_counts : double_counts).push_back(table[i][buckets]);
        if (table[i][0] == "double") {
            EXPECT_EQ(table[i][coprime], "1") << count;
        }
    }
    EXPECT_EQ(chain_counts, double_counts) << "every scheme at the same counts";
    EXPECT_EQ(double_counts.back(), "30593") << "the largest prime table";
    EXPECT_EQ(double_counts[3], "5") << "4 raised to 5";
    const Run_result text = run_with_args({"lab", "--scheme", "double", words});
    EXPECT_NE(text.out.find("The counts are the default sweep's raised to primes"),
              std::string::npos);
    EXPECT_EQ(text.out.find("~ a composite"), std::string::npos);
    // Without double hashing the default sweep is as it was.
    const Table linear = csv_of(run_with_args({"lab", "--csv", "--scheme", "linear", words}).out);
    EXPECT_EQ(linear[4][1], "4");
    // Given counts stay as given; 10 is marked, 11 is not.
    const Run_result given =
        run_with_args({"lab", "--scheme", "double", "--buckets", "10,11", words});
    EXPECT_NE(given.out.find("\nslots   stored "), std::string::npos) << given.out;
    EXPECT_NE(given.out.find("\n   10~       6+"), std::string::npos) << given.out;
    EXPECT_NE(given.out.find("\n   11       11+"), std::string::npos) << given.out;
    EXPECT_NE(given.out.find("~ a composite slot count under double hashing"), std::string::npos);
    EXPECT_EQ(given.out.find("raised to primes"), std::string::npos);
}

// The home slots of the keys stored, beside uniform hashing's: the byte sum crowds the test
// words into 320 of 4,001 where about 392 are expected, which the report and the chart say;
// FNV-1a does not.
TEST(Lab, AHashThatCrowdsTheKeysIsSaid) {
    const std::string words = data + "/words.txt";
    const Args sweep{"lab", "--scheme", "linear", "--buckets", "4001"};
    Args csv = sweep;
    csv.insert(csv.end(), {"--csv", "--hash", "sum,fnv1a", words});
    const Table table = csv_of(run_with_args(csv).out);
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(table[0].begin(), table[0].end(), name) -
                                        table[0].begin());
    };
    ASSERT_EQ(table.size(), 3u);
    ASSERT_LT(column("homes_ideal"), table[0].size());
    EXPECT_EQ(table[1][column("homes")], "320");
    EXPECT_EQ(table[2][column("homes")], "400");
    EXPECT_EQ(table[1][column("homes_ideal")].substr(0, 4), "392.");
    const struct {
        const char* hash;
        bool crowded;
    } cases[] = {{"sum", true}, {"fnv1a", false}};
    for (const auto& c : cases) {
        Args text = sweep;
        text.insert(text.end(), {"--hash", c.hash, words});
        const Run_result run = run_with_args(text);
        EXPECT_NE(run.out.find(" homes (ideal)"), std::string::npos);
        EXPECT_EQ(run.out.find(
                      "Crowded: hash sum gives the 413 keys stored only 320 home slots of 4001") !=
                      std::string::npos,
                  c.crowded)
            << run.out;
        Args chart = sweep;
        chart.insert(chart.end(), {"--hash", c.hash, "--svg", "-", words});
        EXPECT_EQ(run_with_args(chart).out.find("Crowded:") != std::string::npos, c.crowded);
    }
}

// --shuffle: the seed named in the header, the CSV and the chart; the same seed the same run; a
// fill that runs out of memory stores other words than the file's first.
TEST(Lab, ShuffleDrawsTheOrderFromItsSeed) {
    const std::string words = data + "/words.txt";
    const Args sweep{"lab", "--buckets", "30500"};
    const auto run = [&](const Args& more) {
        Args args = sweep;
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(words);
        return run_with_args(args);
    };
    const Run_result plain = run({"--csv"});
    const Run_result seven = run({"--csv", "--shuffle", "7"});
    ASSERT_EQ(seven.status, 0) << seven.err;
    EXPECT_EQ(seven.out, run({"--csv", "--shuffle", "7"}).out);
    const Table a = csv_of(plain.out);
    const Table b = csv_of(seven.out);
    EXPECT_EQ(b[0].back(), "seed");
    EXPECT_EQ(b[1].back(), "7");
    EXPECT_EQ(a[0].back(), "miss_ideal") << "no seed column without --shuffle";
    // The same words read; the bytes the first keys that fit take differ.
    EXPECT_EQ(a[1][1], b[1][1]);
    EXPECT_NE(a[1][12], b[1][12]) << "stored_bytes";
    EXPECT_NE(run({"--shuffle", "7"}).out.find("hash sum, shuffled with seed 7\n"),
              std::string::npos);
    EXPECT_NE(run({"--shuffle", "7", "--svg", "-"}).out.find(", shuffled with seed 7"),
              std::string::npos);
}

TEST(Lab, SchemesGiveOneSweepEachAndLeaveChainingAsItWas) {
    const std::string words = data + "/words.txt";
    const Args sweep{"lab",    "--csv",     "--buckets", "10,700",
                     "--hash", "sum,fnv1a", "--queries", data + "/queries.txt"};
    Args with = sweep;
    with.insert(with.end(), {"--scheme", "double,chain,linear", words});
    const Run_result run = run_with_args(with);
    ASSERT_EQ(run.status, 0) << run.err;
    const Table table = csv_of(run.out);
    ASSERT_EQ(table.size(), 1u + 3 * 4);
    EXPECT_EQ(table[0][0], "scheme");
    EXPECT_EQ(table[0][1], "hash");
    const auto full = static_cast<std::size_t>(std::find(table[0].begin(), table[0].end(), "full") -
                                               table[0].begin());
    ASSERT_LT(full + 1, table[0].size());
    EXPECT_EQ(table[0][full + 1], "longest_cluster");
    EXPECT_EQ(table[0][full + 2], "step_coprime");
    // 10 slots: a composite count, where double hashing's steps 2, 4, 5, 6 and 8 share a factor
    // with it; 700 too. Only double hashing has a step.
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(table[i][full + 2], "0") << "row " << i;
    for (std::size_t i = 5; i < table.size(); ++i) EXPECT_EQ(table[i][full + 2], "") << i;
    // In the order named, hash by hash within each.
    const char* schemes[] = {"double", "chain", "linear"};
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_EQ(table[i][0], schemes[(i - 1) / 4]);
    // Chaining's rows are the rows of a sweep that names no scheme, column for column.
    Args without = sweep;
    without.push_back(words);
    const Table alone = csv_of(run_with_args(without).out);
    ASSERT_EQ(alone.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<std::string> row = table[5 + i];
        EXPECT_EQ(row[full], "0");
        EXPECT_EQ(row[full + 1], "");
        // Chaining's homes are the buckets that hold a key: m less the empty ones.
        EXPECT_EQ(std::stoul(row[full + 3]), std::stoul(row[2]) - std::stoul(row[7]));
        row.erase(row.begin() + static_cast<std::ptrdiff_t>(full),
                  row.begin() + static_cast<std::ptrdiff_t>(full) + 5);
        row.erase(row.begin());
        EXPECT_EQ(row, alone[1 + i]) << "row " << i;
    }
    // Open addressing: 10 slots hold 10 keys and then no sequence has a free slot; a key found
    // is not moved, so the queries have no move-to-front figure.
    const auto mtf = static_cast<std::size_t>(
        std::find(table[0].begin(), table[0].end(), "mtf_tests") - table[0].begin());
    for (const std::size_t i : {std::size_t{9}, std::size_t{11}}) {
        EXPECT_EQ(table[i][2], "10");
        EXPECT_EQ(table[i][4], "10") << "stored";
        EXPECT_EQ(table[i][full], "1");
        EXPECT_EQ(table[i][full + 1], "10") << "one cluster round the table";
        EXPECT_EQ(table[i][mtf], "");
        EXPECT_EQ(table[i][11], "") << "no hit ideal for a full table";
    }
    // The text: headings name each scheme, a + marks the fills that met no free slot.
    Args text{"lab", "--buckets", "10,700", "--scheme", "linear,chain", words};
    const Run_result report = run_with_args(text);
    ASSERT_EQ(report.status, 0) << report.err;
    for (const char* said :
         {"Linear probing, hash sum:\n\nslots  stored", "10+",
          "Separate chaining, hash sum:\n\nbuckets  stored",
          "+ the fill met a key whose probe sequence had no free slot", "1/2 (1 + 1/(1 - a))"}) {
        EXPECT_NE(report.out.find(said), std::string::npos) << said << "\n" << report.out;
    }
}

// The table's rules in the lab: whole-number keys (a file with a key that is none is refused,
// naming the line), the offsets of quadratic probing, and chaining's rules in the fill and the
// queries. One bucket holds a, b, c; the queries look for a three times.
TEST(Lab, KeepsTheTablesRules) {
    Temp_folder folder;
    const std::string keys = folder.path + "/keys.txt";
    std::ofstream(keys) << "10\n22\n31\n4\n15\n28\n17\n88\n059\n";
    const Run_result exercise =
        run_with_args({"lab", "--hash", "mod", "--buckets", "11", "--scheme", "quadratic",
                       "--quadratic", "1,3", "--csv", keys});
    EXPECT_EQ(exercise.status, 0) << exercise.err;
    // Probes to store each key: 1,1,1,1,2,1,4,9,3 (059 is 59): a hit costs those, 23/9 in all.
    EXPECT_NE(exercise.out.find(",9,0,0.8181818181818182,2,"), std::string::npos) << exercise.out;
    EXPECT_NE(exercise.out.find("2.5555555555555554"), std::string::npos) << exercise.out;
    std::ofstream(folder.path + "/bad.txt") << "10\nten\n";
    const Run_result bad = run_with_args({"lab", "--hash", "mod", folder.path + "/bad.txt"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "hashchain: " + folder.path +
                           "/bad.txt: key 2, 'ten', is not a whole number from 0 to 4294967295, as "
                           "--hash mod takes\n");
    EXPECT_EQ(bad.out, "");

    const std::string abc = folder.path + "/abc.txt";
    const std::string aaa = folder.path + "/aaa.txt";
    std::ofstream(abc) << "a\nb\nc\n";
    std::ofstream(aaa) << "a\na\na\n";
    const struct {
        Args rules;
        const char* queries;  // the queries' mean tests with the rules, then without moving
    } cases[] = {
        {{}, ",3,1.6666666666666667,3\n"},
        {{"--no-mtf"}, ",3,3,3\n"},
        {{"--insert", "tail"}, ",3,1,1\n"},
    };
    for (const auto& c : cases) {
        Args args{"lab", "--buckets", "1", "--queries", aaa, "--csv"};
        args.insert(args.end(), c.rules.begin(), c.rules.end());
        args.push_back(abc);
        const Run_result run = run_with_args(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.queries)) << run.out;
    }
}

TEST(Lab, ReadsTheWordsFromStandardInput) {
    const Run_result run =
        run_with_args({"lab", "--csv", "--buckets", "10", "-"}, "dog\npear\r\napple\n\ncat\ndog\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Table table = csv_of(run.out);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][1], "5") << "the empty line is no word";
    EXPECT_EQ(table[1][2], "4");
    EXPECT_EQ(table[1][8], "1.25");
}

TEST(Lab, TheTableForAPersonShowsTheFiguresAndTheHistogram) {
    const Run_result run =
        run_with_args({"lab", "--buckets", "10", "-"}, "dog\npear\napple\ncat\ngod\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected_start =
        "5 words, 5 distinct, from -, hash sum\n"
        "misses: the distinct words the fill did not store.\n"
        "\n"
        "buckets  stored   load  empty  (ideal)  longest  table B  stored B  free B\n"
        "     10       5   0.50      7      5.9        3       28        64   61130\n"
        "\n"
        "buckets  hit tests  (ideal)  quality  misses  miss tests  (ideal)\n"
        "     10      1.600    1.200    1.333       0           -        -\n";
    EXPECT_EQ(run.out.substr(0, expected_start.size()), expected_start);
    EXPECT_NE(run.out.find("hit tests 1 + (n - 1)/2m"), std::string::npos);
    // The binomial counts for 5 keys in 10 buckets: 10 x 0.9^5 = 5.9 empty, 10 x 5 x 0.1 x
    // 0.9^4 = 3.3 of one key, 0.7 of two, 0.1 of three.
    EXPECT_NE(run.out.find("     0        7      5.9  ####"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("     1        2      3.3  ####"), std::string::npos);
    EXPECT_NE(run.out.find("     2        0      0.7    |\n"), std::string::npos);
    // A bar of 20 buckets or fewer is that share of 50 cells: one bucket is three cells, not the
    // whole width, and the ideal's mark does not hide it.
    EXPECT_NE(run.out.find("     3        1      0.1  |##\n"), std::string::npos);
    // god and dog share bucket 4 with pear, and are anagrams of each other.
    EXPECT_NE(run.out.find("  bucket 4, 3 keys: {god dog} pear\n"), std::string::npos);
    EXPECT_NE(run.out.find("2 of the 5 distinct words have an anagram"), std::string::npos);
    const Run_result two = run_with_args({"lab", "--buckets", "10,11", "-"}, "dog\n");
    EXPECT_EQ(two.out.find("Chain lengths"), std::string::npos) << "only for one bucket count";
}

// Queries that no table could count (no room for even one) are not silently a blank column.
TEST(Lab, NoQueryCountedIsSaidOnStandardError) {
    const Args args{"lab", "--queries", data + "/queries.txt", "--buckets"};
    Args none = args;
    none.insert(none.end(), {"30605,30607", data + "/words.txt"});
    const Run_result empty = run_with_args(none);
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.err,
              "hashchain: no query was counted: every table ran out of memory before its first "
              "query\n");
    Args some = args;
    some.insert(some.end(), {"10,30607", data + "/words.txt"});
    EXPECT_EQ(run_with_args(some).err, "") << "one table counted them";
}

// One chain of 413 keys: the histogram groups lengths into ranges and marks where lengths with
// neither a bucket nor an ideal count were left out.
TEST(Lab, ALongChainIsShownAsRangesOfLengths) {
    const Run_result run = run_with_args({"lab", "--buckets", "1", data + "/words.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string histogram = run.out.substr(run.out.find("Chain lengths"));
    EXPECT_NE(histogram.find("\n    ...\n"), std::string::npos) << histogram;
    EXPECT_NE(histogram.find("\n399-413        1      1.0  ###|\n"), std::string::npos)
        << histogram;
}

// Every line of the text report, queries included, fits an 80-column terminal unless --wide.
TEST(Lab, TheTextReportFitsEightyColumns) {
    const Args base{"lab", "--queries", data + "/queries.txt", "--hash", "sum,fnv1a"};
    for (const Args& extra : {Args{}, Args{"--buckets", "7"}, Args{"--buckets", "1"},
                              Args{"--scheme", "chain,linear,quadratic,double"}}) {
        Args args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(data + "/words.txt");
        const Run_result run = run_with_args(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::size_t widest = 0;
        for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
             at = end + 1) {
            widest = std::max(widest, end - at);
        }
        EXPECT_LE(widest, 80u) << run.out;
    }
    Args wide = base;
    wide.insert(wide.end(), {"--wide", data + "/words.txt"});
    const Run_result run = run_with_args(wide);
    EXPECT_NE(run.out.find("buckets  words  stored"), std::string::npos) << "one table";
    EXPECT_NE(run.out.find("static tests\n"), std::string::npos) << "its last column";
}

TEST(Lab, TheChartIsAnSvgDocumentNamingTheFileAndTheHash) {
    char dir_template[] = "/tmp/hashchain-chart-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string words = dir + "/a&b<c>.txt";
    {
        std::FILE* file = std::fopen(words.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("dog\npear\napple\ncat\n", file);
        std::fclose(file);
    }
    const std::string chart = dir + "/chart.svg";
    const Run_result run = run_with_args(
        {"lab", "--csv", "--hash", "fnv1a", "--buckets", "1..20", "--svg", chart, words});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = file_bytes(chart);
    EXPECT_EQ(svg.substr(0, 5), "<?xml");
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find("a&amp;b&lt;c&gt;.txt, hash fnv1a"), std::string::npos);
    EXPECT_EQ(svg.find("a&b"), std::string::npos) << "no unescaped name";
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("buckets (logarithmic)"), std::string::npos);
    std::remove(chart.c_str());
    std::remove(words.c_str());
    rmdir(dir.c_str());
}

// What each chart must show so that it cannot be misread: the text it must hold, and must not.
TEST(Lab, ChartsShowWhatTheyRestOn) {
    const std::string words = data + "/words.txt";
    const std::string queries = data + "/queries.txt";
    const struct {
        Args options;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    } cases[] = {
        // Memory runs out above about 30,000 buckets: shaded, and the keys stored drawn below.
        {{"--buckets", "100,1000,30000,30590,30600"},
         {"fill=\"#f4d6d6\"", "keys stored", "shaded: the fill ran out of memory"},
         {}},
        // Nothing runs out of memory: nothing is shaded.
        {{"--buckets", "10,100,1000"}, {"keys stored"}, {"#f4d6d6", "hollow"}},
        // Points on fewer than ten keys are hollow and stand alone.
        {{"--buckets", "1000,30590,30600"}, {"fill=\"white\" stroke=\"#1f5fa8\""}, {}},
        {{"--hash", "sum,fnv1a", "--buckets", "10,100"},
         {"sum: measured", "fnv1a: measured", "hashes sum and fnv1a"},
         {}},
        {{"--plot", "quality", "--buckets", "10,100"}, {"measured / ideal", "ideal: 1"}, {}},
        {{"--plot", "misses", "--keys", "100", "--buckets", "10,100"},
         {"mean tests per miss", "ideal: n\u00a0/\u00a0m", "at most 100 stored"},
         {}},
        {{"--queries", queries, "--buckets", "10,100"}, {"queries, move-to-front"}, {}},
        // One bucket count: the chain lengths beside the binomial counts.
        {{"--buckets", "10"},
         {"Chain lengths:", "binomial", "keys in the chain"},
         {"polyline fill=\"none\" stroke=\"#1f5fa8\""}},
        {{"--buckets", "30607"}, {"nothing stored"}, {"keys in the chain"}},
        // Schemes: a line of each, its ideal in its colour, the keys each stores below.
        {{"--scheme", "chain,linear", "--buckets", "10,100,1000"},
         {"chain: measured", "linear: measured",
          "linear: ideal: \u00bd(1\u00a0+\u00a01/(1\u00a0\u2212\u00a0\u03b1))",
          "chain: keys stored", "linear: keys stored", "buckets or slots (logarithmic)",
          "schemes chain and linear"},
         {}},
        // One count with a chained table: its histogram; with none, the sweep's chart.
        {{"--scheme", "linear,chain", "--buckets", "10"}, {"Chain lengths:"}, {}},
        {{"--scheme", "double", "--buckets", "10"}, {"double: measured"}, {"Chain lengths:"}},
        // Against the load: both panels, a mark of its own shape for each scheme, the models'
        // curves, and the chained tables loaded past 1 counted, not drawn.
        {{"--plot", "load", "--scheme", "chain,linear,quadratic,double", "--buckets",
          "10,100,300,1000,3000"},
         {"Tests against the load", "mean tests per hit", "mean tests per miss", "<rect x=\"-3.5\"",
          "<polygon points=\"0,-4.5 4,3.5", "<polygon points=\"0,-4.5 4.5,0",
          "linear probing, ideal:", "uniform probing, ideal (for double;",
          "chaining, ideal:", "3 tables loaded past 1 not drawn", "clip-path=\"url(#misses)\""},
         {"nan", "inf"}},
        // Chaining alone: its loads on a logarithmic axis, so that 0.1 to 5 are not squeezed.
        {{"--plot", "load", "--buckets", "1,10,100,1000"},
         {"chaining, ideal:", "load \u03b1 = keys stored / buckets (logarithmic)"},
         {"not drawn", "uniform"}},
        // A formula in the legend is never broken: each model's line holds its whole formula.
        {{"--plot", "load", "--scheme", "chain,linear,double", "--buckets", "100,1000"},
         {">  hits \u00bd(1\u00a0+\u00a01/(1\u00a0\u2212\u00a0\u03b1))</text>",
          ">  misses "
          "\u00bd(1\u00a0+\u00a01/(1\u00a0\u2212\u00a0\u03b1)\u00b2)\u00a0\u2212\u00a01</text>",
          ">  hits (1/\u03b1)\u00a0ln(1/(1\u00a0\u2212\u00a0\u03b1))</text>"},
         {}},
        // The misses chart says what it missed.
        {{"--plot", "misses", "--buckets", "10,100"},
         {"mean tests per miss of the", "words not stored"},
         {}},
        // Double hashing at a composite count is marked; at primes, nothing is.
        {{"--scheme", "double", "--buckets", "10,11,100"}, {"\u00d7 a composite slot count"}, {}},
        {{"--scheme", "double", "--buckets", "11,13,101"}, {"double: measured"}, {"composite"}},
    };
    char dir_template[] = "/tmp/hashchain-charts-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string chart = std::string(dir_template) + "/chart.svg";
    for (const auto& c : cases) {
        Args args{"lab", "--svg", chart};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(words);
        const Run_result run = run_with_args(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string svg = file_bytes(chart);
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
        for (const std::string& text : c.holds) {
            EXPECT_NE(svg.find(text), std::string::npos) << c.options[1] << ": " << text;
        }
        for (const std::string& text : c.lacks) {
            EXPECT_EQ(svg.find(text), std::string::npos) << c.options[1] << ": " << text;
        }
    }
    std::remove(chart.c_str());
    rmdir(dir_template);
}

// The numbers in the attribute `name` of every element `element` of `svg`.
std::vector<double> attributes_of(const std::string& svg, const std::string& element,
                                  const std::string& name) {
    std::vector<double> values;
    for (std::size_t at = svg.find("<" + element + " "); at != std::string::npos;
         at = svg.find("<" + element + " ", at + 1)) {
        const std::size_t end = svg.find('>', at);
        const std::size_t attribute = svg.find(" " + name + "=\"", at);
        if (attribute == std::string::npos || attribute > end) continue;
        values.push_back(std::stod(svg.substr(attribute + name.size() + 3)));
    }
    return values;
}

// The charts fit their figures: the quality axis is linear around the figures and the ideal is
// drawn over the curves; a shaded count shows at 600 px; no legend line runs past the edge; a
// misses chart with no misses says so, on the chart and on standard error.
TEST(Lab, ChartsFitTheirFigures) {
    const std::string words = data + "/words.txt";
    char dir_template[] = "/tmp/hashchain-fit-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string chart = std::string(dir_template) + "/chart.svg";

    Run_result run = run_with_args({"lab", "--svg", chart, "--plot", "quality", "--hash",
                                    "sum,fnv1a", "--buckets", "10,100,1000", words});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string svg = file_bytes(chart);
    EXPECT_NE(svg.find(">measured / ideal<"), std::string::npos) << "linear, not logarithmic";
    EXPECT_EQ(svg.find("0.1<"), std::string::npos) << "no tenth: the axis is fitted, not 0.1 to 10";
    EXPECT_GT(svg.find("stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray"),
              svg.rfind("<polyline fill=\"none\" stroke=\"#c2452d\""))
        << "the ideal drawn after the curves";
    // Each legend line within the legend's 242 px: at most 36 characters of 12-point text.
    for (std::size_t at = svg.find("<text x=\"758.0\""); at != std::string::npos;
         at = svg.find("<text x=\"758.0\"", at + 1)) {
        const std::size_t start = svg.find('>', at) + 1;
        EXPECT_LE(svg.find('<', start) - start, 36u)
            << svg.substr(start, svg.find('<', start) - start);
    }

    run = run_with_args({"lab", "--svg", chart, "--buckets", "10,100,28184,30607", words});
    ASSERT_EQ(run.status, 0) << run.err;
    svg = file_bytes(chart);
    const std::vector<double> widths = attributes_of(svg, "rect", "width");
    ASSERT_GE(widths.size(), 3u);  // the page, the frames, the shading
    for (const double w : widths) EXPECT_GE(w, 10.0) << "every band shows at 600 px wide";

    run = run_with_args({"lab", "--svg", chart, "--plot", "misses", "--buckets", "10,100", words});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "hashchain: no misses: every word was stored (use --misses FILE)\n");
    EXPECT_NE(file_bytes(chart).find("no misses: every word was stored (use --misses FILE)"),
              std::string::npos);
    std::remove(chart.c_str());
    rmdir(dir_template);
}

// The output of `command` run by bash.
std::string bash_output(const std::string& command) {
    std::string text;
    std::FILE* pipe = popen(("bash -c '" + command + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        text.append(block, got);
    pclose(pipe);
    return text;
}

// The bash completion, sourced in a plain bash and asked for the words of a few command lines;
// the last word of each is the one completed.
TEST(Completion, OffersTheJobsOptionsValuesAndFiles) {
    char folder[] = "/tmp/hashchain-completion-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/words.txt";
    std::fclose(std::fopen(file.c_str(), "w"));
    const struct {
        std::string words;  // as typed, the word being completed last ("" for a new word)
        std::string offered;
    } cases[] = {
        {"hashchain \"\"", "lab view"},
        {"hashchain l", "lab"},
        {"hashchain --",
         "--explain --scheme --hash --no-mtf --insert --quadratic --step --delete --grow "
         "--incremental --help --version"},
        {"hashchain --step p", "prime plus-one"},
        {"hashchain --insert t", "tail"},
        {"hashchain --scheme q", "quadratic"},
        {"hashchain lab --b", "--buckets"},
        {"hashchain lab --",
         "--buckets --hash --scheme --keys --shuffle --queries --misses --csv --wide --svg --plot "
         "--start --jobs --no-mtf --insert --quadratic --step --delete --grow --incremental "
         "--help"},
        {"hashchain view --",
         "--buckets --hash --scheme --quiz --trace --lesson --lessons --no-mtf --insert "
         "--quadratic --step --delete --grow --incremental --help"},
        // The lessons' names, from the program the line names.
        {std::string(HASHCHAIN_PROGRAM) + " view --lesson t", "tombstones"},
        {std::string(HASHCHAIN_PROGRAM) + " view --lesson exercise-",
         "exercise-double exercise-linear exercise-quadratic"},
        {"hashchain lab --scheme \"\"",
         "chain linear quadratic double robinhood chain,linear,quadratic,double "
         "linear,robinhood"},
        {"hashchain --scheme r", "robinhood"},
        {"hashchain --delete s", "shift"},
        {"hashchain lab --plot s", "spread"},
        {"hashchain view --scheme d", "double"},
        {"hashchain lab --plot l", "load"},
        {"hashchain lab --plot g", "growth"},
        {"hashchain lab --hash \"\"", "sum fnv1a mod sum,fnv1a"},
        {"hashchain view --hash f", "fnv1a"},
        {"hashchain lab --plot q", "quality"},
        {"hashchain lab --plot=m", "misses"},
        {"hashchain lab --queries " + std::string(folder) + "/w", file},
        {"hashchain lab --csv " + std::string(folder) + "/w", file},
        {"hashchain view " + std::string(folder) + "/w", file},
        {"hashchain lab --buckets \"\"", ""},
    };
    for (const auto& c : cases) {
        const std::string script = "source " HASHCHAIN_COMPLETION "; COMP_WORDS=(" + c.words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _hashchain; "
                                   "echo \"${COMPREPLY[*]}\"";
        EXPECT_EQ(bash_output(script), c.offered + "\n") << c.words;
    }
    std::remove(file.c_str());
    rmdir(folder);
}

}  // namespace
