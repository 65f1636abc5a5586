// A table's slots as a plain array, and the misses that read it.
#include "table/slot_map.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The inverse of `a` modulo `m`, for a and m with no common factor (m at least 1).
std::uint32_t inverse_mod(std::uint32_t a, std::uint32_t m) {
    std::int64_t r0 = m;
    std::int64_t r1 = a % m;
    std::int64_t t0 = 0;
    std::int64_t t1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        const std::int64_t r2 = r0 - q * r1;
        r0 = r1;
        r1 = r2;
        const std::int64_t t2 = t0 - q * t1;
        t0 = t1;
        t1 = t2;
    }
    t0 %= m;
    return static_cast<std::uint32_t>(t0 < 0 ? t0 + m : t0);
}

// The empty slots of remainder r modulo d, made for d when first asked.
const Slot_map::Empties_by_remainder& empties_by(const Slot_map& map, std::uint32_t d) {
    for (const Slot_map::Empties_by_remainder& made : map.by_remainder) {
        if (made.divisor == d) return made;
    }
    Slot_map::Empties_by_remainder split{d, std::vector<std::uint32_t>(d + 1, 0),
                                         std::vector<std::uint32_t>(map.empties.size())};
    for (const std::uint32_t empty : map.empties) ++split.start[empty % d + 1];
    for (std::uint32_t r = 0; r < d; ++r) split.start[r + 1] += split.start[r];
    std::vector<std::uint32_t> next(split.start.begin(), split.start.end() - 1);
    for (const std::uint32_t empty : map.empties) split.empties[next[empty % d]++] = empty;
    map.by_remainder.push_back(std::move(split));
    return map.by_remainder.back();
}

}  // namespace

Slot_map slot_map_of(std::vector<std::uint8_t> held, Scheme scheme, const Probe_rules& rules) {
    Slot_map map;
    map.size = static_cast<std::uint32_t>(held.size());
    map.scheme = scheme;
    map.rules = rules;
    map.held = std::move(held);
    for (std::uint32_t slot = 0; slot < map.size; ++slot) {
        if (map.held[slot] == held_nothing) map.empties.push_back(slot);
        map.tombstones = map.tombstones || map.held[slot] == held_tombstone;
    }
    return map;
}

Slot_map slot_map(near_ptr<Table> table, Scheme scheme) {
    const Table t = load_table(table);
    std::vector<std::uint8_t> held(t.size);
    for (std::uint32_t slot = 0; slot < t.size; ++slot) {
        const std::uint16_t in = load_slot(t, static_cast<std::uint16_t>(slot));
        held[slot] = in == empty_slot     ? held_nothing
                     : in == deleted_slot ? held_tombstone
                                          : held_key;
    }
    return slot_map_of(std::move(held), scheme, load_probe_rules());
}

std::uint32_t mapped_miss_tests(const Slot_map& map, std::uint32_t h) {
    const std::uint32_t m = map.size;
    // A full table: every one of the m probes meets a key.
    if (map.empties.empty() && !map.tombstones) return m;
    Probe_walk walk(h, m, map.scheme, map.rules);
    const std::uint8_t* const held = map.held.data();
    if (walk.growth != 0 || map.tombstones) {
        std::uint32_t tests = 0;
        for (std::uint32_t i = 0; i < m; ++i, walk.next()) {
            if (held[walk.slot] == held_nothing) return tests;
            tests += held[walk.slot] == held_key ? 1 : 0;
        }
        return tests;
    }
    // One fixed step s: probe i is at a + i s mod m, which visits the m / g slots of a's
    // remainder modulo g = gcd(s, m) (all of them when g is 1; the home alone when s is 0), each
    // once in m / g probes. With no tombstone every probe before the first empty slot meets a
    // key, and with no empty slot of that remainder all m probes do. A short walk first, which
    // ends most misses of a table not near full.
    const std::uint32_t home = walk.slot;
    const std::uint32_t step = walk.step;
    constexpr std::uint32_t short_walk = 24;
    std::uint32_t probes = 0;
    for (; probes < short_walk && probes < m; ++probes, walk.next()) {
        if (held[walk.slot] == held_nothing) return probes;
    }
    if (probes == m) return m;
    const std::uint32_t g = std::gcd(step, m);
    const std::uint32_t cycle = m / g;
    if (cycle <= probes) return m;  // the whole cycle walked, and no empty slot on it
    const std::uint32_t* first = map.empties.data();
    const std::uint32_t* last = first + map.empties.size();
    if (g > 1) {
        const Slot_map::Empties_by_remainder& split = empties_by(map, g);
        first = split.empties.data() + split.start[home % g];
        last = split.empties.data() + split.start[home % g + 1];
    }
    if (first == last) return m;
    // A walk about as long as the empty slots it could reach, then the first of them solved.
    const auto reachable = static_cast<std::uint32_t>(last - first);
    const std::uint32_t walked = std::min(cycle, 2 * reachable + short_walk);
    for (; probes < walked; ++probes, walk.next()) {
        if (held[walk.slot] == held_nothing) return probes;
    }
    const std::uint32_t inverse = inverse_mod(step / g, cycle);
    std::uint32_t found = m;
    for (const std::uint32_t* empty = first; empty != last; ++empty) {
        const std::uint32_t gap = *empty >= home ? *empty - home : *empty + m - home;
        found =
            std::min(found, static_cast<std::uint32_t>(std::uint64_t{gap / g} * inverse % cycle));
    }
    return found;
}
