// The README's and the docs' samples are runs: every indented block that begins with "$ " is run
// as a shell command (the built program first on the PATH, in a scratch folder where lessons/ is
// the source tree's and doc/ takes what a sample writes), and what it prints must be the block's
// lines, in order, a line of "..." standing for one line or more that the sample leaves out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct Sample {
    std::string file;
    std::size_t line;  // of the "$ " line, from 1
    std::string command;
    std::vector<std::string> output;
};

std::string trimmed_end(const std::string& text) {
    const std::size_t end = text.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool is_ellipsis(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start != std::string::npos && trimmed_end(line.substr(start)) == "...";
}

std::vector<Sample> samples_of(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("    $ ", 0) != 0 || (i > 0 && !trimmed_end(lines[i - 1]).empty())) {
            continue;
        }
        Sample sample{path.filename().string(), i + 1, lines[i].substr(6), {}};
        // A command continued on the next lines with a backslash.
        while (!sample.command.empty() && sample.command.back() == '\\' && i + 1 < lines.size()) {
            sample.command.pop_back();
            const std::string& next = lines[++i];
            sample.command += next.substr(std::min(next.find_first_not_of(' '), next.size()));
        }
        // The block: indented lines, and empty lines inside it.
        for (++i; i < lines.size(); ++i) {
            const bool indented = lines[i].rfind("    ", 0) == 0;
            const bool inside =
                lines[i].empty() && i + 1 < lines.size() && lines[i + 1].rfind("    ", 0) == 0;
            if (!indented && !inside) break;
            sample.output.push_back(indented ? lines[i].substr(4) : std::string());
        }
        --i;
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

std::string output_of(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char block[4096];
    for (std::size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
    pclose(pipe);
    return text;
}

std::string quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(Readme_samples, AreWhatTheirCommandsPrint) {
    if (!std::filesystem::exists("/usr/share/dict/words")) {
        GTEST_SKIP() << "the samples read Debian's word list: apt-get install wamerican";
    }
    const std::filesystem::path source = HASHCHAIN_SOURCE_DIR;
    std::vector<Sample> samples = samples_of(source / "README.md");
    for (const auto& entry : std::filesystem::directory_iterator(source / "doc")) {
        if (entry.path().extension() != ".md") continue;
        for (Sample& sample : samples_of(entry.path())) samples.push_back(sample);
    }
    ASSERT_GE(samples.size(), 10u) << "the samples were found";
    const Temp_folder scratch;
    std::filesystem::create_directory_symlink(source / "lessons", scratch / "lessons");
    std::filesystem::create_directory(scratch / "doc");
    const std::string bin = std::filesystem::path(HASHCHAIN_PROGRAM).parent_path().string();
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file + ":" + std::to_string(sample.line) + ": $ " + sample.command);
        const std::string text =
            output_of("cd " + quoted(scratch.path) + " && PATH=" + quoted(bin) +
                      ":\"$PATH\" LC_ALL=C.UTF-8 bash -c " + quoted(sample.command));
        std::vector<std::string> actual;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) actual.push_back(line);
        std::vector<std::string> wanted = sample.output;
        while (!wanted.empty() && trimmed_end(wanted.back()).empty()) wanted.pop_back();
        std::vector<std::vector<signed char>> known(
            wanted.size() + 1, std::vector<signed char>(actual.size() + 1, -1));
        EXPECT_TRUE(matches(wanted, 0, actual, 0, known)) << "it printed:\n" << text;
    }
    std::filesystem::remove(scratch / "lessons");
    std::filesystem::remove_all(scratch / "doc");
}

}  // namespace
