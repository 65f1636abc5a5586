// The keys of a word list: one per line, read by the dialogue's line rules, and held compactly,
// since a list may be far larger than any table: each distinct word once, packed with its NUL,
// and the list itself as the numbers of its words, in file order. Distinct words are numbered in
// the order they first appear, so the first n numbers of the list are the words a fill of the
// list meets first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Word_list {
    std::vector<char> bytes;            // each distinct word and its NUL; 16 spare bytes at the end
    std::vector<std::uint32_t> starts;  // where distinct word i begins; one more: the end
    std::vector<std::uint32_t> order;   // the list, line by line, as numbers of distinct words
    std::vector<std::uint32_t> index;   // open addressing over the distinct words, for finding one
    std::size_t size() const { return order.size(); }
    std::size_t distinct() const { return starts.empty() ? 0 : starts.size() - 1; }
    std::string_view word(std::uint32_t number) const {
        return {bytes.data() + starts[number], starts[number + 1] - starts[number] - 1};
    }
    const char* text(std::uint32_t number) const { return bytes.data() + starts[number]; }
};

inline constexpr std::uint32_t not_listed = 0xFFFFFFFF;

// An empty list, ready for words.
void start_word_list(Word_list& list);

// Adds `word` (at most 79 bytes, no NUL) at the end of the list.
void add_word(Word_list& list, std::string_view word);

// Trims what growing left spare; the list is then complete.
void finish_word_list(Word_list& list);

// Frees the index: find_word then finds nothing. For a list that is never searched.
void drop_index(Word_list& list);

// The number of `word` among the list's distinct words, or not_listed.
std::uint32_t find_word(const Word_list& list, std::string_view word);

// The same words in an order drawn from `seed`: a Fisher-Yates shuffle driven by the 32-bit
// Mersenne Twister seeded with `seed` (whose output the C++ standard fixes), each draw taken
// without bias by rejection, so that a seed gives one order on every machine. The distinct
// words are numbered again in the order they now first appear.
Word_list shuffled(const Word_list& list, std::uint32_t seed);

// The list of `words`, in order.
Word_list word_list_of(const std::vector<std::string>& words);

// Reads every key from `fd` until the end: a line ends at "\n" (a "\r" before it belongs to the
// ending), is cut at 79 characters and the rest dropped, and a NUL ends its text. Empty lines
// are skipped; every other line is a key, in file order, duplicates included. `progress`, when
// given, is called now and then with the lines read so far. Returns 0, or the errno of a read
// that failed.
int read_words(int fd, Word_list& list,
               const std::function<void(std::uint64_t)>& progress = nullptr);
int read_words(int fd, std::vector<std::string>& keys);
