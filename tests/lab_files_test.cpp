// The lab never loses a file: a chart that names one of its inputs is refused with the input
// untouched, a chart is replaced only when the new one is whole, whatever ends the run (a signal,
// a file-size limit, the host's memory running out), and only a regular file is ever replaced.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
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

// A run ended by a signal at any moment of its sweep, SIGKILL among them, leaves the old chart
// byte for byte and no other file: the chart is made in memory, and nothing is created beside
// it until the sweep is done.
// A signal while the lab runs leaves the old chart and nothing else. The words come from a pipe
// the test holds open: once the pipe is drained, the program is known to be running (waiting
// for the rest of its words) when the signal is sent.
TEST(Lab_files, ASignalDuringTheRunLeavesTheOldChartAndNothingElse) {
    const std::string words = file_bytes(data + "/words.txt");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGKILL}) {
        Folder folder;
        const std::string chart = folder / "chart.svg";
        write_file(chart, old_chart);
        int pipe_fds[2];
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        const int quiet = open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const pid_t child = start_program(pipe_fds[0], quiet, quiet,
                                          {"lab", "--hash", "sum,fnv1a", "--svg", chart, "-"});
        close(quiet);
        ASSERT_EQ(write(pipe_fds[1], words.data(), words.size()),
                  static_cast<ssize_t>(words.size()));
        // Drained: the program has read every word sent and waits for more.
        for (int left = 1; left > 0;) {
            ASSERT_EQ(ioctl(pipe_fds[0], FIONREAD, &left), 0);
            if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(strays(folder, {"chart.svg", "out"}), Args{}) << strsignal(signal);
        kill(child, signal);
        EXPECT_EQ(wait_for(child), 128 + signal) << strsignal(signal);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        EXPECT_EQ(file_bytes(chart), old_chart) << strsignal(signal);
        EXPECT_EQ(strays(folder, {"chart.svg", "out"}), Args{}) << strsignal(signal);
    }
}

#if defined(__x86_64__)
// Runs the program under ptrace and kills it at the entry of its first fsync: the chart is then
// written whole and not yet named. True when it was stopped there.
bool killed_at_flush(const Args& args, const Folder& folder) {
    std::vector<std::string> texts{HASHCHAIN_PROGRAM};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string out = folder / "out";
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || to < 0 || dup2(in, 0) < 0 || dup2(to, 1) < 0 || dup2(to, 2) < 0) _exit(127);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pass = 0;  // the signal to deliver when the child goes on
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, pass) != 0) return false;
        pass = 0;
        if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child (the exec's own SIGTRAP is not passed on).
            pass = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        user_regs_struct regs{};
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        const bool entering = static_cast<long>(regs.rax) == -ENOSYS;
        if (entering && regs.orig_rax == SYS_fsync) break;
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Even kill -9 while the chart is written leaves no second file: the chart has no name until it
// is whole. Whether it replaces an old chart or makes a new one.
TEST(Lab_files, AKillInTheChartsWriteLeavesNoSecondFile) {
    for (const bool old : {true, false}) {
        Folder folder;
        const std::string chart = folder / "chart.svg";
        if (old) write_file(chart, old_chart);
        ASSERT_TRUE(killed_at_flush(
            {"lab", "-j", "1", "--buckets", "1..50", "--svg", chart, data + "/words.txt"}, folder))
            << "stopped at the chart's flush";
        EXPECT_EQ(strays(folder, {"chart.svg", "out"}), Args{}) << (old ? "old" : "new");
        if (old) {
            EXPECT_EQ(file_bytes(chart), old_chart);
        } else {
            EXPECT_NE(access(chart.c_str(), F_OK), 0) << "no chart yet";
        }
    }
}
#endif

// What the program writes to `out` and to `err` (descriptors a test made) with standard input
// from /dev/null, and its status.
int run_into(const Args& args, int out, int err) {
    const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = start_program(empty, out, err, args);
    close(empty);
    return wait_for(child);
}

// Everything readable from `fd` until its writers are gone.
std::string read_all(int fd) {
    std::string text;
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) != 0;) {
        if (got > 0) text.append(block, static_cast<std::size_t>(got));
        if (got < 0 && errno != EINTR) break;
    }
    return text;
}

