// The entry point: the command line picks the job. With no arguments, the dialogue on standard
// input and output, as it has always been.

#include <string>

#include "console/descriptor.h"
#include "console/line_reader.h"
#include "console/messages.h"
#include "console/output.h"
#include "dialogue/session.h"
#include "lab/lab.h"
#include "program/command_line.h"

namespace {

int print(std::string_view text) {
    open_console(1);
    put(text);
    flush_console();
    if (console.failed) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Command command = parse_command_line(argc, argv);
    switch (command.job) {
        case Command::show_help:
            return print(usage_text);
        case Command::show_version:
            return print(std::string(program_name) + " " HASHCHAIN_VERSION "\n");
        case Command::usage_error: {
            write_to_stderr(std::string(program_name) + ": " + command.problem +
                            std::string(help_hint) + "\n");
            return 2;
        }
        case Command::run_lab:
            open_console(1);
            return run_lab(command.lab);
        case Command::run_dialogue:
        case Command::run_explained:
            break;
    }
    static Input input;
    open_input(input, 0);
    open_console(1);
    return run_session(input, command.job == Command::run_explained);
}
