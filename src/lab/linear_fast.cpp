// Linear probing's fill from hash values, in the work of its keys: the slots the keys take are
// kept as runs, never as an array of every slot.
#include <algorithm>
#include <limits>

#include "lab/bump_heap.h"
#include "lab/fast_fill.h"
#include "lab/misses.h"
#include "lab/new_words.h"
#include "lab/remainder.h"
#include "table/figures.h"
#include "table/open_figures.h"

namespace {

// Slots [first, end) that hold keys.
struct Run {
    std::uint32_t first;
    std::uint32_t end;
};

// The keys passed while `waiting` keys take `taken` free slots one after another: after each
// slot the ones still waiting have passed it.
std::uint64_t passed_taking(std::uint64_t waiting, std::uint64_t taken) {
    return taken * waiting - taken * (taken + 1) / 2;
}

}  // namespace

Row measure_linear_fast(const Experiment& experiment, std::uint16_t slots, Hash hash) {
    Bump heap;
    Row row = row_started(experiment, slots, hash, Scheme::linear, heap);
    const std::vector<std::uint32_t>& values =
        experiment.fill_values[static_cast<std::size_t>(hash)];
    // The keys stored, a prefix of the new words: each a key copy, until the slots or the heap
    // run out; and how many have each home slot, in a buffer kept zero between rows, between the
    // lowest home and the highest.
    static std::vector<std::uint32_t> at_home;
    if (at_home.size() < slots) at_home.resize(slots, 0);
    std::uint32_t lowest = slots;
    std::uint32_t highest = 0;
    const Remainder_by home_of(slots);
    std::uint32_t entered = 0;
    std::uint32_t keys = 0;
    enter_new_words(experiment, keys, entered, [&](std::uint32_t number) {
        if (keys == slots) {
            row.full = true;
            return false;
        }
        if (!store_copy(heap, experiment, number, row)) return false;
        const std::uint32_t home = home_of.of(values[number]);
        ++at_home[home];
        lowest = std::min(lowest, home);
        highest = std::max(highest, home);
        return true;
    });
    row.free_bytes = heap.left;
    row.stored = keys;
    // Linear probing leaves the same slots taken, and the same sum of the keys passed, in any
    // order of insertion: the keys queue at their home slots and each slot takes the first
    // waiting, once up the slots and on from slot 0 while any wait. Walked from home to home,
    // the free slots between taken a run at a time: the work of the keys and of the span of
    // their homes (byte sums stay below about 2,600 however many slots there are).
    static std::vector<Run> runs;
    runs.clear();
    const auto take = [&](std::uint32_t first, std::uint32_t end) {
        if (first == end) return;
        if (!runs.empty() && runs.back().end == first) {
            runs.back().end = end;
        } else {
            runs.push_back({first, end});
        }
    };
    std::uint64_t passed = 0;
    std::uint64_t waiting = 0;
    std::uint32_t slot = 0;  // the first slot not yet looked at
    const auto wait_up_to = [&](std::uint32_t end) {
        const auto taken = static_cast<std::uint32_t>(std::min<std::uint64_t>(waiting, end - slot));
        passed += passed_taking(waiting, taken);
        take(slot, slot + taken);
        waiting -= taken;
        slot = end;
    };
    for (std::uint32_t home = lowest; keys > 0 && home <= highest; ++home) {
        if (at_home[home] == 0) continue;
        wait_up_to(home);
        waiting += at_home[home] - 1;  // the home slot takes one of them
        at_home[home] = 0;
        passed += waiting;
        take(home, home + 1);
        slot = home + 1;
        ++row.homes;
    }
    wait_up_to(slots);
    // The keys still waiting go on from slot 0 into the free slots before the runs, passing each
    // run whole.
    const std::size_t first_pass = runs.size();
    std::uint32_t at = 0;
    for (std::size_t r = 0; waiting > 0; ++r) {
        const std::uint32_t gap_end = runs[r].first;
        const auto taken =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(waiting, gap_end - at));
        passed += passed_taking(waiting, taken);
        if (taken > 0) runs.push_back({at, at + taken});
        waiting -= taken;
        passed += waiting * (runs[r].end - runs[r].first);
        at = runs[r].end;
        if (r + 1 == first_pass) break;  // no key is left waiting past the last run
    }
    if (runs.size() > first_pass) {
        std::sort(runs.begin(), runs.end(),
                  [](const Run& a, const Run& b) { return a.first < b.first; });
        std::size_t kept = 0;
        for (const Run& run : runs) {
            if (kept > 0 && runs[kept - 1].end == run.first) {
                runs[kept - 1].end = run.end;
            } else {
                runs[kept++] = run;
            }
        }
        runs.resize(kept);
    }
    // The clusters, a run at the last slot going on at slot 0, and from each home slot the keys
    // a miss passes to the next empty slot, in a buffer kept zero between rows.
    row.empty = slots - keys;
    row.empty_expected = row.empty;
    static std::vector<std::uint32_t> run_from;
    if (run_from.size() < slots) run_from.resize(slots, 0);
    const bool wraps = runs.size() > 1 && runs.front().first == 0 && runs.back().end == slots;
    const std::uint32_t wrapped = wraps ? runs.front().end : 0;
    if (row.empty == 0) {
        row.longest_cluster = slots;
    } else {
        for (std::size_t r = wraps ? 1 : 0; r < runs.size(); ++r) {
            const bool last = r + 1 == runs.size();
            const std::uint32_t beyond = last && wraps ? wrapped : 0;
            row.longest_cluster =
                std::max(row.longest_cluster, runs[r].end - runs[r].first + beyond);
            for (std::uint32_t s = runs[r].first; s < runs[r].end; ++s) {
                run_from[s] = runs[r].end - s + beyond;
            }
        }
        if (wraps) {
            for (std::uint32_t s = 0; s < wrapped; ++s) run_from[s] = wrapped - s;
        }
    }
    row.load = row.stored / static_cast<double>(slots);
    row.homes_ideal = slots - empty_ideal(slots, row.stored);
    if (row.stored > 0) {
        row.hit_tests = mean_hit_tests(passed + keys, row.stored);
        row.hit_ideal = open_hit_ideal(Scheme::linear, row.load);
        row.quality = ideal_defined(row.load) ? row.hit_tests / row.hit_ideal
                                              : std::numeric_limits<double>::quiet_NaN();
    }
    const bool full = row.empty == 0;
    count_misses(experiment, hash, entered, row, [&](std::uint32_t value) {
        return full ? std::uint32_t{slots} : run_from[home_of.of(value)];
    });
    if (row.misses > 0) row.miss_ideal = open_miss_ideal(Scheme::linear, row.load);
    // The buffer zero again.
    if (!full) {
        for (const Run& run : runs) std::fill(&run_from[run.first], &run_from[run.end], 0);
    }
    return row;
}
