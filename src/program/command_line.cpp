// Parsing the command line by hand: the first argument picks the job; `lab` and `view` take
// options, written `--name VALUE` or `--name=VALUE`, in any order around their one file.
#include "program/command_line.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "lab/bucket_list.h"

namespace {

Command refused(std::string problem) {
    Command command;
    command.job = Command::Job::bad_usage;
    command.problem = std::move(problem);
    return command;
}

// A named choice: the value given among `names`, each with what it stands for. False for a name
// not among them.
template <typename Value, std::size_t count>
bool parse_choice(std::string_view given, const std::pair<std::string_view, Value> (&names)[count],
                  Value& value) {
    for (const auto& [name, meaning] : names) {
        if (given == name) {
            value = meaning;
            return true;
        }
    }
    return false;
}

constexpr std::pair<std::string_view, Hash> hash_names[] = {{"sum", Hash::sum},
                                                            {"fnv1a", Hash::fnv1a}};
constexpr std::pair<std::string_view, Plot> plot_names[] = {
    {"tests", Plot::tests}, {"quality", Plot::quality}, {"misses", Plot::misses}};

bool parse_hash(std::string_view value, Hash& hash) {
    return parse_choice(value, hash_names, hash);
}

// One argument after the job's name: an operand, or an option and its value when it takes one.
struct Argument {
    bool operand;
    std::string_view name;  // the operand itself, or the option's name
    std::optional<std::string_view> value;
};

// Splits the arguments of `job`: after "--" everything is an operand, and so is "-"; an option in
// `valued` takes a value as --name=VALUE or --name VALUE, one in `flags` takes none. False, with
// the problem said, for an unknown option or a value missing or given where none is taken.
bool split_arguments(const std::vector<std::string_view>& args, std::string_view job,
                     std::initializer_list<std::string_view> flags,
                     std::initializer_list<std::string_view> valued, std::vector<Argument>& split,
                     std::string& problem) {
    const auto among = [](std::string_view name, std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg == "-" || arg.substr(0, 1) != "-") {
            split.push_back({true, arg, {}});
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        Argument option{false, arg.substr(0, equals), {}};
        if (equals != std::string_view::npos) option.value = arg.substr(equals + 1);
        if (among(option.name, flags)) {
            if (option.value) {
                problem = std::string(option.name) + " takes no value";
                return false;
            }
        } else if (among(option.name, valued)) {
            if (!option.value) {
                if (i + 1 == args.size()) {
                    problem = std::string(option.name) + " needs a value";
                    return false;
                }
                option.value = args[++i];
            }
        } else {
            problem = "unknown option '" + std::string(option.name) + "' for " + std::string(job);
            return false;
        }
        split.push_back(option);
    }
    return true;
}

// "--hash sum,fnv1a": each hash once, in the order given.
bool parse_hash_list(std::string_view list, std::vector<Hash>& hashes) {
    hashes.clear();
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        Hash hash;
        if (!parse_hash(list.substr(start, comma - start), hash)) return false;
        if (std::find(hashes.begin(), hashes.end(), hash) != hashes.end()) return false;
        hashes.push_back(hash);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// A count of keys: decimal digits only, from 1 to 1,000,000,000.
bool parse_key_count(std::string_view text, std::uint32_t& count) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value < 1 || value > 1000000000) return false;
    count = static_cast<std::uint32_t>(value);
    return true;
}

bool parse_plot(std::string_view value, Plot& plot) {
    return parse_choice(value, plot_names, plot);
}