// The same run with standard output a pipe: what arrived on it.
std::string piped_run(const Args& args, int& status) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::string text;
    std::thread reader([&] { text = read_all(out[0]); });
    status = run_into(args, out[1], quiet);
    close(out[1]);
    reader.join();
    close(out[0]);
    close(quiet);
    return text;
}

std::string link_target(const std::string& link) {
    char target[4096] = {};
    return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

// Only a regular file is ever replaced: a device or a FIFO is written as it is, a link is
// followed to what it names (existing or not) and stays a link, and every name of standard
// output or error is that descriptor itself, so that --svg /dev/stdout is --svg -.
TEST(Lab_files, AChartGoesToWhatItsNameResolvesTo) {
    const Args sweep{"lab", "--buckets", "1..10", data + "/words.txt"};
    const auto with_chart = [&](const std::string& name) {
        Args args = sweep;
        args.insert(args.begin() + 1, {"--svg", name});
        return args;
    };
    const Run_result reference = run_with_args(with_chart("-"));
    ASSERT_EQ(reference.status, 0);
    ASSERT_EQ(reference.out.substr(0, 5), "<?xml");
    const std::string report = run_with_args(sweep).out;
    ASSERT_NE(report.find("buckets"), std::string::npos);

    Folder folder;
    {
        SCOPED_TRACE("a character device made in the folder");
        const std::string node = folder / "null";
        if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            const Run_result run = run_with_args(with_chart(node));
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, report);
            struct stat status {};
            ASSERT_EQ(lstat(node.c_str(), &status), 0);
            EXPECT_TRUE(S_ISCHR(status.st_mode));
            EXPECT_EQ(status.st_rdev, makedev(1, 3));
            std::remove(node.c_str());
        } else {
            std::printf("(no device node: mknod needs privilege; the FIFO stands for it)\n");
        }
    }
    {
        SCOPED_TRACE("a FIFO with a reader");
        const std::string fifo = folder / "fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string arrived;
        std::thread reader([&] {
            const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
            arrived = read_all(fd);
            close(fd);
        });
        const Run_result run = run_with_args(with_chart(fifo));
        reader.join();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(arrived, reference.out);
        EXPECT_EQ(run.out, report);
        struct stat status {};
        ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        std::remove(fifo.c_str());
    }
    {
        SCOPED_TRACE("a dangling link: what it names is created");
        const std::string link = folder / "link.svg";
        ASSERT_EQ(symlink("made.svg", link.c_str()), 0);
        const Run_result run = run_with_args(with_chart(link));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(link_target(link), "made.svg");
        EXPECT_EQ(file_bytes(folder / "made.svg"), reference.out);
        EXPECT_EQ(folder.entries(), (Args{"link.svg", "made.svg"}));
        std::remove(link.c_str());
        std::remove((folder / "made.svg").c_str());
    }
    const std::string to_fd1 = folder / "out.svg";
    ASSERT_EQ(symlink("/proc/self/fd/1", to_fd1.c_str()), 0);
    for (const std::string& name : {to_fd1, std::string("/dev/stdout")}) {
        SCOPED_TRACE(name + " with standard output a pipe: the chart arrives, alone");
        int status = -1;
        EXPECT_EQ(piped_run(with_chart(name), status), reference.out);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(link_target(to_fd1), "/proc/self/fd/1");
    }
    {
        SCOPED_TRACE("a link to /proc/self/fd/1 with standard output a regular file");
        const std::string out_file = folder / "report.txt";
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        struct stat before {};
        ASSERT_EQ(fstat(out, &before), 0);
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(run_into(with_chart(to_fd1), out, quiet), 0);
        close(out);
        close(quiet);
        EXPECT_EQ(file_bytes(out_file), reference.out);
        struct stat after {};
        ASSERT_EQ(stat(out_file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not written";
        EXPECT_EQ(link_target(to_fd1), "/proc/self/fd/1");
    }
    {
        SCOPED_TRACE("/dev/stderr with standard error a regular file");
        const std::string err_file = folder / "err.txt";
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        std::string text;
        std::thread reader([&] { text = read_all(out[0]); });
        EXPECT_EQ(run_into(with_chart("/dev/stderr"), out[1], err), 0);
        close(out[1]);
        reader.join();
        close(out[0]);
        close(err);
        EXPECT_EQ(file_bytes(err_file), reference.out);
        EXPECT_EQ(text, report);
    }
    EXPECT_EQ(folder.entries(), (Args{"err.txt", "out.svg", "report.txt"}));
}

// A chart that cannot be written is said in one line with status 2 before anything else: before
// the words are read (a missing word list is not what is said) and before the report.
TEST(Lab_files, AChartThatCannotBeWrittenIsRefusedFirst) {
    Folder folder;
    ASSERT_EQ(symlink("gone/chart.svg", (folder / "into-nowhere.svg").c_str()), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = folder / "socket";
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string words = folder / "no-such-words.txt";
    const struct {
        std::string chart;
        std::string reason;
    } cases[] = {
        {folder.path, "Is a directory"},
        {"/", "Is a directory"},
        {folder / "gone/chart.svg", "No such file or directory"},
        {folder / "into-nowhere.svg", "No such file or directory"},
        {data + "/words.txt/chart.svg", "Not a directory"},
        {socket_path, "No such device or address"},  // as a shell's redirection says it
    };
    for (const auto& c : cases) {
        const Run_result run = run_with_args({"lab", "--svg", c.chart, words});
        EXPECT_EQ(run.status, 2) << c.chart;
        EXPECT_EQ(run.err, "hashchain: " + c.chart + ": " + c.reason + "\n");
        EXPECT_EQ(run.out, "");
    }
    close(listening);
    EXPECT_EQ(folder.entries(), (Args{"into-nowhere.svg", "socket"}));

    // A folder the user may not write: as another user than root, who may write anywhere.
    if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "setpriv is not installed";
    }
    const std::string locked = folder / "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    Args as_user{"bash",
                 "-c",
                 std::string(geteuid() == 0 ? "exec setpriv --reuid=65534 --regid=65534 "
                                              "--clear-groups \"$0\" \"$@\""
                                            : "exec \"$0\" \"$@\"") +
                     " >" + folder / "out" + " 2>" + folder / "err" + " </dev/null",
                 HASHCHAIN_PROGRAM,
                 "lab",
                 "--svg",
                 locked + "/chart.svg",
                 data + "/words.txt"};
    std::vector<char*> argv;
    for (std::string& text : as_user) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, "/bin/bash", nullptr, nullptr, argv.data(), environ), 0);
    EXPECT_EQ(wait_for(child), 2);
    EXPECT_EQ(err_of(folder), "hashchain: " + locked + "/chart.svg: Permission denied\n");
    EXPECT_EQ(file_bytes(folder / "out"), "");
    rmdir(locked.c_str());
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

// A word list with no word in it is said, status 2, and nothing is written: no report of zeros,
// no chart.
TEST(Lab_files, AListWithNoWordsIsSaidAndNothingWritten) {
    Folder folder;
    write_file(folder / "empty.txt", "");
    write_file(folder / "blank.txt", "\n\r\n\n");
    for (const std::string name : {"empty.txt", "blank.txt"}) {
        const Run_result run = run_with_args({"lab", "--svg", folder / "chart.svg", folder / name});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.err, "hashchain: no words in " + folder / name + "\n");
        EXPECT_EQ(run.out, "");
    }
    const Run_result piped = run_with_args({"lab", "--csv", "-"}, "");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "hashchain: no words in standard input\n");
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(folder.entries(), (Args{"blank.txt", "empty.txt"}));
}

}  // namespace
