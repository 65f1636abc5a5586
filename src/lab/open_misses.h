// The misses of an open-addressing row from its slots read once (table/slot_map.h).
#pragma once

#include <cstdint>

#include "lab/experiment.h"
#include "table/kinds/kinds.h"
#include "table/slot_map.h"

// Sets row.misses and row.miss_tests as count_misses does (lab/misses.h), for a kind with
// mapped_miss_tests, from `map`, the slots of a table whose fill entered the first `entered`
// words. Each cost is worked out once: for each home slot where the kind's sequences start
// from the home alone (every home at once where that is cheaper), else for each hash value
// below 65,536, as every byte sum is, however many words share it.
void count_mapped_misses(const Experiment& experiment, const Kind& kind, const Slot_map& map,
                         Hash hash, std::uint32_t entered, Row& row);
