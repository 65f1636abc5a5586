// The view in a real terminal: the program started in a tmux pane, keys sent with send-keys and
// the screen read with capture-pane, waiting for what must appear.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace {

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// One tmux server of its own and one pane, 80 x 24, running `command` under sh; after it ends the
// pane says "EXITED <status>", then the terminal's modes, then "MODES SHOWN".
class Pane {
  public:
    explicit Pane(const std::string& command, int width = 80, int height = 24)
        : server_("hashchain-test-" + std::to_string(getpid()) + "-" + std::to_string(++made_)) {
        tmux("new-session -d -s view -x " + std::to_string(width) + " -y " +
             std::to_string(height) + " " +
             shell_quoted(command + "; echo EXITED $?; stty -a; echo MODES SHOWN; sleep 600"));
    }
    // Ends the server, and with it the terminal. Whatever still runs under it (the program, or a
    // program a shell in the pane started) is given a few seconds to end on the hang-up, then
    // killed: under the address sanitizer the leak check at exit has been seen to hang after a
    // hang-up, and a test must leave nothing running behind it.
    ~Pane() {
        const std::string server = first_line(tmux("display-message -p '#{pid}'"));
        std::vector<pid_t> under;
        if (!server.empty() && server.find_first_not_of("0123456789") == std::string::npos) {
            under = descendants(static_cast<pid_t>(std::stoi(server)));
        }
        tmux("kill-server");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const auto running = [&] {
            for (const pid_t pid : under) {
                if (::kill(pid, 0) == 0 && !zombie(pid)) return true;
            }
            return false;
        };
        while (running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (const pid_t pid : under) {
            if (::kill(pid, 0) == 0 && !zombie(pid)) ::kill(pid, SIGKILL);
        }
    }

    // Every process under `root`, children before their own children.
    static std::vector<pid_t> descendants(pid_t root) {
        std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
        if (DIR* proc = opendir("/proc")) {
            while (const dirent* entry = readdir(proc)) {
                const std::string name = entry->d_name;
                if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
                    continue;
                }
                std::ifstream stat("/proc/" + name + "/stat");
                std::string line;
                if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
                std::istringstream fields(line.substr(line.rfind(')') + 2));
                std::string state;
                long parent = 0;
                if (fields >> state >> parent) {
                    parents.emplace_back(static_cast<pid_t>(std::stol(name)),
                                         static_cast<pid_t>(parent));
                }
            }
            closedir(proc);
        }
        std::vector<pid_t> found{root};
        for (std::size_t i = 0; i < found.size(); ++i) {
            for (const auto& [pid, parent] : parents) {
                if (parent == found[i]) found.push_back(pid);
            }
        }
        found.erase(found.begin());
        return found;
    }

    static bool zombie(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        return std::getline(stat, line) && line.rfind(')') != std::string::npos &&
               line.substr(line.rfind(')') + 2, 1) == "Z";
    }

    std::string tmux(const std::string& arguments) const {
        return shell_output("tmux -L " + server_ + " " + arguments + " 2>&1");
    }
    void keys(const std::string& keys) const { tmux("send-keys -t view " + keys); }
    void type(const std::string& text) const { tmux("send-keys -t view -l " + shell_quoted(text)); }
    // Each command typed, then Enter.
    void enter_each(std::initializer_list<const char*> commands) const {
        for (const char* command : commands) {
            type(command);
            keys("Enter");
        }
    }
    std::string screen() const { return tmux("capture-pane -p -t view"); }

    // Waits until `text` is on the screen; the screen as it was last seen.
    // Quits a view where typed commands are not saved: Esc (or `key`), then y to the question it
    // asks.
    void quit_unsaved(const std::string& key = "Escape") const {
        keys(key);
        if (wait_for("quit without saving? (y/n)")) type("y");
    }

    bool wait_for(const std::string& text, std::string* seen = nullptr) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::string now;
        while (std::chrono::steady_clock::now() < deadline) {
            now = screen();
            if (now.find(text) != std::string::npos) {
                if (seen) *seen = now;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (seen) *seen = now;
        return false;
    }

    // The process running in the pane under its shell.
    std::string program_pid() const {
        const std::string shell = tmux("list-panes -t view -F '#{pane_pid}'");
        return shell_output("pgrep -P " + shell.substr(0, shell.find('\n')));
    }

  private:
    std::string server_;
    static inline int made_ = 0;
};

class View_terminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (shell_output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    }
};

const std::string program = HASHCHAIN_PROGRAM;

