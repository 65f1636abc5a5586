// Reading lines: the input is read in large blocks and each line is cut out of the block with
// memchr, so a script from a file costs one read per block. Output is written out only when a
// block is used up and the next read may wait, which keeps prompts visible on a terminal and
// lets a program that drives this one through pipes wait for each prompt.
#include "dialogue/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "dialogue/output.h"
#include "table/data_space.h"

namespace {

// Reads the next block; false at the end of input. A read error counts as the end of input, and
// so does output that can no longer be written: nobody would see the answers.
bool refill(Input& input) {
    if (input.fd < 0) return false;
    flush_console();
    if (console.failed) {
        input.fd = -1;
        return false;
    }
    for (;;) {
        const ssize_t got = ::read(input.fd, input.storage, sizeof input.storage);
        if (got > 0) {
            input.next = input.storage;
            input.end = input.storage + got;
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        input.fd = -1;
        return false;
    }
}

}  // namespace

void open_input(Input& input, int fd) {
    input.fd = fd;
    input.next = input.end = input.storage;
}

void open_input_bytes(Input& input, std::string_view bytes) {
    input.fd = -1;
    input.next = bytes.data();
    input.end = bytes.data() + bytes.size();
}

bool read_line(Input& input, char* line) {
    // Up to line_size raw bytes are kept: one more than fits, to see a "\r" before the "\n".
    std::size_t kept = 0;
    bool cut = false;
    bool any = false;
    bool terminated = false;
    while (input.next != input.end || refill(input)) {
        any = true;
        const auto available = static_cast<std::size_t>(input.end - input.next);
        const auto* newline = static_cast<const char*>(std::memchr(input.next, '\n', available));
        const std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(newline - input.next) : available;
        const std::size_t taken = std::min(length, line_size - kept);
        std::memcpy(line + kept, input.next, taken);
        kept += taken;
        cut = cut || taken < length;
        input.next += length;
        if (newline != nullptr) {
            ++input.next;
            terminated = true;
            break;
        }
    }
    if (!any) return false;
    std::size_t length = kept;
    if (terminated && !cut && length > 0 && line[length - 1] == '\r') --length;
    length = std::min<std::size_t>(length, line_size - 1);
    line[length] = '\0';
    return true;
}
