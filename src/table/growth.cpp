// Growing a table in its own heap: the new array first, the keys moved, the old array freed.
#include "table/growth.h"

#include "table/heap.h"
#include "table/kinds/kinds.h"
#include "table/table_rules.h"

namespace {

// Whether every key of the old array finds a free slot on its sequence in an array of `size`:
// tried on the sequences alone, before anything moves, so that a growth never loses a key.
bool every_key_fits(Table old, std::uint16_t size, Hash hash, Scheme scheme) {
    std::vector<bool> taken(size, false);
    for (std::uint16_t slot = 0; slot < old.size; ++slot) {
        const std::uint16_t held = load_slot(old, slot);
        if (held == empty_slot || held == deleted_slot) continue;
        const std::uint32_t h = hash_value(text_at(near_ptr<char>(held)), hash);
        const Probe_sequence sequence(h, size, scheme);
        bool placed = false;
        for (std::uint32_t i = 0; i < size && !placed; ++i) {
            const std::uint16_t at = sequence.slot(i);
            if (!taken[at]) taken[at] = placed = true;
        }
        if (!placed) return false;
    }
    return true;
}

}  // namespace

void link_moved(Table grown, near_ptr<Node> node, std::uint16_t bucket) {
    const head_ptr head = chain_head_at(grown, bucket);
    store_next(node, near_ptr<Node>());
    if (!load_chain_rules().at_tail || !load_head(head)) {
        store_next(node, load_head(head));
        store_head(head, node);
        return;
    }
    near_ptr<Node> last = load_head(head);
    while (next_of(last)) last = next_of(last);
    store_next(last, node);
}

Table_count count_table(near_ptr<Table> table, Scheme scheme) {
    const Table t = load_table(table);
    Table_count count;
    for (std::uint16_t row = 0; row < t.size; ++row) {
        if (kind_of(scheme).layout == Layout::chains) {
            for_each_in_chain(t, row, [&](near_ptr<Node>) { ++count.keys; });
            continue;
        }
        const std::uint16_t held = load_slot(t, row);
        if (held == deleted_slot) ++count.tombstones;
        if (held != empty_slot && held != deleted_slot) ++count.keys;
    }
    return count;
}

bool passes_load(near_ptr<Table> table, double load) {
    const Table_tally tally = load_tally();
    return load_passed(std::uint32_t{tally.keys} + tally.tombstones, load_table(table).size, load);
}

std::uint16_t grown_size(std::uint16_t size) {
    std::uint32_t to = 2u * size + 1;
    while (to < most_buckets && !is_prime(to)) ++to;
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(to, most_buckets));
}

Growth grow_table(near_ptr<Table> table, Hash hash, Scheme scheme) {
    const Kind& kind = kind_of(scheme);
    const Table old = load_table(table);
    Growth growth{Growth::grown, old.size, grown_size(old.size), {}};
    if (growth.to <= old.size) {
        growth.outcome = Growth::largest;
        return growth;
    }
    if (kind.layout == Layout::slots &&
        !(kind.reaches_every_slot_at_primes && is_prime(growth.to)) &&
        !every_key_fits(old, growth.to, hash, scheme)) {
        growth.outcome = Growth::unplaced;
        return growth;
    }
    const auto array = near_cast<near_ptr<Node>>(allocate_zeroed(growth.to, head_bytes));
    if (!array) {
        growth.outcome = Growth::no_room;
        return growth;
    }
    const Table grown{array, growth.to};
    std::vector<std::uint16_t> copies;  // each moved key's copy, as `moved` lists them
    for (std::uint16_t row = 0; row < old.size; ++row) {
        if (kind.layout == Layout::chains) {
            near_ptr<Node> node = load_head(chain_head_at(old, row));
            while (node) {
                const near_ptr<Node> next = next_of(node);
                const std::uint16_t bucket = bucket_of(key_of(node), grown.size, hash);
                link_moved(grown, node, bucket);
                growth.moved.push_back({key_of(node), bucket, 1});
                node = next;
            }
            continue;
        }
        const std::uint16_t held = load_slot(old, row);
        if (held == empty_slot || held == deleted_slot) continue;
        const Moved_to to = kind.place_moved(grown, held, hash, scheme);
        growth.moved.push_back({text_at(near_ptr<char>(held)), to.slot, to.probes});
        copies.push_back(held);
    }
    if (kind.displaces) {
        // A key moved in may have been moved on by a later one: each is where it stands now, its
        // probes those of its sequence up to there, found by its copy's address.
        std::vector<std::uint32_t> moved_of(space_size, 0);
        for (std::uint32_t i = 0; i < copies.size(); ++i) moved_of[copies[i]] = i + 1;
        for (std::uint16_t slot = 0; slot < grown.size; ++slot) {
            const std::uint16_t held = load_slot(grown, slot);
            if (held == empty_slot || moved_of[held] == 0) continue;
            Moved_key& moved = growth.moved[moved_of[held] - 1];
            // Hashed where it lives: the space's texts are read a word at a time past their end.
            const std::uint16_t home = bucket_of(text_at(near_ptr<char>(held)), grown.size, hash);
            moved.to = slot;
            moved.probes = (slot >= home ? slot - home : slot + grown.size - home) + 1u;
        }
    }
    release(near_cast<void>(old.buckets));
    store_table(table, grown);
    clear_tombstones_tally();  // dropped
    return growth;
}

bool holds_key(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    const std::int16_t counted = test_count;
    bool held;
    if (kind_of(scheme).layout == Layout::chains) {
        held = static_cast<bool>(access_path::search_chain_by(probe, load_table(table), hash).node);
    } else {
        held = open_holds(probe, table, hash, scheme);
    }
    test_count = counted;
    return held;
}
