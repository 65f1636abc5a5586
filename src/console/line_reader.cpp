// Reading lines: the input is read in large blocks and each line is cut out of the block with
// memchr, so a script from a file costs one read per block. For input that answers prompts,
// output is written out only when a block is used up and the next read may wait, which keeps
// prompts visible on a terminal and lets a program that drives this one through pipes wait for
// each prompt.
#include "console/line_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/byte_scan.h"
#include "console/descriptor.h"
#include "console/output.h"

namespace {

// Reads the next block; false when there is no more: at the end of input, after a failed read
// (recorded in input.error), and, for input that answers prompts, once output can no longer be
// written, since nobody would see the answers. A descriptor with nothing ready yet
// (non-blocking) is waited for.
bool refill(Input& input) {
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
}

bool read_line(Input& input, char* line) {
    std::size_t length;
    return read_line(input, line, length);
}

namespace {

// The place of the first "\n" or NUL among the first `limit` bytes at `text`, or `limit` when
// there is none.
std::size_t first_special(const char* text, std::size_t limit) {
    using namespace byte_scan;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the storage has room past the block for the reads that run on.
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t at = 0; at < limit; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const auto special = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, newline), _mm_cmpeq_epi8(bytes, zero))));
        if (special != 0) {
            return std::min(limit, at + static_cast<std::size_t>(std::countr_zero(special)));
        }
    }
    return limit;
#else
    if constexpr (in_words) {
        for (std::size_t at = 0; at < limit; at += 8) {
            const std::uint64_t word = word_at(text + at);
            const std::uint64_t special = zero_bytes(word) | bytes_equal(word, '\n');
            if (special != 0) return std::min(limit, at + lowest_marked(special));
        }
        return limit;
    }
    std::size_t at = 0;
    while (at < limit && text[at] != '\n' && text[at] != '\0') ++at;
    return at;
#endif
}

// Any line at all: across blocks, cut, holding a NUL, or the last without a terminator.
[[gnu::noinline]] bool read_any_line(Input& input, char* line, std::size_t& length) {
    const std::size_t most = line_size - 1;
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
        const std::size_t taken = std::min(length, most - kept);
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
    // A "\r" is part of the terminator only when it stands right before the "\n": in a line that
    // was cut, the last byte kept is not that byte.
    if (terminated && !cut && kept > 0 && line[kept - 1] == '\r') --kept;
    line[kept] = '\0';
    const void* nul = std::memchr(line, '\0', kept);
    length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - line) : kept;
    return true;
}

}  // namespace

bool read_line(Input& input, char* line, std::size_t& length) {
    // The usual line: whole in the block, shorter than the buffer, without a NUL. It is found in
    // one scan and copied as the buffer's whole width.
    const auto available = static_cast<std::size_t>(input.end - input.next);
    const std::size_t limit = std::min(available, line_size);
    if (const std::size_t at = first_special(input.next, limit);
        at < limit && input.next[at] == '\n') {
        // Short lines, the most, in one 16-byte copy.
        if (at < 16) {
            std::memcpy(line, input.next, 16);
        } else {
            std::memcpy(line, input.next, line_size);
        }
        input.next += at + 1;
        length = at > 0 && line[at - 1] == '\r' ? at - 1 : at;
        line[length] = '\0';
        return true;
    }
    return read_any_line(input, line, length);
}
