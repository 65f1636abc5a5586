#include "lab/anagrams.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

std::string anagram_signature(std::string_view key) {
    std::string signature(key);
    std::sort(signature.begin(), signature.end());
    return signature;
}

std::uint32_t keys_with_an_anagram(const std::vector<std::string>& words) {
    const std::unordered_set<std::string_view> distinct(words.begin(), words.end());
    std::unordered_map<std::string, std::uint32_t> sharing;
    for (const std::string_view key : distinct) ++sharing[anagram_signature(key)];
    std::uint32_t count = 0;
    for (const auto& [signature, keys] : sharing) count += keys > 1 ? keys : 0;
    return count;
}

std::vector<std::vector<std::string>> anagram_groups(const std::vector<std::string>& keys) {
    std::vector<std::vector<std::string>> groups;
    std::unordered_map<std::string, std::size_t> group_of;
    for (const std::string& key : keys) {
        const auto [at, added] = group_of.emplace(anagram_signature(key), groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(key);
    }
    return groups;
}
