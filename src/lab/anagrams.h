// Anagrams: keys made of the same bytes in another order, which the byte sum always puts in the
// same bucket.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lab/word_list.h"

// The bytes of `key` in ascending order: two keys are anagrams when theirs are equal.
std::string anagram_signature(std::string_view key);

// How many of the distinct keys of `words` have an anagram among the others.
std::uint32_t keys_with_an_anagram(const Word_list& words);

// `keys` grouped: each group the keys that are anagrams of each other, in the order of their
// first key in `keys`, and each in the order of `keys`.
std::vector<std::vector<std::string>> anagram_groups(const std::vector<std::string>& keys);