TEST_F(View_terminal, TypedCommandsShowTheRepliesAndTheMarkedSearch) {
    const Pane pane(program + " view --buckets 10");
    ASSERT_TRUE(pane.wait_for("item>"));
    pane.enter_each({"dog", "pear", "dog"});
    std::string seen;
    ASSERT_TRUE(pane.wait_for("dog found - it took 2 tests to find it.", &seen)) << seen;
    EXPECT_NE(seen.find(" 4 | {dog} [pear]  <- 2 tests: found, moved to the head"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("compared with [pear] [dog] (2"), std::string::npos) << seen;
    EXPECT_NE(seen.find("step 3 of 3 (live)"), std::string::npos) << seen;

    pane.keys("Left");
    ASSERT_TRUE(pane.wait_for("step 2 of 3 (back)", &seen)) << seen;
    EXPECT_NE(seen.find(" 4 | +pear [dog]"), std::string::npos) << seen;
    pane.keys("Home");
    ASSERT_TRUE(pane.wait_for("step 0 of 3", &seen)) << seen;
    pane.keys("Right");
    pane.keys("Right");
    pane.keys("Right");
    ASSERT_TRUE(pane.wait_for("step 3 of 3 (live)", &seen)) << seen;
    EXPECT_NE(seen.find(" 4 | {dog} [pear]"), std::string::npos) << seen;

    pane.quit_unsaved();
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    ASSERT_TRUE(pane.wait_for("MODES SHOWN", &seen)) << seen;
    EXPECT_EQ(pane.tmux("display -p -t view '#{alternate_on}'"), "0\n");
    EXPECT_NE(seen.find(" icanon"), std::string::npos) << "the terminal's modes are back";
    EXPECT_EQ(seen.find("-echo "), std::string::npos) << seen;
}

TEST_F(View_terminal, OpenAddressingShowsASlotARowAndTheProbes) {
    // At the smallest screen too, where four rows of slots are shown: the slot that ended the
    // search is brought into view.
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 16}}) {
        const Pane pane(program + " view --scheme linear --buckets 10", width, height);
        ASSERT_TRUE(pane.wait_for("item>"));
        pane.enter_each({"dog", "god", "*dog", "god"});
        std::string seen;
        ASSERT_TRUE(pane.wait_for("god found - it took 1 tests to find it.", &seen)) << seen;
        EXPECT_NE(seen.find("10 slots, linear"), std::string::npos) << seen;
        EXPECT_NE(seen.find(" 4 | (deleted)"), std::string::npos) << seen;
        EXPECT_NE(seen.find(" 5 | {god} home 4 +1 <- probe 2: 1 test: found, not moved"),
                  std::string::npos)
            << seen;
        if (height == 24) {
            EXPECT_NE(seen.find(" slots |....x#....|"), std::string::npos) << seen;
        } else {
            // Four rows, the rest said above and below them; the strip gives way.
            EXPECT_NE(seen.find("\n 3 |\n 4 | (deleted)"), std::string::npos) << seen;
            EXPECT_NE(seen.find("\n 6 |\n"), std::string::npos) << seen;
            EXPECT_NE(seen.find(" 3 slots above: Up, PgUp "), std::string::npos) << seen;
            EXPECT_NE(seen.find(" 3 slots below: Down, PgDn "), std::string::npos) << seen;
        }
        pane.keys("F3");
        ASSERT_TRUE(pane.wait_for("Linear probing: 2 probes from home slot 4", &seen)) << seen;
        EXPECT_NE(seen.find("1  slot 4  (deleted)  a tombstone, passed"), std::string::npos)
            << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
        // odg passes the tombstone in slot 4 and god in 5, ends at the empty 6, and goes to 4:
        // the row, and the probe of slot 4 on the F3 page, say so.
        pane.type("odg");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for(" 4 | +odg", &seen)) << seen;
        pane.keys("F3");
        // The row beside slot 4 says "key stored here" too: wait for the page's own line.
        ASSERT_TRUE(
            pane.wait_for("1  slot 4  (deleted)  a tombstone, passed; key stored here", &seen))
            << seen;
        EXPECT_NE(seen.find("stored in slot 4"), std::string::npos) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
        pane.quit_unsaved();
        ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    }
}

// Robin Hood at both screen sizes: the entering key's stop, the displaced key's row saying where
// it came from, each row's distance from home, and a delete that moves the keys back.
TEST_F(View_terminal, RobinHoodMarksTheKeysItMoves) {
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 16}}) {
        const Pane pane(program + " view --scheme robinhood --buckets 10", width, height);
        ASSERT_TRUE(pane.wait_for("item>"));
        pane.enter_each({"a", "b", "k"});
        std::string seen;
        ASSERT_TRUE(pane.wait_for("<- [b] moved on from 8", &seen)) << seen;
        EXPECT_NE(seen.find("10 slots, Robin Hood"), std::string::npos) << seen;
        EXPECT_NE(seen.find(" 8 | +k    home 7 +1 <- probe 2: nearer its home"), std::string::npos)
            << seen;
        EXPECT_NE(seen.find(" 9 | b     home 8 +1 <- [b] moved on from 8"), std::string::npos)
            << seen;
        pane.enter_each({"*a"});
        ASSERT_TRUE(pane.wait_for("<- [b] moved back from 9", &seen)) << seen;
        EXPECT_NE(seen.find(" 7 | [k]   home 7    <- probe 1: 1 test: found, deleted"),
                  std::string::npos)
            << seen;
        EXPECT_EQ(seen.find("(deleted)"), std::string::npos) << "no tombstone: " << seen;
        pane.quit_unsaved();
        ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    }
}

TEST_F(View_terminal, QuizKeepsScore) {
    const Pane pane(program + " view --buckets 10 --quiz");
    ASSERT_TRUE(pane.wait_for("item>"));
    pane.type("dog");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("how many tests will dog take?"));
    pane.type("0");
    pane.keys("Enter");
    std::string seen;
    ASSERT_TRUE(pane.wait_for("Right: it took 0 tests.   Score 1 of 1", &seen)) << seen;
    pane.type("pear");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("how many tests will pear take?"));
    pane.type("5");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("No: you said 5; it took 1 test.   Score 1 of 2", &seen)) << seen;
    pane.keys("F2");
    ASSERT_TRUE(pane.wait_for("Quiz off."));
    pane.type("dog");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("dog found - it took 2 tests", &seen)) << seen;
    pane.quit_unsaved("C-d");
    ASSERT_TRUE(pane.wait_for("EXITED 0"));
}

