// A kind of table as one record: what it is called, how its rows are laid out, which of the
// course's rules it keeps, the model its figures are set beside, and its operations. One record
// per kind (kinds.h lists them), chosen once where a table is made from a name (the command line,
// a history's size line, the page's form); whoever holds it calls through it and reads its facts,
// and never asks which kind it holds.
//
// The dialogue's command loop is compiled once per layout from the same operations
// (dialogue/session.cpp), so that chaining's loop holds nothing of open addressing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "table/search_record.h"

// How a kind keeps its keys, and so which display module draws it: chains of nodes from a bucket
// array, or one key copy a slot.
enum class Layout : std::uint8_t { chains, slots };

// The textbook model a kind's figures are set beside: chaining's, linear probing's, or uniform
// probing's (which quadratic probing only approaches).
enum class Ideal : std::uint8_t { chaining, linear, uniform, near_uniform };

// The shape a kind's marks take in the lab's charts, so that colour is not the only difference.
enum class Chart_mark : std::uint8_t { circle, square, triangle, diamond, cross };

// Where a key went in a growth: its slot, and the probes of its sequence up to it.
struct Slot_map;  // table/slot_map.h

struct Moved_to {
    std::uint16_t slot;
    std::uint32_t probes;
};

struct Kind {
    Scheme scheme;
    // As the command line, a history, the CSV and the page's form name it ("chain", "linear",
    // "quadratic", ...), as a heading names it ("Separate chaining"), and as the
    // view's title says it after the size (nothing for chaining).
    std::string_view name;
    std::string_view title;
    std::string_view short_name;
    // The title begins with a name, which keeps its capital within a sentence.
    bool title_named = false;
    Layout layout;
    // The offset from the home slot of probe i, as a formula says it: "i", "i(i+1)/2", "i s".
    std::string_view probe_offset;
    Ideal ideal;
    Chart_mark mark;

    // The rules it may keep beyond its own (table/table_rules.h): chaining's (--no-mtf, --insert
    // tail, --incremental), quadratic probing's constants, double hashing's prime step, and
    // deletion by shifting the keys back.
    bool chain_rules = false;
    bool probe_constants = false;
    bool prime_step = false;
    bool shift_rule = false;
    // Deletes by moving keys back, always: no tombstone is ever left.
    bool always_shifts = false;

    // Facts the lab's measures read. A key's sequence is its home slot's alone (linear and
    // quadratic probing), so that a miss costs what its home gives; double hashing's step may share
    // a factor with the slot count. A key once stored never moves while a table fills, so that its
    // hit costs what its insert compared and one more.
    bool sequence_by_home = false;
    bool step_may_share_factor = false;
    bool keys_stay_put = true;
    // A key goes into the first free slot from its home, and a miss passes every key up to the
    // next empty slot (linear probing): the lab's fast fill and its sweep of misses serve it.
    bool fills_first_free = false;
    // The sequence of every key reaches every slot of a table whose size is a prime, as a growth's
    // is (linear probing always; double hashing's step shares no factor with a prime): a growth
    // has no need to try the keys' sequences before it moves them.
    bool reaches_every_slot_at_primes = false;
    // Its item command and delete are open addressing's own (open_table.h), under the table's own
    // delete: the dialogue's loop calls them as they are.
    bool probes_in_place = false;
    // An entering key may move keys already stored: where a growth put a key is read
    // from the new array once every key has gone in.
    bool displaces = false;

    // The item command (deleting false) or the delete, as the dialogue gives it; `partial` says
    // what is left of a node whose key copy did not fit (chaining).
    Access (*command)(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                      bool deleting, Partial_node partial);
    // The item entered alone, as the lab fills a table: a key found stays where it stands (no
    // move to the front under chaining), an absent one is added.
    Access (*enter)(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme);
    // The item command with the record of the search.
    Search_record (*search)(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                            bool deleting, Partial_node partial);
    // The tests a search for an absent key whose hash value is `h` makes in the table as it
    // stands; changes nothing.
    std::uint32_t (*miss_tests)(near_ptr<Table> table, std::uint32_t h, Hash hash, Scheme scheme);
    // The same for every home slot at once, `by_home[h]` for home h, where the sequence starts
    // from the home alone and a miss ends only at an empty slot: cheaper than m walks. Null for
    // a kind without it (the lab then asks miss_tests each home or value).
    // False where the kind leaves each home to be asked on its own.
    bool (*misses_by_home)(const Slot_map& slots, std::vector<std::uint32_t>& by_home) = nullptr;
    // A miss's tests from the table's slots read once (table/slot_map.h), for the lab's many
    // misses in one table: null for a kind whose search reads more than which slots hold keys.
    std::uint32_t (*mapped_miss_tests)(const Slot_map& slots, std::uint32_t h) = nullptr;
    // A growth's move of the key copy `held` into the new array `grown` (one key a slot), with no
    // comparisons: its slot and the probes it took, as it stood when it went there. Null for a
    // kind of chains, which table/growth.cpp links itself.
    Moved_to (*place_moved)(Table grown, std::uint16_t held, Hash hash, Scheme scheme);
};
