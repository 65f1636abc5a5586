// Word lists for the lab, read through the same line reader as the dialogue's commands.
//
// The index is a power-of-two array of distinct-word numbers plus one (0: a free slot), probed
// linearly from a word's hash and kept at most 70% full, so a word is found in a probe or two.
#include "lab/word_list.h"

#include <algorithm>
#include <memory>
#include <new>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "console/line_reader.h"

namespace {

std::uint64_t index_hash(std::string_view word) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash ^ (hash >> 29);
}

// The index made again at `slots` (a power of two), every distinct word in it.
void index_over(Word_list& list, std::size_t slots) {
    std::vector<std::uint32_t> grown(slots, 0);
    const std::size_t mask = grown.size() - 1;
    for (std::uint32_t number = 0; number < list.distinct(); ++number) {
        std::size_t slot = index_hash(list.word(number)) & mask;
        while (grown[slot] != 0) slot = (slot + 1) & mask;
        grown[slot] = number + 1;
    }
    list.index.swap(grown);
}

void grow_index(Word_list& list) {
    index_over(list, list.index.empty() ? 1024 : list.index.size() * 2);
}

// Room in the index for `words` distinct words without growing it as they come.
void reserve_index(Word_list& list, std::size_t words) {
    std::size_t slots = list.index.size();
    while (words * 10 > slots * 7) slots *= 2;
    if (slots != list.index.size()) index_over(list, slots);
}

// The slot that holds `word`, or the free slot where it would go.
std::size_t slot_of(const Word_list& list, std::string_view word) {
    const std::size_t mask = list.index.size() - 1;
    std::size_t slot = index_hash(word) & mask;
    while (list.index[slot] != 0 && list.word(list.index[slot] - 1) != word) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

}  // namespace

void start_word_list(Word_list& list) {
    list = Word_list{};
    list.starts.push_back(0);
    list.bytes.resize(16, '\0');
    grow_index(list);
}

void add_word(Word_list& list, std::string_view word) {
    std::size_t slot = slot_of(list, word);
    if (list.index[slot] == 0) {
        // The spare bytes at the end become the word's, and 16 more are added after it.
        const std::uint32_t start = list.starts.back();
        if (start + word.size() + 1 + 16 > 0xFFFFFFFFu) throw std::bad_alloc();
        list.bytes.resize(start + word.size() + 1 + 16, '\0');
        word.copy(list.bytes.data() + start, word.size());
        list.bytes[start + word.size()] = '\0';
        list.starts.push_back(static_cast<std::uint32_t>(start + word.size() + 1));
        list.index[slot] = static_cast<std::uint32_t>(list.distinct());
        if (list.distinct() * 10 > list.index.size() * 7) grow_index(list);
        list.order.push_back(static_cast<std::uint32_t>(list.distinct() - 1));
        return;
    }
    list.order.push_back(list.index[slot] - 1);
}

void finish_word_list(Word_list& list) {
    if (list.bytes.capacity() > list.bytes.size() + list.bytes.size() / 8)
        list.bytes.shrink_to_fit();
    list.starts.shrink_to_fit();
    if (list.order.capacity() > list.order.size() + list.order.size() / 8)
        list.order.shrink_to_fit();
}

void drop_index(Word_list& list) { std::vector<std::uint32_t>().swap(list.index); }

std::uint32_t find_word(const Word_list& list, std::string_view word) {
    if (list.index.empty()) return not_listed;
    const std::uint32_t at = list.index[slot_of(list, word)];
    return at == 0 ? not_listed : at - 1;
}

Word_list shuffled(const Word_list& list, std::uint32_t seed) {
    std::vector<std::uint32_t> order = list.order;
    std::mt19937 random(seed);
    for (std::size_t i = order.size(); i > 1; --i) {
        // A draw from 0 to i - 1: the largest multiple of i below 2^32 bounds the draws kept.
        const auto n = static_cast<std::uint32_t>(i);
        const std::uint32_t limit = static_cast<std::uint32_t>(0x100000000ull - 0x100000000ull % n);
        std::uint32_t draw;
        do {
            draw = static_cast<std::uint32_t>(random());
        } while (limit != 0 && draw >= limit);
        std::swap(order[i - 1], order[draw % n]);
    }
    Word_list again;
    start_word_list(again);
    for (const std::uint32_t number : order) add_word(again, list.word(number));
    finish_word_list(again);
    return again;
}

Word_list word_list_of(const std::vector<std::string>& words) {
    Word_list list;
    start_word_list(list);
    for (const std::string& word : words) add_word(list, word.substr(0, line_size - 1));
    finish_word_list(list);
    return list;
}

int read_words(int fd, Word_list& list, const std::function<void(std::uint64_t)>& progress) {
    start_word_list(list);
    // A regular file's size bounds its words' bytes, and its line feeds count its lines, so
    // both, and the index's room for as many distinct words, are reserved once rather than
    // doubled as they grow.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        list.bytes.reserve(static_cast<std::size_t>(status.st_size) + 32);
        const off_t start = ::lseek(fd, 0, SEEK_CUR);
        if (start >= 0) {
            std::vector<char> block(1 << 16);
            std::size_t lines = 1;
            for (off_t at = start;;) {
                const ssize_t got = ::pread(fd, block.data(), block.size(), at);
                if (got <= 0) break;
                lines +=
                    static_cast<std::size_t>(std::count(block.begin(), block.begin() + got, '\n'));
                at += got;
            }
            list.order.reserve(lines);
            reserve_index(list, lines);
        }
    }
    const auto input = std::make_unique<Input>();
    open_input(*input, fd);
    char line[line_size];
    std::uint64_t lines = 0;
    while (read_line(*input, line)) {
        if (line[0] != '\0') add_word(list, line);
        if (progress && ++lines % (1u << 20) == 0) progress(lines);
    }
    finish_word_list(list);
    return input->error;
}

int read_words(int fd, std::vector<std::string>& keys) {
    Word_list list;
    const int error = read_words(fd, list);
    keys.reserve(list.size());
    for (const std::uint32_t number : list.order) keys.emplace_back(list.word(number));
    return error;
}