TEST_F(View_terminal, SavedHistoryReplaysInTheDialogueAndTheView) {
    char folder[] = "/tmp/hashchain-view-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/lesson.txt";
    {
        const Pane pane(program + " view --buckets 10");
        ASSERT_TRUE(pane.wait_for("item>"));
        for (const char* command : {"dog", "pear", "dog", "*pear"}) {
            pane.type(command);
            pane.keys("Enter");
        }
        ASSERT_TRUE(pane.wait_for("pear deleted."));
        pane.keys("C-s");
        ASSERT_TRUE(pane.wait_for("save the history to:"));
        pane.keys("C-u");
        pane.type(file);
        pane.keys("Enter");
        std::string seen;
        ASSERT_TRUE(pane.wait_for("Saved the bucket count and 4 commands", &seen)) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("EXITED 0"));
    }
    std::ifstream saved(file);
    const std::string text((std::istreambuf_iterator<char>(saved)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "10 buckets\ndog\npear\ndog\n*pear\n");
    // The dialogue reads the size line as its answer, then the commands.
    const Run_result dialogue = run_program(text + "\n");
    EXPECT_EQ(dialogue.status, 0);
    EXPECT_NE(dialogue.out.find("dog found - it took 2 tests to find it.\n"), std::string::npos);
    EXPECT_NE(dialogue.out.find("pear deleted.\n"), std::string::npos);

    // The view takes the table's size from the file and queues its commands; Enter on an empty
    // line runs the next.
    const Pane lesson(program + " view " + file);
    ASSERT_TRUE(lesson.wait_for("step 0 of 0 (live), 4 queued"));
    for (int i = 0; i < 3; ++i) lesson.keys("Enter");
    std::string seen;
    ASSERT_TRUE(lesson.wait_for("dog found - it took 2 tests", &seen)) << seen;
    EXPECT_NE(seen.find("step 3 of 3 (live), 1 queued"), std::string::npos) << seen;
    lesson.keys("Escape");
    ASSERT_TRUE(lesson.wait_for("EXITED 0"));
    std::remove(file.c_str());
    rmdir(folder);
}

// Ctrl-S onto a name of the view's own terminal is refused, the link left as it was; onto
// standard error redirected to a file, the history is written there, the file not replaced.
TEST_F(View_terminal, SavingToStandardOutputOrErrorWritesNoFileOverThem) {
    char folder[] = "/tmp/hashchain-save-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/out.txt";
    const std::string err = std::string(folder) + "/err.txt";
    const std::string tty = std::string(folder) + "/tty";
    ASSERT_EQ(symlink("/proc/self/fd/1", link.c_str()), 0);
    {
        const Pane pane(program + " view --buckets 10 2>" + err);
        ASSERT_TRUE(pane.wait_for("item>"));
        pane.type("dog");
        pane.keys("Enter");
        const auto save = [&](const std::string& name) {
            pane.keys("C-s");
            ASSERT_TRUE(pane.wait_for("save the history to:"));
            pane.keys("C-u");
            pane.type(name);
            pane.keys("Enter");
            ASSERT_TRUE(pane.wait_for("replace it? (y/n)"));
            pane.type("y");
        };
        save(link);
        std::string seen;
        // (The notice is cut at 80 columns: its start says enough.)
        EXPECT_TRUE(pane.wait_for("Could not save to " + link + ": it is the term", &seen)) << seen;
        // The controlling terminal's device (/dev/tty's, here a node made in the folder) is the
        // same terminal by another device's name.
        if (mknod(tty.c_str(), S_IFCHR | 0600, makedev(5, 0)) == 0) {
            save(tty);
            EXPECT_TRUE(pane.wait_for("Could not save to " + tty + ": it is the term", &seen))
                << seen;
        }
        save("/dev/stderr");
        EXPECT_TRUE(pane.wait_for("Saved the bucket count and 1 command to /dev/stderr", &seen))
            << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("EXITED 0"));
    }
    char target[256] = {};
    EXPECT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), "/proc/self/fd/1");
    std::ifstream written(err);
    const std::string text((std::istreambuf_iterator<char>(written)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "10 buckets\ndog\n");
    std::remove(link.c_str());
    std::remove(err.c_str());
    std::remove(tty.c_str());
    rmdir(folder);
}

