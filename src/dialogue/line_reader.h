// Reading standard input one line at a time into the 80-byte line buffer.
#pragma once

#include <cstddef>
#include <string_view>

struct Input {
    int fd;            // where more input comes from; -1 once there is no more
    const char* next;  // the unread part of what has been read
    const char* end;
    char storage[1 << 16];
};

// Input read from a file descriptor, or taken from bytes already in memory.
void open_input(Input& input, int fd);
void open_input_bytes(Input& input, std::string_view bytes);

// Reads one line into `line` (80 bytes): at most 79 characters and a NUL. A line ends at "\n",
// and a "\r" just before it is part of the terminator. A longer line is cut to its first 79
// characters and the rest of it is dropped. A last line without a terminator is a line.
// Returns false, leaving `line` as it was, only when input has ended with nothing read.
// Before it waits for input it writes out everything printed so far.
bool read_line(Input& input, char* line);
