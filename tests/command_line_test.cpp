// The command line through the built program: help, version, usage errors and their statuses,
// the lab's CSV against the independent model, its files and its chart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_printing.h"
#include "support/child_process.h"
#include "support/lab_model.h"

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
    }
    const Run_result version = run_with_args({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "hashchain 1.1\n");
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
        Usage_case{{"--help", "extra"}, "unexpected argument 'extra'"},
        Usage_case{{"lab"}, "lab needs WORDS, the word file to read"},
        Usage_case{{"lab", "a", "b"}, "unexpected argument 'b'"},
        Usage_case{{"lab", "--buckets"}, "--buckets needs a value"},
        Usage_case{{"lab", "--buckets", "0", "w"},
                   "--buckets: bucket count 0 is outside 1 to 30607"},
        Usage_case{{"lab", "--buckets=30608", "w"},
                   "--buckets: bucket count 30608 is outside 1 to 30607"},
        Usage_case{{"lab", "--buckets", "9..3", "w"}, "--buckets: the range 9..3 runs backwards"},
        Usage_case{{"lab", "--buckets", "1,x", "w"}, "--buckets: 'x' is not a bucket count"},
        Usage_case{{"lab", "--hash", "md5", "w"}, "--hash takes sum or fnv1a, not 'md5'"},
        Usage_case{{"lab", "--csv=yes", "w"}, "--csv takes no value"},
        Usage_case{{"lab", "--svg=", "w"}, "--svg needs a file name"},
        Usage_case{{"lab", "--frobnicate", "w"}, "unknown option '--frobnicate' for lab"},
        Usage_case{{"lab", "--queries", "-", "-"},
                   "standard input can give the words or the queries, not both"}));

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
};

void PrintTo(const Csv_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.options, c.fnv, c.queries);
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
        "hit_ideal,quality,table_bytes,stored_bytes,free_bytes";
    if (c.queries) header += ",queries,mtf_tests,static_tests";
    ASSERT_EQ(table.size(), 11u) << "the header and ten rows";
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), header);

    const auto words = model_words(file_bytes(data + "/words.txt"));
    const auto queries = model_words(file_bytes(data + "/queries.txt"));
    for (std::size_t i = 1; i < table.size(); ++i) {
        const auto& f = table[i];
        ASSERT_EQ(f.size(), c.queries ? 17u : 14u);
        const auto m = static_cast<std::uint32_t>(std::stoul(f[0]));
        const Model_row row = model_measure(words, m, c.fnv, c.queries ? &queries : nullptr);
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
        if (c.queries) {
            EXPECT_EQ(f[14], std::to_string(row.queries));
            EXPECT_DOUBLE_EQ(number(f[15]), row.mtf_tests);
            EXPECT_DOUBLE_EQ(number(f[16]), row.static_tests);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lab_csv,
    ::testing::Values(Csv_case{{}, false, false}, Csv_case{{"--hash", "fnv1a"}, true, false},
                      Csv_case{{"--queries", data + "/queries.txt"}, false, true},
                      Csv_case{
                          {"--hash=fnv1a", "--queries=" + data + "/queries.txt"}, true, true}));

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
        run_with_args({"lab", "--buckets", "10", "-"}, "dog\npear\napple\ncat\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected_start =
        "4 keys from -, hash sum\n"
        "\n"
        "buckets  stored    load  empty  (ideal)  longest  hit tests  (ideal)  quality  table B  "
        "stored B  free B\n"
        "     10       4   0.400      7      6.6        2      1.250    1.150    1.087       28  "
        "      52   61142\n";
    EXPECT_EQ(run.out.substr(0, expected_start.size()), expected_start);
    EXPECT_NE(run.out.find("(ideal) beside hit tests: 1 + (stored - 1) / (2 x buckets)"),
              std::string::npos);
    // Poisson with load 0.4: 10 e^-0.4 = 6.7 empty, 2.7 of one key, 0.5 of two.
    EXPECT_NE(run.out.find("     0        7      6.7  ####"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("     1        2      2.7  ####"), std::string::npos);
    EXPECT_NE(run.out.find("     2        1      0.5  ####"), std::string::npos);
    const Run_result two = run_with_args({"lab", "--buckets", "10,11", "-"}, "dog\n");
    EXPECT_EQ(two.out.find("Chain lengths"), std::string::npos) << "only for one bucket count";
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

}  // namespace