// One bucket and 200 keys, as a class would look at them: the chain scrolls to its last key, and
// opened, shows every key a line, at 80 x 24 and at the smallest screen.
TEST_F(View_terminal, OneLongChainScrollsAndOpens) {
    char folder[] = "/tmp/hashchain-chain-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/chain.txt";
    {
        std::ofstream lesson(file);
        lesson << "1 bucket\n";
        for (int i = 0; i < 200; ++i) lesson << "w" << 1000 + i << "\n";
    }
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 16}}) {
        const Pane pane(program + " view " + file, width, height);
        ASSERT_TRUE(pane.wait_for("200 queued"));
        for (int i = 0; i < 200; ++i) pane.keys("Enter");
        std::string seen;
        ASSERT_TRUE(pane.wait_for("step 200 of 200", &seen)) << seen;
        EXPECT_NE(seen.find(" 0 | +w1199 [w1198] [w1197]"), std::string::npos) << seen;
        // The first key added is the chain's last.
        for (int i = 0; i < 30; ++i) pane.keys("NPage");
        ASSERT_TRUE(pane.wait_for("<- 199 tests: absent, added at the head", &seen)) << seen;
        EXPECT_NE(seen.find("[w1001] [w1000]"), std::string::npos) << seen;
        pane.keys("F3");
        ASSERT_TRUE(pane.wait_for("bucket 0: 200 keys", &seen)) << seen;
        pane.keys("End");
        ASSERT_TRUE(pane.wait_for(" 200 [w1000]   compared", &seen)) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    }
    std::remove(file.c_str());
    rmdir(folder);
}

// What a student types reaches the table byte for byte: an invalid byte and all after it, a
// Latin-1 byte alone, a NUL (which ends a key, and says so), a control byte after Ctrl-V; a
// valid character shows as itself in a UTF-8 locale, and stays escaped under LANG=C.
TEST_F(View_terminal, EveryByteTypedReachesTheTable) {
    char folder[] = "/tmp/hashchain-bytes-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/typed.txt";
    {
        const Pane pane("LC_ALL=C.UTF-8 " + program + " view --buckets 10");
        ASSERT_TRUE(pane.wait_for("item>"));
        pane.keys("-H 78 ff 61 62 63 64 65 66");
        pane.keys("Enter");
        std::string seen;
        ASSERT_TRUE(pane.wait_for("learn x\\xFFabcdef was not", &seen)) << seen;
        pane.keys("-H e9");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("learn \\xE9 was not", &seen)) << seen;
        pane.type("caf\xC3\xA9");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("learn caf\xC3\xA9 was not", &seen)) << seen;
        EXPECT_NE(seen.find(" 0 | +caf\xC3\xA9  <- 0 tests"), std::string::npos) << seen;
        pane.keys("-H 6e 00 75 6c");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("Cut at byte 2, a NUL", &seen)) << seen;
        EXPECT_NE(seen.find("learn n was not"), std::string::npos) << seen;
        pane.keys("a C-v C-a C-v Escape b");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("learn a\\x01\\x1Bb was not", &seen)) << seen;
        pane.keys("C-s");
        ASSERT_TRUE(pane.wait_for("save the history to:"));
        pane.keys("C-u");
        pane.type(file);
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("Saved the bucket count", &seen)) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("EXITED 0"));
    }
    std::ifstream saved(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(saved)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "10 buckets\nx\xFF"
              "abcdef\n\xE9\ncaf\xC3\xA9\nn\na\x01\x1B"
              "b\n");
    {
        const Pane pane("LC_ALL=C " + program + " view --buckets 10");
        ASSERT_TRUE(pane.wait_for("item>"));
        pane.type("caf\xC3\xA9");
        pane.keys("Enter");
        std::string seen;
        ASSERT_TRUE(pane.wait_for("learn caf\\xC3\\xA9 was not", &seen)) << seen;
        pane.quit_unsaved();
        ASSERT_TRUE(pane.wait_for("EXITED 0"));
    }
    std::remove(file.c_str());
    rmdir(folder);
}

// Ctrl-Z stops the view as job control stops any program: the shell's prompt is back on a
// restored terminal, and after fg the view is drawn again, its session as it was.
// A key whose sequence the terminal's description does not know (a control sequence, or one
// after SS3) is ignored: it neither quits the view nor types. Esc alone still quits, and asks
// first when typed commands are not saved.
TEST_F(View_terminal, AnUnknownKeySequenceIsIgnored) {
    const Pane pane(program + " view --buckets 10");
    ASSERT_TRUE(pane.wait_for("item>"));
    pane.type("dog");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("step 1 of 1"));
    pane.keys("-H 1b 5b 39 39 7e");     // \e[99~
    pane.keys("-H 1b 5b 31 3b 35 50");  // \e[1;5P
    pane.keys("-H 1b 4f 5a");           // \eOZ
    pane.type("x");
    std::string seen;
    ASSERT_TRUE(pane.wait_for(" item> x\n", &seen)) << seen;
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("quit without saving? (y/n)", &seen)) << seen;
    pane.type("n");
    ASSERT_TRUE(pane.wait_for(" item> x\n", &seen)) << seen;
    pane.quit_unsaved();
    EXPECT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
}

TEST_F(View_terminal, CtrlZSuspendsAndFgRedraws) {
    const Pane pane("bash --norc --noprofile -i");
    pane.type("PS1='READY> '");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("READY>"));
    pane.type(program + " view --buckets 10");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("item>"));
    pane.type("dog");
    pane.keys("Enter");
    std::string seen;
    ASSERT_TRUE(pane.wait_for("+dog", &seen)) << seen;
    pane.keys("C-z");
    ASSERT_TRUE(pane.wait_for("Stopped", &seen)) << seen;
    // The terminal is the shell's again: what is typed is echoed, lines end as they should.
    pane.type("stty -a | grep -o ' -\\?icanon' | tr -d ' '; echo MARK");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("\nMARK", &seen)) << seen;
    EXPECT_NE(seen.find("\nicanon\n"), std::string::npos) << seen;
    pane.type("fg");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("+dog  <- 0 tests", &seen)) << seen;
    EXPECT_NE(seen.find("step 1 of 1 (live)"), std::string::npos) << seen;
    pane.type("god");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("+god [dog]", &seen)) << seen;
    pane.quit_unsaved();
    // Once the view has quit its screen is gone; only then is the shell typed to, since an Esc
    // with a key just after it reads as one Alt key.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (pane.screen().find("item>") != std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pane.type("echo STATUS $?");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("STATUS 0", &seen)) << seen;
    pane.type("exit");
    pane.keys("Enter");
}

