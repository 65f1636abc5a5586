// The figures of an open-addressing table, from its slots and its keys' sequences.
#include "table/open_figures.h"

namespace {

bool holds_key(std::uint16_t held) { return held != empty_slot && held != deleted_slot; }

// The tests a search for the key in `slot`, whose hash value is `h`, makes: the keys on its
// sequence before that slot, and its own.
std::uint32_t hit_tests(Table t, std::uint16_t slot, std::uint32_t h, Scheme scheme) {
    std::uint32_t tests = 0;
    for (std::uint32_t i = 0; i < t.size; ++i) {
        const std::uint16_t at = probe_slot(h, i, t.size, scheme);
        tests += holds_key(load_slot(t, at)) ? 1 : 0;
        if (at == slot) break;
    }
    return tests;
}

}  // namespace

Open_figures slot_figures(near_ptr<Table> table) {
    const Table t = load_table(table);
    Open_figures figures{t.size, 0, 0, 0, 0, 0};
    std::uint32_t run = 0;
    std::uint32_t first_run = 0;  // the run that begins at slot 0, joined to the last one
    bool in_first_run = true;
    for (std::uint16_t slot = 0; slot < t.size; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (held == empty_slot) {
            ++figures.empty;
            if (in_first_run) first_run = run;
            in_first_run = false;
            run = 0;
            continue;
        }
        ++run;
        figures.longest_cluster = run > figures.longest_cluster ? run : figures.longest_cluster;
        ++(held == deleted_slot ? figures.deleted : figures.keys);
    }
    if (in_first_run) {
        figures.longest_cluster = t.size;  // no empty slot
    } else if (run + first_run > figures.longest_cluster) {
        figures.longest_cluster = run + first_run;
    }
    return figures;
}

Open_figures open_figures(near_ptr<Table> table, Hash hash, Scheme scheme) {
    Open_figures figures = slot_figures(table);
    const Table t = load_table(table);
    for (std::uint16_t slot = 0; slot < t.size; ++slot) {
        const std::uint16_t held = load_slot(t, slot);
        if (!holds_key(held)) continue;
        figures.place_sum +=
            hit_tests(t, slot, hash_value(text_at(near_ptr<char>(held)), hash), scheme);
    }
    return figures;
}

std::uint32_t open_miss_tests(near_ptr<Table> table, std::uint32_t h, Scheme scheme) {
    const Table t = load_table(table);
    // A full table, which its tally tells: every one of the m probes meets a key.
    const Table_tally tally = load_tally();
    if (tally.keys == t.size && tally.tombstones == 0) return t.size;
    std::uint32_t tests = 0;
    // Walked slot to slot, the table's rules read once.
    Probe_walk walk(h, t.size, scheme);
    for (std::uint32_t i = 0; i < t.size; ++i, walk.next()) {
        const std::uint16_t held = load_slot(t, static_cast<std::uint16_t>(walk.slot));
        if (held == empty_slot) break;
        tests += held != deleted_slot ? 1 : 0;
    }
    return tests;
}

bool open_misses_by_home(const Slot_map& map, std::vector<std::uint32_t>& by_home) {
    const std::uint32_t m = map.size;
    const bool full = map.empties.empty() && !map.tombstones;
    // A tombstone is probed but not compared: the walks forward count it as a search does.
    const auto few = static_cast<std::uint64_t>(map.empties.size());
    if (!full && (map.tombstones || few * few >= m)) return false;
    by_home.assign(m, m);
    if (full) return true;
    // Probe i of home h is (h + offset(i)) mod m; the first i that lands on an empty slot is the
    // miss's tests, every probe before it meeting a key.
    std::vector<bool> done(m, false);
    std::uint32_t left = m;
    Probe_walk offsets(0, m, map.scheme, map.rules);  // from home 0, probe i's slot is offset(i)
    for (std::uint32_t i = 0; i < m && left > 0; ++i, offsets.next()) {
        for (const std::uint32_t empty : map.empties) {
            const std::uint32_t home = (empty + m - offsets.slot) % m;
            if (done[home]) continue;
            done[home] = true;
            by_home[home] = i;
            --left;
        }
    }
    return true;
}

std::uint32_t probes_before(near_ptr<Table> table, std::uint16_t slot, Hash hash, Scheme scheme,
                            std::uint16_t& home) {
    const Table t = load_table(table);
    const std::uint32_t h = hash_value(text_at(near_ptr<char>(load_slot(t, slot))), hash);
    home = probe_slot(h, 0, t.size, scheme);
    for (std::uint32_t i = 0; i < t.size; ++i) {
        if (probe_slot(h, i, t.size, scheme) == slot) return i;
    }
    return 0;
}
