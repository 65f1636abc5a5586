/*
 * Keys are matched by their bytes in sorted order, which are equal exactly when one key is a
 * rearrangement of the other. Counting over a word list compares hashes of these signatures first,
 * while grouping maps each signature to an index in the result. Neither keeps state between calls.
 */
#include "lab/anagrams.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

std::string anagram_signature(std::string_view key) {
    std::string signature(key);
    std::sort(signature.begin(), signature.end());
    return signature;
}

// The distinct words are sorted by a hash of their signatures, twelve bytes a word, and only
// the words of one hash are compared by their signatures themselves, so that the count is exact
// however large the list.
std::uint32_t keys_with_an_anagram(const Word_list& words) {
    // Two 32-bit halves keep the record at twelve bytes; a 64-bit member would usually pad it to
    // sixteen.
    struct Signed {
        std::uint32_t high, low, number;
    };
    std::vector<Signed> signed_words(words.distinct());
    for (std::uint32_t number = 0; number < words.distinct(); ++number) {
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : anagram_signature(words.word(number))) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        signed_words[number] = {static_cast<std::uint32_t>(hash >> 32),
                                static_cast<std::uint32_t>(hash), number};
    }
    std::sort(signed_words.begin(), signed_words.end(), [](const Signed& a, const Signed& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < signed_words.size();) {
        std::size_t j = i + 1;
        while (j < signed_words.size() && signed_words[j].high == signed_words[i].high &&
               signed_words[j].low == signed_words[i].low) {
            ++j;
        }
        // Anagrams hash alike, so a word alone in its run has none.
        if (j - i > 1) {
            std::unordered_map<std::string, std::uint32_t> sharing;
            for (std::size_t k = i; k < j; ++k) {
                ++sharing[anagram_signature(words.word(signed_words[k].number))];
            }
            // Signatures that merely collide are separated here: three words sharing one add 3, a
            // lone one adds 0.
            for (const auto& [signature, keys] : sharing) count += keys > 1 ? keys : 0;
        }
        i = j;
    }
    return count;
}

std::vector<std::vector<std::string>> anagram_groups(const std::vector<std::string>& keys) {
    std::vector<std::vector<std::string>> groups;
    std::unordered_map<std::string, std::size_t> group_of;
    for (const std::string& key : keys) {
        // A known signature keeps its old index: tea, dog, eat give {tea, eat} and {dog}.
        const auto [at, added] = group_of.emplace(anagram_signature(key), groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(key);
    }
    return groups;
}
