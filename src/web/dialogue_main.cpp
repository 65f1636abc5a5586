// The dialogue alone, for a WebAssembly build that node runs: the program's own command line and
// session on standard input and output, so that its output can be set beside the native
// program's byte for byte.
#include "console/complaint.h"
#include "console/line_reader.h"
#include "console/output.h"
#include "dialogue/session.h"
#include "program/command_line.h"

int main(int argc, char** argv) {
    const Command command = parse_command_line(argc, argv);
    open_console(1);
    using Job = Command::Job;
    if (command.job == Job::bad_usage) {
        complain(command.problem + std::string(help_hint));
        return 2;
    }
    if (command.job != Job::dialogue && command.job != Job::explained_dialogue) {
        complain("this build runs the dialogue only");
        return 2;
    }
    static Input input;
    open_input(input, 0);
    const bool explain = command.job == Job::explained_dialogue;
    if (command.hash == Hash::sum && command.rules == Table_rules{}) {
        return run_session(input, explain, command.scheme);
    }
    return run_chosen_session(input, explain, command.scheme, command.hash, command.rules);
}
