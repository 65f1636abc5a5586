// The linear walk with the early stop, Robin Hood's displacing add and the shift of deletion.
#include "table/kinds/linear_walk.h"

#include <cstring>

std::uint16_t home_of_copy(std::uint16_t held, std::uint16_t size, Hash hash) {
    return bucket_of(text_at(near_ptr<char>(held)), size, hash);
}

Linear_stop walk_linear(Table t, const char* key, Hash hash, bool early_stop,
                        std::vector<Probe>* path) {
    const std::uint32_t size = t.size;
    const std::uint32_t home = bucket_of(key, t.size, hash);
    Linear_stop at{size, size};
    std::uint32_t slot = home;
    for (std::uint32_t i = 0; i < size; ++i, slot = slot + 1 == size ? 0 : slot + 1) {
        ++at.probes;
        const std::uint16_t held = load_slot(t, static_cast<std::uint16_t>(slot));
        if (held == deleted_slot) {
            // Left by a delete before shifting was the rule: passed, as every search passes one.
            if (path) path->push_back({static_cast<std::uint16_t>(slot), Probe::deleted, {}});
            continue;
        }
        if (held == empty_slot) {
            if (path) path->push_back({static_cast<std::uint16_t>(slot), Probe::empty, {}});
            at.stop = slot;
            at.stop_probe = i;
            break;
        }
        const char* stored = text_at(near_ptr<char>(held));
        if (early_stop && distance_from(slot, home_of_copy(held, t.size, hash), size) < i) {
            if (path) {
                path->push_back({static_cast<std::uint16_t>(slot), Probe::stored, stored, true});
            }
            at.stop = slot;
            at.stop_probe = i;
            break;
        }
        ++at.tests;
        if (path) path->push_back({static_cast<std::uint16_t>(slot), Probe::stored, stored});
        if (std::strcmp(stored, key) == 0) {
            at.found = slot;
            break;
        }
    }
    test_count = static_cast<std::int16_t>(test_count + at.tests);
    return at;
}

std::uint32_t empty_from(Table t, std::uint32_t from) {
    std::uint32_t slot = from;
    for (std::uint32_t i = 0; i < t.size; ++i, slot = slot + 1 == t.size ? 0 : slot + 1) {
        if (load_slot(t, static_cast<std::uint16_t>(slot)) == empty_slot) return slot;
    }
    return t.size;
}

void place_displacing(Table t, std::uint32_t slot, std::uint32_t distance, std::uint16_t held,
                      Hash hash, std::vector<Moved_slot>* moves) {
    const std::uint32_t size = t.size;
    std::uint16_t carried = held;
    // Where the key carried now was taken from; size for the entering key.
    std::uint32_t carried_from = size;
    for (std::uint32_t i = 0; i < size; ++i) {
        const auto at = static_cast<std::uint16_t>(slot);
        const std::uint16_t here = load_slot(t, at);
        const bool empty = here == empty_slot;
        const std::uint32_t here_distance =
            empty ? 0 : distance_from(slot, home_of_copy(here, t.size, hash), size);
        // The entering key takes the slot of a key nearer its home than it is; a displaced key
        // takes the next slot whose key is no farther from its home than it is, so that the keys
        // after the entering one move up one place each, in their order (linear_walk.h).
        const bool entering = carried_from == size;
        if (empty || here_distance < distance || (!entering && here_distance == distance)) {
            write_word(slot_address(t, at), carried);
            if (moves && carried_from != size) {
                moves->push_back({text_at(near_ptr<char>(carried)),
                                  static_cast<std::uint16_t>(carried_from), at});
            }
            if (empty) return;
            carried = here;
            carried_from = slot;
            distance = here_distance;
        }
        slot = slot + 1 == size ? 0 : slot + 1;
        ++distance;
    }
}

void shift_back(Table t, std::uint32_t gap, Hash hash, bool stop_at_home,
                std::vector<Moved_slot>* moves) {
    const std::uint32_t size = t.size;
    std::uint32_t slot = gap;
    for (std::uint32_t i = 1; i < size; ++i) {
        slot = slot + 1 == size ? 0 : slot + 1;
        const std::uint16_t held = load_slot(t, static_cast<std::uint16_t>(slot));
        if (held == empty_slot) break;
        const std::uint32_t home = home_of_copy(held, t.size, hash);
        if (stop_at_home && home == slot) break;
        // The key stays where it is when its home lies after the gap, up to its own slot: the
        // gap is then not on its way.
        if (distance_from(slot, home, size) < distance_from(slot, gap, size)) continue;
        write_word(slot_address(t, static_cast<std::uint16_t>(gap)), held);
        if (moves) {
            moves->push_back({text_at(near_ptr<char>(held)), static_cast<std::uint16_t>(slot),
                              static_cast<std::uint16_t>(gap)});
        }
        gap = slot;
    }
    write_word(slot_address(t, static_cast<std::uint16_t>(gap)), empty_slot);
}