// At both sizes a class uses: a lesson says where it ends, a command typed while stepped back
// says what it drops before and after, and the replace question takes only y, n or Esc.
TEST_F(View_terminal, LessonsStepsAndPromptsSayWhatTheyDo) {
    char folder[] = "/tmp/hashchain-say-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string lesson = std::string(folder) + "/l.txt";
    { std::ofstream(lesson) << "10 buckets\ndog\npear\n\napple\n"; }
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 16}}) {
        const Pane pane("cd " + std::string(folder) + " && " + program + " view l.txt", width,
                        height);
        std::string seen;
        ASSERT_TRUE(pane.wait_for("2 commands queued; the empty line at line 4", &seen)) << seen;
        pane.keys("Enter");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("learn pear was not", &seen)) << seen;
        pane.keys("Left");
        ASSERT_TRUE(pane.wait_for("a command here drops step 2", &seen)) << seen;
        pane.type("cat");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("Dropped step 2; this command is step 2.", &seen)) << seen;
        pane.keys("C-s");
        ASSERT_TRUE(pane.wait_for("save the history to:"));
        pane.keys("C-u");
        pane.type("l.txt");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("replace it? (y/n)", &seen)) << seen;
        pane.type("q");
        ASSERT_TRUE(pane.wait_for("Answer y to replace the file", &seen)) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("save the history to:", &seen)) << seen;
        EXPECT_NE(seen.find("save the history to: l.txt"), std::string::npos) << seen;
        pane.keys("Escape");
        ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
        pane.quit_unsaved();
        ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    }
    std::ifstream kept(lesson);
    const std::string text((std::istreambuf_iterator<char>(kept)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "10 buckets\ndog\npear\n\napple\n");
    std::remove(lesson.c_str());
    rmdir(folder);
}

TEST_F(View_terminal, ResizingRedrawsAtTheNewSize) {
    const Pane pane(program + " view --buckets 100");
    ASSERT_TRUE(pane.wait_for("item>"));
    pane.tmux("resize-window -t view -x 50 -y 14");
    std::string seen;
    ASSERT_TRUE(pane.wait_for("needs at least 60 x 16;", &seen)) << seen;
    EXPECT_NE(seen.find("this terminal is 50 x 14."), std::string::npos) << seen;
    pane.tmux("resize-window -t view -x 100 -y 30");
    ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
    // 30 rows leave 16 for chains: buckets 0 to 15.
    EXPECT_NE(seen.find("15 |"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("16 |"), std::string::npos) << seen;
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("EXITED 0"));
}

TEST_F(View_terminal, SignalsAndCtrlCRestoreTheTerminal) {
    for (const auto& [signal, status] :
         {std::pair{"TERM", "143"}, std::pair{"HUP", "129"}, std::pair{"QUIT", "131"}}) {
        const Pane pane(program + " view --buckets 10");
        ASSERT_TRUE(pane.wait_for("item>"));
        const std::string pid = pane.program_pid();
        ASSERT_FALSE(pid.empty());
        shell_output("kill -" + std::string(signal) + " " + pid);
        std::string seen;
        ASSERT_TRUE(pane.wait_for("EXITED " + std::string(status), &seen)) << signal << seen;
        ASSERT_TRUE(pane.wait_for("MODES SHOWN", &seen)) << seen;
        EXPECT_EQ(pane.tmux("display -p -t view '#{alternate_on}'"), "0\n");
        EXPECT_NE(seen.find(" icanon"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("-echo "), std::string::npos) << signal << seen;
    }
    const Pane pane(program + " view --buckets 10");
    ASSERT_TRUE(pane.wait_for("item>"));
    pane.type("half typed");
    pane.keys("C-c");
    std::string seen;
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    EXPECT_EQ(pane.tmux("display -p -t view '#{alternate_on}'"), "0\n");
}

// A terminal that goes away ends the view even when its hang-up signal never comes (here it is
// blocked): it must not spin on a terminal that reads as nothing at once.
TEST_F(View_terminal, ATerminalThatGoesAwayEndsTheViewWithoutItsSignal) {
    if (shell_output("command -v perl").empty()) GTEST_SKIP() << "perl is not installed";
    std::string pid;
    {
        // Under the address sanitizer the leak check at exit, which stops the process's threads
        // by ptrace, has been seen to spin for ever in a process that holds SIGHUP blocked (about
        // one run in ten, under load): it is not what this test is about, and is left out here.
        const Pane pane(
            "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
            "perl -e 'use POSIX; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGHUP)); "
            "exec @ARGV' " +
            program + " view --buckets 10");
        ASSERT_TRUE(pane.wait_for("item>"));
        pid = first_line(pane.program_pid());
        ASSERT_FALSE(pid.empty());
        pane.tmux("kill-server");
        // A guard against hanging, not a measure of speed: on a loaded machine, under the
        // sanitizers, the server's end and the view's take seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::kill(std::stoi(pid), 0) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the view is still running on no terminal";
        // The server is gone already, so the pane cannot end what is left: the test does.
        if (::kill(std::stoi(pid), 0) == 0) ::kill(std::stoi(pid), SIGKILL);
    }
}

TEST_F(View_terminal, AsksForTheBucketCountUntilItIsUsable) {
    const Pane pane(program + " view");
    ASSERT_TRUE(pane.wait_for("How big do you want the table to be?"));
    pane.type("abc");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("Invalid table size"));
    pane.type("40000");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("Out of memory: 40000 buckets do not fit"));
    pane.type("65546");  // the low 16 bits: 10, as the dialogue reads it
    pane.keys("Enter");
    std::string seen;
    ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
    EXPECT_NE(seen.find("10 buckets"), std::string::npos) << seen;
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("EXITED 0"));
}

