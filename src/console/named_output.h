// Writing a file a user named as an output (the lab's chart, the view's saved history), by what
// the name resolves to once links are followed:
//
// - a regular file, or nothing yet: the text goes to a file with no name in the target's own
//   folder (or, where the file system has none, a temporary file there), which is written and
//   flushed and only then given the target's name, so that nobody ever sees it half-written and
//   the old file stands byte for byte until then;
// - a device, a FIFO, a terminal: opened for writing in place, never created, truncated or
//   replaced (as a compiler's "-o /dev/null" does);
// - standard output or standard error (/dev/stdout, /proc/self/fd/2, or any name of the same
//   file): that descriptor itself, so that a rename never takes the file from under it.
//
// A symbolic link is followed to what it names, whether or not that exists yet: a dangling
// link's target is created, and a link itself is never replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

struct Output_place {
    enum Kind : std::uint8_t {
        standard_output,  // the same file as standard output: the caller's own output
        standard_error,   // the same file as standard error: written through descriptor 2
        in_place,         // not a regular file: opened for writing as it is
        replaced,         // a regular file, replaced by a rename
        created,          // nothing there yet: created by a rename
    };
    Kind kind = created;
    std::string path;  // what is opened or renamed over, links followed
    bool fifo = false;
};

// Where `name` would be written; false, with errno set, when it cannot be: a directory
// (EISDIR), a socket (ENXIO), a folder that is missing or cannot be written, a name that cannot
// be looked up.
// Nothing is created or opened.
bool find_output_place(const std::string& name, Output_place& place);

struct Write_rules {
    // A FIFO with no reader: wait for one (as a shell's redirection does), or fail with ENXIO.
    bool wait_for_reader = true;
    // For a program with no handlers of its own for them: while the temporary file exists,
    // SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE remove it before they end the program as they
    // would have (they are held off while it is made, so that none comes between).
    bool remove_on_signal = false;
};

// Writes `text` whole to `place` (found by find_output_place; a standard_output place is written
// to descriptor 1). False, with errno set, when any step fails: a temporary file is then removed
// and the old file left as it was.
bool write_output(const Output_place& place, std::string_view text, Write_rules rules = {});

// Whether `a` and `b` name the same file once links are followed (device and inode), for a
// caller that must not write over its own input. "-" names standard input. False when either
// does not exist.
bool same_file(const std::string& a, const std::string& b);

// Whether a file (or anything else) exists at `name`, a link followed.
bool file_exists(const std::string& name);
