// One experiment over a word list.
//
// The lab drives the table through the operations the dialogue uses, with the probe pointing at
// a copy of the word in the key buffer, so every figure is one the dialogue would show: the fill
// enters each word, a query is found and entered when absent (or entered alone, without
// move-to-front), and a test is a node the search visited. Running out of memory ends the fill,
// not the program, and leaves the heap as the dialogue's would be at that point.
#include "lab/experiment.h"

#include <algorithm>
#include <string_view>

#include "lab/fast_fill.h"
#include "lab/fill.h"
#include "lab/misses.h"
#include "lab/remainder.h"
#include "lab/word_probe.h"
#include "table/figures.h"
#include "table/heap.h"

namespace {

// The misses of a table whose fill entered the first `entered` words: a search for an absent
// candidate compares it with every node of its bucket's chain, so it costs that chain's length.
// The chains are walked once (count_misses, in lab/misses.h, takes the candidates by hash value).
void measure_misses(const Experiment& experiment, const std::vector<std::uint32_t>& length,
                    Hash hash, std::uint32_t entered, Row& row) {
    const Remainder_by bucket_of(static_cast<std::uint32_t>(length.size()));  // 30,607 at most
    count_misses(experiment, hash, entered, row,
                 [&](std::uint32_t value) { return length[bucket_of.of(value)]; });
    if (row.misses > 0) row.miss_ideal = miss_ideal(row.buckets, row.stored);
}

void keep_largest_chains(near_ptr<Table> table, std::uint32_t count, Row& row) {
    if (count == 0) return;
    const Table t = load_table(table);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> by_length;  // (length, bucket)
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        std::uint32_t length = 0;
        for_each_in_chain(t, bucket, [&](near_ptr<Node>) { ++length; });
        if (length > 1) by_length.emplace_back(length, bucket);
    }
    std::stable_sort(by_length.begin(), by_length.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (by_length.size() > count) by_length.resize(count);
    for (const auto& [length, bucket] : by_length) {
        row.largest_chains.push_back({bucket, chain_keys(table, bucket)});
    }
}

}  // namespace

namespace {

Miss_candidate candidate(const Word_list& list, std::uint32_t number, std::uint32_t first) {
    // Hashed as the table hashes, from the key buffer.
    const char* text = key_of(probe_for(list, number));
    return {
        first,
        {hash_value(text, Hash::sum), hash_value(text, Hash::fnv1a), hash_value(text, Hash::mod)}};
}

// Sorts hash values from their lowest 11 bits up, three digits of 11 bits, passing over a digit
// that is the same in every value (the byte sum's top ones): a sort in a few passes over the
// values, where comparing them costs a dozen passes for a list of 100,000 words.
void sort_values(std::vector<std::uint32_t>& values) {
    constexpr std::uint32_t digit_bits = 11;
    constexpr std::uint32_t digits = 1u << digit_bits;
    std::vector<std::uint32_t> sorted(values.size());
    std::vector<std::uint32_t> count(digits);
    for (std::uint32_t shift = 0; shift < 32; shift += digit_bits) {
        std::fill(count.begin(), count.end(), 0);
        for (const std::uint32_t value : values) ++count[value >> shift & (digits - 1)];
        if (values.empty() || count[values[0] >> shift & (digits - 1)] == values.size()) continue;
        std::uint32_t at = 0;
        for (std::uint32_t& place : count) {
            const std::uint32_t here = place;
            place = at;
            at += here;
        }
        for (const std::uint32_t value : values)
            sorted[count[value >> shift & (digits - 1)]++] = value;
        values.swap(sorted);
    }
}

// The hash values by each hash of the candidates `numbers` of `list`, with how many share each:
// sorted and counted in runs, which holds four bytes a candidate where a map would hold dozens.
void count_values(Experiment& experiment, const Word_list& list, const std::vector<Hash>& hashes) {
    const std::size_t count = list.distinct();
    experiment.miss_candidates = static_cast<std::uint32_t>(count);
    for (const Hash hash : hashes) {
        const auto which = static_cast<std::size_t>(hash);
        if (!experiment.miss_values[which].empty() || !experiment.miss_value_list[which].empty()) {
            continue;
        }
        std::vector<std::uint32_t> values(count);
        for (std::uint32_t number = 0; number < count; ++number) {
            values[number] = hash_value(key_of(probe_for(list, number)), hash);
        }
        sort_values(values);
        std::size_t runs = 0;
        for (std::size_t i = 0; i < count; ++i) runs += i == 0 || values[i] != values[i - 1];
        if (runs * 2 > count) {
            experiment.miss_value_list[which] = std::move(values);
            continue;
        }
        std::vector<Value_count>& counted = experiment.miss_values[which];
        counted.reserve(runs);
        for (std::size_t i = 0; i < values.size();) {
            std::size_t j = i;
            while (j < values.size() && values[j] == values[i]) ++j;
            counted.push_back({values[i], static_cast<std::uint32_t>(j - i)});
            i = j;
        }
    }
}

}  // namespace

