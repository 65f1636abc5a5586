// The lab's run: read the word lists, measure every bucket count of the sweep, report.
//
// No file the run was given is ever lost: a chart that names one of its inputs, or a place where
// it cannot be written, is refused before anything is read. The chart is made in memory, and
// only when the sweep is done does it go to its place (console/named_output.h): a regular file
// through a temporary file renamed over it, so that a run that fails or is stopped leaves the
// old chart as it was and no other file; a device or a FIFO as it is; standard output, by any
// name, in place of the report.
#include "lab/lab.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "console/complaint.h"
#include "console/named_output.h"
#include "console/output.h"
#include "console/shown_text.h"
#include "lab/anagrams.h"
#include "lab/experiment.h"
#include "lab/messages.h"
#include "lab/report.h"
#include "lab/report_growth.h"
#include "lab/word_list.h"
#include "lab/workers.h"

namespace {

// On a terminal only: how far the reading or the sweep has come, on one line that is rewritten.
struct Progress {
    bool shown = ::isatty(2) != 0;

    void reading(const std::string& name, std::uint64_t lines) {
        if (!shown) return;
        write_to_stderr("\rhashchain lab: reading " + name + ": " + std::to_string(lines >> 20) +
                        " M lines");
    }
    void at(std::size_t done, std::size_t total) {
        if (!shown || total < 200 || done % 50 != 0) return;
        write_to_stderr("\rhashchain lab: " + std::to_string(done) + " of " +
                        std::to_string(total) + " bucket counts");
    }
    void clear() {
        if (shown) write_to_stderr("\r" + std::string(72, ' ') + "\r");
    }
};

// Reads the keys of `name` ("-": standard input); false, said on standard error, when the file
// cannot be opened or read.
bool load_words(const std::string& name, Word_list& list, Progress& progress) {
    const bool standard_input = name == "-";
    const int fd = standard_input ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(name, errno);
        return false;
    }
    bool reported = false;
    const int error = read_words(fd, list, [&](std::uint64_t lines) {
        progress.reading(standard_input ? "standard input" : name, lines);
        reported = true;
    });
    if (reported) progress.clear();
    if (!standard_input) ::close(fd);
    if (error != 0) {
        complain(standard_input ? std::string("standard input") : name, error);
        return false;
    }
    return true;
}

// Under whole-number keys (--hash mod), `list` with each key as the table keeps it ("010" is
// 10); false, said naming the file and the line, when a key is not a whole number.
bool whole_number_keys(const std::string& name, Word_list& list) {
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (std::size_t line = 0; line < list.size(); ++line) {
        std::string key;
        const std::string_view word = list.word(list.order[line]);
        if (!whole_number_key(word, key)) {
            complain((name == "-" ? std::string("standard input") : name) + ": key " +
                     std::to_string(line + 1) + ", '" + shown_text(std::string(word)) +
                     "', is not a whole number from 0 to 4294967295, as --hash mod takes");
            return false;
        }
        keys.push_back(std::move(key));
    }
    list = word_list_of(keys);
    return true;
}

// The input the chart would be written over, or null when it names none of them.
const std::string* input_under_chart(const Lab_options& options) {
    for (const std::string* input : {&options.words, &options.queries, &options.misses}) {
        if (!input->empty() && same_file(options.svg, *input)) return input;
    }
    return nullptr;
}

// Where the chart goes: nowhere, standard output in place of the report, or a named place.
struct Chart_place {
    bool wanted = false;
    bool on_standard_output = false;
    Output_place place;
};

