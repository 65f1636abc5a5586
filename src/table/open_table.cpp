// The operations of open addressing. Each walks the key's probe sequence once and then acts on
// where the walk stopped, as chaining's operations act on where their chain walk stopped.
#include "table/open_table.h"

#include <cstring>

namespace {

// Calls visit(slot, what it holds) for each slot of the sequence of the key whose hash value is
// `h`, in order, until visit returns false or m slots have been probed.
template <typename Visit>
void for_each_probe(Table t, std::uint32_t h, Scheme scheme, Visit visit) {
    for (std::uint32_t i = 0; i < t.size; ++i) {
        const std::uint16_t slot = probe_slot(h, i, t.size, scheme);
        if (!visit(slot, load_slot(t, slot))) return;
    }
}

// Where a search of the sequence stopped: the slot holding the key, or none; the first tombstone
// it passed and the empty slot that ended it (none: `size`); the tests, one a key compared.
struct Open_search {
    std::uint16_t home;
    std::uint32_t found;
    std::uint32_t tombstone;
    std::uint32_t empty;
    std::int16_t tests;
};

Open_search search_slots(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    const char* key = key_of(probe);
    const Table t = load_table(table);
    const std::uint32_t h = hash_value(key, hash);
    Open_search at{bucket_of_value(h, t.size), t.size, t.size, t.size, 0};
    std::uint32_t tests = 0;
    for_each_probe(t, h, scheme, [&](std::uint16_t slot, std::uint16_t held) {
        if (held == empty_slot) {
            at.empty = slot;
            return false;
        }
        if (held == deleted_slot) {
            if (at.tombstone == t.size) at.tombstone = slot;
            return true;
        }
        ++tests;
        if (!same_text(key, text_at(near_ptr<char>(held)))) return true;
        at.found = slot;
        return false;
    });
    at.tests = static_cast<std::int16_t>(tests);
    test_count = static_cast<std::int16_t>(test_count + at.tests);
    return at;
}

Access access_of(const Open_search& at, Access::Outcome outcome) {
    return {near_ptr<Node>(), at.home, at.tests, outcome};
}

}  // namespace

Access open_find_or_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    const Open_search at = search_slots(probe, table, hash, scheme);
    const Table t = load_table(table);
    if (at.found != t.size) return access_of(at, Access::kept);
    const std::uint32_t target = at.tombstone != t.size ? at.tombstone : at.empty;
    if (target == t.size) return access_of(at, Access::full);
    const char* key = key_of(probe);
    const auto bytes = static_cast<std::uint32_t>(std::strlen(key)) + 1;
    const auto copy = near_cast<char>(allocate(bytes));
    if (!copy) return access_of(at, Access::no_room);
    std::memcpy(text_at(copy), key, bytes);
    write_word(slot_address(t, static_cast<std::uint16_t>(target)), copy.at);
    return access_of(at, Access::added);
}

Access open_find_and_delete(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    const Open_search at = search_slots(probe, table, hash, scheme);
    const Table t = load_table(table);
    if (at.found == t.size) return access_of(at, Access::absent);
    const std::uint16_t address = slot_address(t, static_cast<std::uint16_t>(at.found));
    release(near_cast<void>(near_ptr<char>(read_word(address))));
    write_word(address, deleted_slot);
    return access_of(at, Access::deleted);
}

std::vector<Probe> probe_path(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                              Scheme scheme) {
    const char* key = key_of(probe);
    const Table t = load_table(table);
    const std::uint32_t h = hash_value(key, hash);
    std::vector<Probe> path;
    for_each_probe(t, h, scheme, [&](std::uint16_t slot, std::uint16_t held) {
        if (held == empty_slot) {
            path.push_back({slot, Probe::empty, {}});
            return false;
        }
        if (held == deleted_slot) {
            path.push_back({slot, Probe::deleted, {}});
            return true;
        }
        const char* stored = text_at(near_ptr<char>(held));
        path.push_back({slot, Probe::stored, stored});
        return !same_text(key, stored);
    });
    return path;
}