Command parse_lab(const std::vector<std::string_view>& args) {
    Command command;
    command.job = Command::Job::lab;
    Lab_options& lab = command.lab;
    std::vector<Argument> split;
    std::string problem;
    if (!split_arguments(
            args, "lab", {"--csv", "--wide"},
            {"--buckets", "--hash", "--queries", "--misses", "--keys", "--svg", "--plot"}, split,
            problem)) {
        return refused(problem);
    }
    bool buckets_given = false;
    bool words_given = false;
    for (const Argument& arg : split) {
        if (arg.operand) {
            if (words_given) return refused("unexpected argument '" + std::string(arg.name) + "'");
            lab.words = arg.name;
            words_given = true;
        } else if (arg.name == "--csv") {
            lab.csv = true;
        } else if (arg.name == "--wide") {
            lab.wide = true;
        } else if (arg.name == "--keys") {
            if (!parse_key_count(*arg.value, lab.keys)) {
                return refused("--keys takes a count from 1 to 1000000000, not '" +
                               std::string(*arg.value) + "'");
            }
        } else if (arg.name == "--plot") {
            if (!parse_plot(*arg.value, lab.plot)) {
                return refused("--plot takes tests, quality or misses, not '" +
                               std::string(*arg.value) + "'");
            }
        } else if (arg.name == "--buckets") {
            if (!parse_bucket_list(*arg.value, lab.buckets, problem)) {
                return refused("--buckets: " + problem);
            }
            buckets_given = true;
        } else if (arg.name == "--hash") {
            if (!parse_hash_list(*arg.value, lab.hashes)) {
                return refused("--hash takes sum, fnv1a or both separated by a comma, not '" +
                               std::string(*arg.value) + "'");
            }
        } else if (arg.value->empty()) {
            return refused(std::string(arg.name) + " needs a file name");
        } else if (arg.name == "--queries") {
            lab.queries = *arg.value;
        } else if (arg.name == "--misses") {
            lab.misses = *arg.value;
        } else {
            lab.svg = *arg.value;
        }
    }
    if (!words_given) return refused("lab needs WORDS, the word file to read");
    if (lab.csv && lab.wide) return refused("--csv and --wide cannot be used together");
    if (lab.words.empty()) return refused("WORDS is an empty file name");
    const int from_standard_input = (lab.words == "-") + (lab.queries == "-") + (lab.misses == "-");
    if (from_standard_input > 1) {
        return refused("standard input can give only one of the words, the queries and the misses");
    }
    if (!buckets_given) lab.buckets = default_sweep();
    if (lab.hashes.empty()) lab.hashes = {Hash::sum};
    return command;
}

Command parse_view(const std::vector<std::string_view>& args) {
    Command command;
    command.job = Command::Job::view;
    View_options& view = command.view;
    std::vector<Argument> split;
    std::string problem;
    if (!split_arguments(args, "view", {"--quiz"}, {"--buckets", "--hash"}, split, problem)) {
        return refused(problem);
    }
    bool file_given = false;
    for (const Argument& arg : split) {
        if (arg.operand) {
            if (file_given) return refused("unexpected argument '" + std::string(arg.name) + "'");
            if (arg.name.empty()) return refused("FILE is an empty file name");
            // Standard input is the terminal the view reads its keys from.
            if (arg.name == "-") return refused("FILE cannot be standard input");
            view.lesson = arg.name;
            file_given = true;
        } else if (arg.name == "--quiz") {
            view.quiz = true;
        } else if (arg.name == "--hash") {
            if (!parse_hash(*arg.value, view.hash)) {
                return refused("--hash takes sum or fnv1a, not '" + std::string(*arg.value) + "'");
            }
        } else {
            std::vector<std::uint16_t> counts;
            if (!parse_bucket_list(*arg.value, counts, problem) || counts.size() != 1) {
                return refused("--buckets takes one bucket count from 1 to " +
                               std::to_string(most_buckets) + ", not '" + std::string(*arg.value) +
                               "'");
            }
            view.buckets = counts[0];
        }
    }
    return command;
}

}  // namespace

Command parse_command_line(int argc, const char* const* argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return {};
    const std::string_view first = args[0];
    if (first == "lab") return parse_lab({args.begin() + 1, args.end()});
    if (first == "view") return parse_view({args.begin() + 1, args.end()});

    Command command;
    if (first == "--help" || first == "-h") {
        command.job = Command::Job::help;
    } else if (first == "--version") {
        command.job = Command::Job::version;
    } else if (first == "--explain") {
        command.job = Command::Job::explained_dialogue;
    } else if (first.substr(0, 1) == "-") {
        return refused("unknown option '" + std::string(first) + "'");
    } else {
        return refused("unknown command '" + std::string(first) + "'");
    }
    if (args.size() > 1) return refused("unexpected argument '" + std::string(args[1]) + "'");
    return command;
}

std::string usage_text() {
    std::string text(usage_lines);
    const std::string most = std::to_string(most_buckets);
    for (std::size_t at = text.find("@MOST@"); at != std::string::npos; at = text.find("@MOST@")) {
        text.replace(at, 6, most);
    }
    return text;
}
