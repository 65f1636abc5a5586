// The command line: which of the program's jobs to do, and with what.
#pragma once

#include <string>

#include "lab/lab_options.h"
#include "table/open_table.h"
#include "view/view_options.h"

// Carries what the arguments asked for from the parser to the code that does it, and holds the
// fixed wording of the help and version output. main parses once, opens the console and hands the
// result to run_command, which switches on the job and passes on just the members that job needs.
// A wrong command line takes the same path, as a job with a message, so main has no error branch
// of its own. The usage texts are templates with marks between @ signs, so run_command prints them
// through the functions that return finished strings, not directly.
struct Command {
    // A new job needs its own case in run_command: the switch there has no default, so a job
    // without a case would drop out of it and start the plain dialogue.
    enum class Job {
        dialogue,
        // Runs the same sessions as the plain dialogue; the difference reaches them as one bool,
        // got by comparing the job with this value.
        explained_dialogue,
        help,
        lab_help,
        view_help,
        version,
        lab,
        // Covers --lessons too: run_command looks at list_lessons in the view's options first and,
        // when it is set, prints the listing without starting the view.
        view,
        // Ends with exit status 2 and writes through complain, where the help and version jobs
        // print on standard output and return 0, or 1 when the write fails.
        bad_usage
    };
    Job job = Job::dialogue;
    // run_lab receives this member and nothing else of the Command, as run_view receives just its
    // own, so a scheme, hash or rule meant for either job has to be stored inside its options; the
    // three members below do not reach them.
    Lab_options lab;                // for Job::lab
    View_options view;              // for Job::view
    // Both kinds of session take the scheme, so choosing another one does not by itself leave
    // run_session; the hash and the rules decide that.
    Scheme scheme = Scheme::chain;  // the dialogue's kind of table
    // Any value but sum sends the dialogue to run_chosen_session, even when the rules are the
    // defaults.
    Hash hash = Hash::sum;          // the dialogue's hash
    // Compared as a whole with a fresh Table_rules{}: one differing rule, such as --no-mtf, is
    // enough to pick run_chosen_session. A rule added to the type must therefore count in its ==,
    // or setting it alone would still start run_session.
    Table_rules rules;              // and the rules its table keeps
    // help_hint is appended to this directly, so it should end without a full stop or a newline.
    std::string problem;            // for Job::bad_usage: what is wrong, in a few words
};

// Reads the arguments after the program's name. Never fails: a bad command line is a Command
// whose job is bad_usage.
Command parse_command_line(int argc, const char* const* argv);

// The usage, as --help prints it, and each job's own part of it, as `lab --help` and
// `view --help` print them: the texts below with each "@MOST@" the largest table's size.
std::string usage_text();
std::string lab_usage_text();
std::string view_usage_text();

// What --version prints.
std::string version_text();

// The synopsis lines for lab and view appear again in lab_usage_head and view_usage_head, so a
// changed option has to be edited in both places. The line break after @SCHEME@ belongs to this
// text; a replacement ending in its own would leave a blank line.
inline constexpr std::string_view usage_head =
    "Usage: hashchain [--explain] [--scheme NAME] [--hash NAME] [RULES]\n"
    "       hashchain lab [--buckets LIST] [--hash LIST] [--scheme LIST]\n"
    "                     [--keys N] [--shuffle SEED] [--queries FILE]\n"
    "                     [--misses FILE] [--csv | --wide] [--svg FILE]\n"
    "                     [--plot WHAT] [--start M] [-j N] [RULES] WORDS\n"
    "       hashchain view [--buckets N] [--hash NAME] [--scheme NAME] [RULES]\n"
    "                      [--quiz] [--trace] [--lesson NAME | FILE] | --lessons\n"
    "       hashchain --help | --version\n"
    "\n"
    "With no arguments, hashchain asks for a number of buckets, then reads one\n"
    "command per line: an item is looked up and added when it is absent, *item\n"
    "deletes it, ? lists the table, and an empty line ends the run. Each search\n"
    "reports how many key comparisons (\"tests\") it took.\n"
    "\n"
    "  --explain         the same dialogue, with lines \"  # ...\" after each search\n"
    "                    and each listing saying what it did\n"
    "@SCHEME@\n"
    "  --hash NAME       sum, the table's own byte sum (the default); fnv1a; or\n"
    "                    mod: each key a whole number from 0 to 4294967295,\n"
    "                    h(k) = k, so that a table of m is k mod m\n";

// The rules a table may keep for a course's exercises, the same for every job.
inline constexpr std::string_view rules_usage_lines =
    "RULES, each off by default (the table's own):\n"
    "  --no-mtf          chaining: a key found stays where it is (no move-to-front)\n"
    "  --insert WHERE    chaining: a new key goes to the head (the default) or the\n"
    "                    tail of its chain\n"
    "  --quadratic C1,C2 quadratic probing's offset c1*i + c2*i^2 (whole numbers\n"
    "                    up to 1000000) in place of i(i+1)/2\n"
    "  --step prime      double hashing's step q - (h mod q), q the largest prime\n"
    "                    below m, in place of 1 + (h mod (m - 1)) (plus-one)\n"
    "@DELETE@\n"
    "  --grow LOAD       before an add that takes the load past LOAD (such as 2,\n"
    "                    or 0.7 under open addressing), the table grows to the\n"
    "                    smallest prime at least 2m + 1, in its heap\n"
    "  --incremental N   chaining, with --grow: a growth moves the keys of N\n"
    "                    buckets before each command, searching both arrays\n"
    "                    meanwhile\n";

