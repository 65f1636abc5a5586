/*
 * Computes the expected row of lab figures from plain lists over a model heap. model_words turns a
 * file's bytes into keys, filled enters them into a Model_table until memory or the key limit
 * stops it, and model_measure works out the figures from the chains. Blocks must be taken in a
 * fixed order, record, array, then node and copy for a new key, since free_bytes and the moment
 * memory runs out depend on it. Query runs use tables filled afresh, because they add keys and
 * reorder chains.
 */
#include "support/lab_model.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <list>
#include <set>
#include <sstream>

#include "support/heap_model.h"

std::vector<std::string> model_words(const std::string& bytes) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        const bool terminated = end != std::string::npos;
        if (!terminated) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        // A line over 79 bytes is only cut; a shorter one loses one carriage return, and only when
        // a newline ended it. A last line without a newline therefore keeps its carriage return as
        // part of the key.
        if (line.size() > 79) {
            line.resize(79);
        } else if (terminated && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A NUL ends the key early, as in a C string: the bytes a, NUL, b give the key a.
        line = line.substr(0, line.find('\0'));
        if (!line.empty()) words.push_back(line);
    }
    return words;
}

std::uint32_t model_bucket(const std::string& key, std::uint32_t buckets, bool fnv) {
    if (fnv) {
        std::uint32_t hash = 2166136261u;
        for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash % buckets;
    }
    std::uint16_t sum = 0;
    // Bytes add as signed values in 16 bits: "dog" sums to 314, bucket 4 of 10, while a lone 0xE9
    // gives 65,513.
    for (const char c : key) sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(c));
    return sum % buckets;
}

namespace {

struct Entry {
    std::string key;
    std::uint32_t node, copy;
};

struct Model_table {
    Heap_model heap;
    std::vector<std::list<Entry>> chains;
    std::uint32_t record, array;
    bool fnv;

    Model_table(std::uint32_t buckets, bool fnv_hash) : chains(buckets), fnv(fnv_hash) {
        record = heap.allocate(4);
        // The array's block is 2 bytes a bucket and a 2-byte header, so 30,607 buckets are the
        // most that fit beside the record.
        array = heap.allocate(2 * buckets);
    }

    std::list<Entry>& chain_of(const std::string& key) {
        return chains[model_bucket(key, static_cast<std::uint32_t>(chains.size()), fnv)];
    }

    // Tests to reach `key` (or the chain's length), and where it is.
    std::pair<int, std::list<Entry>::iterator> search(const std::string& key) {
        std::list<Entry>& chain = chain_of(key);
        int tests = 0;
        for (auto at = chain.begin(); at != chain.end(); ++at) {
            ++tests;
            if (at->key == key) return {tests, at};
        }
        return {tests, chain.end()};
    }

    // ENTER: false when the key is absent and its node or copy does not fit.
    bool enter(const std::string& key, int& tests) {
        const auto [count, at] = search(key);
        tests = count;
        if (at != chain_of(key).end()) return true;
        const std::uint32_t node = heap.allocate(4);
        if (node == 0) return false;
        const std::uint32_t copy = heap.allocate(static_cast<std::uint32_t>(key.size()) + 1);
        // The node's block stays taken here, so free_bytes no longer counts it although no key was
        // stored.
        if (copy == 0) return false;
        chain_of(key).push_front({key, node, copy});
        return true;
    }
};

Model_table filled(const std::vector<std::string>& words, std::uint32_t buckets, bool fnv,
                   bool& out_of_memory, std::uint32_t key_limit) {
    Model_table table(buckets, fnv);
    out_of_memory = false;
    std::uint32_t keys = 0;
    for (const std::string& word : words) {
        if (key_limit != 0 && keys == key_limit) break;
        // Asked before enter, since afterwards the word is there either way and a repeat would
        // count towards the limit.
        const bool present = table.search(word).second != table.chain_of(word).end();
        int tests;
        if (!table.enter(word, tests)) {
            out_of_memory = true;
            break;
        }
        keys += present ? 0 : 1;
    }
    return table;
}

}  // namespace

Model_row model_measure(const std::vector<std::string>& words, std::uint32_t buckets, bool fnv,
                        const std::vector<std::string>* queries,
                        const std::vector<std::string>* misses, std::uint32_t key_limit) {
    Model_row row{};
    row.buckets = buckets;
    row.words = static_cast<std::uint32_t>(words.size());
    Model_table table = filled(words, buckets, fnv, row.out_of_memory, key_limit);
    row.table_bytes =
        block_size_of(table.heap, table.record) + block_size_of(table.heap, table.array);
    double places = 0;
    for (const auto& chain : table.chains) {
        const auto length = static_cast<std::uint32_t>(chain.size());
        if (row.chain_lengths.size() <= length) row.chain_lengths.resize(length + 1);
        ++row.chain_lengths[length];
        row.stored += length;
        row.empty += length == 0;
        row.longest = std::max(row.longest, length);
        // Finding each key of a chain once costs 1 + 2 + ... + length tests, so a chain of 3 adds
        // 6.
        places += length * (length + 1) / 2.0;
        for (const Entry& entry : chain) {
            row.stored_bytes +=
                block_size_of(table.heap, entry.node) + block_size_of(table.heap, entry.copy);
        }
    }
    row.free_bytes = free_bytes_of(table.heap);
    row.load = static_cast<double>(row.stored) / buckets;
    // An evenly spread key misses a given bucket with chance (m - 1) / m; with 2 buckets and 2
    // keys, 2 * 0.25 = 0.5 are expected empty.
    row.empty_expected = buckets * std::pow((buckets - 1.0) / buckets, row.stored);
    if (row.stored > 0) {
        row.hit_tests = places / row.stored;
        // On average half of the other keys' share of a bucket stands before a key: 11 keys in 10
        // buckets give 1 + 10 / 20 = 1.5.
        row.hit_ideal = 1 + (row.stored - 1.0) / (2.0 * buckets);
        row.quality = *row.hit_tests / *row.hit_ideal;
    }
    // Misses: each distinct candidate the table does not hold, searched to its chain's end.
    std::set<std::string> candidates;
    double miss_total = 0;
    // By default the words themselves are the candidates, which leaves those the fill stopped
    // short of.
    for (const std::string& key : misses != nullptr ? *misses : words) {
        if (!candidates.insert(key).second) continue;
        const auto [count, at] = table.search(key);
        if (at != table.chain_of(key).end()) continue;
        miss_total += count;
        ++row.misses;
    }
    if (row.misses > 0) {
        row.miss_tests = miss_total / row.misses;
        row.miss_ideal = static_cast<double>(row.stored) / buckets;
    }
    if (queries != nullptr) {
        for (const bool move : {true, false}) {
            bool stopped;
            Model_table run = filled(words, buckets, fnv, stopped, key_limit);
            double total = 0;
            std::uint32_t counted = 0;
            for (const std::string& query : *queries) {
                int tests;
                const auto [count, at] = run.search(query);
                if (at != run.chain_of(query).end()) {
                    tests = count;
                    if (move)
                        run.chain_of(query).splice(run.chain_of(query).begin(), run.chain_of(query),
                                                   at);
                } else {
                    int ignored;
                    // A query that does not fit ends the run uncounted; both runs stop at the same
                    // one, since moving entries takes no memory.
                    if (!run.enter(query, ignored)) break;
                    tests = count;
                }
                total += tests;
                ++counted;
            }
            (move ? row.mtf_tests : row.static_tests) = counted > 0 ? total / counted : 0;
            row.queries = counted;
        }
    }
    return row;
}

std::string file_bytes(const std::string& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
