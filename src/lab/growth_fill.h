// The lab's growing fill (--grow LOAD): one table of --start M buckets or slots filled with the
// word list, growing by the table's own rule whenever an add would take the load past LOAD,
// either all at once or step by step (--incremental N, chaining), and what each word's entry
// cost: the tests of its search plus the keys moved before it, so that the mean is the amortised
// cost of an add and the largest is the pause a growth makes.
#pragma once

#include <cstdint>
#include <vector>

#include "lab/experiment.h"
#include "table/kinds/kinds.h"

struct Growth_fill {
    Hash hash;
    Scheme scheme;
    std::uint16_t start;         // the size the fill started from
    std::uint16_t step = 0;      // the buckets a step moves (--incremental); 0: all at once
    std::uint32_t entered = 0;   // the words entered, duplicates included
    std::uint32_t stored = 0;    // the keys in the table after the fill
    std::uint32_t grows = 0;     // the growths made (started, step by step)
    std::uint32_t refused = 0;   // the growths that could not be made (out of memory, ...)
    std::uint64_t tests = 0;     // the tests of every entry's search
    std::uint64_t moved = 0;     // the keys moved by every growth
    std::uint32_t pause = 0;     // the largest cost of one entry
    std::uint32_t pause_at = 0;  // which entry, from 1
    std::uint16_t final_size = 0;
    bool out_of_memory = false;   // the fill stopped at a key that did not fit
    bool full = false;            // or at one whose sequence had no free slot
    bool growing_at_end = false;  // a step-by-step growth was still under way
    // Each entry's cost, tests plus keys moved before it, in the order of the words.
    std::vector<std::uint32_t> costs;

    double mean_cost() const {
        return entered == 0 ? 0.0 : static_cast<double>(tests + moved) / entered;
    }
    double final_load() const { return static_cast<double>(stored) / final_size; }
};

// The fill, on a fresh data space, of a table that keeps the experiment's rules (--grow and the
// rest);
// `step` buckets a step, or 0 for all at once.
Growth_fill growing_fill(const Experiment& experiment, const Kind& kind, Hash hash,
                         std::uint16_t start, double load, std::uint16_t step);
