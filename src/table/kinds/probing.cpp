// The records of open addressing's three probe sequences: the operations of table/open_table.h,
// and under --delete shift linear probing's delete that moves keys back rather than leave a
// tombstone.
#include "table/kinds/kinds.h"
#include "table/kinds/linear_walk.h"
#include "table/open_figures.h"
#include "table/table_rules.h"

namespace {

// Linear probing's delete by shifting: the key's slot emptied, then the keys after it moved back.
Access shifting_delete(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                       std::vector<Probe>* path, std::vector<Moved_slot>* moves,
                       std::uint32_t& key_probe) {
    const Table t = load_table(table);
    // The early stop is off because linear probing does not keep a run in the order of its homes:
    // a key nearer its home proves nothing about the keys beyond it, so the walk goes on to an
    // empty slot.
    const Linear_stop at = walk_linear(t, key_of(probe), hash, false, path);
    const std::uint16_t home = bucket_of(key_of(probe), t.size, hash);
    // An absent key reports the probes made, a found one the index of its probe. With home 3,
    // slots 3 and 4 held and 5 empty, a miss gives 3; a key found in slot 4 took 2 probes and
    // gives 1.
    key_probe = at.probes;
    if (at.found == t.size) return {near_ptr<Node>(), home, at.tests, Access::absent};
    key_probe = at.probes - 1;
    // The copy is released while its slot still holds its address, since the shift overwrites that
    // word. The shift starts at the slot after the gap and never comes round to it, so it does not
    // read the released text.
    release(near_cast<void>(near_ptr<char>(load_slot(t, static_cast<std::uint16_t>(at.found)))));
    // A key at its own home must not end the shift here. Say the gap is 2, slot 3 holds a key of
    // home 3, slot 4 one of home 2, and slot 5 is empty. The first stays, the second moves to slot
    // 2, and slot 4 is emptied. Stopping at slot 3 would leave the second key behind an empty
    // slot, where no search finds it.
    shift_back(t, at.found, hash, false, moves);
    change_tally(-1, 0);
    return {near_ptr<Node>(), home, at.tests, Access::deleted};
}

// Serves quadratic probing and double hashing directly, and linear probing whenever it does not
// shift; the scheme passed on tells the sequences apart.
Access open_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                    bool deleting, Partial_node) {
    return deleting ? open_find_and_delete(probe, table, hash, scheme)
                    : open_find_or_enter(probe, table, hash, scheme);
}

Access linear_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                      bool deleting, Partial_node partial) {
    // The rule is read at each call and matters only to a delete; finding and entering go the
    // common way whether it is set or not.
    if (deleting && load_probe_rules().shift_delete) {
        std::uint32_t key_probe;
        // The null path and moves turn recording off, and key_probe is there only because the call
        // needs somewhere to put it.
        return shifting_delete(probe, table, hash, nullptr, nullptr, key_probe);
    }
    return open_command(probe, table, hash, scheme, deleting, partial);
}

// The item command's own routine does for a lone enter, so there is no separate path as chaining
// has.
Access open_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    return open_find_or_enter(probe, table, hash, scheme);
}

Search_record open_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                          bool deleting, Partial_node) {
    return record_open_search(probe, table, hash, scheme, deleting);
}

Search_record linear_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                            bool deleting, Partial_node) {
    // This is the opposite of the test in linear_command. The two must agree, or the recorded
    // delete would change the table differently from the plain one.
    if (!deleting || !load_probe_rules().shift_delete) {
        return record_open_search(probe, table, hash, scheme, deleting);
    }
    Search_record record;
    std::uint32_t key_probe;
    record.access = shifting_delete(probe, table, hash, &record.probes, &record.moves, key_probe);
    record.tests = record.access.tests;
    record.key_probe = key_probe;
    // Set even when the key was absent and nothing moved: it tells which rule the delete followed,
    // and the moves tell what it did.
    record.shifted = true;
    for (const Probe& probed : record.probes) {
        // The path also holds the empty slot and any tombstones passed, which cost no comparison.
        // With the early stop off, each stored probe was a test, so compared has as many entries
        // as tests counts.
        if (probed.held == Probe::stored) record.compared.push_back(probed.key);
    }
    return record;
}