inline constexpr std::string_view lab_usage_head =
    "Usage: hashchain lab [--buckets LIST] [--hash LIST] [--scheme LIST]\n"
    "                     [--keys N] [--shuffle SEED] [--queries FILE]\n"
    "                     [--misses FILE] [--csv | --wide] [--svg FILE]\n"
    "                     [--plot WHAT] [--start M] [-j N] [RULES] WORDS\n"
    "\n";

// @MOST@ stands twice in the --buckets entry, so replacing just the first match would leave a mark
// in the output. @SCHEMES@ does not contain @SCHEME@, because the closing @ differs in position,
// so the two can be replaced in either order.
inline constexpr std::string_view lab_usage_lines =
    "  lab WORDS         for each bucket count, fill a fresh table with the words\n"
    "                    of WORDS (one per line; - for standard input) and measure\n"
    "                    its chains beside what an ideal hash would give\n"
    "    --buckets LIST  counts N and ranges A..B, separated by commas, each from\n"
    "                    1 to @MOST@; by default 80 counts from 1 to @MOST@, evenly\n"
    "                    spaced on a logarithmic scale\n"
    "    --hash LIST     sum, the table's own byte sum (the default), fnv1a, mod\n"
    "                    (whole-number keys, h(k) = k), or several, as sum,fnv1a:\n"
    "                    one sweep for each\n"
    "@SCHEMES@\n"
    "    --keys N        stop each fill once N distinct keys are stored\n"
    "    --shuffle SEED  the words in an order drawn from SEED (0 to 4294967295),\n"
    "                    the same for every count: a sorted list then fills a\n"
    "                    table with words from all of it\n"
    "    --queries FILE  also run the searches of FILE, with and without\n"
    "                    move-to-front (under --no-mtf, without both times)\n"
    "    --misses FILE   measure misses with the keys of FILE that are not\n"
    "                    stored; by default with the words the fill did not store\n"
    "    --csv           the figures as CSV instead of tables\n"
    "    --wide          every column in one table (wider than 80 columns)\n"
    "    --svg FILE      also draw a chart against the bucket count into FILE\n"
    "                    (- for standard output, in place of the report)\n"
    "    --plot WHAT     what the chart draws: tests (the default), quality\n"
    "                    (measured / ideal), misses, or load: the tests of hits\n"
    "                    and misses against the load, beside the ideal curves;\n"
    "                    growth: each entry's cost through a growing fill;\n"
    "                    spread: under open addressing, the variance of the\n"
    "                    hits' tests and the longest hit\n"
    "    -j, --jobs N    share the sweep out over N worker processes (1 to 1024);\n"
    "                    by default one for each processor the lab may run on\n"
    "    --start M       with --grow: fill one table a scheme and hash from M\n"
    "                    buckets (1 by default), growing it, and report the grows,\n"
    "                    the keys moved, the mean cost of an entry with its moves\n"
    "                    (the amortised cost) and the largest (the pause)\n";

inline constexpr std::string_view view_usage_head =
    "Usage: hashchain view [--buckets N] [--hash NAME] [--scheme NAME] [RULES]\n"
    "                      [--quiz] [--trace] [--lesson NAME | FILE] | --lessons\n"
    "\n";

// @VIEW_SCHEME@ is a mark of its own: a search for @SCHEME@ does not match inside it, since an
// underscore stands where the opening @ would be.
inline constexpr std::string_view view_usage_lines =
    "  view [FILE]       watch the table change, full screen in a terminal: the\n"
    "                    dialogue's commands typed on an input line, each search\n"
    "                    marked on its chain, the figures and the data space\n"
    "                    shown, every step kept to step back and forward; FILE\n"
    "                    queues commands to step through\n"
    "    --buckets N     the table's size, 1 to @MOST@; without it the view asks\n"
    "    --hash NAME     sum (the default), fnv1a or mod\n"
    "@VIEW_SCHEME@\n"
    "    --quiz          ask for the tests of each search before it runs (F2)\n"
    "    --trace         ask for each search's path, step by step, before it runs:\n"
    "                    the bucket and each key compared, or each slot probed (F4)\n"
    "    --lesson NAME   queue the lesson NAME that ships with the program\n"
    "    --lessons       list the lessons that ship, each with its title\n";

// The prefix rule makes option names depend on one another: --qui can mean just --quiz, while --qu
// also fits --quadratic. A new long option can thus make a working short form ambiguous.
inline constexpr std::string_view usage_tail =
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Options may come before or after the operands, and a long option may be\n"
    "shortened to any prefix that names it alone. Given twice, the last one\n"
    "counts; -- ends the options.\n";

inline constexpr std::string_view version_lines =
    "Copyright (C) 2026 the hashchain authors.\n"
    "License MIT: you may use, change and share it; see the file LICENSE.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Opens with a semicolon because it continues a sentence: a problem reading "unknown option" comes
// out as "unknown option; see 'hashchain --help'".
inline constexpr std::string_view help_hint = "; see 'hashchain --help'";
