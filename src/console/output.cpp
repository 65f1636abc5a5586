// Buffered standard output: writing out, and the decimal forms of 16-bit numbers.
#include "console/output.h"

#include "console/complaint.h"
#include "console/descriptor.h"
#include "console/messages.h"

#include <cerrno>
#include <string>

#include <poll.h>
#include <unistd.h>

Output console;

namespace {

void write_all(const char* data, std::size_t size) {
    if (console.failed) return;
    if (console.sink != nullptr) {
        console.sink(data, size);
        return;
    }
    while (size > 0) {
        const ssize_t written = ::write(console.fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(console.fd, POLLOUT))
                continue;
            console.failed = true;
            console.error = errno;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Writes the digits of `value` into the end of a 5-byte field; returns where they start.
char* digits_of(std::uint16_t value, char* end) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value = static_cast<std::uint16_t>(value / 10);
    } while (value != 0);
    return end;
}

}  // namespace

void open_console(int fd) {
    console.fd = fd;
    console.sink = nullptr;
    console.failed = false;
    console.error = 0;
    console.used = 0;
}

void open_console_sink(void (*sink)(const char* bytes, std::size_t size)) {
    open_console(-1);
    console.sink = sink;
}

void flush_console() {
    write_all(console.buffer, console.used);
    console.used = 0;
}

void report_output_failure() { complain(output_failed, console.error); }

void put_overflow(std::string_view text) {
    flush_console();
    if (text.size() < sizeof console.buffer) {
        std::memcpy(console.buffer, text.data(), text.size());
        console.used = text.size();
    } else {
        write_all(text.data(), text.size());
    }
}

void put_u16(std::uint16_t value) {
    char field[5];
    char* end = field + sizeof field;
    const char* start = digits_of(value, end);
    put(std::string_view(start, static_cast<std::size_t>(end - start)));
}

char* write_wide_i16(char* to, std::int16_t value) {
    // The digits end at the sixth byte of a field with room after it, so that all six bytes
    // from the first digit can be copied at once, whatever the length.
    char field[12];
    char* end = field + 6;
    // The magnitude of -32768 still fits an unsigned 16-bit value.
    const auto magnitude = static_cast<std::uint16_t>(value < 0 ? -static_cast<int>(value) : value);
    char* start = digits_of(magnitude, end);
    if (value < 0) *--start = '-';
    std::memcpy(to, start, 6);
    return to + (end - start);
}

void put_i16(std::int16_t value) {
    char field[6];
    put(std::string_view(field, static_cast<std::size_t>(write_i16(field, value) - field)));
}
