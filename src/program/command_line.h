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

inline constexpr std::string_view usage_text =
    "Usage: hashchain [--explain]\n"
    "       hashchain lab [--buckets LIST] [--hash LIST] [--keys N] [--queries FILE]\n"
    "                     [--misses FILE] [--csv | --wide] [--svg FILE] [--plot WHAT] WORDS\n"
    "       hashchain view [--buckets N] [--hash sum|fnv1a] [--quiz] [FILE]\n"
    "       hashchain --help | --version\n"
    "\n"
    "With no arguments, hashchain asks for a number of buckets, then reads one command\n"
    "per line: an item is looked up and added when it is absent, *item deletes it, ?\n"
    "lists the table, and an empty line ends the run. Each search reports how many key\n"
    "comparisons (\"tests\") it took.\n"
    "\n"
    "  --explain         the same dialogue, with a line \"  # ...\" after each search\n"
    "                    and each listing saying what it did\n"
    "  lab WORDS         for each bucket count, fill a fresh table with the words of\n"
    "                    WORDS (one per line; - for standard input) and measure its\n"
    "                    chains beside what an ideal hash would give\n"
    "    --buckets LIST  counts N and ranges A..B, separated by commas, each from 1 to\n"
    "                    30607; by default 80 counts from 1 to 30607, evenly spaced on a\n"
    "                    logarithmic scale\n"
    "    --hash LIST     sum, the table's own byte sum (the default), fnv1a, or both as\n"
    "                    sum,fnv1a: one sweep for each\n"
    "    --keys N        stop each fill once N distinct keys are stored\n"
    "    --queries FILE  also run the searches of FILE, with and without move-to-front\n"
    "    --misses FILE   measure misses with the keys of FILE that are not stored; by\n"
    "                    default with the words the fill did not store\n"
    "    --csv           the figures as CSV instead of tables\n"
    "    --wide          every column in one table (wider than 80 columns)\n"
    "    --svg FILE      also draw a chart against the bucket count into FILE\n"
    "    --plot WHAT     what the chart draws: tests (the default), quality (measured\n"
    "                    / ideal) or misses\n"
    "  view [FILE]       watch the table change, full screen in a terminal: the\n"
    "                    dialogue's commands typed on an input line, each search marked\n"
    "                    on its chain, the figures and the data space shown, every step\n"
    "                    kept to step back and forward; FILE queues commands to step\n"
    "    --buckets N     the table's size, 1 to 30607; without it the view asks\n"
    "    --hash NAME     sum (the default) or fnv1a\n"
    "    --quiz          ask for the tests of each search before it runs (F2 in the view)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n";

inline constexpr std::string_view help_hint = "; see 'hashchain --help'";
