/*
 * The console and the input are each one in-memory file, made on first use and kept for the rest
 * of the process. A session run empties the console's file, puts the input's bytes in the other,
 * runs the dialogue and reads back what was printed. Because the files are shared, each new
 * capture discards the text of the one before.
 */
#include "support/capture.h"

#include <sys/mman.h>
#include <unistd.h>
#include <stdexcept>

#include "console/output.h"
#include "dialogue/session.h"

namespace {

int capture_file() {
    static const int fd = memfd_create("console", MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("no in-memory file for the console");
    return fd;
}

}  // namespace

void capture_console() {
    const int fd = capture_file();
    // Truncating leaves the file offset where it was, so without the seek the next write would
    // land past the end, with zero bytes before it.
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        throw std::runtime_error("cannot empty the console's file");
    }
    open_console(fd);
}

std::string captured_output() {
    flush_console();
    const int fd = capture_file();
    std::string text;
    char block[1 << 16];
    for (off_t at = 0;;) {
        // pread keeps its own position and leaves the descriptor's offset alone, so printing can
        // go on after a capture and be read by the next call.
        const ssize_t got = pread(fd, block, sizeof block, at);
        if (got <= 0) break;
        text.append(block, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

void open_input_through_file(Input& input, std::string_view bytes) {
    // Through a file, so the reader takes the bytes in blocks into its own storage as it takes
    // a real input.
    static const int fd = memfd_create("input", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        lseek(fd, 0, SEEK_SET) != 0) {
        throw std::runtime_error("cannot put the input in an in-memory file");
    }
    open_input(input, fd);
}

Session_result run_session_on(std::string_view input, bool explain, Scheme scheme) {
    static Input reader;
    capture_console();
    open_input_through_file(reader, input);
    const int status = run_session(reader, explain, scheme);
    return {status, captured_output()};
}

Session_result run_chosen_session_on(std::string_view input, bool explain, Scheme scheme, Hash hash,
                                     const Table_rules& rules) {
    static Input reader;
    capture_console();
    open_input_through_file(reader, input);
    const int status = run_chosen_session(reader, explain, scheme, hash, rules);
    return {status, captured_output()};
}
