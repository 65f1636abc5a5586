// The lab's figures worked out independently of the program: word lists split by the line
// rules, a table of lists over the heap model, and every column computed from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Model_row {
    std::uint32_t buckets, words, stored;
    bool out_of_memory;
    double load;
    std::uint32_t empty;
    double empty_expected;
    std::uint32_t longest;
    std::optional<double> hit_tests, hit_ideal, quality;  // none when nothing is stored
    std::uint32_t table_bytes, stored_bytes, free_bytes;
    std::vector<std::uint32_t> chain_lengths;
    std::uint32_t misses;
    std::optional<double> miss_tests, miss_ideal;  // none without misses
    std::uint32_t queries;
    double mtf_tests, static_tests;
};

// The keys of a word file's bytes.
std::vector<std::string> model_words(const std::string& bytes);

// The bucket of `key` in `buckets` by the byte sum (fnv = false) or FNV-1a.
std::uint32_t model_bucket(const std::string& key, std::uint32_t buckets, bool fnv);

// The misses are the distinct keys of `misses`, or of `words` when it is null, that the table
// does not hold; the fill stops at `key_limit` distinct keys unless it is 0.
Model_row model_measure(const std::vector<std::string>& words, std::uint32_t buckets, bool fnv,
                        const std::vector<std::string>* queries,
                        const std::vector<std::string>* misses = nullptr,
                        std::uint32_t key_limit = 0);

// The whole contents of a file.
std::string file_bytes(const std::string& path);