TEST_F(View_terminal, NoColourWhenNoColorIsSet) {
    // capture-pane -e keeps the escape sequences: colour shows as SGR 30 to 37.
    const auto colours_seen = [](const std::string& command) {
        const Pane pane(command);
        EXPECT_TRUE(pane.wait_for("item>"));
        pane.type("dog");
        pane.keys("Enter");
        EXPECT_TRUE(pane.wait_for("was not in the table"));
        const std::string escaped = pane.tmux("capture-pane -e -p -t view");
        bool colour = false;
        for (const char* code :
             {"[31m", "[32m", "[33m", "[36m", "[35m", ";31m", ";32m", ";33m", ";36m", ";35m"}) {
            colour = colour || escaped.find(code) != std::string::npos;
        }
        pane.keys("Escape");
        return colour;
    };
    EXPECT_TRUE(colours_seen(program + " view --buckets 10"));
    EXPECT_FALSE(colours_seen("NO_COLOR=1 " + program + " view --buckets 10"));
}

TEST_F(View_terminal, ATerminalThatCannotMoveTheCursorIsRefused) {
    const Pane pane("TERM=dumb " + program + " view --buckets 10");
    std::string seen;
    ASSERT_TRUE(pane.wait_for("EXITED 2", &seen)) << seen;
    EXPECT_NE(seen.find("hashchain: view needs a terminal that can move the cursor, not 'dumb'"),
              std::string::npos)
        << seen;
}

// A file that keeps the view waiting (a FIFO with nothing written yet, whether or not anything
// holds it open for writing) says that Esc leaves, and Esc and Ctrl-C leave, the terminal as it
// was.
TEST_F(View_terminal, AFileThatKeepsTheViewWaitingIsLeftWithEsc) {
    char folder[] = "/tmp/hashchain-wait-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/lesson";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool held : {true, false}) {
        for (const char* leave : {"Escape", "C-c"}) {
            const int writer = held ? open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
            const Pane pane(program + " view " + fifo);
            std::string seen;
            ASSERT_TRUE(pane.wait_for("hashchain: reading " + fifo + "... (Esc leaves)", &seen))
                << seen;
            pane.keys(leave);
            EXPECT_TRUE(pane.wait_for("EXITED 0", &seen)) << leave << "\n" << seen;
            EXPECT_TRUE(pane.wait_for("MODES SHOWN", &seen)) << seen;
            EXPECT_NE(seen.find(" icanon"), std::string::npos) << seen;
            EXPECT_NE(seen.find(" echo "), std::string::npos) << seen;
            if (writer >= 0) close(writer);
        }
    }
    std::remove(fifo.c_str());
    rmdir(folder);
}

TEST(View_refused, WithoutATerminal) {
    const Run_result run = run_with_args({"view", "--buckets", "10"}, "dog\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "hashchain: view needs a terminal on standard input and output; the dialogue "
              "(hashchain, or hashchain --explain) works anywhere\n");
}

TEST(View_refused, BadOptionsAndAnUnreadableLesson) {
    const Run_result buckets = run_with_args({"view", "--buckets", "0"});
    EXPECT_EQ(buckets.status, 2);
    EXPECT_NE(buckets.err.find("--buckets takes one bucket count from 1 to 30607, not '0'"),
              std::string::npos)
        << buckets.err;
    const Run_result hash = run_with_args({"view", "--hash=md5"});
    EXPECT_EQ(hash.status, 2);
    EXPECT_NE(hash.err.find("--hash takes sum, fnv1a or mod"), std::string::npos);
    const Run_result unreadable = run_with_args({"view", "/nonexistent/lesson.txt"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, "hashchain: /nonexistent/lesson.txt: No such file or directory\n");
    const Run_result two = run_with_args({"view", "a", "b"});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("unexpected argument 'b'"), std::string::npos);
    // A command longer than a line holds is refused when the lesson is opened, naming the file and
    // its line; a caption of any length is not.
    char folder[] = "/tmp/hashchain-long-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/long.txt";
    std::ofstream(file) << "# " << std::string(200, 'c') << "\n3 buckets\n"
                        << std::string(80, 'k') << "\n";
    const Run_result long_command = run_with_args({"view", file});
    EXPECT_EQ(long_command.status, 2);
    EXPECT_EQ(long_command.err,
              "hashchain: " + file + ": line 3: a command is longer than 79 bytes\n");
    std::remove(file.c_str());
    rmdir(folder);
}

}  // namespace

