// The entry point: the command line picks the job. With no arguments, the dialogue on standard
// input and output.
#include "console/output.h"
#include "program/command_line.h"
#include "program/run_command.h"
#include "program/start_up.h"

int main(int argc, char** argv) {
    hand_back_start_up_pages();
    const Command command = parse_command_line(argc, argv);
    open_console(1);
    return run_command(command);
}
