// Chaining's figures of a fill worked out from the keys' hash values alone, where that gives the
// same numbers as a real fill: the lab's fills never delete and enter each word without moving
// it, so a chain's keys are the keys of its bucket in the order they came, a stored key's hit
// costs its place in its chain, a miss costs its bucket's chain's length, and since nothing is
// freed, first fit takes every block from the top of the heap, so memory runs out where the sum
// of the blocks passes the heap. The real fill stays the reference: the tests compare the two
// over sweeps of both hashes, memory run out, misses from a file and a key limit.
#pragma once

#include "lab/experiment.h"

// What the fast fill needs of each word: its hash value by each hash, the whole block its key
// copy takes and its first place in the list (which the misses' candidates take too), for the
// distinct words in the order they first appear, as many as a fill can store.
void take_fill_keys(Experiment& experiment, const std::vector<Hash>& hashes);

// Whether the fast fill gives this row: chaining, or a kind of open addressing whose keys stay
// where they went in and whose misses read only which slots hold keys (linear, quadratic and
// double hashing), with no spread of the hits asked; with no queries (whose tables move keys)
// and no chains to keep (the single count's longest chains list their keys).
bool fast_fill_serves(const Experiment& experiment, Scheme scheme, Hash hash);

// The row of chaining's fill of `buckets` buckets, as measure gives it, from the hash values.
Row measure_fast(const Experiment& experiment, std::uint16_t buckets, Hash hash);

// The row of linear probing's fill of `slots` slots, as measure gives it, from the hash values:
// the slots the keys take and the keys they pass do not hang on the order they came in.
Row measure_linear_fast(const Experiment& experiment, std::uint16_t slots, Hash hash);

// The row of a fill of `slots` slots under another kind whose keys stay put (quadratic probing,
// double hashing), as measure_open gives it, from the hash values: each key's sequence walked
// in a plain array of the slots, and the misses from the same array.
Row measure_probing_fast(const Experiment& experiment, std::uint16_t slots, Hash hash,
                         Scheme scheme);