// The chart to its file (or standard output), and the report to standard output: a CSV report of
// `lines` when they were made beside the rows.
int write_reports(const Lab_options& options, const Sweep& sweep, const Chart_place& chart,
                  const std::vector<std::string>& lines) {
    int status = 0;
    if (chart.wanted && !chart.on_standard_output) {
        Write_rules rules;
        rules.remove_on_signal = true;
        if (!write_output(chart.place, chart_svg(sweep, options.plot), rules)) {
            complain(options.svg, errno);
            status = 2;
        }
    }
    if (chart.on_standard_output) {
        put(chart_svg(sweep, options.plot));
    } else if (options.csv) {
        print_csv(sweep, lines);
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

// Under --grow: one growing fill a scheme and hash, all at once, and step by step under chaining
// when --incremental N is given or the chart is drawn (1 bucket a step by default), reported.
int run_growing_fills(const Lab_options& options, const Chart_place& chart, Experiment experiment) {
    Growth_sweep sweep;
    sweep.words_name = options.words;
    sweep.words = static_cast<std::uint32_t>(experiment.words.size());
    sweep.distinct_words = experiment.distinct_words;
    sweep.load = options.rules.grow;
    sweep.start = options.start;
    sweep.order = options.shuffle ? ", shuffled with seed " + std::to_string(options.seed) : "";
    const std::uint16_t step = options.rules.incremental > 0 ? options.rules.incremental
                               : chart.wanted                ? 1
                                                             : 0;
    const std::vector<Scheme> schemes =
        options.schemes.empty() ? std::vector<Scheme>{Scheme::chain} : options.schemes;
    for (const Scheme scheme : schemes) {
        const Kind& kind = kind_of(scheme);
        for (const Hash hash : options.hashes) {
            sweep.fills.push_back(
                growing_fill(experiment, kind, hash, options.start, options.rules.grow, 0));
            if (kind_of(scheme).layout == Layout::chains && step > 0) {
                sweep.fills.push_back(
                    growing_fill(experiment, kind, hash, options.start, options.rules.grow, step));
            }
        }
    }
    int status = 0;
    if (chart.wanted && !chart.on_standard_output) {
        Write_rules rules;
        rules.remove_on_signal = true;
        if (!write_output(chart.place, growth_chart(sweep), rules)) {
            complain(options.svg, errno);
            status = 2;
        }
    }
    if (chart.on_standard_output) {
        put(growth_chart(sweep));
    } else if (options.csv) {
        print_growth_csv(sweep);
    } else {
        print_growth_table(sweep);
    }
    flush_console();
    if (console.failed) {
        report_output_failure();
        return 1;
    }
    return status;
}

int run_sweep(const Lab_options& options, const Chart_place& chart) {
    Progress progress;
    Word_list words;
    Word_list queries;
    Word_list misses;
    if (!load_words(options.words, words, progress)) return 2;
    // Nothing to measure: said, and nothing written, rather than a sweep of zeros.
    if (words.size() == 0) {
        complain(std::string(no_words_in) +
                 (options.words == "-" ? std::string("standard input") : options.words));
        return 2;
    }
    if (options.shuffle) words = shuffled(words, options.seed);
    if (!options.queries.empty() && !load_words(options.queries, queries, progress)) return 2;
    if (!options.misses.empty() && !load_words(options.misses, misses, progress)) return 2;
    if (std::find(options.hashes.begin(), options.hashes.end(), Hash::mod) !=
        options.hashes.end()) {
        if (!whole_number_keys(options.words, words) ||
            (!options.queries.empty() && !whole_number_keys(options.queries, queries)) ||
            (!options.misses.empty() && !whole_number_keys(options.misses, misses))) {
            return 2;
        }
    }
    if (options.rules.grow > 0) {
        Experiment growing =
            make_experiment(std::move(words), nullptr, nullptr, options.keys, options.hashes);
        growing.rules = options.rules;
        return run_growing_fills(options, chart, std::move(growing));
    }

    Sweep sweep{options.words,  options.hashes, !options.queries.empty(),
                options.misses, options.keys,   {}};
    // A single bucket count is looked at closely: its longest chains, and the anagrams behind
    // the byte sum's collisions.
    const bool closely = options.buckets.size() == 1;
    if (closely) sweep.anagram_keys = keys_with_an_anagram(words);
    Experiment experiment =
        make_experiment(std::move(words), options.queries.empty() ? nullptr : &queries,
                        options.misses.empty() ? nullptr : &misses, options.keys, options.hashes);
    if (closely) experiment.chains_kept = 5;
    sweep.distinct_words = experiment.distinct_words;
    sweep.schemes = options.schemes;
    sweep.spread = options.plot == Plot::spread ||
                   std::any_of(options.schemes.begin(), options.schemes.end(),
                               [](Scheme scheme) { return kind_of(scheme).displaces; });
    experiment.spread = sweep.spread;
    experiment.rules = options.rules;
    sweep.rules = options.rules;
    sweep.prime_counts = options.prime_counts;
    sweep.shuffled = options.shuffle;
    sweep.seed = options.seed;
    std::vector<Sweep_item> items;
    for (const Scheme scheme : schemes_of(sweep)) {
        for (const Hash hash : options.hashes) {
            for (const std::uint16_t buckets : options.buckets) {
                items.push_back({scheme, hash, buckets});
            }
        }
    }
    const std::size_t total = items.size();
    std::string problem;
    const unsigned jobs = options.jobs != 0 ? options.jobs : processors_available();
    // A CSV report's lines are made beside the rows, by the workers that measure them.
    Line_maker line_of;
    if (options.csv && !chart.on_standard_output) {
        line_of = [&sweep](const Row& row) { return csv_line(sweep, row); };
    }
    std::vector<std::string> lines;
    const Workers_end end = measure_items(
        experiment, items, jobs, line_of, sweep.rows, lines,
        [&](std::size_t done) { progress.at(done, total); }, problem);
    if (total >= 200) progress.clear();
    if (end == Workers_end::host_memory) {
        complain(host_memory_ran_out);
        return 2;
    }
    if (end == Workers_end::failed) {
        complain("lab: " + problem + "; nothing was written");
        return 2;
    }
    if (sweep.has_queries && std::none_of(sweep.rows.begin(), sweep.rows.end(),
                                          [](const Row& row) { return row.queries > 0; })) {
        complain(no_query_counted);
    }
    if (options.plot == Plot::misses && !options.svg.empty() &&
        std::none_of(sweep.rows.begin(), sweep.rows.end(),
                     [](const Row& row) { return row.misses > 0; })) {
        complain(no_misses);
    }

    return write_reports(options, sweep, chart, lines);
}

}  // namespace

int run_lab(const Lab_options& options) {
    Chart_place chart;
    chart.wanted = !options.svg.empty();
    // "-", or any name of standard output's file: the chart goes there, in place of the report.
    chart.on_standard_output = options.svg == "-";
    if (chart.wanted && !chart.on_standard_output) {
        if (const std::string* input = input_under_chart(options)) {
            complain("--svg " + options.svg + std::string(chart_is_input) + *input +
                     std::string(chart_is_input_end));
            return 2;
        }
        // A place where the chart cannot go is said before the work, so it costs no waiting.
        if (!find_output_place(options.svg, chart.place)) {
            complain(options.svg, errno);
            return 2;
        }
        chart.on_standard_output = chart.place.kind == Output_place::standard_output;
    }
    try {
        return run_sweep(options, chart);
    } catch (const std::bad_alloc&) {
        complain(host_memory_ran_out);
        return 2;
    } catch (const std::length_error&) {
        complain(host_memory_ran_out);
        return 2;
    }
}
