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
    Probe_walk walk(h, t.size, scheme);
    const std::uint32_t size = t.size;
    if (walk.growth == 0) {
        // Linear probing and double hashing: a step that never changes.
        std::uint32_t slot = walk.slot;
        const std::uint32_t step = walk.step;
        for (std::uint32_t i = 0; i < size; ++i) {
            if (!visit(static_cast<std::uint16_t>(slot),
                       load_slot(t, static_cast<std::uint16_t>(slot)))) {
                return;
            }
            slot += step;
            if (slot >= size) slot -= size;
        }
        return;
    }
    for (std::uint32_t i = 0; i < size; ++i, walk.next()) {
        const auto slot = static_cast<std::uint16_t>(walk.slot);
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

// Linear probing's walk when no record is kept: the slots from the home slot to the end of the
// array, then from its start up to the home slot, each run a loop over the slot words in which
// the end of the run is the only bound, so that a probe costs its load, its tests and the step.
// The tests are counted at the end: the probes, less the tombstones passed and the empty slot.
Open_search search_linear(Table t, std::uint32_t h, const Key_matcher& matcher) {
    const std::uint32_t size = t.size;
    const std::uint32_t home = bucket_of_value(h, size);
    Open_search at{static_cast<std::uint16_t>(home), size, size, size, 0};
    const std::uint8_t* const slots = data_space + t.buckets.at;
    const char first = matcher.first();
    std::uint32_t tombstones = 0;
    std::uint32_t probes = 0;
    // Whether the search stopped within the run of slots from `from` up to before `to`. The run
    // is walked by the address of its slot words, its end the loop's only bound.
    const auto run = [&](std::uint32_t from, std::uint32_t to) {
        const std::uint8_t* const end = slots + std::size_t{2} * to;
        for (const std::uint8_t* word = slots + std::size_t{2} * from; word < end; word += 2) {
            std::uint16_t value;
            std::memcpy(&value, word, sizeof value);
            const std::size_t held = low_byte_first(value);
            // The slot's number, worked out only where the walk needs it, off its common path.
            const auto slot_here = [&] {
                return static_cast<std::uint32_t>(static_cast<std::size_t>(word - slots) / 2);
            };
            if (held <= deleted_slot) [[unlikely]] {
                const std::uint32_t slot = slot_here();
                if (held == empty_slot) {
                    at.empty = slot;
                    probes += slot - from + 1;
                    return true;
                }
                if (at.tombstone == size) at.tombstone = slot;
                ++tombstones;
                continue;
            }
            if (static_cast<char>(data_space[held]) != first ||
                !matcher.matches_past_first(reinterpret_cast<const char*>(data_space) + held)) {
                continue;
            }
            const std::uint32_t slot = slot_here();
            at.found = slot;
            probes += slot - from + 1;
            return true;
        }
        probes += to - from;
        return false;
    };
    if (!run(home, size)) run(0, home);
    const std::uint32_t ended_empty = at.empty != size ? 1 : 0;
    at.tests = static_cast<std::int16_t>(probes - tombstones - ended_empty);
    at.last_probe = probes - 1;
    test_count = static_cast<std::int16_t>(test_count + at.tests);
    return at;
}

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
    // A stored key's first byte is read at its offset and compared before anything else: most
    // keys of a cluster differ in it.
    const Key_matcher matcher(key);
    if constexpr (!recording) {
        if (scheme == Scheme::linear) return search_linear(t, h, matcher);
    }
    const char first = matcher.first();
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
        if (static_cast<char>(data_space[held]) != first || !matcher.matches_past_first(stored)) {
            return true;
        }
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
    change_tally(+1, reuse ? -1 : 0);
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
    change_tally(-1, +1);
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
    Search_record::Sequence_rule& rule = record.sequence;
    const std::uint32_t size = load_table(table).size;
    const Probe_rules rules = load_probe_rules();
    if (scheme == Scheme::double_hash) {
        rule.value = hash_value(key_of(probe), hash);
        rule.kind = rules.prime_step ? Search_record::Sequence_rule::below_prime
                                     : Search_record::Sequence_rule::plus_one;
        rule.divisor = rules.prime_step ? prime_below(size) : size - 1;
        rule.step = static_cast<std::uint32_t>(double_step(rule.value, size));
    } else if (scheme == Scheme::quadratic && rules.constants) {
        rule.kind = Search_record::Sequence_rule::constants;
        rule.c1 = rules.c1;
        rule.c2 = rules.c2;
    }
    return record;
}

bool any_slot_free(near_ptr<Table> table) {
    const Table t = load_table(table);
    for (std::uint16_t slot = 0; slot < t.size; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (held == empty_slot || held == deleted_slot) return true;
    }
    return false;
}
