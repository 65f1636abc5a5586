// Robin Hood hashing: linear probing in which an entering key takes the slot of the first key on
// its way that is nearer its home than the entering key would be there, and that key goes on in
// turn; so the keys of each run lie in the order of their homes, and a search for an absent key
// stops at the first key nearer its home than the sought key would be (linear_walk.h). A delete
// leaves no tombstone: the keys after the gap move back one slot each, up to an empty slot or a
// key at its home.
//
// A test is a key comparison, as everywhere: the look at a key's distance that ends a search
// compares no key and costs none, and neither does a displacement or a shift.
#include <cstring>

#include "table/heap.h"
#include "table/kinds/kinds.h"
#include "table/kinds/linear_walk.h"
#include "table/open_figures.h"

namespace {

// What one command did, and the index of the probe whose slot held the key or took it (the
// probes made when none did).
struct Robin_done {
    Access access;
    std::uint32_t key_probe;
};

Robin_done robin_enter_walk(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                            std::vector<Probe>* path, std::vector<Moved_slot>* moves) {
    const Table t = load_table(table);
    const char* key = key_of(probe);
    const Linear_stop at = walk_linear(t, key, hash, true, path);
    const std::uint16_t home = bucket_of(key, t.size, hash);
    const auto access = [&](Access::Outcome outcome) {
        return Access{near_ptr<Node>(), home, at.tests, outcome};
    };
    if (at.found != t.size) return {access(Access::kept), at.probes - 1};
    // The keys from the stop on move up one place each as far as the first empty slot, which
    // must be there before anything moves.
    if (at.stop == t.size || empty_from(t, at.stop) == t.size) {
        return {access(Access::full), at.probes};
    }
    const auto bytes = static_cast<std::uint32_t>(std::strlen(key)) + 1;
    const auto copy = near_cast<char>(allocate(bytes));
    if (!copy) return {access(Access::no_room), at.probes};
    std::memcpy(text_at(copy), key, bytes);
    place_displacing(t, at.stop, at.stop_probe, copy.at, hash, moves);
    change_tally(+1, 0);
    return {access(Access::added), at.probes - 1};
}

Robin_done robin_delete_walk(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                             std::vector<Probe>* path, std::vector<Moved_slot>* moves) {
    const Table t = load_table(table);
    const char* key = key_of(probe);
    const Linear_stop at = walk_linear(t, key, hash, true, path);
    const Access access{near_ptr<Node>(), bucket_of(key, t.size, hash), at.tests, Access::absent};
    if (at.found == t.size) return {access, at.probes};
    release(near_cast<void>(near_ptr<char>(load_slot(t, static_cast<std::uint16_t>(at.found)))));
    shift_back(t, at.found, hash, true, moves);
    change_tally(-1, 0);
    return {{access.node, access.bucket, access.tests, Access::deleted}, at.probes - 1};
}

Access robin_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme, bool deleting,
                     Partial_node) {
    return deleting ? robin_delete_walk(probe, table, hash, nullptr, nullptr).access
                    : robin_enter_walk(probe, table, hash, nullptr, nullptr).access;
}

Access robin_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme) {
    return robin_enter_walk(probe, table, hash, nullptr, nullptr).access;
}

Search_record robin_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme,
                           bool deleting, Partial_node) {
    Search_record record;
    const Robin_done done =
        deleting ? robin_delete_walk(probe, table, hash, &record.probes, &record.moves)
                 : robin_enter_walk(probe, table, hash, &record.probes, &record.moves);
    record.access = done.access;
    record.tests = done.access.tests;
    record.key_probe = done.key_probe;
    record.shifted = deleting;
    for (const Probe& probed : record.probes) {
        if (probed.held == Probe::stored && !probed.nearer) record.compared.push_back(probed.key);
    }
    return record;
}

// A miss stops at an empty slot or at the first key nearer its home than the sought key would be.
std::uint32_t robin_miss_tests(near_ptr<Table> table, std::uint32_t h, Hash hash, Scheme) {
    const Table t = load_table(table);
    const std::uint32_t size = t.size;
    std::uint32_t slot = bucket_of_value(h, size);
    std::uint32_t tests = 0;
    for (std::uint32_t i = 0; i < size; ++i, slot = slot + 1 == size ? 0 : slot + 1) {
        const std::uint16_t held = load_slot(t, static_cast<std::uint16_t>(slot));
        if (held == empty_slot) break;
        if (distance_from(slot, home_of_copy(held, t.size, hash), size) < i) break;
        ++tests;
    }
    return tests;
}

// A growth puts each key in as an entering key goes, displacing as it goes.
Moved_to robin_place_moved(Table grown, std::uint16_t held, Hash hash, Scheme) {
    const std::uint16_t home = home_of_copy(held, grown.size, hash);
    place_displacing(grown, home, 0, held, hash, nullptr);
    return {home, 1};
}

}  // namespace

extern const Kind robin_hood_kind{.scheme = Scheme::robin_hood,
                                  .name = "robinhood",
                                  .title = "Robin Hood hashing",
                                  .short_name = "Robin Hood",
                                  .title_named = true,
                                  .layout = Layout::slots,
                                  .probe_offset = "i",
                                  .ideal = Ideal::linear,
                                  .mark = Chart_mark::cross,
                                  .always_shifts = true,
                                  .sequence_by_home = true,
                                  .keys_stay_put = false,
                                  .reaches_every_slot_at_primes = true,
                                  .displaces = true,
                                  .command = robin_command,
                                  .enter = robin_enter,
                                  .search = robin_search,
                                  .miss_tests = robin_miss_tests,
                                  .place_moved = robin_place_moved};
