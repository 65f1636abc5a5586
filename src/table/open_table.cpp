// The operations of open addressing. Each walks the key's probe sequence once and then acts on
// where the walk stopped, as chaining's operations act on where their chain walk stopped.
#include "table/open_table.h"

#include <cstring>

#include "table/search_record.h"

namespace {

// Calls visit(slot, what it holds) for each slot of the sequence of the key whose hash value is
// `h`, in order, until visit returns false or m slots have been probed.
template <typename Visit>
void for_each_probe(Table t, std::uint32_t h, Scheme scheme, Visit visit) {
    const Probe_sequence sequence(h, t.size, scheme);
    for (std::uint32_t i = 0; i < t.size; ++i) {
        const std::uint16_t slot = sequence.slot(i);
        if (!visit(slot, load_slot(t, slot))) return;
    }
}

// Where a search of the sequence stopped: the slot holding the key, or none; the first tombstone
// it passed and the empty slot that ended it (none: `size`); the tests, one a key compared; and
// for a record only, the index in the sequence of the first tombstone and of the last probe made.
struct Open_search {
    std::uint16_t home;
    std::uint32_t found;
    std::uint32_t tombstone;
    std::uint32_t empty;
    std::int16_t tests;
    std::uint32_t tombstone_probe = 0;
    std::uint32_t last_probe = 0;
};

// The walk of the key's sequence, each probe kept in `path` as it stood when one is given: the
// record is taken in the same walk as the search it tells of.
template <bool recording>
Open_search search_slots(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                         std::vector<Probe>* path) {
    const char* key = key_of(probe);
    const Table t = load_table(table);
    const std::uint32_t h = hash_value(key, hash);
    Open_search at{bucket_of_value(h, t.size), t.size, t.size, t.size, 0};
    std::uint32_t tests = 0;
    // The probes made are counted only for a record: the dialogue's search counts nothing more
    // than its tests.
    std::uint32_t probes = 0;
    for_each_probe(t, h, scheme, [&](std::uint16_t slot, std::uint16_t held) {
        if constexpr (recording) ++probes;
        if (held == empty_slot) {
            if constexpr (recording) path->push_back({slot, Probe::empty, {}});
            at.empty = slot;
            return false;
        }
        if (held == deleted_slot) {
            if constexpr (recording) path->push_back({slot, Probe::deleted, {}});
            if (at.tombstone == t.size) {
                at.tombstone = slot;
                if constexpr (recording) at.tombstone_probe = probes - 1;
            }
            return true;
        }
        ++tests;
        const char* stored = text_at(near_ptr<char>(held));
        if constexpr (recording) path->push_back({slot, Probe::stored, stored});
        if (!same_text(key, stored)) return true;
        at.found = slot;
        return false;
    });
    if constexpr (recording) at.last_probe = probes - 1;
    at.tests = static_cast<std::int16_t>(tests);
    test_count = static_cast<std::int16_t>(test_count + at.tests);
    return at;
}

Access access_of(const Open_search& at, Access::Outcome outcome) {
    return {near_ptr<Node>(), at.home, at.tests, outcome};
}

// What an operation did: its Access, and the index of the probe whose slot held the key or took
// it (none: the probes made).
struct Open_done {
    Access access;
    std::uint32_t key_probe;
};

template <bool recording>
Open_done enter_slots(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                      std::vector<Probe>* path) {
    const Open_search at = search_slots<recording>(probe, table, hash, scheme, path);
    const Table t = load_table(table);
    const std::uint32_t none = at.last_probe + 1;
    if (at.found != t.size) return {access_of(at, Access::kept), at.last_probe};
    const bool reuse = at.tombstone != t.size;
    const std::uint32_t target = reuse ? at.tombstone : at.empty;
    if (target == t.size) return {access_of(at, Access::full), none};
    const char* key = key_of(probe);
    const auto bytes = static_cast<std::uint32_t>(std::strlen(key)) + 1;
    const auto copy = near_cast<char>(allocate(bytes));
    if (!copy) return {access_of(at, Access::no_room), none};
    std::memcpy(text_at(copy), key, bytes);
    write_word(slot_address(t, static_cast<std::uint16_t>(target)), copy.at);
    return {access_of(at, Access::added), reuse ? at.tombstone_probe : at.last_probe};
}

template <bool recording>
Open_done delete_slot(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                      std::vector<Probe>* path) {
    const Open_search at = search_slots<recording>(probe, table, hash, scheme, path);
    const Table t = load_table(table);
    if (at.found == t.size) return {access_of(at, Access::absent), at.last_probe + 1};
    const std::uint16_t address = slot_address(t, static_cast<std::uint16_t>(at.found));
    release(near_cast<void>(near_ptr<char>(read_word(address))));
    write_word(address, deleted_slot);
    return {access_of(at, Access::deleted), at.last_probe};
}

}  // namespace

bool open_holds(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    const Open_search at = search_slots<false>(probe, table, hash, scheme, nullptr);
    return at.found != load_table(table).size;
}

Access open_find_or_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    return enter_slots<false>(probe, table, hash, scheme, nullptr).access;
}

Access open_find_and_delete(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    return delete_slot<false>(probe, table, hash, scheme, nullptr).access;
}

Search_record record_open_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                 Scheme scheme, bool deleting) {
    Search_record record;
    const Open_done done = deleting ? delete_slot<true>(probe, table, hash, scheme, &record.probes)
                                    : enter_slots<true>(probe, table, hash, scheme, &record.probes);
    record.access = done.access;
    record.tests = done.access.tests;
    record.key_probe = done.key_probe;
    for (const Probe& probed : record.probes) {
        if (probed.held == Probe::stored) record.compared.push_back(probed.key);
    }
    return record;
}
