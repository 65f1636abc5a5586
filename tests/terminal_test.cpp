// The program as a terminal user and as a driving program meet it: every question is on the
// screen before the program waits for its answer, so neither side ever waits for the other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <string>

#include "support/child_process.h"

namespace {

// Only a deadlock comes near this.
constexpr auto patience = std::chrono::seconds(20);

// Matches may overlap, because the search resumes one byte after the last hit: "aa" occurs twice
// in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Reads from `fd` into `seen` until `part` occurs `times` times; false at the time limit or when
// the other side closes first.
bool read_until(int fd, std::string& seen, const std::string& part, std::size_t times) {
    // One deadline covers the whole call, so output that trickles in cannot stretch the wait past
    // the limit.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The count runs over all of `seen`, including what earlier calls read. Callers therefore pass
    // a running total (prompt 1, then 2, then 3), and text that has already arrived is accepted
    // without another read.
    while (occurrences(seen, part) < times) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // This must come before poll, which takes a negative timeout as no time limit.
        if (left.count() <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        char block[4096];
        const ssize_t got = read(fd, block, sizeof block);
        // A closed pipe reads as 0; a terminal whose other side has closed gives -1 on Linux. Both
        // end the wait at once.
        if (got <= 0) return false;
        seen.append(block, static_cast<std::size_t>(got));
    }
    return true;
}

// ASSERT_EQ needs a void function, and it leaves only this helper: the calling test carries on
// after a failed or short write.
void type(int fd, const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

int wait_for_exit(pid_t child) {
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    return status_of(wait_status);
}

// No line break follows the prompt, so a program that flushed only at line ends would leave it
// unseen.
const std::string prompt = "Supply an item:  ";

TEST(Terminal, QuestionAndPromptAreOnScreenBeforeAnyAnswerIsTyped) {
    const int screen = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    // The terminal's other side can be opened only after it has been granted and unlocked, so both
    // come before the fork.
    ASSERT_EQ(grantpt(screen), 0);
    ASSERT_EQ(unlockpt(screen), 0);
    const std::string terminal = ptsname(screen);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new session has no controlling terminal, so on Linux the open below makes this
        // terminal the program's own.
        setsid();
        const int tty = open(terminal.c_str(), O_RDWR);
        if (tty < 0) _exit(127);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        // If the child kept this descriptor, the terminal would stay open even after the test
        // closed its side.
        close(screen);
        execl(HASHCHAIN_PROGRAM, HASHCHAIN_PROGRAM, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit keeps the forked copy from running the test program's
        // exit handlers.
        _exit(127);
    }

    // The terminal turns each line break into CR LF and echoes what is typed.
    std::string seen;
    EXPECT_TRUE(read_until(screen, seen, "How big do you want the table to be? \r\n", 1)) << seen;
    type(screen, "10\n");
    EXPECT_TRUE(read_until(screen, seen, prompt, 1)) << seen;
    type(screen, "apple\n");
    EXPECT_TRUE(read_until(screen, seen, prompt, 2)) << seen;
    type(screen, "apple\n");
    EXPECT_TRUE(read_until(screen, seen, prompt, 3)) << seen;
    type(screen, "\n");
    EXPECT_EQ(wait_for_exit(child), 0);

    const std::string help = "(? - Lists all data,  *item - Deletes item,  RETURN - quits)";
    // In "apple\r\n\r\n" the first break is the echo and the second is the program's. The text
    // stops at the third prompt because nothing is read after it, so the echo of the final RETURN
    // is not in `seen`.
    EXPECT_EQ(seen, "How big do you want the table to be? \r\n10\r\n" + help + "\r\n" + prompt +
                        "apple\r\n\r\nIt took 0 tests to learn apple was not in the table - will "
                        "add.\r\n" +
                        help + "\r\n" + prompt +
                        "apple\r\n\r\napple found - it took 1 tests to "
                        "find it.\r\n" +
                        help + "\r\n" + prompt);
    close(screen);
}

TEST(Pipes, ADriverThatWaitsForEachPromptIsAnsweredEveryTime) {
    int to_program[2];
    int from_program[2];
    ASSERT_EQ(pipe2(to_program, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(from_program, O_CLOEXEC), 0);
    const pid_t child = start_program(to_program[0], from_program[1], 2);
    close(to_program[0]);
    // While the test held this write end, a program that died would not show as end of file, and
    // read_until would wait out its full limit.
    close(from_program[1]);

    std::string seen;
    ASSERT_TRUE(read_until(from_program[0], seen, "be? \n", 1)) << seen;
    type(to_program[1], "7\n");
    constexpr std::size_t commands = 300;
    for (std::size_t i = 1; i <= commands; ++i) {
        ASSERT_TRUE(read_until(from_program[0], seen, prompt, i)) << "waiting for prompt " << i;
        // Every third command deletes the key added just before it: key1, key2, *key2, key4, key5,
        // *key5. That makes 100 deletes in 300 commands.
        type(to_program[1],
             i % 3 == 0 ? "*key" + std::to_string(i - 1) + "\n" : "key" + std::to_string(i) + "\n");
    }
    ASSERT_TRUE(read_until(from_program[0], seen, prompt, commands + 1));
    type(to_program[1], "\n");
    close(to_program[1]);
    EXPECT_EQ(wait_for_exit(child), 0);
    close(from_program[0]);
    EXPECT_EQ(occurrences(seen, " deleted.\n"), commands / 3);
}

TEST(Pipes, UnwritableOutputEndsTheRunWithoutWaitingForMoreInput) {
    int to_program[2];
    ASSERT_EQ(pipe2(to_program, O_CLOEXEC), 0);
    // Each write to /dev/full fails with "no space left on device".
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = start_program(to_program[0], full, quiet);
    close(to_program[0]);
    close(full);
    close(quiet);

    // Input stays open and empty: the program must end on its own once its output is lost.
    int wait_status = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    pid_t done = 0;
    while (done == 0 && std::chrono::steady_clock::now() < deadline) {
        // WNOHANG returns 0 while the child still runs, which keeps the loop going until the
        // deadline.
        done = waitpid(child, &wait_status, WNOHANG);
        if (done == 0) usleep(10000);
    }
    // Closed only after the loop: an earlier close would give the program end of input, another
    // reason to stop.
    close(to_program[1]);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &wait_status, 0);
        FAIL() << "the program waited for input after its output failed";
    }
    EXPECT_EQ(status_of(wait_status), 1);
}

}  // namespace
