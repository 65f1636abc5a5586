// The lab never loses a file: a chart that names one of its inputs is refused with the input
// untouched, and a chart is replaced only when the new one is whole, whatever ends the run
// (a signal, a file-size limit, the host's memory running out).
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/lab_model.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

using Args = std::vector<std::string>;
const std::string data = HASHCHAIN_TEST_DATA;
const std::string old_chart = "<svg>the chart of an earlier run</svg>\n";

using Folder = Temp_folder;

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Starts the program under bash, after `limits` (ulimit commands); standard output to `out`
// (a file in `folder` when empty), standard error to a file in `folder`, standard input from
// /dev/null.
pid_t start_limited(const std::string& limits, const Args& args, const Folder& folder,
                    const std::string& out = "") {
    Args argv_texts{"bash", "-c",
                    limits + "; exec \"$0\" \"$@\" >" + (out.empty() ? folder / "out" : out) +
                        " 2>" + folder / "err" + " </dev/null",
                    HASHCHAIN_PROGRAM};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argv_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child;
    EXPECT_EQ(posix_spawn(&child, "/bin/bash", nullptr, nullptr, argv.data(), environ), 0);
    return child;
}

int wait_for(pid_t child) {
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    return status_of(wait_status);
}

std::string err_of(const Folder& folder) {
    std::string err = file_bytes(folder / "err");
    return err;
}

// The chart's temporary files left in `folder`: its only other files are known.
std::vector<std::string> strays(const Folder& folder, const std::vector<std::string>& known) {
    std::vector<std::string> left;
    for (const std::string& name : folder.entries()) {
        if (std::find(known.begin(), known.end(), name) == known.end()) left.push_back(name);
    }
    return left;
}

TEST(Lab_files, AChartNamingAnInputIsRefusedAndTheInputKept) {
    Folder folder;
    const std::string words = folder / "words.txt";
    const std::string queries = folder / "queries.txt";
    write_file(words, "dog\npear\napple\n");
    write_file(queries, "dog\ncat\n");
    ASSERT_EQ(symlink(words.c_str(), (folder / "link.svg").c_str()), 0);
    ASSERT_EQ(link(queries.c_str(), (folder / "hard.svg").c_str()), 0);
    const struct {
        Args args;
        std::string input;  // as the message names it
    } cases[] = {
        {{"lab", "--svg", words, words}, words},
        {{"lab", "--svg", folder / "link.svg", words}, words},  // through a symbolic link
        {{"lab", "--svg", folder / "./words.txt", words}, words},
        {{"lab", "--svg", folder / "hard.svg", "--queries", queries, words}, queries},
        {{"lab", "--svg", queries, "--misses", queries, words}, queries},
    };
    for (const auto& c : cases) {
        const Run_result run = run_with_args(c.args);
        EXPECT_EQ(run.status, 2) << c.args[2];
        EXPECT_EQ(run.err, "hashchain: --svg " + c.args[2] + " names the same file as " + c.input +
                               ", an input; nothing was written\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(file_bytes(words), "dog\npear\napple\n");
        EXPECT_EQ(file_bytes(queries), "dog\ncat\n");
        EXPECT_EQ(strays(folder, {"words.txt", "queries.txt", "link.svg", "hard.svg"}), Args{});
    }
}

// Standard input redirected from the chart's own file.
TEST(Lab_files, StandardInputThatIsTheChartIsRefused) {
    Folder folder;
    const std::string words = folder / "words.txt";
    write_file(words, "dog\npear\n");
    Args argv_texts{
        "bash", "-c",          "exec \"$0\" lab --svg \"$1\" - <\"$1\" 2>\"$2\"", HASHCHAIN_PROGRAM,
        words,  folder / "err"};
    std::vector<char*> argv;
    for (std::string& text : argv_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, "/bin/bash", nullptr, nullptr, argv.data(), environ), 0);
    EXPECT_EQ(wait_for(child), 2);
    EXPECT_EQ(err_of(folder), "hashchain: --svg " + words +
                                  " names the same file as -, an input; nothing was "
                                  "written\n");
    EXPECT_EQ(file_bytes(words), "dog\npear\n");
}

