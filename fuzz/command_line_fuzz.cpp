// Fuzz target: one input is a command line, its arguments separated by NUL bytes (the program's
// name comes first, as the system passes it).
//
// Every command line must parse to one job, read by getopt_long, whose state the parser resets
// for each (optind = 0). For the jobs that only print (--help, --version and
// a bad command line) the job is run with standard output captured and standard error silenced,
// and must end with its documented status: 0 with the help or the version printed, 2 for a bad
// command line. The lab and the view, which would read and write the files an input names, are
// not run: their options must be in range, and must read back the same when written out as a
// command line again (the lab's rules, growth, order and workers among them).
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lab/report.h"
#include "program/command_line.h"
#include "program/run_command.h"
#include "support/capture.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "command_line_fuzz: %s\n", what);
    std::abort();
}

Command parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"hashchain"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

std::string name_of(Hash hash) { return std::string(hash_name(hash)); }

std::string hashes(const std::vector<Hash>& list) {
    std::string names;
    for (const Hash hash : list) names += (names.empty() ? "" : ",") + name_of(hash);
    return names;
}

std::string joined(const std::vector<std::uint16_t>& counts) {
    std::string list;
    for (const std::uint16_t count : counts) {
        if (!list.empty()) list += ',';
        list += std::to_string(count);
    }
    return list;
}

void check_lab(const Lab_options& lab) {
    if (lab.words.empty()) fail("a lab without WORDS");
    if (lab.buckets.empty()) fail("a lab with no bucket counts");
    for (const std::uint16_t count : lab.buckets) {
        if (count < 1 || count > most_buckets) fail("a bucket count out of range");
    }
    if ((lab.words == "-") + (lab.queries == "-") + (lab.misses == "-") > 1) {
        fail("standard input taken twice");
    }
    if (lab.hashes.empty() || lab.hashes.size() > 2) fail("a lab with no hash or a hash twice");
    if (lab.keys > 1000000000) fail("a key limit out of range");
    if (lab.csv && lab.wide) fail("--csv and --wide both taken");
    if (lab.svg == "-" && (lab.csv || lab.wide)) fail("a chart on standard output beside a report");

    // A growing fill takes no bucket counts: it starts from --start.
    const bool growing = lab.rules.grow > 0;
    std::vector<std::string> again{"lab", "--hash=" + hashes(lab.hashes)};
    if (!growing) again.push_back("--buckets=" + joined(lab.buckets));
    if (!lab.queries.empty()) again.push_back("--queries=" + lab.queries);
    if (!lab.misses.empty()) again.push_back("--misses=" + lab.misses);
    if (lab.keys != 0) again.push_back("--keys=" + std::to_string(lab.keys));
    again.push_back(std::string("--plot=") + (lab.plot == Plot::tests     ? "tests"
                                              : lab.plot == Plot::quality ? "quality"
                                              : lab.plot == Plot::load    ? "load"
                                              : lab.plot == Plot::growth  ? "growth"
                                              : lab.plot == Plot::spread  ? "spread"
                                                                          : "misses"));
    const Table_rules& rules = lab.rules;
    if (!rules.chain.move_to_front) again.emplace_back("--no-mtf");
    if (rules.chain.at_tail) again.emplace_back("--insert=tail");
    if (rules.probes.constants) {
        again.push_back("--quadratic=" + std::to_string(rules.probes.c1) + "," +
                        std::to_string(rules.probes.c2));
    }
    if (rules.probes.prime_step) again.emplace_back("--step=prime");
    if (rules.probes.shift_delete) again.emplace_back("--delete=shift");
    if (growing) {
        // The shortest decimal that reads back as the same load.
        char load[64];
        const auto written =
            std::to_chars(load, load + sizeof load, rules.grow, std::chars_format::fixed);
        again.push_back("--grow=" + std::string(load, written.ptr));
    }
    if (rules.incremental != 0) {
        again.push_back("--incremental=" + std::to_string(rules.incremental));
    }
    if (lab.start != 0) again.push_back("--start=" + std::to_string(lab.start));
    if (lab.shuffle) again.push_back("--shuffle=" + std::to_string(lab.seed));
    if (lab.jobs != 0) again.push_back("--jobs=" + std::to_string(lab.jobs));
    if (!lab.schemes.empty()) {
        std::string names;
        for (const Scheme scheme : lab.schemes) {
            names += (names.empty() ? "" : ",") + std::string(scheme_name(scheme));
        }
        again.push_back("--scheme=" + names);
    }
    if (lab.csv) again.emplace_back("--csv");
    if (lab.wide) again.emplace_back("--wide");
    if (!lab.svg.empty()) again.push_back("--svg=" + lab.svg);
    again.emplace_back("--");
    again.push_back(lab.words);
    const Command reread = parse(again);
    if (reread.job != Command::Job::lab) fail("a lab's options do not read back as a lab");
    const Lab_options& r = reread.lab;
    if (r.words != lab.words || r.queries != lab.queries || r.misses != lab.misses ||
        (!growing && r.buckets != lab.buckets) || r.hashes != lab.hashes || r.keys != lab.keys ||
        r.plot != lab.plot || r.csv != lab.csv || r.wide != lab.wide || r.svg != lab.svg ||
        r.schemes != lab.schemes || !(r.rules == lab.rules) || r.start != lab.start ||
        r.shuffle != lab.shuffle || r.seed != lab.seed || r.jobs != lab.jobs) {
        fail("a lab's options read back differently");
    }
}

