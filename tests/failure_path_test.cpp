// The program's input and output when they misbehave: descriptors that are not ready
// (non-blocking pipes with a slow peer) lose nothing, and a read that fails ends the run with
// status 1 and says so, after all output so far.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;

const std::string Q = "How big do you want the table to be? \n";
const std::string P =
    "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\nSupply an item:  ";

std::string added(const std::string& item) {
    return "\nIt took 0 tests to learn " + item + " was not in the table - will add.\n";
}

// Everything readable from `fd` until its writers are gone.
std::string read_all(int fd) {
    std::string text;
    char block[4096];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got > 0) {
            text.append(block, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text;
        }
    }
}

int wait_for_exit(pid_t child) {
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    return status_of(wait_status);
}

void set_nonblocking(int fd) { ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

// Writes to a program that has gone away fail with EPIPE instead of ending the test.
const bool sigpipe_ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

void send(int fd, const std::string& text) {
    ASSERT_TRUE(sigpipe_ignored);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(Nonblocking, OutputToASlowReaderArrivesWhole) {
    // A listing of 3,000 buckets is far more than the pipe holds, so the program meets a full
    // pipe again and again while the test reads slowly.
    std::string input = "3000\n";
    std::string expected = Q + P;
    std::string listing;
    for (int bucket = 0; bucket < 3000; ++bucket) listing += std::to_string(bucket) + ": \n";
    for (int i = 0; i < 5; ++i) {
        input += "?\n";
        expected += listing + P;
    }
    input += "\n";
    const Run_result fed = run_program(input);  // only for a file holding the input
    ASSERT_EQ(fed.out, expected);

    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    fcntl(out[1], F_SETPIPE_SZ, 4096);
    set_nonblocking(out[1]);
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = start_program(fileno(in), out[1], quiet);
    close(out[1]);
    close(quiet);

    std::string seen;
    char block[512];
    for (;;) {
        std::this_thread::sleep_for(100us);
        const ssize_t got = read(out[0], block, sizeof block);
        if (got <= 0) break;
        seen.append(block, static_cast<std::size_t>(got));
    }
    close(out[0]);
    std::fclose(in);
    EXPECT_EQ(wait_for_exit(child), 0);
    EXPECT_TRUE(seen == expected) << "got " << seen.size() << " of " << expected.size() << " bytes";
}

TEST(Nonblocking, InputFromASlowWriterIsWaitedFor) {
    int in[2];
    int out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    set_nonblocking(in[0]);
    const pid_t child = start_program(in[0], out[1], 2);
    close(in[0]);
    close(out[1]);
    for (const char* part : {"1", "0\n", "app", "le\n", "pear\n", "\n"}) {
        std::this_thread::sleep_for(30ms);
        send(in[1], part);
    }
    close(in[1]);
    const std::string seen = read_all(out[0]);
    close(out[0]);
    EXPECT_EQ(wait_for_exit(child), 0);
    EXPECT_EQ(seen, Q + P + added("apple") + P + added("pear") + P);
}

// The program with `in` as standard input, standard output and error collected.
Run_result run_on(int in, const std::function<void()>& meanwhile = {}) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {-1, "", ""};
    const pid_t child = start_program(in, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    if (meanwhile) meanwhile();
    Run_result result{0, read_all(out[0]), read_all(err[0])};
    close(out[0]);
    close(err[0]);
    result.status = wait_for_exit(child);
    return result;
}

// A pseudo-terminal's two sides, the terminal's in raw mode: the program reads `master`, and once
// the test closes `terminal` that read gives what was written, then fails with EIO.
bool open_raw_pair(int& master, int& terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (terminal < 0 || tcgetattr(terminal, &raw) != 0) return false;
    cfmakeraw(&raw);
    return tcsetattr(terminal, TCSANOW, &raw) == 0;
}

TEST(Read_error, InputThatIsADirectoryFailsAtTheSizeQuestion) {
    const int directory = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    const Run_result run = run_on(directory);
    close(directory);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Q) << "no Invalid table size for a read that failed";
    EXPECT_EQ(run.err, "hashchain: reading the input failed: Is a directory\n");
}

TEST(Read_error, AFailureInTheMiddleKeepsWhatCameBefore) {
    // The program reads the controlling side of a pseudo-terminal; once the test closes the
    // other side, that read fails with EIO.
    int master = -1;
    int terminal = -1;
    ASSERT_TRUE(open_raw_pair(master, terminal));

    int out[2];
    int err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t child = start_program(master, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    close(master);

    send(terminal, "10\napple\n");
    // Wait for the prompt after apple, so the program is waiting in a read when the side closes.
    const std::string before = Q + P + added("apple") + P;
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (seen.size() < before.size() && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char block[4096];
        const ssize_t got = read(out[0], block, sizeof block);
        if (got <= 0) break;
        seen.append(block, static_cast<std::size_t>(got));
    }
    close(terminal);
    seen += read_all(out[0]);
    const std::string err_text = read_all(err[0]);
    close(out[0]);
    close(err[0]);
    EXPECT_EQ(wait_for_exit(child), 1);
    EXPECT_EQ(seen, before);
    EXPECT_EQ(err_text, "hashchain: reading the input failed: Input/output error\n");
}

// A read that fails in the middle of a line leaves that line unrun, wherever it fails: the
// pseudo-terminal gives the bytes written before its other side closed, then EIO.
TEST(Read_error, ALineCutByAFailedReadIsNotRun) {
    const std::string input = "10\napple\n";
    for (std::size_t bytes = 1; bytes <= input.size(); ++bytes) {
        int master = -1;
        int terminal = -1;
        ASSERT_TRUE(open_raw_pair(master, terminal));
        send(terminal, input.substr(0, bytes));
        close(terminal);
        const Run_result run = run_on(master);
        close(master);
        // What the whole lines before the failure give, and nothing of the cut one.
        const std::string expected = bytes < 3 ? Q : bytes < 9 ? Q + P : Q + P + added("apple") + P;
        EXPECT_EQ(run.status, 1) << bytes << " bytes";
        EXPECT_EQ(run.out, expected) << bytes << " bytes";
        EXPECT_EQ(run.err, "hashchain: reading the input failed: Input/output error\n")
            << bytes << " bytes";
    }
}

TEST(Read_error, EndOfInputIsStillAQuietEnd) {
    const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const Run_result at_question = run_on(empty);
    close(empty);
    EXPECT_EQ(at_question.status, 1);
    EXPECT_EQ(at_question.out, Q + "\nInvalid table size\n");
    EXPECT_EQ(at_question.err, "");
}

// Standard output past the file-size limit (ulimit -f) is a failed write like any other: said in
// one line, status 1, and the file holds exactly the limit's bytes of what the run would print.
TEST(File_size_limit, AnOutputPastTheLimitIsSaidWithStatus1) {
    char folder_name[] = "/tmp/hashchain-limit-XXXXXX";
    ASSERT_NE(mkdtemp(folder_name), nullptr);
    const std::string folder = folder_name;
    std::string commands = "10\n";
    for (int i = 0; i < 3000; ++i) commands += "key" + std::to_string(i) + "\n";
    {
        std::FILE* file = std::fopen((folder + "/in").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(commands.data(), 1, commands.size(), file);
        std::fclose(file);
    }
    const std::string words = std::string(HASHCHAIN_TEST_DATA) + "/words.txt";
    const struct {
        const char* job;
        std::string args;
    } cases[] = {
        {"the dialogue", ""},
        {"--explain", "--explain"},
        {"the lab's table", "lab --buckets 1..3000 " + words},
        {"the lab's CSV", "lab --csv --buckets 1..3000 " + words},
        {"the lab's chart on standard output", "lab --svg - --buckets 1..3000 " + words},
    };
    for (const auto& c : cases) {
        const std::string run = "ulimit -f 4; exec \"" + std::string(HASHCHAIN_PROGRAM) + "\" " +
                                c.args + " <" + folder + "/in >" + folder + "/out 2>" + folder +
                                "/err";
        const int wait_status = std::system(("bash -c '" + run + "'").c_str());
        ASSERT_TRUE(WIFEXITED(wait_status)) << c.job;
        EXPECT_EQ(WEXITSTATUS(wait_status), 1) << c.job;
        const auto bytes_of = [&](const char* name) {
            std::string text;
            std::FILE* file = std::fopen((folder + "/" + name).c_str(), "rb");
            if (file == nullptr) return text;
            char block[4096];
            std::size_t got;
            while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
            std::fclose(file);
            return text;
        };
        EXPECT_EQ(bytes_of("err"), "hashchain: writing the output failed: File too large\n")
            << c.job;
        EXPECT_EQ(bytes_of("out").size(), 4096u) << c.job;
        if (c.args.empty()) {
            EXPECT_EQ(bytes_of("out").substr(0, Q.size() + P.size()), Q + P);
        }
    }
    for (const char* name : {"in", "out", "err"}) std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

TEST(Closed_pipe, AReaderThatGoesAwayEndsTheProgramBySigpipe) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    close(out[0]);
    const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = start_program(empty, out[1], 2);
    close(out[1]);
    close(empty);
    EXPECT_EQ(wait_for_exit(child), 128 + SIGPIPE);
}

}  // namespace
