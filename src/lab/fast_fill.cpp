// Chaining's fill as sums over hash values: the heap as the bump it is while nothing is freed.
#include "lab/fast_fill.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "lab/bump_heap.h"
#include "lab/misses.h"
#include "lab/remainder.h"
#include "lab/word_probe.h"
#include "table/figures.h"
#include "table/open_figures.h"

void take_fill_keys(Experiment& experiment, const std::vector<Hash>& hashes) {
    const Word_list& list = experiment.words;
    const std::size_t kept = std::min<std::size_t>(list.distinct(), most_keys_stored);
    experiment.copy_blocks.resize(kept);
    // Where each key first comes in the list, and the blocks the keys before it take.
    experiment.first_places.clear();
    for (std::uint32_t i = 0; i < list.size() && experiment.first_places.size() < kept; ++i) {
        if (list.order[i] == experiment.first_places.size()) experiment.first_places.push_back(i);
    }
    for (std::uint32_t number = 0; number < kept; ++number) {
        // The key as the table keeps it: from the key buffer, to its first NUL.
        const char* key = key_of(probe_for(list, number));
        experiment.copy_blocks[number] =
            static_cast<std::uint16_t>(block_for(static_cast<std::uint32_t>(std::strlen(key)) + 1));
        for (const Hash hash : hashes) {
            auto& values = experiment.fill_values[static_cast<std::size_t>(hash)];
            values.resize(kept);
            values[number] = hash_value(key, hash);
        }
    }
    experiment.blocks_before.assign(kept + 1, 0);
    for (std::size_t number = 0; number < kept; ++number) {
        experiment.blocks_before[number + 1] = experiment.blocks_before[number] +
                                               block_for(node_bytes) +
                                               experiment.copy_blocks[number];
    }
}

bool fast_fill_serves(const Experiment& experiment, Scheme scheme, Hash hash) {
    const Kind& kind = kind_of(scheme);
    const bool open_fast =
        kind.layout == Layout::slots && kind.keys_stay_put && kind.mapped_miss_tests != nullptr;
    return (kind.layout == Layout::chains || (open_fast && !experiment.spread)) &&
           !experiment.has_queries && experiment.chains_kept == 0 &&
           !experiment.fill_values[static_cast<std::size_t>(hash)].empty();
}

Row measure_fast(const Experiment& experiment, std::uint16_t buckets, Hash hash) {
    Bump heap;
    Row row = row_started(experiment, buckets, hash, Scheme::chain, heap);
    const std::vector<std::uint32_t>& values =
        experiment.fill_values[static_cast<std::size_t>(hash)];
    // Each bucket's chain length and the histogram of lengths, in buffers kept zero between
    // rows: a row touches only the buckets of its keys, so that a sweep costs the keys it stores
    // and not the sum of its counts. Each key's arrival makes its chain one longer: the histogram,
    // the longest chain and the sum of the keys' places (a key's place is its chain's length when
    // it came, plus 1, with new keys at the head or the tail alike) follow it.
    static std::vector<std::uint32_t> length;
    static std::vector<std::uint32_t> of_length;
    static std::vector<std::uint16_t> filled;  // each stored key's bucket, to clear them after
    if (filled.size() < most_keys_stored) filled.resize(most_keys_stored);
    std::uint16_t* const filled_at = filled.data();
    if (length.size() < buckets) length.resize(buckets, 0);
    if (of_length.size() < most_keys_stored + 2) of_length.resize(most_keys_stored + 2, 0);
    std::uint32_t* const chains = length.data();
    std::uint32_t* const histogram = of_length.data();
    const std::uint32_t* const values_of = values.data();
    const std::uint16_t* const copy_of = experiment.copy_blocks.data();
    // The keys stored are the first of the distinct words, as many as the heap holds: while the
    // top block keeps room for a free block after a key's node and copy, each takes just its
    // size, so the keys that fit so are found among the sums of the blocks before each; the last
    // few are taken as the heap takes them, up to the first that does not fit (a node whose copy
    // does not fit stays held).
    const std::uint32_t node_block = block_for(node_bytes);
    const std::vector<std::uint32_t>& before = experiment.blocks_before;
    const auto available = static_cast<std::uint32_t>(experiment.copy_blocks.size());
    const std::uint32_t limit =
        experiment.key_limit != 0 ? std::min(experiment.key_limit, available) : available;
    std::uint32_t keys = 0;
    if (heap.left >= smallest_split) {
        keys = static_cast<std::uint32_t>(
            std::upper_bound(before.begin(),
                             before.begin() + static_cast<std::ptrdiff_t>(limit + 1),
                             heap.left - smallest_split) -
            before.begin() - 1);
    }
    heap.left -= before[keys];
    std::uint32_t stored_bytes = before[keys];
    while (keys < limit) {
        const std::uint32_t node = heap.take(node_block);
        const std::uint32_t copy = node == 0 ? 0 : heap.take(copy_of[keys]);
        if (copy == 0) {
            row.out_of_memory = true;
            break;
        }
        stored_bytes += node + copy;
        ++keys;
    }
    // The words entered: those before the key that did not fit, or before the key past the
    // limit (its first place, the limit's last key and the repeats before it entered); all of
    // them when every distinct word was stored.
    const std::size_t words = experiment.words.order.size();
    std::uint32_t entered = static_cast<std::uint32_t>(words);
    if (row.out_of_memory) {
        entered = experiment.first_places[keys];
    } else if (experiment.key_limit != 0 && keys == experiment.key_limit && keys > 0) {
        entered = experiment.first_places[keys - 1] + 1;
    }
    std::uint64_t place_sum = 0;
    std::uint32_t longest = 0;
    const Remainder_by bucket_of(buckets);
    for (std::uint32_t number = 0; number < keys; ++number) {
        const auto bucket = static_cast<std::uint16_t>(bucket_of.of(values_of[number]));
        filled_at[number] = bucket;
        const std::uint32_t was = chains[bucket]++;
        ++histogram[was + 1];
        if (was + 1 > longest) longest = was + 1;
        place_sum += was + 1;
    }
    // The histogram counted each length a chain passed through; a chain of length L passed
    // through 1 to L, so the chains of exactly k are those that reached k less those that went on.
    row.chain_lengths.assign(longest + 1, 0);
    row.chain_lengths[0] = buckets - histogram[1];
    for (std::uint32_t k = 1; k <= longest; ++k) {
        row.chain_lengths[k] = histogram[k] - histogram[k + 1];
        histogram[k] = 0;
    }
    histogram[longest + 1] = 0;
    row.stored_bytes = stored_bytes;
    row.free_bytes = heap.left;
    row.stored = keys;
    row.longest = longest;
    row.empty = row.chain_lengths[0];
    row.load = row.stored / static_cast<double>(buckets);
    row.empty_expected = empty_ideal(buckets, row.stored);
    row.homes = buckets - row.empty;
    row.homes_ideal = buckets - row.empty_expected;
    if (row.stored > 0) {
        row.hit_tests = mean_hit_tests(place_sum, row.stored);
        row.hit_ideal = hit_ideal(buckets, row.stored);
        row.quality = row.hit_tests / row.hit_ideal;
    }
    count_misses(experiment, hash, entered, row,
                 [&](std::uint32_t value) { return chains[bucket_of.of(value)]; });
    if (row.misses > 0) row.miss_ideal = miss_ideal(row.buckets, row.stored);
    // The buffer zero again: the stored keys are the first `keys` words.
    for (std::uint32_t number = 0; number < keys; ++number) chains[filled_at[number]] = 0;
    return row;
}
