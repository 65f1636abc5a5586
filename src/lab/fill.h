// The lab's fill and its queries, one for every kind of table: each word entered through the
// kind's own operation (table/kinds/kind.h), as the dialogue enters it, so that a chained fill
// and an open one differ only in the table they are given.
#pragma once

#include <cstdint>

#include "lab/experiment.h"
#include "table/kinds/kinds.h"

// A fresh data space and a table of `size` buckets or slots holding the words entered in order,
// up to the first the table cannot take (its copy does not fit: row.out_of_memory; no free slot
// on its sequence: row.full), or until the experiment's key limit is reached. `entered` is how
// many words were entered.
//
// With `hits`, the tests a later search for each key added makes are added to it: under open
// addressing, whose fills delete nothing and move no key, the tests its own insert took, and its
// own.
near_ptr<Table> fill(const Experiment& experiment, const Kind& kind, std::uint16_t size, Hash hash,
                     std::uint32_t& entered, Row& row, std::uint64_t* hits = nullptr);

// Runs the queries on `table`, each found and entered when absent (with move-to-front under
// chaining) or entered alone, up to the first the table cannot take; the mean tests the dialogue
// would report, and how many counted.
double run_queries(near_ptr<Table> table, const Kind& kind, const Word_list& queries, Hash hash,
                   bool move_to_front, std::uint32_t& counted);
