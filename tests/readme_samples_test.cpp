// The README's and the docs' samples are runs: every indented block that begins with "$ " is run
// as a shell command (the built program first on the PATH, in a scratch folder where lessons/ is
// the source tree's and doc/ takes what a sample writes), and what it prints must be the block's
// lines, in order, a line of "..." standing for one line or more that the sample leaves out. A
// block after a comment "<!-- screen 80x24: hashchain view ... | key key ... -->" is the view's
// screen: the command is started in a terminal of that size under tmux, each key typed and
// entered, and the screen then must be the block's, by the same rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

struct Sample {
    std::string file;
    std::size_t line = 0;  // of the "$ " line, or of the screen's comment, from 1
    std::string command;
    std::vector<std::string> output;
    // A screen: the terminal's size, and the commands typed, each entered.
    int width = 0;
    int height = 0;
    std::vector<std::string> typed;
};

std::string trimmed_end(const std::string& text) {
    const std::size_t end = text.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool is_ellipsis(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start != std::string::npos && trimmed_end(line.substr(start)) == "...";
}

bool indented(const std::string& line) { return line.rfind("    ", 0) == 0; }

// The indented block from line `i` (or the empty lines before it), its indent taken off; `i` is
// left at its last line.
std::vector<std::string> block_at(const std::vector<std::string>& lines, std::size_t& i) {
    while (i < lines.size() && lines[i].empty()) ++i;
    std::vector<std::string> block;
    for (; i < lines.size(); ++i) {
        const bool inside = lines[i].empty() && i + 1 < lines.size() && indented(lines[i + 1]);
        if (!indented(lines[i]) && !inside) break;
        block.push_back(inside ? std::string() : lines[i].substr(4));
    }
    --i;
    return block;
}

// "<!-- screen 80x24: COMMAND | KEY KEY ... -->" at line `i`: the screen's sample, the block after
// it; false for any other line.
bool screen_at(const std::vector<std::string>& lines, std::size_t& i, Sample& sample) {
    static const std::string start = "<!-- screen ";
    static const std::string end = " -->";
    const std::string& line = lines[i];
    if (line.rfind(start, 0) != 0 || line.size() < start.size() + end.size() ||
        line.compare(line.size() - end.size(), end.size(), end) != 0) {
        return false;
    }
    const std::string body = line.substr(start.size(), line.size() - start.size() - end.size());
    const std::size_t colon = body.find(": ");
    const std::size_t bar = body.find(" | ");
    const std::size_t by = body.find('x');
    if (colon == std::string::npos || bar == std::string::npos || by > colon) return false;
    sample.line = i + 1;
    sample.width = std::stoi(body.substr(0, by));
    sample.height = std::stoi(body.substr(by + 1, colon - by - 1));
    sample.command = body.substr(colon + 2, bar - colon - 2);
    std::istringstream keys(body.substr(bar + 3));
    for (std::string key; keys >> key;) sample.typed.push_back(key);
    ++i;
    sample.output = block_at(lines, i);
    return true;
}

std::vector<Sample> samples_of(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Sample sample;
        sample.file = path.filename().string();
        if (screen_at(lines, i, sample)) {
            samples.push_back(sample);
            continue;
        }
        if (lines[i].rfind("    $ ", 0) != 0 || (i > 0 && !trimmed_end(lines[i - 1]).empty())) {
            continue;
        }
        sample.line = i + 1;
        sample.command = lines[i].substr(6);
        // A command continued on the next lines with a backslash.
        while (!sample.command.empty() && sample.command.back() == '\\' && i + 1 < lines.size()) {
            sample.command.pop_back();
            const std::string& next = lines[++i];
            sample.command += next.substr(std::min(next.find_first_not_of(' '), next.size()));
        }
        // What it prints: the rest of the block.
        if (i + 1 < lines.size() && indented(lines[i + 1])) {
            ++i;
            sample.output = block_at(lines, i);
        }
        samples.push_back(sample);
    }
    return samples;
}

// Whether `actual`, from line `a`, is `sample` from line `s`: lines equal but for blanks at
// their ends, "..." for one line or more.
bool matches(const std::vector<std::string>& sample, std::size_t s,
             const std::vector<std::string>& actual, std::size_t a,
             std::vector<std::vector<signed char>>& known) {
    if (s == sample.size()) return a == actual.size();
    signed char& memo = known[s][a];
    if (memo >= 0) return memo != 0;
    bool result = false;
    if (is_ellipsis(sample[s])) {
        for (std::size_t skip = a + 1; skip <= actual.size() && !result; ++skip) {
            result = matches(sample, s + 1, actual, skip, known);
        }
    } else if (a < actual.size() && trimmed_end(sample[s]) == trimmed_end(actual[a])) {
        result = matches(sample, s + 1, actual, a + 1, known);
    }
    memo = result ? 1 : 0;
    return result;
}