// The hash function is not needed, as h is already the hash value; the scheme decides the sequence
// followed from it.
std::uint32_t open_misses(near_ptr<Table> table, std::uint32_t h, Hash, Scheme scheme) {
    return open_miss_tests(table, h, scheme);
}

// A growth puts each key in the first empty slot of its sequence in the new array.
Moved_to first_empty(Table grown, std::uint16_t held, Hash hash, Scheme scheme) {
    // A slot holds only the copy's address, so the hash value is computed again from the text, and
    // the sequence is then built for the new size.
    const std::uint32_t h = hash_value(text_at(near_ptr<char>(held)), hash);
    const Probe_sequence sequence(h, grown.size, scheme);
    for (std::uint32_t i = 0; i < grown.size; ++i) {
        const std::uint16_t slot = sequence.slot(i);
        if (load_slot(grown, slot) == empty_slot) {
            // Only the address is written: the copy itself stays where it is in the heap, and
            // nothing is allocated. If the first slot is taken and the second empty, the result is
            // the second slot and 2 probes.
            write_word(slot_address(grown, slot), held);
            return {slot, i + 1};
        }
    }
    // A sequence that misses every free slot of the grown array: the key has nowhere to go, which
    // a quadratic sequence can do. table/growth.cpp refuses such a growth before anything moves.
    return {grown.size, grown.size};
}

}  // namespace

// The shift_rule flag goes with linear_command and linear_search, the two operations that consult
// the rule; always_shifts stays false because the rule may be off.
extern const Kind linear_kind{.scheme = Scheme::linear,
                              .name = "linear",
                              .title = "Linear probing",
                              .short_name = "linear",
                              .layout = Layout::slots,
                              .probe_offset = "i",
                              .ideal = Ideal::linear,
                              .mark = Chart_mark::square,
                              .shift_rule = true,
                              .sequence_by_home = true,
                              .fills_first_free = true,
                              .reaches_every_slot_at_primes = true,
                              .probes_in_place = true,
                              .command = linear_command,
                              .enter = open_enter,
                              .search = linear_search,
                              .miss_tests = open_misses,
                              .misses_by_home = open_misses_by_home,
                              .mapped_miss_tests = mapped_miss_tests,
                              .place_moved = first_empty};

// No claim is made to reach every slot at a prime size: by the offset i(i+1)/2, a home of 0 in 7
// slots gives 0, 1, 3, 6, 3, 1, 0, four slots in all.
extern const Kind quadratic_kind{.scheme = Scheme::quadratic,
                                 .name = "quadratic",
                                 .title = "Quadratic probing",
                                 .short_name = "quadratic",
                                 .layout = Layout::slots,
                                 .probe_offset = "i(i+1)/2",
                                 .ideal = Ideal::near_uniform,
                                 .mark = Chart_mark::triangle,
                                 .probe_constants = true,
                                 .sequence_by_home = true,
                                 .probes_in_place = true,
                                 .command = open_command,
                                 .enter = open_enter,
                                 .search = open_search,
                                 .miss_tests = open_misses,
                                 .misses_by_home = open_misses_by_home,
                                 .mapped_miss_tests = mapped_miss_tests,
                                 .place_moved = first_empty};

// Keys of one home may differ in step, so sequence_by_home stays false and misses_by_home null. A
// step of 4 in 10 slots reaches only five of them, but in 11 slots it reaches all.
extern const Kind double_kind{.scheme = Scheme::double_hash,
                              .name = "double",
                              .title = "Double hashing",
                              .short_name = "double hashing",
                              .layout = Layout::slots,
                              .probe_offset = "i s",
                              .ideal = Ideal::uniform,
                              .mark = Chart_mark::diamond,
                              .prime_step = true,
                              .step_may_share_factor = true,
                              .reaches_every_slot_at_primes = true,
                              .probes_in_place = true,
                              .command = open_command,
                              .enter = open_enter,
                              .search = open_search,
                              .miss_tests = open_misses,
                              .mapped_miss_tests = mapped_miss_tests,
                              .place_moved = first_empty};
