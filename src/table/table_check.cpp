// A full check of a table and the heap under it.
#include "table/table_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "table/heap_check.h"
#include "table/kinds/kinds.h"
#include "table/rehash.h"

namespace {

// The heap, then the table record and its array, the same for both kinds of table: the faults
// name what the array holds, "bucket" or "slot".
const char* record_fault(near_ptr<Table> table, const Blocks_in_use& blocks, bool slots) {
    // The record's own block is measured before load_table reads it. An offset that is not a block
    // in use has a payload of 0, so it fails here too.
    if (blocks.payload_size(table.at) < table_bytes)
        return "the table record is not a block in use";
    const Table t = load_table(table);
    if (t.size == 0) return slots ? "the table has no slots" : "the table has no buckets";
    // The product is taken in 32 bits, so a size near 65,535 keeps its full byte count. Slots and
    // bucket heads both take head_bytes, which lets one test serve both kinds of table.
    if (blocks.payload_size(t.buckets.at) < std::uint32_t{head_bytes} * t.size) {
        return slots ? "the slot array is not a block in use"
                     : "the bucket array is not a block in use";
    }
    return nullptr;
}

}  // namespace

const char* table_fault(near_ptr<Table> table, Hash hash) {
    if (const char* fault = heap_fault()) return fault;
    const Blocks_in_use blocks;
    if (const char* fault = record_fault(table, blocks, false)) return fault;
    const Table t = load_table(table);

    // A chain longer than the heap can hold node blocks has a cycle.
    const std::uint32_t most_nodes = (space_size - heap_start) / (2 + node_bytes);
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        std::uint32_t length = 0;
        const char* fault = nullptr;
        for_each_in_chain(t, bucket, [&](near_ptr<Node> node) {
            if (++length > most_nodes) {
                fault = "a chain runs in a cycle";
            } else if (blocks.payload_size(node.at) < node_bytes) {
                fault = "a chain reaches a node that is not a block in use";
            } else if (blocks.payload_size(load_node(node).key.at) == 0) {
                fault = "a node's key is not a block in use";
            } else if (std::memchr(text_at(load_node(node).key), '\0',
                                   blocks.payload_size(load_node(node).key.at)) == nullptr) {
                fault = "a key runs past the end of its block";
            } else if (hash_key(node, table, hash) != bucket) {
                fault = "a node sits in the wrong chain";
            }
            return fault == nullptr;
        });
        if (fault != nullptr) return fault;
    }
    // The tally counts every key, those of an old array still moving (rehash.h) among them.
    std::uint32_t keys = count_table(table, Scheme::chain).keys;
    if (rehash_under_way()) keys += keys_not_moved(load_rehash());
    if (load_tally().keys != keys || load_tally().tombstones != 0) {
        return "the tally of keys is not the table's";
    }
    return nullptr;
}

const char* open_table_fault(near_ptr<Table> table, Hash hash, Scheme scheme) {
    if (const char* fault = heap_fault()) return fault;
    const Blocks_in_use blocks;
    if (const char* fault = record_fault(table, blocks, true)) return fault;
    const Table t = load_table(table);
    std::vector<std::uint16_t> copies;
    for (std::uint16_t slot = 0; slot < t.size; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (held == empty_slot || held == deleted_slot) continue;
        const std::uint16_t bytes = blocks.payload_size(held);
        if (bytes == 0) return "a slot holds what is not a block in use";
        const char* key = text_at(near_ptr<char>(held));
        if (std::memchr(key, '\0', bytes) == nullptr) return "a key runs past the end of its block";
        copies.push_back(held);
        // The key's own sequence reaches this slot, passing no empty slot and no other copy of it.
        const std::uint32_t h = hash_value(key, hash);
        bool reached = false;
        for (std::uint32_t i = 0; i < t.size && !reached; ++i) {
            const std::uint16_t at = probe_slot(h, i, t.size, scheme);
            const std::uint16_t other = load_slot(t, at);
            if (at == slot) {
                reached = true;
            } else if (other == empty_slot) {
                return "a key lies beyond an empty slot of its sequence";
            } else if (other != deleted_slot &&
                       std::strcmp(text_at(near_ptr<char>(other)), key) == 0) {
                return "a key is stored twice";
            }
        }
        if (!reached) return "a key lies off its probe sequence";
    }
    const Table_count count = count_table(table, scheme);
    if (load_tally().keys != count.keys || load_tally().tombstones != count.tombstones) {
        return "the tally of keys and tombstones is not the table's";
    }
    std::sort(copies.begin(), copies.end());
    if (std::adjacent_find(copies.begin(), copies.end()) != copies.end()) {
        return "two slots hold the same copy";
    }
    if (kind_of(scheme).always_shifts) {
        // Deleting by shifting leaves no tombstone; and where keys are displaced a key away from
        // its home follows one at least as far from its own, less one, so that a search may stop
        // at the first key nearer its home.
        for (std::uint16_t slot = 0; slot < t.size; ++slot) {
            const std::uint16_t held = load_slot(t, slot);
            if (held == deleted_slot) return "a tombstone where deletes shift";
            if (held == empty_slot) continue;
            const auto distance = [&](std::uint16_t at, std::uint16_t copy) {
                const std::uint32_t home = bucket_of(text_at(near_ptr<char>(copy)), t.size, hash);
                return (at + t.size - home) % t.size;
            };
            const std::uint32_t away = distance(slot, held);
            if (away == 0) continue;
            const auto before = static_cast<std::uint16_t>((slot + t.size - 1) % t.size);
            const std::uint16_t previous = load_slot(t, before);
            if (previous == empty_slot || distance(before, previous) + 1 < away) {
                return "a key lies past one nearer its home";
            }
        }
    }
    return nullptr;
}
