#include "support/capture.h"

#include "dialogue/line_reader.h"
#include "dialogue/output.h"
#include "dialogue/session.h"

Session_result run_session_on(std::string_view input) {
    static Input reader;
    Session_result result{0, {}};
    capture_console(result.output);
    open_input_bytes(reader, input);
    result.status = run_session(reader);
    return result;
}