// A lesson that ships, opened by name: its opening caption in rows of its own under the title
// before its first step; each caption once the commands above it have run, the last at the
// lesson's end; the caption of the step shown when stepped back; at the smallest screen too.
TEST_F(View_terminal, AShippedLessonSpeaksWhileItIsSteppedThrough) {
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 16}}) {
        const Pane pane(program + " view --lesson tombstones", width, height);
        std::string seen;
        ASSERT_TRUE(pane.wait_for("Opened tombstones: 6 commands queued", &seen)) << seen;
        EXPECT_NE(seen.find(" Under open addressing a delete cannot empty a slot"),
                  std::string::npos)
            << seen;
        for (int step = 0; step < 3; ++step) pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("step 3 of 3", &seen)) << seen;
        EXPECT_NE(seen.find(" dog and god share home slot 4 (314 mod 10)"), std::string::npos)
            << seen;
        for (int step = 3; step < 6; ++step) pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("step 6 of 6", &seen)) << seen;
        // The lesson's end: its last caption, after its last command.
        EXPECT_NE(seen.find(" odg (314 again) probed 4, passed the tombstone at 5,"),
                  std::string::npos)
            << seen;
        pane.keys("Left");
        ASSERT_TRUE(pane.wait_for("step 5 of 6 (back)", &seen)) << seen;
        EXPECT_NE(seen.find(" pear was still found, in slot 6"), std::string::npos) << seen;
        pane.keys("End");
        pane.type("pear");
        pane.keys("Enter");
        ASSERT_TRUE(pane.wait_for("step 7 of 7", &seen)) << seen;
        EXPECT_EQ(seen.find("odg (314 again)"), std::string::npos) << seen;
        pane.quit_unsaved();
        ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    }
}

// At the smallest screen nothing is cut without a way to read it: the title keeps the table's size
// and kind, a caption too long for its rows ends "(F1: whole)" and the footer names F1, F1's page
// has the caption and the title whole; the trace's prompt says its rule whole.
TEST_F(View_terminal, WhatTheSmallestScreenCutsF1ShowsWhole) {
    const Pane pane(program + " view --lesson exercise-double", 60, 16);
    std::string seen;
    ASSERT_TRUE(pane.wait_for("Opened exercise-double", &seen)) << seen;
    EXPECT_EQ(seen.substr(0, seen.find('\n')).find(" hashchain   11 slots, double hashing"), 0u)
        << seen;
    EXPECT_NE(seen.find("(F1: whole)\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("F1 caption"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("then step through to check them."), std::string::npos) << seen;
    pane.keys("F1");
    ASSERT_TRUE(pane.wait_for("F1 or Esc return", &seen)) << seen;
    EXPECT_NE(seen.find("\n 11 slots, double hashing  0 keys"), std::string::npos) << seen;
    // The caption's rows, joined, are the caption whole.
    std::string joined;
    for (std::size_t at = 0; at < seen.size();) {
        const std::size_t end = std::min(seen.find('\n', at), seen.size());
        joined += seen.substr(at, end - at);
        at = end + 1;
    }
    EXPECT_NE(joined.find(" exercise: Store 10, 22, 31, 4, 15, 28, 17, 88 and 59, in that order, "
                          "in 11 slots with h(k) = k mod 11 and double hashing, (h(k) + i h2(k)) "
                          "mod 11 with h2(k) = 1 + (k mod 10). Fill in the table and the tests "
                          "each key takes, then step through to check them."),
              std::string::npos)
        << seen;
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("F1 caption", &seen)) << seen;
    pane.keys("F4");
    pane.type("10");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("step 1, probe 1 (i = 0): the slot (. if it stops):", &seen)) << seen;
    pane.keys("Escape");
    pane.quit_unsaved();
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
}

// A traced search on the terminal: a wrong step said and tried again, the command run once its
// path is given, and the score saved with the history.
TEST_F(View_terminal, ATraceRecoversFromAWrongStepAndSavesTheScore) {
    char folder[] = "/tmp/hashchain-trace-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/traced.txt";
    const Pane pane(program + " view --buckets 10 --trace", 80, 24);
    std::string seen;
    ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
    pane.type("dog");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("step 1, the bucket:", &seen)) << seen;
    pane.type("3");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("No: not bucket 3", &seen)) << seen;
    EXPECT_NE(seen.find("step 1, the bucket:"), std::string::npos) << "asked again: " << seen;
    pane.type("4");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("step 2, the key compared next", &seen)) << seen;
    pane.type("-");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("1 of 2 right the first time", &seen)) << seen;
    EXPECT_NE(seen.find(" 4 | +dog"), std::string::npos) << "dog ran: " << seen;
    pane.keys("C-s");
    ASSERT_TRUE(pane.wait_for("save the history to:", &seen)) << seen;
    pane.keys("C-u");
    pane.type(file);
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("and the scores of 1 trace to", &seen)) << seen;
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
    std::FILE* saved = std::fopen(file.c_str(), "r");
    ASSERT_NE(saved, nullptr);
    char bytes[512] = {};
    const std::size_t read = std::fread(bytes, 1, sizeof bytes - 1, saved);
    std::fclose(saved);
    EXPECT_EQ(std::string(bytes, read),
              "10 buckets\ndog\n\nTraced: 1 of 2 steps right the first time, over 1 command\n"
              "1. dog: 1 of 2 right the first time; wrong: step 1: 3, not bucket 4\n");
    std::remove(file.c_str());
    rmdir(folder);
}

