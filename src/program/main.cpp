// The entry point: the command line picks the job. With no arguments, the dialogue on standard
// input and output.
//
// A write past the file-size limit (ulimit -f) would otherwise end the program at once, with no
// word and a file cut short; ignored, it is a failed write, said like any other.
#include <csignal>

#include "console/output.h"
#include "program/command_line.h"
#include "program/run_command.h"
#include "program/start_up.h"

int main(int argc, char** argv) {
    hand_back_start_up_pages();
    std::signal(SIGXFSZ, SIG_IGN);
    const Command command = parse_command_line(argc, argv);
    open_console(1);
    return run_command(command);
}
