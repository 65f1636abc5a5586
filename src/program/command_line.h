// The command line: which of the program's jobs to do, and with what.
#pragma once

#include <string>

#include "lab/lab.h"
#include "view/view.h"

struct Command {
    enum class Job { dialogue, explained_dialogue, help, version, lab, view, bad_usage };
    Job job = Job::dialogue;
    Lab_options lab;      // for Job::lab
    View_options view;    // for Job::view
    std::string problem;  // for Job::bad_usage: what is wrong, in a few words
};

// Reads the arguments after the program's name. Never fails: a bad command line is a Command
// whose job is bad_usage.
Command parse_command_line(int argc, const char* const* argv);

// The usage, as --help prints it: usage_lines with each "@MOST@" the largest table's size.
std::string usage_text();

inline constexpr std::string_view usage_lines =
    "Usage: hashchain [--explain]\n"
    "       hashchain lab [--buckets LIST] [--hash LIST] [--keys N]\n"
    "                     [--queries FILE] [--misses FILE] [--csv | --wide]\n"
    "                     [--svg FILE] [--plot WHAT] WORDS\n"
    "       hashchain view [--buckets N] [--hash sum|fnv1a] [--quiz] [FILE]\n"
    "       hashchain --help | --version\n"
    "\n"
    "With no arguments, hashchain asks for a number of buckets, then reads one\n"
    "command per line: an item is looked up and added when it is absent, *item\n"
    "deletes it, ? lists the table, and an empty line ends the run. Each search\n"
    "reports how many key comparisons (\"tests\") it took.\n"
    "\n"
    "  --explain         the same dialogue, with lines \"  # ...\" after each search\n"
    "                    and each listing saying what it did\n"
    "  lab WORDS         for each bucket count, fill a fresh table with the words\n"
    "                    of WORDS (one per line; - for standard input) and measure\n"
    "                    its chains beside what an ideal hash would give\n"
    "    --buckets LIST  counts N and ranges A..B, separated by commas, each from\n"
    "                    1 to @MOST@; by default 80 counts from 1 to @MOST@, evenly\n"
    "                    spaced on a logarithmic scale\n"
    "    --hash LIST     sum, the table's own byte sum (the default), fnv1a, or\n"
    "                    both as sum,fnv1a: one sweep for each\n"
    "    --keys N        stop each fill once N distinct keys are stored\n"
    "    --queries FILE  also run the searches of FILE, with and without\n"
    "                    move-to-front\n"
    "    --misses FILE   measure misses with the keys of FILE that are not\n"
    "                    stored; by default with the words the fill did not store\n"
    "    --csv           the figures as CSV instead of tables\n"
    "    --wide          every column in one table (wider than 80 columns)\n"
    "    --svg FILE      also draw a chart against the bucket count into FILE\n"
    "    --plot WHAT     what the chart draws: tests (the default), quality\n"
    "                    (measured / ideal) or misses\n"
    "  view [FILE]       watch the table change, full screen in a terminal: the\n"
    "                    dialogue's commands typed on an input line, each search\n"
    "                    marked on its chain, the figures and the data space\n"
    "                    shown, every step kept to step back and forward; FILE\n"
    "                    queues commands to step through\n"
    "    --buckets N     the table's size, 1 to @MOST@; without it the view asks\n"
    "    --hash NAME     sum (the default) or fnv1a\n"
    "    --quiz          ask for the tests of each search before it runs (F2)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n";

inline constexpr std::string_view help_hint = "; see 'hashchain --help'";
