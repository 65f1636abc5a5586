// Buffered standard output, shared by the table (its listing and its fatal messages) and the
// dialogue.
//
// Everything the program prints goes through the one `console` buffer. It is written out when it
// fills, before the program waits for input (see console/line_reader.h) and when the run
// ends, so a script read from a file costs one write per buffer rather than one per command,
// while a prompt is always on the screen before the program blocks. A descriptor that is not
// ready (a non-blocking pipe whose reader is slow) is waited for, so nothing is lost. When a
// write fails the output is marked failed and everything after it is dropped; the session then
// ends with status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct Output {
    int fd;
    // Where what is written out goes instead of `fd`, when set: a function that takes the bytes
    // (the page's engine, which has no files, takes the listing so). Null: the descriptor.
    void (*sink)(const char* bytes, std::size_t size);
    bool failed;
    int error;  // errno of the failed write
    std::size_t used;
    char buffer[1 << 16];
};

extern Output console;

// Directs the console, empty, to a file descriptor.
void open_console(int fd);

// Directs the console, empty, to `sink`, which is handed each piece written out.
void open_console_sink(void (*sink)(const char* bytes, std::size_t size));

// Writes out what is buffered. Never throws; a failure sets console.failed.
void flush_console();

// After a failed write: "hashchain: writing the output failed: <reason>" on standard error.
void report_output_failure();

// Puts text that does not fit in what is left of the buffer.
[[gnu::cold]] void put_overflow(std::string_view text);

// Inlined everywhere: most of what the program prints is a few bytes copied into the buffer.
[[gnu::always_inline]] inline void put(std::string_view text) {
    if (text.size() <= sizeof console.buffer - console.used) {
        std::memcpy(console.buffer + console.used, text.data(), text.size());
        console.used += text.size();
    } else {
        put_overflow(text);
    }
}

inline void put_text(const char* text) { put(std::string_view(text, std::strlen(text))); }

// Room for `most` bytes at the end of the buffer, after writing out what is there if need be. The
// caller writes its text from the pointer returned, then says where it stopped with `commit`. So
// a reply of several pieces is copied once, with one test for room.
inline char* reserve(std::size_t most) {
    if (sizeof console.buffer - console.used < most) flush_console();
    return console.buffer + console.used;
}

inline void commit(const char* end) {
    console.used = static_cast<std::size_t>(end - console.buffer);
}

// Copies `text` to `to` and returns the end; with a constant text the copy is a few moves.
[[gnu::always_inline]] inline char* copy_text(char* to, std::string_view text) {
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// The same for a constant text of 16 bytes or more, in 16-byte pieces, the last of them ending
// where the text ends: a plain copy of such a text can become a string instruction that moves a
// byte at a time.
[[gnu::always_inline]] inline char* copy_long_text(char* to, std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(to + at, text.data() + at, 16);
    std::memcpy(to + size - 16, text.data() + size - 16, 16);
    return to + size;
}

// write_i16 for a value that is not from 0 to 99.
char* write_wide_i16(char* to, std::int16_t value);

// Writes the decimal form of `value` (as printf's %d) at `to` and returns the end. It may write
// all 6 bytes at `to` whatever the length, so `to` needs room for 6. Inline for the counts of one
// and two digits that most replies carry.
inline char* write_i16(char* to, std::int16_t value) {
    if (value >= 0 && value < 10) {
        *to = static_cast<char>('0' + value);
        return to + 1;
    }
    if (value >= 10 && value < 100) {
        to[0] = static_cast<char>('0' + value / 10);
        to[1] = static_cast<char>('0' + value % 10);
        return to + 2;
    }
    return write_wide_i16(to, value);
}

// Decimal forms, as printf's %u of an unsigned and %d of a signed 16-bit value.
void put_u16(std::uint16_t value);
void put_i16(std::int16_t value);
