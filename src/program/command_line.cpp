// The command line, read by glibc's getopt_long as GNU programs read theirs: options before,
// between and after operands, "--opt=value" or "--opt value", "--" ending the options, and any
// unambiguous abbreviation of a long option. The first argument picks the job (lab, view, or the
// dialogue); --help and --version act as soon as they are met. What is ours is the checking of
// each value, and the one-line problems said when a command line is wrong.
#include "program/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "console/complaint.h"
#include "lab/bucket_list.h"
#include "table/kinds/kinds.h"

namespace {

// Starts from a fresh Command, so nothing taken from the options before the problem is carried
// along with it.
Command refused(std::string problem) {
    Command command;
    command.job = Command::Job::bad_usage;
    command.problem = std::move(problem);
    return command;
}

// Also a fresh Command: when help is asked for after other options, their values are dropped with
// the Command they were put in.
Command job(Command::Job which) {
    Command command;
    command.job = which;
    return command;
}

// A named choice: the value given among `names`, each with what it stands for. False for a name
// not among them.
template <typename Value, std::size_t count>
bool parse_choice(std::string_view given, const std::pair<std::string_view, Value> (&names)[count],
                  Value& value) {
    // The match is exact, case included: getopt_long lets an option's name be abbreviated, but not
    // its value. On false, value is left as it was.
    for (const auto& [name, meaning] : names) {
        if (given == name) {
            value = meaning;
            return true;
        }
    }
    return false;
}

constexpr std::pair<std::string_view, Hash> hash_names[] = {
    {"sum", Hash::sum}, {"fnv1a", Hash::fnv1a}, {"mod", Hash::mod}};
constexpr std::pair<std::string_view, Plot> plot_names[] = {
    {"tests", Plot::tests}, {"quality", Plot::quality}, {"misses", Plot::misses},
    {"load", Plot::load},   {"growth", Plot::growth},   {"spread", Plot::spread}};

bool parse_hash(std::string_view value, Hash& hash) {
    return parse_choice(value, hash_names, hash);
}

// "--hash sum,fnv1a", "--scheme chain,linear": each choice once, in the order given.
template <typename Choice, std::size_t n>
bool parse_choice_list(std::string_view list, const std::pair<std::string_view, Choice> (&names)[n],
                       std::vector<Choice>& choices) {
    // An option given twice does not add up: the second list replaces the first. On false the
    // vector may hold the choices read before the bad one, which does no harm while every caller
    // refuses the command line.
    choices.clear();
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        Choice choice;
        // With "sum,fnv1a", the comma is at 3 and the first piece is "sum"; start becomes 4, no
        // further comma is found, and npos - 4 is long enough to take the rest. An empty piece, as
        // in "sum," or an empty list, matches no name and is refused.
        if (!parse_choice(list.substr(start, comma - start), names, choice)) return false;
        if (std::find(choices.begin(), choices.end(), choice) != choices.end()) return false;
        choices.push_back(choice);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

bool parse_hash_list(std::string_view list, std::vector<Hash>& hashes) {
    return parse_choice_list(list, hash_names, hashes);
}

// A kind of table by its name, from the list of kinds.
bool parse_scheme(std::string_view name, Scheme& scheme) {
    const Kind* kind = kind_named(name);
    if (kind != nullptr) scheme = kind->scheme;
    return kind != nullptr;
}

// "--scheme chain,linear": each kind once, in the order given.
bool parse_scheme_list(std::string_view list, std::vector<Scheme>& schemes) {
    schemes.clear();
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        Scheme scheme;
        if (!parse_scheme(list.substr(start, comma - start), scheme)) return false;
        if (std::find(schemes.begin(), schemes.end(), scheme) != schemes.end()) return false;
        schemes.push_back(scheme);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// A count of keys: decimal digits only, from 1 to 1,000,000,000.
bool parse_key_count(std::string_view text, std::uint32_t& count) {
    // Ten characters are enough for 1000000000, and ten digits cannot overflow the 64-bit value,
    // so the range need be tested only once, after the loop. Leading zeros count towards the ten.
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

// Codes of the long options that have no short form.
enum Code : int {
    help_code = 'h',
    version_code = 256,
    explain_code,
    buckets_code,
    hash_code,
    keys_code,
    shuffle_code,
    queries_code,
    misses_code,
    csv_code,
    wide_code,
    svg_code,
    plot_code,
    quiz_code,
    scheme_code,
    lesson_code,
    lessons_code,
    no_mtf_code,
    insert_code,
    quadratic_code,
    step_code,
    delete_code,
    trace_code,
    grow_code,
    incremental_code,
    start_code,
};

// The options of a table's rules, the same for the dialogue, the view and the lab.
// clang-format off
#define TABLE_RULE_OPTIONS                                         \
    {"no-mtf", no_argument, nullptr, no_mtf_code},                 \
    {"insert", required_argument, nullptr, insert_code},           \
    {"quadratic", required_argument, nullptr, quadratic_code},     \
    {"step", required_argument, nullptr, step_code},               \
    {"delete", required_argument, nullptr, delete_code},           \
    {"grow", required_argument, nullptr, grow_code},               \
    {"incremental", required_argument, nullptr, incremental_code}
// clang-format on

constexpr option main_options[] = {
    {"help", no_argument, nullptr, help_code},
    {"version", no_argument, nullptr, version_code},
    {"explain", no_argument, nullptr, explain_code},
    {"scheme", required_argument, nullptr, scheme_code},
    {"hash", required_argument, nullptr, hash_code},
    TABLE_RULE_OPTIONS,
    {nullptr, 0, nullptr, 0},
};

// --jobs has the code 'j' because the lab also accepts -j, through the short options parse_lab
// passes. The row of nulls ends the table for getopt_long and for options_named alike.
constexpr option lab_options[] = {
    {"help", no_argument, nullptr, help_code},
    {"buckets", required_argument, nullptr, buckets_code},
    {"hash", required_argument, nullptr, hash_code},
    {"keys", required_argument, nullptr, keys_code},
    {"shuffle", required_argument, nullptr, shuffle_code},
    {"queries", required_argument, nullptr, queries_code},
    {"misses", required_argument, nullptr, misses_code},
    {"csv", no_argument, nullptr, csv_code},
    {"wide", no_argument, nullptr, wide_code},
    {"svg", required_argument, nullptr, svg_code},
    {"plot", required_argument, nullptr, plot_code},
    {"scheme", required_argument, nullptr, scheme_code},
    {"start", required_argument, nullptr, start_code},
    {"jobs", required_argument, nullptr, 'j'},
    TABLE_RULE_OPTIONS,
    {nullptr, 0, nullptr, 0},
};

// The codes are shared with the lab's table, but some values are read differently: --hash,
// --scheme and --buckets each take one choice here and may take several there.
constexpr option view_options[] = {
    {"help", no_argument, nullptr, help_code},
    {"buckets", required_argument, nullptr, buckets_code},
    {"hash", required_argument, nullptr, hash_code},
    {"quiz", no_argument, nullptr, quiz_code},
    {"trace", no_argument, nullptr, trace_code},
    {"scheme", required_argument, nullptr, scheme_code},
    {"lesson", required_argument, nullptr, lesson_code},
    {"lessons", no_argument, nullptr, lessons_code},
    TABLE_RULE_OPTIONS,
    {nullptr, 0, nullptr, 0},
};

// The long options whose names begin with `typed` (all of them when one is the whole name).
std::vector<const option*> options_named(std::span<const option> options, std::string_view typed) {
    // Repeats getopt_long's own matching, which reports only that it refused an option and not
    // which names it hesitated between. In the view's table "less" gives both lesson and lessons,
    // while "lesson" is a whole name and gives itself alone.
    std::vector<const option*> named;
    for (const option& candidate : options) {
        if (candidate.name == nullptr) break;
        const std::string_view name = candidate.name;
        if (name == typed) return {&candidate};
        if (name.substr(0, typed.size()) == typed) named.push_back(&candidate);
    }
    return named;
}

// What was wrong with the option getopt_long refused, as `arg`, the argument it stopped at,
// shows it: `missing` when its value was missing.
std::string option_problem(std::span<const option> options, std::string_view arg, int short_code,
                           bool missing, std::string_view job) {
    // The dialogue passes an empty job, and its messages then name no job.
    const std::string of = job.empty() ? "" : " for " + std::string(job);
    // A word without two dashes held short options, possibly several together, so the letter is
    // taken from short_code, which getopt_long left in optopt.
    if (arg.substr(0, 2) != "--") {
        const std::string named = "-" + std::string(1, static_cast<char>(short_code));
        return missing ? named + " needs a value" : "unknown option '" + named + "'" + of;
    }
    // Cuts the dashes and any value away: in "--step=x" the '=' is at 6, and 6 - 2 leaves the four
    // letters of "step". Without an '=', npos - 2 is still longer than any word, and the rest is
    // taken whole.
    const std::string_view typed = arg.substr(2, arg.find('=') - 2);
    const std::vector<const option*> named = options_named(options, typed);
    if (named.size() > 1) {
        std::string names;
        for (const option* candidate : named) {
            names += (names.empty() ? "--" : ", --") + std::string(candidate->name);
        }
        return "option '--" + std::string(typed) + "' is ambiguous" + of + " (" + names + ")";
    }
    if (named.empty()) return "unknown option '--" + std::string(typed) + "'" + of;
    const std::string name = "--" + std::string(named[0]->name);
    // The name is known and unambiguous here, so one of two things was wrong: its value was
    // missing, or a value was given with '=' to an option that has none. The full name is shown
    // even when an abbreviation was typed.
    return missing ? name + " needs a value" : name + " takes no value";
}

// Reads `args` (the words after the program's name and the job's) with getopt_long, calling
// take(code, value) for each option in order; the operands are left in `operands`. A take that
// returns a problem, or an option getopt_long refuses, stops the reading with that problem.
template <typename Take>
std::string read_options(std::span<const std::string_view> args, std::span<const option> options,
                         std::string_view job, std::vector<std::string>& operands, Take take,
                         const char* short_options = ":h") {
    // getopt_long permutes its argument vector, so it is given a copy it may change.
    std::vector<std::string> words{std::string(program_name)};
    for (const std::string_view arg : args) words.emplace_back(arg);
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop: a later
    // emplace_back could move the strings and leave the pointers dangling.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    optind = 0;  // a fresh start, however often the command line is read
    opterr = 0;  // the problems are ours to say, in one line
    for (;;) {
        // The leading ':' in short_options makes getopt_long return ':' for a missing value and
        // '?' for its other refusals; without it both would be '?' and option_problem could not
        // tell them apart.
        const int code = getopt_long(argc, argv.data(), short_options, options.data(), nullptr);
        if (code == -1) break;
        if (code == '?' || code == ':') {
            // By now getopt_long has stepped past the long option it refused, so the word at fault
            // is the one before optind.
            const std::string_view arg = argv[static_cast<std::size_t>(optind - 1)];
            return option_problem(options, arg, optopt, code == ':', job);
        }
        // An option without a value gives an empty one. The value points into words, which ends
        // with this call, so a take must copy what it means to keep.
        if (std::string problem = take(code, optarg == nullptr ? "" : optarg); !problem.empty()) {
            return problem;
        }
    }
    // At the end getopt_long has moved the operands behind the options, in their own order, so "a
    // --csv b" leaves a and b here. This is not reached when a problem stops the reading, and
    // operands then stays empty.
    for (int i = optind; i < argc; ++i) operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    return {};
}

// A count from 1 to `most` (at most 9999): decimal digits only, as a size line writes it back.
bool parse_count(std::string_view value, std::uint32_t most, std::uint32_t& count) {
    count = 0;
    // Four characters at most keep count at 9999 or less, so it cannot overflow. Once digits is
    // false it stays so: "12x" stops adding at the x and is refused, while "0012" is read as 12.
    bool digits = !value.empty() && value.size() <= 4;
    for (const char c : value) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) count = count * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return digits && count >= 1 && count <= most;
}

// --no-mtf, --insert WHERE, --quadratic C1,C2, --step NAME, --delete HOW, --grow LOAD and
// --incremental N: empty when `code` is
// none of them or its value is good, else what is wrong. `taken` says whether it was one of them.
std::string take_rule(Table_rules& rules, int code, std::string_view value, bool& taken) {
    taken = code == no_mtf_code || code == insert_code || code == quadratic_code ||
            code == step_code || code == delete_code || code == grow_code ||
            code == incremental_code;
    switch (code) {
        case incremental_code: {
            std::uint32_t buckets = 0;
            if (!parse_count(value, 1000, buckets)) {
                return "--incremental takes a number of buckets a step from 1 to 1000, not '" +
                       std::string(value) + "'";
            }
            rules.incremental = static_cast<std::uint16_t>(buckets);
            return {};
        }
        case grow_code:
            if (!parse_load(value, rules.grow)) {
                return "--grow takes a load above 0 and up to 1000, such as 2 or 0.7, not '" +
                       std::string(value) + "'";
            }
            return {};
        case no_mtf_code:
            rules.chain.move_to_front = false;
            return {};
        case insert_code:
            if (value != "head" && value != "tail") {
                return "--insert takes head or tail, not '" + std::string(value) + "'";
            }
            rules.chain.at_tail = value == "tail";
            return {};
        case quadratic_code:
            if (!parse_probe_constants(value, rules.probes.c1, rules.probes.c2)) {
                return "--quadratic takes two whole numbers C1,C2 up to 1000000, not both 0, "
                       "not '" +
                       std::string(value) + "'";
            }
            rules.probes.constants = true;
            return {};
        case delete_code:
            if (value != "shift" && value != "tombstone") {
                return "--delete takes shift or tombstone, not '" + std::string(value) + "'";
            }
            rules.probes.shift_delete = value == "shift";
            return {};
        case step_code:
            if (value != "prime" && value != "plus-one") {
                return "--step takes prime or plus-one, not '" + std::string(value) + "'";
            }
            rules.probes.prime_step = value == "prime";
            return {};
        default:
            return {};
    }
}

// Each rule is one kind's: chaining's keep their chains, quadratic probing's and double
// hashing's their sequences. A rule given for a table that does not have it is refused.
std::string rules_fit(const Table_rules& rules, const std::vector<Scheme>& schemes) {
    // Whether one of the tables is of a kind that keeps the rule.
    const auto has = [&](bool Kind::*keeps) {
        return std::any_of(schemes.begin(), schemes.end(),
                           [&](Scheme scheme) { return kind_of(scheme).*keeps; });
    };
    if (!(rules.chain == Chain_rules{}) && !has(&Kind::chain_rules)) {
        return "--no-mtf and --insert are for chaining: open addressing never moves a key";
    }
    if (rules.probes.constants && !has(&Kind::probe_constants)) {
        return "--quadratic is for --scheme quadratic";
    }
    if (rules.probes.prime_step && !has(&Kind::prime_step)) {
        return "--step is for --scheme double";
    }
    if (rules.probes.shift_delete && !has(&Kind::shift_rule)) {
        // The kinds that keep the rule, and those that always shift.
        std::string keeps;
        std::string always;
        for (const Kind* kind : all_kinds()) {
            if (kind->shift_rule) keeps += (keeps.empty() ? "" : ", ") + std::string(kind->name);
            if (kind->always_shifts) {
                always += (always.empty() ? "" : ", ") + std::string(kind->name);
            }
        }
        return "--delete shift is for --scheme " + keeps + " (" + always + " always shifts)";
    }
    if (rules.incremental > 0 && rules.grow <= 0) {
        return "--incremental says how a growth moves its keys: it needs --grow";
    }
    if (rules.incremental > 0 && !has(&Kind::chain_rules)) {
        return "--incremental is for chaining: under open addressing a key has one place, in one "
               "array";
    }
    return {};
}

// A lab that grows its tables (--grow) fills one table a hash and scheme, from --start M, rather
// than sweeping the bucket counts: what does not go with that, said; empty when all of it does.
std::string growth_fits(Lab_options& lab, bool buckets_given) {
    // Runs after every option is read, and does more than check: for a growing fill it also
    // settles the bucket list.
    const bool growing = lab.rules.grow > 0;
    if (!growing) {
        // A start of 0 stands for an option not given.
        if (lab.start != 0) return "--start is where a growing fill starts: it needs --grow";
        if (lab.plot == Plot::growth) return "--plot growth draws a growing fill: it needs --grow";
        return {};
    }
    // Needs the flag, since by this point lab.buckets is filled either way, by the user or by the
    // default sweep.
    if (buckets_given) {
        return "--grow fills one table from --start M (1 by default), growing it: it takes no "
               "--buckets";
    }
    if (!lab.queries.empty() || !lab.misses.empty()) {
        return "--grow measures the adds of a fill: it takes no --queries or --misses";
    }
    // Without --svg no chart is drawn, so the kind of plot is left alone.
    if (!lab.svg.empty() && lab.plot != Plot::growth) {
        return "the chart of a growing fill is --plot growth";
    }
    if (lab.start == 0) lab.start = 1;
    // parse_lab may have put a default sweep in lab.buckets already, and set prime_counts for
    // double hashing. Both are undone here: the one count measured is the start, which need not be
    // prime.
    lab.prime_counts = false;
    lab.buckets = {lab.start};
    return {};
}

// The value checks of one lab option; empty when the value is good.
std::string take_lab_option(Lab_options& lab, int code, std::string_view value,
                            bool& buckets_given) {
    bool rule = false;
    std::string problem = take_rule(lab.rules, code, value, rule);
    if (rule) return problem;
    switch (code) {
        case csv_code:
            lab.csv = true;
            return {};
        case wide_code:
            lab.wide = true;
            return {};
        case shuffle_code: {
            // A seed: decimal digits only, as the report prints it back.
            std::uint64_t seed = 0;
            bool digits = !value.empty() && value.size() <= 10;
            for (const char c : value) {
                digits = digits && c >= '0' && c <= '9';
                if (digits) seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (!digits || seed > 0xFFFFFFFFu) {
                return "--shuffle takes a seed from 0 to 4294967295, not '" + std::string(value) +
                       "'";
            }
            lab.shuffle = true;
            lab.seed = static_cast<std::uint32_t>(seed);
            return {};
        }
        case keys_code:
            if (!parse_key_count(value, lab.keys)) {
                return "--keys takes a count from 1 to 1000000000, not '" + std::string(value) +
                       "'";
            }
            return {};
        case plot_code:
            if (!parse_plot(value, lab.plot)) {
                return "--plot takes tests, quality, misses, load, growth or spread, not '" +
                       std::string(value) + "'";
            }
            return {};
        case scheme_code:
            if (!parse_scheme_list(value, lab.schemes)) {
                return "--scheme takes " + kind_names("or") +
                       ", or several separated by commas, each once, not '" + std::string(value) +
                       "'";
            }
            return {};
        case 'j': {
            std::uint32_t jobs = 0;
            if (!parse_count(value, 1024, jobs)) {
                return "--jobs takes a number of workers from 1 to 1024, not '" +
                       std::string(value) + "'";
            }
            lab.jobs = jobs;
            return {};
        }
        case start_code: {
            std::vector<std::uint16_t> counts;
            std::string bad;
            if (!parse_bucket_list(value, counts, bad) || counts.size() != 1 ||
                value.find_first_not_of("0123456789") != std::string_view::npos) {
                return "--start takes one bucket count from 1 to " + std::to_string(most_buckets) +
                       ", not '" + std::string(value) + "'";
            }
            lab.start = counts[0];
            return {};
        }
        case buckets_code:
            if (!parse_bucket_list(value, lab.buckets, problem)) return "--buckets: " + problem;
            buckets_given = true;
            return {};
        case hash_code:
            if (!parse_hash_list(value, lab.hashes)) {
                return "--hash takes sum, fnv1a or mod, or several separated by commas, each "
                       "once, not '" +
                       std::string(value) + "'";
            }
            return {};
        default:
            break;
    }
    // The options that name a file.
    const std::string name = code == queries_code  ? "--queries"
                             : code == misses_code ? "--misses"
                                                   : "--svg";
    if (value.empty()) return name + " needs a file name";
    (code == queries_code ? lab.queries : code == misses_code ? lab.misses : lab.svg) = value;
    return {};
}

Command parse_lab(std::span<const std::string_view> args) {
    Command command = job(Command::Job::lab);
    Lab_options& lab = command.lab;
    bool buckets_given = false;
    bool help = false;
    std::vector<std::string> operands;
    const std::string problem = read_options(
        args, lab_options, "lab", operands,
        [&](int code, std::string_view value) {
            if (code == help_code) {
                help = true;
                return std::string("stop");
            }
            return take_lab_option(lab, code, value, buckets_given);
        },
        ":hj:");
    if (help) return job(Command::Job::lab_help);
    if (!problem.empty()) return refused(problem);
    if (operands.empty()) return refused("lab needs WORDS, the word file to read");
    if (operands.size() > 1) return refused("unexpected argument '" + operands[1] + "'");
    lab.words = operands[0];
    if (lab.words.empty()) return refused("WORDS is an empty file name");
    if (lab.csv && lab.wide) return refused("--csv and --wide cannot be used together");
    if (lab.svg == "-" && (lab.csv || lab.wide)) {
        return refused(
            "--svg - puts the chart on standard output instead of the report, so "
            "--csv and --wide have nothing to do");
    }
    const int from_standard_input = (lab.words == "-") + (lab.queries == "-") + (lab.misses == "-");
    if (from_standard_input > 1) {
        return refused("standard input can give only one of the words, the queries and the misses");
    }
    if (!buckets_given) {
        lab.buckets = default_sweep();
        // Double hashing reaches every slot from every step only at a prime count: by default
        // every scheme of the sweep is measured at primes, so that the curves stay comparable.
        if (std::any_of(lab.schemes.begin(), lab.schemes.end(),
                        [](Scheme scheme) { return kind_of(scheme).step_may_share_factor; })) {
            lab.buckets = prime_sweep(lab.buckets);
            lab.prime_counts = true;
        }
    }
    if (lab.hashes.empty()) lab.hashes = {Hash::sum};
    const std::vector<Scheme> chaining{chaining_kind.scheme};
    if (const std::string unfit =
            rules_fit(lab.rules, lab.schemes.empty() ? chaining : lab.schemes);
        !unfit.empty()) {
        return refused(unfit);
    }
    if (const std::string unfit = growth_fits(lab, buckets_given); !unfit.empty()) {
        return refused(unfit);
    }
    return command;
}

Command parse_view(std::span<const std::string_view> args) {
    Command command = job(Command::Job::view);
    View_options& view = command.view;
    bool help = false;
    std::vector<std::string> operands;
    const std::string problem =
        read_options(args, view_options, "view", operands, [&](int code, std::string_view value) {
            switch (code) {
                case help_code:
                    help = true;
                    return std::string("stop");
                case quiz_code:
                    view.quiz = true;
                    return std::string();
                case trace_code:
                    view.trace = true;
                    return std::string();
                case lesson_code:
                    if (value.empty()) return std::string("--lesson takes a lesson's name");
                    view.lesson_name = value;
                    return std::string();
                case lessons_code:
                    view.list_lessons = true;
                    return std::string();
                case hash_code:
                    if (!parse_hash(value, view.hash)) {
                        return "--hash takes sum, fnv1a or mod, not '" + std::string(value) + "'";
                    }
                    return std::string();
                case no_mtf_code:
                case insert_code:
                case quadratic_code:
                case step_code:
                case delete_code:
                case grow_code:
                case incremental_code: {
                    bool rule;
                    return take_rule(view.rules, code, value, rule);
                }
                case scheme_code:
                    if (!parse_scheme(value, view.scheme)) {
                        return "--scheme takes " + kind_names("or") + ", not '" +
                               std::string(value) + "'";
                    }
                    return std::string();
                default: {
                    std::vector<std::uint16_t> counts;
                    std::string bad;
                    if (!parse_bucket_list(value, counts, bad) || counts.size() != 1) {
                        return "--buckets takes one bucket count from 1 to " +
                               std::to_string(most_buckets) + ", not '" + std::string(value) + "'";
                    }
                    view.buckets = counts[0];
                    return std::string();
                }
            }
        });
    if (help) return job(Command::Job::view_help);
    if (!problem.empty()) return refused(problem);
    if (operands.size() > 1) return refused("unexpected argument '" + operands[1] + "'");
    if (!operands.empty()) {
        if (operands[0].empty()) return refused("FILE is an empty file name");
        // Standard input is the terminal the view reads its keys from.
        if (operands[0] == "-") return refused("FILE cannot be standard input");
        view.lesson = operands[0];
    }
    if (!view.lesson.empty() && !view.lesson_name.empty()) {
        return refused("--lesson and FILE each name a lesson: give one");
    }
    if (const std::string unfit = rules_fit(view.rules, {view.scheme}); !unfit.empty()) {
        return refused(unfit);
    }
    return command;
}

}  // namespace

Command parse_command_line(int argc, const char* const* argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return {};
    const std::span<const std::string_view> rest(args.data() + 1, args.size() - 1);
    if (args[0] == "lab") return parse_lab(rest);
    if (args[0] == "view") return parse_view(rest);

    Command command;
    Command::Job acted = Command::Job::dialogue;
    std::vector<std::string> operands;
    const std::string problem =
        read_options(args, main_options, "", operands, [&](int code, std::string_view value) {
            if (code == explain_code) {
                command.job = Command::Job::explained_dialogue;
                return std::string();
            }
            if (code == scheme_code) {
                if (!parse_scheme(value, command.scheme)) {
                    return "--scheme takes " + kind_names("or") + ", not '" + std::string(value) +
                           "'";
                }
                return std::string();
            }
            if (code == hash_code) {
                if (!parse_hash(value, command.hash)) {
                    return "--hash takes sum, fnv1a or mod, not '" + std::string(value) + "'";
                }
                return std::string();
            }
            bool taken;
            const std::string bad = take_rule(command.rules, code, value, taken);
            if (taken) return bad;
            // --help and --version act at once: whatever follows them is not read.
            acted = code == help_code ? Command::Job::help : Command::Job::version;
            return std::string("stop");
        });
    if (acted != Command::Job::dialogue) return job(acted);
    if (!problem.empty()) return refused(problem);
    if (const std::string unfit = rules_fit(command.rules, {command.scheme}); !unfit.empty()) {
        return refused(unfit);
    }
    if (!operands.empty()) {
        // A first word that is no option names a job.
        if (operands[0] == args[0]) return refused("unknown command '" + operands[0] + "'");
        return refused("unexpected argument '" + operands[0] + "'");
    }
    return command;
}

namespace {

// `text` after `lead`, broken at blanks into lines of at most 78 columns, each after the first
// indented as far as `lead` reaches.
std::string option_lines(std::string_view lead, std::string_view text) {
    constexpr std::size_t width = 78;
    std::string lines(lead);
    std::size_t column = lead.size();
    bool first_word = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (!first_word && column + 1 + word.size() > width) {
            lines += "\n" + std::string(lead.size(), ' ');
            column = lead.size();
        } else if (!first_word) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += word.size();
        first_word = false;
        at = end + 1;
    }
    return lines;
}

// A kind as a sentence names it: its title, its first letter small unless the title begins with
// a name.
std::string title_said(const Kind& kind) {
    std::string title(kind.title);
    if (!kind.title_named && !title.empty()) title[0] = static_cast<char>(title[0] - 'A' + 'a');
    return title;
}

// The kinds that `keeps` picks, as a sentence lists them: "a, b or c".
std::string listed(bool (*keeps)(const Kind&), std::string (*said)(const Kind&)) {
    std::vector<std::string> names;
    for (const Kind* kind : all_kinds()) {
        if (keeps(*kind)) names.push_back(said(*kind));
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// The paragraphs that name the kinds, made from the list of kinds.
std::string kinds_paragraph(std::string_view placeholder) {
    const std::string first(all_kinds()[0]->name);
    if (placeholder == "@SCHEME@") {
        std::string kinds = first + " (" + title_said(*all_kinds()[0]) + ", the default)";
        for (const Kind* kind : all_kinds().subspan(1)) {
            kinds += (kind == all_kinds().back() ? " or " : ", ") + std::string(kind->name) + " (" +
                     title_said(*kind) + ")";
        }
        return option_lines("  --scheme NAME     ", kinds);
    }
    if (placeholder == "@DELETE@") {
        const std::string shifting =
            listed([](const Kind& kind) { return kind.shift_rule; }, title_said);
        const std::string always = listed([](const Kind& kind) { return kind.always_shifts; },
                                          [](const Kind& kind) { return std::string(kind.name); });
        return option_lines("  --delete shift    ",
                            shifting +
                                ": a delete moves back the keys after it that may live in its "
                                "slot, leaving no tombstone (the default is tombstone" +
                                (always.empty() ? "" : "; " + always + " always shifts") + ")");
    }
    std::string names = first + " (the default), " + kind_names("or").substr(first.size() + 2);
    if (placeholder == "@VIEW_SCHEME@") return option_lines("    --scheme NAME   ", names);
    const std::size_t last_or = names.rfind(" or ");
    names.replace(last_or, 4, ", ");
    return option_lines("    --scheme LIST   ",
                        names + ", or several, as " + first + "," +
                            std::string(all_kinds()[1]->name) +
                            ": one sweep for each, the same counts taken as slots under open "
                            "addressing");
}

// `text` with each "@MOST@" the largest table's size, and each line that is a placeholder for the
// kinds its paragraph.
std::string with_sizes(std::string text) {
    const std::string most = std::to_string(most_buckets);
    for (std::size_t at = text.find("@MOST@"); at != std::string::npos; at = text.find("@MOST@")) {
        text.replace(at, 6, most);
    }
    for (const std::string_view placeholder :
         {"@SCHEME@", "@DELETE@", "@VIEW_SCHEME@", "@SCHEMES@"}) {
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder)) {
            text.replace(at, placeholder.size(), kinds_paragraph(placeholder));
        }
    }
    return text;
}

}  // namespace

// The three usage texts are put together from shared pieces, so the lines about the lab, the view
// or the rules are changed in one place and show in each help that includes them. The sizes are
// filled in last, over the whole text.
std::string usage_text() {
    return with_sizes(std::string(usage_head) + std::string(lab_usage_lines) +
                      std::string(view_usage_lines) + std::string(rules_usage_lines) +
                      std::string(usage_tail));
}

std::string lab_usage_text() {
    return with_sizes(std::string(lab_usage_head) + std::string(lab_usage_lines) +
                      std::string(rules_usage_lines) + std::string(usage_tail));
}

std::string view_usage_text() {
    return with_sizes(std::string(view_usage_head) + std::string(view_usage_lines) +
                      std::string(rules_usage_lines) + std::string(usage_tail));
}

std::string version_text() {
    // HASHCHAIN_VERSION must be a string literal, because it is joined to the literals on either
    // side of it at compile time.
    return std::string(program_name) + " " HASHCHAIN_VERSION "\n" + std::string(version_lines);
}
