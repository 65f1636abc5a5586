// Open addressing beside chaining, in the same data space: the second kind of table.
//
// The table record is chaining's (a block of table_bytes holding the slot array and the size),
// and its array holds `size` slots of one near pointer each, where chaining holds chain heads. A
// slot is empty (0), deleted (a tombstone, empty_slot + 1, an odd offset that no block's payload
// ever has), or the key copy of a stored key: a key takes its copy's block and no node.
//
// A key's probe sequence is its home slot, h mod m, and then the slots the scheme gives for
// i = 1, 2, ..., m - 1: linear (h + i) mod m; quadratic (h + i(i+1)/2) mod m, which reaches every
// slot when m is a power of two; double hashing (h + i s) mod m with s = 1 + (h mod (m - 1)),
// which reaches every slot when m is prime. The run's rules may give quadratic probing the
// offset c1·i + c2·i² and double hashing the step q - (h mod q), q the largest prime below m. A
// search compares the key with each slot that holds one (a test each), passes tombstones without a
// test, and stops at an empty slot, at the key, or after m probes. Nothing moves once stored: a
// found key stays in its slot, since moving it would break the sequences of the keys stored after
// it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/kinds/scheme.h"
#include "table/table.h"
#include "table/table_rules.h"

inline constexpr std::uint16_t empty_slot = 0;
inline constexpr std::uint16_t deleted_slot = 1;

// Double hashing's other step, q - (h mod q) with q the largest prime below m (1 where there is
// none).
std::uint64_t prime_step(std::uint32_t h, std::uint32_t size);

// Double hashing's step under `rules`: 1 + (h mod (m - 1)), or the prime step.
inline std::uint64_t double_step(std::uint32_t h, std::uint32_t size, const Probe_rules& rules) {
    if (rules.prime_step) return prime_step(h, size);
    return size >= 2 ? 1 + h % (size - 1) : 1;
}

// The same under the rules of the table in the space.
inline std::uint64_t double_step(std::uint32_t h, std::uint32_t size) {
    return double_step(h, size, load_probe_rules());
}

// The probe sequence of a key whose hash value is `h`, in a table of `size` slots, under the
// table's probe rules (table/table_rules.h), its constants taken once for the key.
struct Probe_sequence {
    std::uint64_t home;
    std::uint64_t size;
    std::uint64_t step = 1;  // double hashing's
    std::uint64_t c1 = 0;    // quadratic probing's constants, when `constants`
    std::uint64_t c2 = 0;
    Scheme scheme;
    bool constants = false;

    Probe_sequence(std::uint32_t h, std::uint32_t slots, Scheme kind)
        : home(h % slots), size(slots), scheme(kind) {
        const Probe_rules rules = load_probe_rules();
        if (kind == Scheme::double_hash) step = double_step(h, slots);
        if (kind == Scheme::quadratic && rules.constants) {
            constants = true;
            c1 = rules.c1;
            c2 = rules.c2;
        }
    }

    // Slot `i` of the sequence.
    std::uint16_t slot(std::uint64_t i) const {
        std::uint64_t offset = i * step;
        if (scheme == Scheme::quadratic) offset = constants ? c1 * i + c2 * i * i : i * (i + 1) / 2;
        return static_cast<std::uint16_t>((home + offset) % size);
    }
};

// The same sequence walked in order, with no division past the first slot: each next slot is the
// last plus a step, less m once when that passes the end. The step is 1 (linear), s (double
// hashing), or, under quadratic probing, the difference of two offsets, c1 + c2 (2i - 1) (i, for
// the table's own i(i+1)/2), which itself grows by a constant: 2 c2 (1). Both are kept below m,
// so that one subtraction keeps each sum below m.
struct Probe_walk {
    std::uint32_t slot;  // the slot of the probe now
    std::uint32_t size;
    std::uint32_t step;    // to the next slot
    std::uint32_t growth;  // of the step, at each probe: 0 but under quadratic probing

    Probe_walk(std::uint32_t h, std::uint32_t slots, Scheme scheme)
        : Probe_walk(h, slots, scheme, load_probe_rules()) {}

    // Under `rules` rather than the rules of the table in the space.
    Probe_walk(std::uint32_t h, std::uint32_t slots, Scheme scheme, const Probe_rules& rules)
        : slot(h % slots), size(slots), step(1), growth(0) {
        if (scheme == Scheme::double_hash) {
            step = static_cast<std::uint32_t>(double_step(h, slots, rules));
        }
        if (scheme == Scheme::quadratic) {
            const std::uint64_t c1 = rules.constants ? rules.c1 : 0;
            const std::uint64_t c2 = rules.constants ? rules.c2 : 0;
            step = rules.constants ? static_cast<std::uint32_t>((c1 + c2) % slots) : 1;
            growth = rules.constants ? static_cast<std::uint32_t>(2 * c2 % slots) : 1;
        }
        step %= slots;
        growth %= slots;
    }

    void next() {
        slot += step;
        if (slot >= size) slot -= size;
        step += growth;
        if (step >= size) step -= size;
    }
};

// Slot `i` of that sequence.
inline std::uint16_t probe_slot(std::uint32_t h, std::uint32_t i, std::uint32_t size,
                                Scheme scheme) {
    return Probe_sequence(h, size, scheme).slot(i);
}

// Where the slot of index `slot` is kept: one word of the slot array.
inline std::uint16_t slot_address(Table table, std::uint16_t slot) {
    return static_cast<std::uint16_t>(table.buckets.at + head_bytes * slot);
}

inline std::uint16_t load_slot(Table table, std::uint16_t slot) {
    return read_word(slot_address(table, slot));
}

// One probe of a search, as the table stood when it was made.
struct Probe {
    std::uint16_t slot;
    enum Held : std::uint8_t { empty, deleted, stored } held;
    std::string key;  // when it held one (stored)
    // A kind that stops early: the key stored here is nearer its home than the sought key would be
    // here, so the sought key is not in the table and would be entered here; the search stops
    // without comparing it.
    bool nearer = false;
};

// A key that moved in a command: displaced by an entering key, or moved back
// into the gap a deleted key left (deletion by shifting).
struct Moved_slot {
    std::string key;
    std::uint16_t from;
    std::uint16_t to;
};

// The dialogue's command for an item under open addressing: found where it stands (kept), or
// stored in the first tombstone its sequence met or else in the empty slot that ended the search
// (added); `full` when the sequence has no free slot, with nothing allocated; `no_room` when the
// key copy does not fit. `bucket` is the key's home slot.
Access open_find_or_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme);

// Whether any slot of the table is free (empty or a tombstone): after a `full` search, whether the
// whole table is full or only the key's sequence is. A walk of every slot, made only then.
bool any_slot_free(near_ptr<Table> table);

// Whether the item is in the table: the search's walk, which adds its tests to test_count and
// changes nothing else.
bool open_holds(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme);

// Deletes the item: its slot becomes a tombstone and its copy is released at once (deleted), or
// absent.
Access open_find_and_delete(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme);
