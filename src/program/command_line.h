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
    "       hashchain lab [--buckets LIST] [--hash sum|fnv1a] [--queries FILE] [--csv]\n"
    "                     [--svg FILE] WORDS\n"
    "       hashchain view [--buckets N] [--hash sum|fnv1a] [--quiz] [FILE]\n"
    "       hashchain --help | --version\n"
    "\n"
    "With no arguments, hashchain asks for a number of buckets, then reads one command per\n"
    "line: an item is looked up and added when it is absent, *item deletes it, ? lists the\n"
    "table, and an empty line ends the run. Each search reports how many key comparisons\n"
    "(\"tests\") it took.\n"
    "\n"
    "  --explain         the same dialogue, with a line \"  # ...\" after each search saying\n"
    "                    what it did, and after each listing\n"
    "  lab WORDS         for each bucket count, fill a fresh table with the words of WORDS\n"
    "                    (one per line; - for standard input) and measure its chains beside\n"
    "                    what an ideal hash would give\n"
    "    --buckets LIST  bucket counts N and ranges A..B, separated by commas, each from 1 to\n"
    "                    30607; by default 80 counts from 1 to 30607, spaced evenly on a\n"
    "                    logarithmic scale\n"
    "    --hash NAME     sum, the table's own byte sum (the default), or fnv1a\n"
    "    --queries FILE  also run the searches of FILE, with and without move-to-front\n"
    "    --csv           the figures as CSV instead of an aligned table\n"
    "    --svg FILE      also draw the mean tests against the bucket count into FILE\n"
    "  view [FILE]       watch the table change, full screen in a terminal: the commands of the\n"
    "                    dialogue typed on an input line, each search marked on its chain,\n"
    "                    the figures and the data space shown, every step kept to step back\n"
    "                    and forward through; FILE queues commands to step through\n"
    "    --buckets N     the table's size, 1 to 30607; without it the view asks\n"
    "    --hash NAME     sum (the default) or fnv1a\n"
    "    --quiz          ask for the tests of each search before it runs (F2 in the view)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n";

inline constexpr std::string_view help_hint = "; see 'hashchain --help'";
