// What one command's search did, as the table's own operations tell it, for the screens that
// draw a search: the explanation, the view's rows and the page read this record and work nothing
// out again. The dialogue's plain commands return an Access alone and pay nothing for it.
//
// Each kind of table fills the fields of its own path: chaining the chain as it stood and the
// key's place in it, open addressing the slots probed and the probe that held or took the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/open_table.h"
#include "table/table.h"

struct Search_record {
    Access access;  // the outcome, the search's tests, the bucket or home slot
    // The tests the command took in all: the search's, and under chaining one more for a key
    // found and deleted, compared again at the head where the search had moved it.
    std::int16_t tests = 0;
    std::vector<std::string> compared;  // the keys the search compared, in order

    // Chaining: the chain searched as it stood before, head first, and where the key stood in
    // it, from 1 at the head (0 when it was absent). A key found or added is at the head after.
    std::vector<std::string> chain;
    std::uint16_t place = 0;
    // Chaining: where the key stands after the command, from 1 at the head: the head for a key
    // moved or added there, its place for one kept, the end for one added at the tail; 0 when it
    // is not in the table.
    std::uint16_t after = 0;
    // Chaining: new keys go to the end of their chain (--insert tail), not to its head.
    bool at_tail = false;

    // Chaining while the table grows step by step (table/rehash.h): when the key's bucket of the
    // old array had not moved, it was searched first, and `old_size` is that array's size (0: no
    // old array searched). When the key was there (`in_old`), the fields above tell of the old
    // chain; when not, `old_compared` is the old chain, every key compared, before the search of
    // the new array that the fields above tell of, and the tests count both.
    std::uint16_t old_size = 0;
    std::uint16_t old_bucket = 0;
    bool in_old = false;
    std::vector<std::string> old_compared;

    // Open addressing: each slot probed as it stood before, up to the one that ended the search,
    // and the probe whose slot held the key (kept, deleted) or took it (added): the first
    // tombstone passed, else the empty slot that ended the search. probes.size() when none did.
    std::vector<Probe> probes;
    std::size_t key_probe = 0;
    // Open addressing: the keys that moved after the search, in the order they moved: under Robin
    // Hood hashing the keys an entering key displaced, each to the slot it went on to; under
    // deletion by shifting the keys moved back, each into the gap before it.
    std::vector<Moved_slot> moves;
    // Open addressing: a delete emptied the key's slot and moved keys back (deletion by shifting),
    // leaving no tombstone.
    bool shifted = false;

    // Open addressing: the rule of the key's sequence where it is the key's own, for the screens
    // that name it: double hashing's step, 1 + (h mod (m - 1)) or, under --step prime,
    // q - (h mod q); quadratic probing's offsets c1·i + c2·i² when the rules give the constants.
    // `none` under linear probing and quadratic probing's own i(i+1)/2.
    struct Sequence_rule {
        enum Kind : std::uint8_t { none, plus_one, below_prime, constants } kind = none;
        std::uint32_t value = 0;    // the key's hash value, h
        std::uint32_t divisor = 0;  // m - 1, or q
        std::uint32_t step = 0;     // the step they give
        std::uint32_t c1 = 0;
        std::uint32_t c2 = 0;
    } sequence;

    // Open addressing: the slot the key is in after the command or was deleted from, when one is.
    bool has_slot() const { return key_probe < probes.size(); }
    std::uint16_t key_slot() const { return probes[key_probe].slot; }
};

// Chaining's item command (deleting false: found and moved to the head, or added, as
// try_find_or_enter with `partial`; under `rules`, as try_find_or_enter_ruled) or delete (as
// find_and_delete: a key found is unlinked where it stands), with its record. A delete of a key
// found counts one test more when keys move to the head, as the table's delete finds the key
// where the search moved it.
Search_record record_chain_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                  bool deleting, Partial_node partial = Partial_node::keep,
                                  const Chain_rules& rules = {});

// The record of a command on a chain, from what the operation did (`access`) and the chain as it
// stood before it: the keys compared, where the key stood and where it stands after. For an
// operation on a chain other than the table's own (an old array while the table grows).
Search_record chain_record_of(const Access& access, std::vector<std::string> chain,
                              const Chain_rules& rules);

// Open addressing's item command (as open_find_or_enter) or delete (as open_find_and_delete),
// with its record, made in the same walk of the probe sequence.
Search_record record_open_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                 Scheme scheme, bool deleting);

// The command on a table of `scheme`, with its record.
inline Search_record record_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                   Scheme scheme, bool deleting,
                                   Partial_node partial = Partial_node::keep,
                                   const Chain_rules& rules = {}) {
    if (scheme == Scheme::chain) {
        return record_chain_search(probe, table, hash, deleting, partial, rules);
    }
    return record_open_search(probe, table, hash, scheme, deleting);
}

// What a search did to one key or slot, as every screen marks it.
enum class Mark : std::uint8_t {
    none,      // not reached
    compared,  // compared (or, a tombstone, passed) and not the key
    found,     // the key, found
    added,     // the key, added
    deleted,   // the key, deleted
};

// Chaining: the mark of the key now at `place` (from 1) of the chain the record's search
// searched: a key found or added where it now stands (`after`), and the keys the search compared
// before it keep their mark where they now stand.
Mark chain_mark(const Search_record& record, std::uint32_t place, std::string_view key);

// Open addressing: the mark of slot `slot` after the record's search: the slot that held or took
// the key, or compared (or passed) on the way.
Mark slot_mark(const Search_record& record, std::uint16_t slot);
