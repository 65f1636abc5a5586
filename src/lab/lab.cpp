// The lab's run: read the word lists, measure every bucket count of the sweep, report.
#include "lab/lab.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "console/complaint.h"
#include "console/output.h"
#include "lab/anagrams.h"
#include "lab/experiment.h"
#include "lab/report.h"
#include "lab/word_list.h"

namespace {

// Reads the keys of `name` ("-": standard input); false, said on standard error, when the file
// cannot be opened or read.
bool load_words(const std::string& name, std::vector<std::string>& keys) {
    const bool standard_input = name == "-";
    const int fd = standard_input ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(name, errno);
        return false;
    }
    const int error = read_words(fd, keys);
    if (!standard_input) ::close(fd);
    if (error != 0) {
        complain(standard_input ? std::string("standard input") : name, error);
        return false;
    }
    return true;
}

bool write_file(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// On a terminal only: how far the sweep has come, on one line that is rewritten.
struct Progress {
    bool shown = ::isatty(2) != 0;

    void at(std::size_t done, std::size_t total) {
        if (!shown || total < 200 || done % 50 != 0) return;
        write_to_stderr("\rhashchain lab: " + std::to_string(done) + " of " +
                        std::to_string(total) + " bucket counts");
    }
    void done(std::size_t total) {
        if (!shown || total < 200) return;
        write_to_stderr("\r" + std::string(60, ' ') + "\r");
    }
};

}  // namespace

int run_lab(const Lab_options& options) {
    std::vector<std::string> words;
    std::vector<std::string> queries;
    std::vector<std::string> misses;
    if (!load_words(options.words, words)) return 2;
    if (!options.queries.empty() && !load_words(options.queries, queries)) return 2;
    if (!options.misses.empty() && !load_words(options.misses, misses)) return 2;
    // The chart's file is opened before the work, so a bad path costs no waiting.
    int chart = -1;
    if (!options.svg.empty()) {
        chart = ::open(options.svg.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (chart < 0) {
            complain(options.svg, errno);
            return 2;
        }
    }

    Experiment experiment =
        make_experiment(words, options.queries.empty() ? nullptr : &queries,
                        options.misses.empty() ? nullptr : &misses, options.keys);
    Sweep sweep{options.words,  options.hashes, !options.queries.empty(),
                options.misses, options.keys,   {}};
    // A single bucket count is looked at closely: its longest chains, and the anagrams behind
    // the byte sum's collisions.
    if (options.buckets.size() == 1) {
        experiment.chains_kept = 5;
        sweep.distinct_words = experiment.distinct_words;
        sweep.anagram_keys = keys_with_an_anagram(words);
    }
    Progress progress;
    const std::size_t total = options.buckets.size() * options.hashes.size();
    for (const Hash hash : options.hashes) {
        for (const std::uint16_t buckets : options.buckets) {
            sweep.rows.push_back(measure(experiment, buckets, hash));
            progress.at(sweep.rows.size(), total);
        }
    }
    progress.done(total);
    if (sweep.has_queries && std::none_of(sweep.rows.begin(), sweep.rows.end(),
                                          [](const Row& row) { return row.queries > 0; })) {
        complain("no query was counted: every table ran out of memory before its first query");
    }

    int status = 0;
    if (chart >= 0) {
        if (!write_file(chart, chart_svg(sweep, options.plot)) || ::close(chart) != 0) {
            complain(options.svg, errno);
            status = 2;
        }
    }
    if (options.csv) {
        print_csv(sweep);
    } else {
        print_table(sweep, options.wide);
    }
    flush_console();
    if (console.failed) {
        report_output_failure();
        return 1;
    }
    return status;
}
