// The jobs of the command line, each on standard input and output.
#include "program/run_command.h"

#include <string>

#include "console/complaint.h"
#include "console/line_reader.h"
#include "console/output.h"
#include "dialogue/session.h"
#include "lab/lab.h"
#include "view/lesson_files.h"
#include "view/view.h"

namespace {

// Prints `text` on standard output: 0, or 1 when it could not be written, which is then said.
int print(std::string_view text) {
    put(text);
    flush_console();
    if (console.failed) {
        report_output_failure();
        return 1;
    }
    return 0;
}

// `view --lessons`: the lessons that ship, a line each.
int print_lessons() {
    const std::string folder = lessons_folder();
    if (folder.empty()) {
        complain("no lessons are installed (set HASHCHAIN_LESSONS to their folder)");
        return 2;
    }
    return print(lessons_listing(folder));
}

// The dialogue under a hash or rules of its own (--hash, --no-mtf, --insert tail, --quadratic,
// --step), apart from the run of the table's own, so that theirs is compiled as it was before
// there were others.
[[gnu::noinline, gnu::cold]] int run_chosen_dialogue(const Command& command) {
    static Input input;
    open_input(input, 0);
    return run_chosen_session(input, command.job == Command::Job::explained_dialogue,
                              command.scheme, command.hash, command.rules);
}

}  // namespace

int run_command(const Command& command) {
    using Job = Command::Job;
    switch (command.job) {
        case Job::help:
            return print(usage_text());
        case Job::lab_help:
            return print(lab_usage_text());
        case Job::view_help:
            return print(view_usage_text());
        case Job::version:
            return print(version_text());
        case Job::bad_usage:
            complain(command.problem + std::string(help_hint));
            return 2;
        case Job::lab:
            return run_lab(command.lab);
        case Job::view:
            if (command.view.list_lessons) return print_lessons();
            return run_view(command.view);
        case Job::dialogue:
        case Job::explained_dialogue:
            end_sessions_by_exit();
            if (command.hash != Hash::sum || !(command.rules == Table_rules{})) {
                return run_chosen_dialogue(command);
            }
            break;
    }
    static Input input;
    open_input(input, 0);
    return run_session(input, command.job == Job::explained_dialogue, command.scheme);
}
