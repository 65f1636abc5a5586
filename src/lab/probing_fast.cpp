// Probing's fill from hash values: the slots as a plain array, the heap as a bump.
#include <algorithm>
#include <limits>

#include "lab/bucket_list.h"
#include "lab/bump_heap.h"
#include "lab/fast_fill.h"
#include "lab/new_words.h"
#include "lab/open_misses.h"
#include "lab/remainder.h"
#include "table/figures.h"
#include "table/open_figures.h"

namespace {

// Where a sequence's walk stood when its last key went in: the probe that took it, and the
// tests before it.
struct Resume {
    Probe_walk walk{0, 1, Scheme::linear, Probe_rules{}};
    std::uint32_t tests = 0;
    std::uint32_t row = 0;  // the row it belongs to
};

}  // namespace

Row measure_probing_fast(const Experiment& experiment, std::uint16_t slots, Hash hash,
                         Scheme scheme) {
    const Kind& kind = kind_of(scheme);
    Bump heap;
    Row row = row_started(experiment, slots, hash, scheme, heap);
    row.step_coprime = !kind.step_may_share_factor || every_step_reaches_every_slot(slots);
    const std::uint32_t* const values =
        experiment.fill_values[static_cast<std::size_t>(hash)].data();
    const Probe_rules& rules = experiment.rules.probes;
    // Each new word walks its sequence to the first empty slot, a test for each key it passes,
    // as the table's insert does: the words are distinct, so no key it meets is its own, and a
    // repeat of a stored word is found and changes nothing. The keys stored are a prefix of the
    // new words, up to the first whose sequence has no free slot or whose copy does not fit.
    //
    // Keys that share a sequence (a home slot's under quadratic probing, a hash value's under
    // double hashing) fill it in order, and with nothing freed the first empty slot on it only
    // moves on: each such key resumes its walk where the last went in, so that a crowded home
    // costs its sequence once and not once for every key. Kept for each home, or for each value
    // below 65,536, as every byte sum is, marked with the row they belong to.
    static std::vector<Resume> resumes;
    static std::uint32_t rows = 0;
    const std::size_t kept = kind.sequence_by_home ? slots : std::size_t{1} << 16;
    if (++rows == 0 || resumes.size() < kept) {
        resumes.assign(std::max(kept, resumes.size()), Resume{});
        rows = 1;
    }
    const Remainder_by home_of(slots);
    std::vector<std::uint8_t> held(slots, held_nothing);
    std::vector<bool> home(slots, false);
    std::uint32_t entered = 0;
    std::uint32_t keys = 0;
    std::uint64_t hits = 0;
    enter_new_words(experiment, keys, entered, [&](std::uint32_t number) {
        const std::uint32_t value = values[number];
        const std::uint32_t at_home = home_of.of(value);
        const std::uint32_t shared = kind.sequence_by_home ? at_home : value;
        Resume* const resume = shared < resumes.size() ? &resumes[shared] : nullptr;
        Resume from{Probe_walk(value, slots, scheme, rules), 0};
        if (resume != nullptr && resume->row == rows) from = *resume;
        Probe_walk& walk = from.walk;
        std::uint32_t tests = from.tests;
        while (tests < slots && held[walk.slot] != held_nothing) {
            ++tests;
            walk.next();
        }
        if (resume != nullptr) *resume = {walk, tests, rows};
        if (tests == slots) {
            row.full = true;
            return false;
        }
        if (!store_copy(heap, experiment, number, row)) return false;
        held[walk.slot] = held_key;
        row.homes += home[at_home] ? 0 : 1;
        home[at_home] = true;
        hits += tests + 1;
        return true;
    });
    row.free_bytes = heap.left;
    row.stored = keys;
    row.empty = slots - keys;
    row.empty_expected = row.empty;
    // The clusters: runs of slots holding keys, the last run going on at slot 0.
    std::uint32_t run = 0;
    std::uint32_t first_run = 0;
    bool in_first_run = true;
    for (std::uint32_t slot = 0; slot < slots; ++slot) {
        if (held[slot] == held_nothing) {
            if (in_first_run) first_run = run;
            in_first_run = false;
            run = 0;
            continue;
        }
        ++run;
        if (run > row.longest_cluster) row.longest_cluster = run;
    }
    if (in_first_run) {
        row.longest_cluster = slots;
    } else if (run + first_run > row.longest_cluster) {
        row.longest_cluster = run + first_run;
    }
    row.load = row.stored / static_cast<double>(slots);
    row.homes_ideal = slots - empty_ideal(slots, row.stored);
    if (row.stored > 0) {
        row.hit_tests = mean_hit_tests(hits, row.stored);
        row.hit_ideal = open_hit_ideal(scheme, row.load);
        row.quality = ideal_defined(row.load) ? row.hit_tests / row.hit_ideal
                                              : std::numeric_limits<double>::quiet_NaN();
    }
    count_mapped_misses(experiment, kind, slot_map_of(std::move(held), scheme, rules), hash,
                        entered, row);
    if (row.misses > 0) row.miss_ideal = open_miss_ideal(scheme, row.load);
    return row;
}
