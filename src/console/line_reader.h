// Reading input one line at a time into an 80-byte line buffer: the dialogue's commands, and the
// lab's word lists, by the same rules.
#pragma once

#include <cstddef>

inline constexpr std::size_t line_size = 80;  // 79 characters and the NUL

inline constexpr std::size_t block_size = 1 << 16;  // what one read asks for

struct Input {
    int fd;     // where more input comes from; -1 once there is no more
    int error;  // errno of a read that failed, 0 while none has
    // Set by a reader that answers prompts (the dialogue): before each read that may wait, the
    // console is written out, and once it has failed nothing more is read.
    bool prompting;
    const char* next;  // the unread part of what has been read, inside `storage`
    const char* end;
    // A block of input, and room after it, so that a line can be scanned and copied in whole
    // words past its end without leaving the array.
    char storage[block_size + 2 * line_size];
};

// Input read from a file descriptor, not prompting.
void open_input(Input& input, int fd);

// Reads one line into `line` (80 bytes): at most 79 characters and a NUL. A line ends at "\n",
// and a "\r" just before it is part of the terminator. A longer line is cut to its first 79
// characters and the rest of it is dropped. A last line without a terminator is a line.
// Returns false, leaving `line` as it was, when nothing more can be read: at the end of input, or
// when a read failed (then input.error says why), or, while prompting, when output has failed.
bool read_line(Input& input, char* line);

// The same, also giving the length of the text read (up to its NUL).
bool read_line(Input& input, char* line, std::size_t& length);
