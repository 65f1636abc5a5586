// Reading input one line at a time into an 80-byte line buffer: the dialogue's commands, and the
// lab's word lists, by the same rules.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/byte_scan.h"

inline constexpr std::size_t line_size = 80;  // 79 characters and the NUL

// What one read asks for: a script from a file costs a read per 16 KiB, and the block is not so
// large that the pages it occupies weigh in the program's memory.
inline constexpr std::size_t block_size = 1 << 14;

struct Input {
    int fd;     // where more input comes from; -1 once there is no more
    int error;  // errno of a read that failed, 0 while none has
    // Set by a reader that answers prompts (the dialogue): before each read that may wait, the
    // console is written out, and once it has failed nothing more is read.
    bool prompting;
    const char* next;  // the unread part of what has been read, inside `storage`
    const char* end;
    // Input from bytes in memory (fd is then from_memory): the bytes not yet taken into storage.
    const char* source;
    const char* source_end;
    // A block of input, and room after it, so that a line can be scanned and copied in whole
    // words past its end without leaving the array.
    char storage[block_size + 2 * line_size];
};

// Input read from a file descriptor, not prompting.
void open_input(Input& input, int fd);

// Input read from `bytes`, which must outlive it, not prompting: the lines a file of those bytes
// would give, taken in blocks as a file's are.
void open_input_bytes(Input& input, std::string_view bytes);

// Reads one line into `line` (80 bytes): at most 79 characters and a NUL. A line ends at "\n",
// and a "\r" just before it is part of the terminator. A longer line is cut to its first 79
// characters and the rest of it is dropped. A last line without a terminator is a line, unless a
// read failed before its end: that line is dropped.
// Returns false, leaving `line` as it was, when nothing more can be read: at the end of input, or
// when a read failed (then input.error says why), or, while prompting, when output has failed.
bool read_line(Input& input, char* line);

// Any line at all, by the same rules: across blocks, cut, holding a NUL, or the last without a
// terminator. read_line below takes the usual line itself and leaves the others to this.
bool read_any_line(Input& input, char* line, std::size_t& length);

namespace line_scan {

// The place of the first "\n" or NUL among the first `limit` bytes at `text`, or `limit` when
// there is none.
inline std::size_t first_special(const char* text, std::size_t limit) {
    using namespace byte_scan;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the storage has room past the block for the reads that run on.
    const __m128i line_feeds = _mm_set1_epi8('\n');
    const __m128i nuls = _mm_setzero_si128();
    for (std::size_t at = 0; at < limit; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const auto special = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feeds), _mm_cmpeq_epi8(bytes, nuls))));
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

}  // namespace line_scan

// The same, also giving the length of the text read (up to its NUL). Inline, as it runs once
// for every command: the usual line, whole in the block, shorter than the buffer and without a
// NUL, is found in one scan and copied as the buffer's whole width.
inline bool read_line(Input& input, char* line, std::size_t& length) {
    const auto available = static_cast<std::size_t>(input.end - input.next);
    const std::size_t limit = std::min(available, line_size);
    if (const std::size_t at = line_scan::first_special(input.next, limit);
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