// A table that grows all at once says where each key went, on the screen at 80x24 and on F3's
// page, after the add and at the growth as a step of its own.
TEST_F(View_terminal, AGrowthSaysWhereEachKeyWent) {
    const Pane pane(program + " view --buckets 5 --grow 1", 80, 24);
    std::string seen;
    ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
    pane.enter_each({"a", "b", "c", "d", "e", "f"});
    const std::string moved = "moved [d] to 1, [e] to 2, [a] to 9, [b] to 10, [c] to 0.";
    ASSERT_TRUE(pane.wait_for("step 6 of 6", &seen)) << seen;
    EXPECT_NE(seen.find(" The table grew from 5 to 11 buckets: 5 keys moved. Growing to 11"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find(moved), std::string::npos) << seen;
    pane.keys("Left");
    ASSERT_TRUE(pane.wait_for("its add is the next step", &seen)) << seen;
    EXPECT_NE(seen.find(moved), std::string::npos) << seen;
    pane.keys("Right");
    pane.keys("F3");
    ASSERT_TRUE(pane.wait_for("F3 or Esc close", &seen)) << seen;
    EXPECT_NE(seen.find(" [d] to 1, [e] to 2, [a] to 9, [b] to 10, [c] to 0."), std::string::npos)
        << seen;
    pane.keys("Escape");
    pane.quit_unsaved();
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
}

// A table growing step by step on the terminal: both arrays drawn, the old one's rows first and
// named, the old bucket searched in vain marked; gone once the growth is done, back a step later.
TEST_F(View_terminal, ATableGrowingStepByStepDrawsBothArrays) {
    const Pane pane(program + " view --buckets 5 --grow 1 --incremental 1", 80, 24);
    std::string seen;
    ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
    pane.enter_each({"dog", "god", "cat", "act", "pear", "reap"});
    ASSERT_TRUE(pane.wait_for("The table is growing from 5 to 11 buckets", &seen)) << seen;
    EXPECT_NE(seen.find(" hashchain   11 buckets, grows past 1 by 1"), std::string::npos) << seen;
    EXPECT_NE(seen.find(" old  3 |\n old  4 | [pear] [god] [dog]  <- searched first: not there"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find(" new  6 | +reap  <- 3 tests: absent, added at the head"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find(" growing 5 to 11: 2 old buckets left (3 keys), 3 keys in the new"),
              std::string::npos)
        << seen;
    pane.type("odg");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("The table has grown from 5 to 11 buckets", &seen)) << seen;
    EXPECT_EQ(seen.find(" old  "), std::string::npos) << "no old row: " << seen;
    // Where the last keys went, said with the growth's end.
    EXPECT_NE(seen.find("old buckets 3 to 4 moved [pear] to 6, [god] to 6, [dog] to 6"),
              std::string::npos)
        << seen;
    pane.keys("Left");
    ASSERT_TRUE(pane.wait_for("step 6 of 7 (back)", &seen)) << seen;
    EXPECT_NE(seen.find(" old  4 |"), std::string::npos) << seen;
    pane.quit_unsaved();
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
}

// A table that grows on the terminal: said with the add that grew it, the title at the new size,
// and a step back to the table before.
TEST_F(View_terminal, ATableGrowsAndAStepBackUndoesIt) {
    const Pane pane(program + " view --buckets 5 --grow 1", 80, 24);
    std::string seen;
    ASSERT_TRUE(pane.wait_for("item>", &seen)) << seen;
    pane.enter_each({"dog", "god", "cat", "act", "pear", "reap"});
    ASSERT_TRUE(pane.wait_for("The table grew from 5 to 11 buckets: 5 keys moved.", &seen)) << seen;
    EXPECT_NE(seen.find(" hashchain   11 buckets, grows past 1"), std::string::npos) << seen;
    EXPECT_NE(seen.find("  6 | +reap [dog] [god] [pear]"), std::string::npos) << seen;
    // A step back stops at the growth, a step of its own, then goes to before it.
    pane.keys("Left");
    ASSERT_TRUE(pane.wait_for("growth before step 6 of 6", &seen)) << seen;
    EXPECT_NE(seen.find(" hashchain   11 buckets, grows past 1"), std::string::npos) << seen;
    EXPECT_NE(seen.find("  6 | dog god pear"), std::string::npos) << seen;
    EXPECT_NE(seen.find("reap: the table grows first; its add is the next step."),
              std::string::npos)
        << seen;
    pane.keys("Left");
    ASSERT_TRUE(pane.wait_for("step 5 of 6 (back)", &seen)) << seen;
    EXPECT_NE(seen.find(" hashchain   5 buckets, grows past 1"), std::string::npos) << seen;
    EXPECT_NE(seen.find(" 4 | +pear [god] [dog]"), std::string::npos) << seen;
    pane.quit_unsaved();
    ASSERT_TRUE(pane.wait_for("EXITED 0", &seen)) << seen;
}