Experiment make_experiment(Word_list words, Word_list* queries, Word_list* misses,
                           std::uint32_t key_limit, const std::vector<Hash>& hashes) {
    static_assert(static_cast<int>(Hash::sum) == 0 && static_cast<int>(Hash::fnv1a) == 1 &&
                  static_cast<int>(Hash::mod) == 2 && hash_count == 3);
    Experiment experiment;
    experiment.words = std::move(words);
    experiment.has_queries = queries != nullptr;
    if (queries != nullptr) {
        experiment.queries = std::move(*queries);
        drop_index(experiment.queries);
    }
    experiment.key_limit = key_limit;
    const Word_list& list = experiment.words;
    experiment.distinct_words = static_cast<std::uint32_t>(list.distinct());
    // The keys a fill can store, with the first place of each in the list.
    take_fill_keys(experiment, hashes);
    const std::vector<std::uint32_t>& first = experiment.first_places;
    const std::size_t kept = first.size();
    if (misses == nullptr) {
        for (std::uint32_t number = 0; number < kept; ++number) {
            experiment.stored_candidates.push_back(candidate(list, number, first[number]));
        }
        drop_index(experiment.words);
        count_values(experiment, list, hashes);
        return experiment;
    }
    // The distinct keys of `misses`; those in the word list ordered by their first place there.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listed;  // (first place, miss number)
    for (std::uint32_t number = 0; number < misses->distinct(); ++number) {
        const std::uint32_t in_words = find_word(list, misses->word(number));
        if (in_words < kept) listed.emplace_back(first[in_words], number);
    }
    std::sort(listed.begin(), listed.end());
    for (const auto& [place, number] : listed) {
        experiment.stored_candidates.push_back(candidate(*misses, number, place));
    }
    drop_index(experiment.words);
    drop_index(*misses);
    count_values(experiment, *misses, hashes);
    return experiment;
}

Experiment make_experiment(const std::vector<std::string>& words,
                           const std::vector<std::string>* queries,
                           const std::vector<std::string>* misses, std::uint32_t key_limit) {
    Word_list query_list = queries != nullptr ? word_list_of(*queries) : Word_list{};
    Word_list miss_list = misses != nullptr ? word_list_of(*misses) : Word_list{};
    return make_experiment(word_list_of(words), queries != nullptr ? &query_list : nullptr,
                           misses != nullptr ? &miss_list : nullptr, key_limit);
}

Row measure(const Experiment& experiment, std::uint16_t buckets, Hash hash, Scheme scheme) {
    if (!experiment.real_tables && fast_fill_serves(experiment, scheme, hash)) {
        const Kind& kind = kind_of(scheme);
        if (kind.layout == Layout::chains) return measure_fast(experiment, buckets, hash);
        if (kind.fills_first_free) return measure_linear_fast(experiment, buckets, hash);
        return measure_probing_fast(experiment, buckets, hash, scheme);
    }
    if (kind_of(scheme).layout == Layout::slots)
        return measure_open(experiment, buckets, hash, scheme);
    Row row{};
    row.buckets = buckets;
    row.hash = hash;
    row.step_coprime = true;
    row.words = static_cast<std::uint32_t>(experiment.words.size());
    const Kind& kind = kind_of(Scheme::chain);
    std::uint32_t entered;
    const near_ptr<Table> table = fill(experiment, kind, buckets, hash, entered, row);

    const Table t = load_table(table);
    row.table_bytes = block_bytes(near_cast<void>(table)) + block_bytes(near_cast<void>(t.buckets));
    // The whole blocks of the stored keys, each node and its key copy, taken on the same walk,
    // and each chain's length, what a miss in it costs.
    std::vector<std::uint32_t> length(buckets);
    Table_figures figures = table_figures(
        table,
        [&](near_ptr<Node> node) {
            row.stored_bytes += block_bytes(near_cast<void>(node)) +
                                block_bytes(near_cast<void>(load_node(node).key));
        },
        [&](std::uint16_t bucket, std::uint32_t chain) { length[bucket] = chain; });
    row.free_bytes = free_bytes();
    row.stored = figures.keys;
    row.longest = figures.longest;
    row.empty = figures.empty;
    row.chain_lengths = std::move(figures.chain_lengths);
    row.load = row.stored / static_cast<double>(buckets);
    row.empty_expected = empty_ideal(buckets, row.stored);
    row.homes = buckets - row.empty;
    row.homes_ideal = buckets - row.empty_expected;
    if (row.stored > 0) {
        row.hit_tests = mean_hit_tests(figures.place_sum, row.stored);
        row.hit_ideal = hit_ideal(buckets, row.stored);
        row.quality = row.hit_tests / row.hit_ideal;
    }
    keep_largest_chains(table, experiment.chains_kept, row);
    // Misses change nothing, so the same table then serves the first run of the queries.
    measure_misses(experiment, length, hash, entered, row);

    if (experiment.has_queries) {
        row.has_queries = true;
        row.mtf_tests = run_queries(table, kind, experiment.queries, hash, true, row.queries);
        // Without move-to-front, on a table filled afresh the same way.
        Row again{};
        std::uint32_t counted;
        row.static_tests = run_queries(fill(experiment, kind, buckets, hash, entered, again), kind,
                                       experiment.queries, hash, false, counted);
    }
    return row;
}