// A run ended by a signal at any moment of its sweep leaves the old chart byte for byte, and,
// where the signal can be caught, no temporary file.
TEST(Lab_files, ASignalDuringTheSweepLeavesTheOldChart) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGKILL}) {
        Folder folder;
        const std::string chart = folder / "chart.svg";
        write_file(chart, old_chart);
        const pid_t child = start_limited("true",
                                          {"lab", "--hash", "sum,fnv1a", "--buckets", "1..30607",
                                           "--svg", chart, data + "/words.txt"},
                                          folder);
        // Once the temporary file is there, the run is under way.
        while (strays(folder, {"chart.svg", "out", "err"}).empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(child, signal);
        EXPECT_EQ(wait_for(child), 128 + signal) << strsignal(signal);
        EXPECT_EQ(file_bytes(chart), old_chart) << strsignal(signal);
        if (signal != SIGKILL) {
            EXPECT_EQ(strays(folder, {"chart.svg", "out", "err"}), Args{}) << strsignal(signal);
        }
    }
}

// A chart larger than the file-size limit is a failed write: said, the old chart kept, no
// temporary file; the same run without the limit replaces the chart with a whole one.
TEST(Lab_files, AFileSizeLimitLeavesTheOldChart) {
    Folder folder;
    const std::string chart = folder / "chart.svg";
    write_file(chart, old_chart);
    const Args args{"lab", "--buckets", "1..100", "--svg", chart, data + "/words.txt"};
    EXPECT_EQ(wait_for(start_limited("ulimit -f 4", args, folder, "/dev/null")), 2);
    EXPECT_EQ(err_of(folder), "hashchain: " + chart + ": File too large\n");
    EXPECT_EQ(file_bytes(chart), old_chart);
    EXPECT_EQ(strays(folder, {"chart.svg", "err"}), Args{});

    EXPECT_EQ(wait_for(start_limited("true", args, folder)), 0);
    const std::string svg = file_bytes(chart);
    EXPECT_EQ(svg.substr(0, 5), "<?xml");
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(strays(folder, {"chart.svg", "out", "err"}), Args{});
}

// A chart written through a symbolic link replaces the file the link names, and the link stays.
TEST(Lab_files, AChartThroughALinkReplacesTheFileLinkedTo) {
    Folder folder;
    const std::string chart = folder / "chart.svg";
    write_file(chart, old_chart);
    ASSERT_EQ(symlink(chart.c_str(), (folder / "link.svg").c_str()), 0);
    const Run_result run = run_with_args(
        {"lab", "--buckets", "1..10", "--svg", folder / "link.svg", data + "/words.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    char target[4096] = {};
    ASSERT_GT(readlink((folder / "link.svg").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), chart);
    EXPECT_EQ(file_bytes(chart).substr(0, 5), "<?xml");
}

// When the host's memory runs out while the words are held, the run says so in one line and
// ends with status 2, the old chart kept and no temporary file left.
TEST(Lab_files, TheHostsMemoryRunningOutIsSaid) {
#if defined(HASHCHAIN_SANITIZED)
    GTEST_SKIP() << "a sanitized program cannot start under a limit of its address space";
#endif
    Folder folder;
    const std::string words = folder / "many.txt";
    {
        std::ofstream file(words, std::ios::binary);
        std::string line;
        for (std::uint32_t i = 0; i < 2'000'000; ++i) {
            line.clear();
            for (std::uint32_t n = i * 2654435761u; line.size() < 8; n /= 26) {
                line += static_cast<char>('a' + n % 26);
            }
            file << line << '\n';
        }
    }
    const std::string chart = folder / "chart.svg";
    write_file(chart, old_chart);
    EXPECT_EQ(wait_for(start_limited("ulimit -v 40000", {"lab", "--svg", chart, words}, folder)),
              2);
    EXPECT_EQ(err_of(folder),
              "hashchain: lab: this computer's memory ran out while holding the word lists; "
              "nothing was written\n");
    EXPECT_EQ(file_bytes(chart), old_chart);
    EXPECT_EQ(strays(folder, {"chart.svg", "out", "err", "many.txt"}), Args{});
}

}  // namespace