bool text_matches(std::vector<std::string> sample, const std::string& text) {
    std::vector<std::string> actual;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) actual.push_back(line);
    while (!sample.empty() && trimmed_end(sample.back()).empty()) sample.pop_back();
    while (!actual.empty() && trimmed_end(actual.back()).empty()) actual.pop_back();
    std::vector<std::vector<signed char>> known(sample.size() + 1,
                                                std::vector<signed char>(actual.size() + 1, -1));
    return matches(sample, 0, actual, 0, known);
}

std::vector<Sample> all_samples() {
    const std::filesystem::path source = HASHCHAIN_SOURCE_DIR;
    std::vector<Sample> samples = samples_of(source / "README.md");
    for (const auto& entry : std::filesystem::directory_iterator(source / "doc")) {
        if (entry.path().extension() != ".md") continue;
        for (Sample& sample : samples_of(entry.path())) samples.push_back(sample);
    }
    return samples;
}

const std::string bin = std::filesystem::path(HASHCHAIN_PROGRAM).parent_path().string();

TEST(Readme_samples, AreWhatTheirCommandsPrint) {
    if (!std::filesystem::exists("/usr/share/dict/words")) {
        GTEST_SKIP() << "the samples read Debian's word list: apt-get install wamerican";
    }
    const std::filesystem::path source = HASHCHAIN_SOURCE_DIR;
    const Temp_folder scratch;
    std::filesystem::create_directory_symlink(source / "lessons", scratch / "lessons");
    std::filesystem::create_directory(scratch / "doc");
    std::size_t run = 0;
    for (const Sample& sample : all_samples()) {
        if (sample.width != 0) continue;
        ++run;
        SCOPED_TRACE(sample.file + ":" + std::to_string(sample.line) + ": $ " + sample.command);
        const std::string text =
            shell_output("cd " + shell_quoted(scratch.path) + " && PATH=" + shell_quoted(bin) +
                         ":\"$PATH\" LC_ALL=C.UTF-8 bash -c " + shell_quoted(sample.command));
        EXPECT_TRUE(text_matches(sample.output, text)) << "it printed:\n" << text;
    }
    EXPECT_GE(run, 10u) << "the samples were found";
    std::filesystem::remove(scratch / "lessons");
    std::filesystem::remove_all(scratch / "doc");
}

// The screens, typed in a terminal of their size: each command typed, entered, and waited for
// (the title's "step N of N"); then the screen as tmux captures it.
TEST(Readme_samples, ScreensAreTheViewsScreens) {
    if (shell_output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    std::size_t run = 0;
    for (const Sample& sample : all_samples()) {
        if (sample.width == 0) continue;
        ++run;
        SCOPED_TRACE(sample.file + ":" + std::to_string(sample.line) + ": " + sample.command);
        const std::string tmux =
            "tmux -L hashchain-readme-" + std::to_string(getpid()) + "-" + std::to_string(run);
        shell_output(tmux + " new-session -d -s view -x " + std::to_string(sample.width) + " -y " +
                     std::to_string(sample.height) + " " +
                     shell_quoted("PATH=" + shell_quoted(bin) + ":\"$PATH\" " + sample.command +
                                  "; echo VIEW ENDED $?; sleep 600"));
        const auto screen = [&] { return shell_output(tmux + " capture-pane -p -t view"); };
        const auto wait_for = [&](const std::string& text) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < deadline) {
                if (screen().find(text) != std::string::npos) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        };
        EXPECT_TRUE(wait_for("item>"));
        for (std::size_t i = 0; i < sample.typed.size(); ++i) {
            shell_output(tmux + " send-keys -t view -l " + shell_quoted(sample.typed[i]));
            shell_output(tmux + " send-keys -t view Enter");
            const std::string step = "step " + std::to_string(i + 1) + " of ";
            EXPECT_TRUE(wait_for(step + std::to_string(i + 1))) << screen();
        }
        const std::string shown = screen();
        // The view is left as a user leaves it, and has ended, before its terminal goes: a
        // program that is still ending (a sanitized build checks for leaks as it exits) must not
        // lose its terminal on the way.
        // Typed commands are not saved: the view asks first, and y quits.
        shell_output(tmux + " send-keys -t view Escape");
        if (!sample.typed.empty()) {
            EXPECT_TRUE(wait_for("quit without saving? (y/n)")) << screen();
            shell_output(tmux + " send-keys -t view y");
        }
        EXPECT_TRUE(wait_for("VIEW ENDED 0")) << screen();
        shell_output(tmux + " kill-server");
        EXPECT_TRUE(text_matches(sample.output, shown)) << "the screen:\n" << shown;
    }
    EXPECT_GE(run, 3u) << "the screens were found";
}

}  // namespace
