// Reading lines: the input is read in large blocks and each line is cut out of the block (the
// usual line by read_line in the header), so a script from a file costs one read per block. For
// input that answers prompts, output is written out only when a block is used up and the next read
// may wait, which keeps prompts visible on a terminal and lets a program that drives this one
// through pipes wait for each prompt.
#include "console/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "console/descriptor.h"
#include "console/output.h"

namespace {

// The descriptor of input from memory: below -1, which is no more input.
constexpr int from_memory = -2;

// Reads the next block; false when there is no more: at the end of input, after a failed read
// (recorded in input.error), and, for input that answers prompts, once output can no longer be
// written, since nobody would see the answers. A descriptor with nothing ready yet
// (non-blocking) is waited for.
bool refill(Input& input) {
    if (input.fd == from_memory) {
        const auto left = static_cast<std::size_t>(input.source_end - input.source);
        if (left == 0) {
            input.fd = -1;
            return false;
        }
        const std::size_t got = std::min(left, block_size);
        std::memcpy(input.storage, input.source, got);
        input.source += got;
        input.next = input.storage;
        input.end = input.storage + got;
        return true;
    }
    if (input.fd < 0) return false;
    if (input.prompting) {
        flush_console();
        if (console.failed) {
            input.fd = -1;
            return false;
        }
    }
    for (;;) {
        const ssize_t got = ::read(input.fd, input.storage, block_size);
        if (got > 0) {
            input.next = input.storage;
            input.end = input.storage + got;
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(input.fd, POLLIN)) {
            continue;
        }
        if (got < 0) input.error = errno;
        input.fd = -1;
        return false;
    }
}

}  // namespace

void open_input(Input& input, int fd) {
    input.fd = fd;
    input.error = 0;
    input.prompting = false;
    input.next = input.end = input.storage;
    input.source = input.source_end = nullptr;
}

void open_input_bytes(Input& input, std::string_view bytes) {
    open_input(input, from_memory);
    input.source = bytes.data();
    input.source_end = bytes.data() + bytes.size();
}

bool read_line(Input& input, char* line) {
    std::size_t length;
    return read_line(input, line, length);
}

bool read_any_line(Input& input, char* line, std::size_t& length) {
    const std::size_t most = line_size - 1;
    std::size_t kept = 0;
    bool cut = false;
    bool any = false;
    bool terminated = false;
    while (input.next != input.end || refill(input)) {
        any = true;
        const auto available = static_cast<std::size_t>(input.end - input.next);
        const auto* newline = static_cast<const char*>(std::memchr(input.next, '\n', available));
        // The part of the line in this block.
        const std::size_t piece =
            newline != nullptr ? static_cast<std::size_t>(newline - input.next) : available;
        const std::size_t taken = std::min(piece, most - kept);
        std::memcpy(line + kept, input.next, taken);
        kept += taken;
        cut = cut || taken < piece;
        input.next += piece;
        if (newline != nullptr) {
            ++input.next;
            terminated = true;
            break;
        }
    }
    // A line that a failed read cut short is no line: nothing of it is taken.
    if (!any || (!terminated && input.error != 0)) return false;
    // A "\r" is part of the terminator only when it stands right before the "\n": in a line that
    // was cut, the last byte kept is not that byte.
    if (terminated && !cut && kept > 0 && line[kept - 1] == '\r') --kept;
    line[kept] = '\0';
    const void* nul = std::memchr(line, '\0', kept);
    length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - line) : kept;
    return true;
}
