// Parsing the command line by hand: the first argument picks the job; `lab` takes options,
// written `--name VALUE` or `--name=VALUE`, in any order around its one word file.
#include "program/command_line.h"

#include <optional>
#include <string_view>
#include <vector>

#include "lab/bucket_list.h"

namespace {

Command refused(std::string problem) {
    Command command;
    command.job = Command::Job::bad_usage;
    command.problem = std::move(problem);
    return command;
}

bool parse_hash(std::string_view value, Hash& hash) {
    if (value == "sum") {
        hash = Hash::sum;
    } else if (value == "fnv1a") {
        hash = Hash::fnv1a;
    } else {
        return false;
    }
    return true;
}

Command parse_lab(const std::vector<std::string_view>& args) {
    Command command;
    command.job = Command::Job::lab;
    Lab_options& lab = command.lab;
    bool buckets_given = false;
    bool words_given = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg == "-" || arg.substr(0, 1) != "-") {
            if (words_given) return refused("unexpected argument '" + std::string(arg) + "'");
            lab.words = arg;
            words_given = true;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);

        if (name == "--csv") {
            if (value) return refused("--csv takes no value");
            lab.csv = true;
            continue;
        }
        if (name != "--buckets" && name != "--hash" && name != "--queries" && name != "--svg") {
            return refused("unknown option '" + std::string(name) + "' for lab");
        }
        if (!value) {
            if (i + 1 == args.size()) return refused(std::string(name) + " needs a value");
            value = args[++i];
        }
        if (name == "--buckets") {
            std::string problem;
            if (!parse_bucket_list(*value, lab.buckets, problem)) {
                return refused("--buckets: " + problem);
            }
            buckets_given = true;
        } else if (name == "--hash") {
            if (!parse_hash(*value, lab.hash)) {
                return refused("--hash takes sum or fnv1a, not '" + std::string(*value) + "'");
            }
        } else if (value->empty()) {
            return refused(std::string(name) + " needs a file name");
        } else if (name == "--queries") {
            lab.queries = *value;
        } else {
            lab.svg = *value;
        }
    }
    if (!words_given) return refused("lab needs WORDS, the word file to read");
    if (lab.words.empty()) return refused("WORDS is an empty file name");
    if (lab.words == "-" && lab.queries == "-") {
        return refused("standard input can give the words or the queries, not both");
    }
    if (!buckets_given) lab.buckets = default_sweep();
    return command;
}

Command parse_view(const std::vector<std::string_view>& args) {
    Command command;
    command.job = Command::Job::view;
    View_options& view = command.view;
    bool file_given = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg.substr(0, 1) != "-") {
            if (file_given) return refused("unexpected argument '" + std::string(arg) + "'");
            if (arg.empty()) return refused("FILE is an empty file name");
            view.lesson = arg;
            file_given = true;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);
        if (name == "--quiz") {
            if (value) return refused("--quiz takes no value");
            view.quiz = true;
            continue;
        }
        if (name != "--buckets" && name != "--hash") {
            return refused("unknown option '" + std::string(name) + "' for view");
        }
        if (!value) {
            if (i + 1 == args.size()) return refused(std::string(name) + " needs a value");
            value = args[++i];
        }
        if (name == "--hash") {
            if (!parse_hash(*value, view.hash)) {
                return refused("--hash takes sum or fnv1a, not '" + std::string(*value) + "'");
            }
            continue;
        }
        std::vector<std::uint16_t> counts;
        std::string problem;
        if (!parse_bucket_list(*value, counts, problem) || counts.size() != 1) {
            return refused("--buckets takes one bucket count from 1 to 30607, not '" +
                           std::string(*value) + "'");
        }
        view.buckets = counts[0];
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