void check_view(const View_options& view) {
    if (view.buckets > most_buckets) fail("a view's bucket count out of range");
    if (view.lesson == "-") fail("a view reading its lesson from its own terminal");

    std::vector<std::string> again{"view", "--hash=" + name_of(view.hash),
                                   "--scheme=" + std::string(scheme_name(view.scheme))};
    if (view.buckets != 0) again.push_back("--buckets=" + std::to_string(view.buckets));
    if (view.quiz) again.emplace_back("--quiz");
    if (!view.lesson.empty()) {
        again.emplace_back("--");
        again.push_back(view.lesson);
    }
    const Command reread = parse(again);
    if (reread.job != Command::Job::view) fail("a view's options do not read back as a view");
    const View_options& r = reread.view;
    if (r.buckets != view.buckets || r.hash != view.hash || r.quiz != view.quiz ||
        r.lesson != view.lesson || r.scheme != view.scheme) {
        fail("a view's options read back differently");
    }
}

// Runs a job that only prints, standard error sent to /dev/null meanwhile.
Session_result run_printing(const Command& command) {
    static const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved = ::dup(2);
    ::dup2(null_fd, 2);
    capture_console();
    const int status = run_command(command);
    std::string output = captured_output();
    ::dup2(saved, 2);
    ::close(saved);
    return {status, std::move(output)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty()) {
        for (std::size_t start = 0;;) {
            const std::size_t end = bytes.find('\0', start);
            args.emplace_back(bytes.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    const Command command = parse(args);

    using Job = Command::Job;
    switch (command.job) {
        case Job::dialogue:
        case Job::explained_dialogue: {
            // The same job and scheme read back from the options written out in full; and no
            // word of the command line was an operand.
            std::vector<std::string> again{"--scheme=" + std::string(scheme_name(command.scheme))};
            if (command.job == Job::explained_dialogue) again.emplace_back("--explain");
            const Command reread = parse(again);
            if (reread.job != command.job || reread.scheme != command.scheme) {
                fail("the dialogue's options read back differently");
            }
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (args[i] == "--" && i + 1 == args.size()) break;
                // The dialogue's options that take a value, each named whole or by a prefix.
                bool takes_value = false;
                for (const std::string_view option :
                     {"--scheme", "--hash", "--insert", "--quadratic", "--step", "--delete",
                      "--grow", "--incremental"}) {
                    takes_value = takes_value ||
                                  (args[i].size() > 2 && args[i].find('=') == std::string::npos &&
                                   option.substr(0, args[i].size()) == args[i]);
                }
                if (args[i].empty() || args[i][0] != '-') fail("an operand taken as the dialogue");
                if (takes_value) ++i;  // its value
            }
            break;
        }
        case Job::lab:
            check_lab(command.lab);
            break;
        case Job::view:
            check_view(command.view);
            break;
        case Job::help:
        case Job::lab_help:
        case Job::view_help:
        case Job::version: {
            const auto [status, output] = run_printing(command);
            if (status != 0) fail("help or version did not end with status 0");
            const std::string expected = command.job == Job::help        ? usage_text()
                                         : command.job == Job::lab_help  ? lab_usage_text()
                                         : command.job == Job::view_help ? view_usage_text()
                                                                         : version_text();
            if (output != expected) fail("help or version printed something else");
            break;
        }
        case Job::bad_usage: {
            if (command.problem.empty()) fail("a bad command line with no problem named");
            const auto [status, output] = run_printing(command);
            if (status != 2) fail("a bad command line did not end with status 2");
            if (!output.empty()) fail("a bad command line printed on standard output");
            break;
        }
    }
    return 0;
}
