// One experiment: fill a fresh table of m buckets with a word list, as ENTER does, and measure
// what the dialogue can only show one search at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lab/word_list.h"
#include "table/open_table.h"
#include "table/table.h"
#include "table/table_rules.h"

// The figures for one bucket count (or slot count, under open addressing); the names are the
// CSV's column names.
struct Row {
    std::uint16_t buckets;
    std::uint32_t words;    // keys in the word list
    std::uint32_t stored;   // keys in the table after the fill
    bool out_of_memory;     // the fill stopped at a key that did not fit
    bool full;              // the fill stopped at a key whose probe sequence had no free slot
    double load;            // stored / buckets
    std::uint32_t empty;    // buckets with no key
    double empty_expected;  // buckets * (1 - 1/buckets)^stored: what an ideal hash leaves empty
    std::uint32_t longest;  // the longest chain (chaining)
    std::uint32_t longest_cluster;  // the longest run of slots holding keys (open addressing)
    // The distinct home buckets or slots of the stored keys (under chaining, the buckets that
    // hold a key), beside m(1 - (1 - 1/m)^n), what uniform hashing gives: a hash that crowds the
    // keys into few homes makes every scheme's searches long.
    std::uint32_t homes;
    double homes_ideal;
    // Mean tests of a search for a stored key, without moving it: its place in its chain from 1
    // (chaining), or the keys its probe sequence compares up to its own slot (open addressing).
    // The ideal is the kind's model at the same load: 1 + (stored - 1) / (2 buckets), uniform
    // hashing with head insertion, for chaining; linear or uniform probing's otherwise. All three
    // are meaningful only when stored > 0.
    double hit_tests;
    double hit_ideal;
    double quality;  // hit_tests / hit_ideal
    // Open addressing, when the experiment asks for the spread (Experiment::spread): the keys
    // counted (0 when it was not worked out), the variance of those tests over the stored keys,
    // and the most any one takes, its longest probe sequence.
    std::uint32_t spread_keys;
    double hit_variance;
    std::uint32_t longest_hit;
    // Whole heap blocks (header, payload, padding): the table record and its bucket array; the
    // nodes and key copies of the stored keys; the free blocks.
    std::uint32_t table_bytes;
    std::uint32_t stored_bytes;
    std::uint32_t free_bytes;
    // chain_lengths[k]: the buckets holding k keys, for k from 0 to longest.
    std::vector<std::uint32_t> chain_lengths;
    // Unsuccessful searches: the distinct absent keys, and the mean tests of a search for one,
    // which compares it with every node of its bucket's chain, beside stored / buckets, what
    // uniform hashing gives. Both means are meaningful only when misses > 0.
    std::uint32_t misses;
    double miss_tests;
    double miss_ideal;
    // With queries: the queries counted, and the mean tests per query the dialogue would report
    // with move-to-front (FIND, then ENTER when absent) and without it (ENTER alone).
    bool has_queries;
    std::uint32_t queries;
    double mtf_tests;
    double static_tests;
    Hash hash;  // the hash that chose the buckets
    Scheme scheme;
    // Double hashing: every step (1 to m - 1) shares no factor with the slot count m, so that
    // each reaches every slot; true for the other schemes, which have no step.
    bool step_coprime;
    // When the experiment keeps them: the longest chains of two keys or more, longest first
    // (ties by bucket), each with its keys head first.
    struct Chain {
        std::uint16_t bucket;
        std::vector<std::string> keys;
    };
    std::vector<Chain> largest_chains;
};

// How many hashes there are (Hash's values are 0 to hash_count - 1).
inline constexpr std::size_t hash_count = 3;

// A key that an unsuccessful search may look for and that a fill may also store: the place of
// its first appearance in the word list, and its hash value by each Hash (its bucket in any
// table). It is absent from a table whose fill stopped before that place.
struct Miss_candidate {
    std::uint32_t first_in_words;
    std::uint32_t hash_values[hash_count];
};
inline constexpr std::uint32_t no_place = 0xFFFFFFFF;

// How many of the candidates have one hash value.
struct Value_count {
    std::uint32_t value;
    std::uint32_t count;
};

// A table holds at most this many keys: each takes a node's block, and more.
inline constexpr std::uint32_t most_keys_stored = (space_size - heap_start) / node_bytes;

// What every row of a sweep is measured with.
struct Experiment {
    Word_list words;
    Word_list queries;
    bool has_queries = false;
    // The candidates for misses that some fill can store, in the order of their first place in
    // the word list (at most most_keys_stored of them: no fill stores more), so that the ones a
    // fill stored come first; how many candidates there are in all; and, for each Hash, the hash
    // values of all of them with how many share each.
    std::vector<Miss_candidate> stored_candidates;
    std::uint32_t miss_candidates = 0;
    // Each hash's values either counted (when many candidates share them, as the byte sum's few
    // values are) or listed, sorted, one a candidate (when few do): whichever is smaller. Both are
    // empty for a hash the experiment was not made for.
    std::vector<Value_count> miss_values[hash_count];
    std::vector<std::uint32_t> miss_value_list[hash_count];
    std::uint32_t key_limit =
        0;  // the fill stops once this many distinct keys are stored; 0: never
    std::uint32_t distinct_words = 0;  // the word list's distinct keys
    std::uint32_t chains_kept = 0;     // how many of the longest chains each row keeps the keys of
    // For the fill worked out from hash values (lab/fast_fill.h): each distinct word's hash value
    // by each Hash it was made for, and the whole block its key copy takes, in the order the words
    // first appear, as many as a fill can store. Empty: every row fills a real table.
    std::vector<std::uint32_t> fill_values[hash_count];
    std::vector<std::uint16_t> copy_blocks;
    // Where each of those words first comes in the list, and the sum of the blocks (node and key
    // copy) of the words before each, one more than the words.
    std::vector<std::uint32_t> first_places;
    std::vector<std::uint32_t> blocks_before;
    // Every row from a real table, as the tests compare them.
    bool real_tables = false;
    // The rules every table of the experiment keeps (table/table_rules.h).
    Table_rules rules;
    // Each open-addressing row with the spread of its hits (Row::hit_variance), which only a
    // real fill gives.
    bool spread = false;
};

// The experiment over `words`; the candidates for misses are the distinct keys of `misses`, or,
// when it is null, of `words` (those the fill did not reach). The lists are moved in.
// Rows can be measured for the `hashes` given.
Experiment make_experiment(Word_list words, Word_list* queries, Word_list* misses,
                           std::uint32_t key_limit,
                           const std::vector<Hash>& hashes = {Hash::sum, Hash::fnv1a});

// The same, from lists of texts.
Experiment make_experiment(const std::vector<std::string>& words,
                           const std::vector<std::string>* queries,
                           const std::vector<std::string>* misses, std::uint32_t key_limit);

// Runs the experiment for `buckets` (1 to most_buckets) on a fresh data space, the table's buckets
// chosen by `hash`, a chained table or one of `buckets` slots under open addressing.
//
// Under open addressing a key is entered as the dialogue enters it, and stays where it was put,
// so the queries' figures with move-to-front (mtf_tests) are not a number; every ideal is
// infinite at a load of 1; the figures of chains (longest, chain_lengths, largest_chains) are
// left empty, and empty_expected is the m - n empty slots every fill leaves.
Row measure(const Experiment& experiment, std::uint16_t buckets, Hash hash,
            Scheme scheme = Scheme::chain);

// The same for a table under open addressing (open_experiment.cpp).
Row measure_open(const Experiment& experiment, std::uint16_t slots, Hash hash, Scheme scheme);
