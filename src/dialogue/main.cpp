// The entry point: a session on standard input and standard output. No arguments are read.
#include "console/output.h"
#include "dialogue/line_reader.h"
#include "dialogue/session.h"

int main() {
    static Input input;
    open_input(input, 0);
    open_console(1);
    return run_session(input);
}
