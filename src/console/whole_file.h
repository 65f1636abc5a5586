// Writing a file so that nobody ever sees it half-written: the text goes to a temporary file in
// the target's own folder, which is flushed and closed and only then renamed over the target.
// Until the rename the old file stands byte for byte; on any failure the temporary file is
// removed, and a caught signal that ends the program removes it too (a SIGKILL cannot be caught,
// and leaves it behind, named so that it is plainly one).
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

struct Whole_file {
    std::string target;     // where the rename puts it: the name given, a symbolic link followed
    std::string temporary;  // the file being written, in the same folder
    int fd = -1;
};

// Creates the temporary file for `name`, with the mode the old file had (or the one a new file
// gets). False, with errno set and nothing left behind, when it cannot be created.
//
// With `remove_on_signal`, for a program that has no handlers of its own for them: while the
// file is open, SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE remove the temporary file before
// they end the program as they would have (they are held off while it is made, so that none
// comes between), and SIGXFSZ is ignored, so that a file too large for its limit is a failed
// write.
bool open_whole_file(Whole_file& file, const std::string& name, bool remove_on_signal = false);

// Appends `text`; false, with errno set, when it cannot be written whole.
bool write_to_whole_file(Whole_file& file, std::string_view text);

// Flushes, closes and renames the file into place. False, with errno set, when any step fails:
// the temporary file is then removed and the old file left as it was.
bool commit_whole_file(Whole_file& file);

// Closes and removes the temporary file, keeping errno.
void abandon_whole_file(Whole_file& file);

// Whether `a` and `b` name the same file once links are followed (device and inode), for a
// caller that must not write over its own input. "-" names standard input. False when either
// does not exist.
bool same_file(const std::string& a, const std::string& b);

// Whether a file (or anything else) exists at `name`, a link followed.
bool file_exists(const std::string& name);
