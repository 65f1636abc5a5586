// The growing fill: each word entered as the lab enters it (no move-to-front), the table grown
// first by its own operations when the load rule says so.
#include "lab/growth_fill.h"

#include "lab/word_probe.h"
#include "table/growth.h"
#include "table/rehash.h"

namespace {

// The growth due before one entry, all at once; the keys it moved.
std::uint32_t grow_at_once(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                           double load, std::uint32_t held, Growth_fill& fill) {
    if (!load_passed(held, load_table(table).size, load) || holds_key(probe, table, hash, scheme)) {
        return 0;
    }
    const Growth growth = grow_table(table, hash, scheme);
    if (growth.outcome != Growth::grown) {
        ++fill.refused;
        return 0;
    }
    ++fill.grows;
    return static_cast<std::uint32_t>(growth.moved.size());
}

// The step of a growth under way before one entry, or the start of one and its first step; the
// keys it moved.
std::uint32_t grow_by_step(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, double load,
                           Growth_fill& fill) {
    const Rehash_before before = before_command(probe, table, hash, false, load, fill.step);
    if (before.tried) ++(before.started.outcome == Growth::grown ? fill.grows : fill.refused);
    return static_cast<std::uint32_t>(before.ended.moved.size() + before.step.moved.size());
}

}  // namespace

Growth_fill growing_fill(const Experiment& experiment, const Kind& kind, Hash hash,
                         std::uint16_t start, double load, std::uint16_t step) {
    Growth_fill fill{};
    fill.hash = hash;
    fill.scheme = kind.scheme;
    fill.start = start;
    fill.step = step;
    reset_written_data_space();
    const near_ptr<Table> table = make_table(start, experiment.rules);
    // The lab enters a word without moving it, as its fills always do.
    Chain_rules entering = experiment.rules.chain;
    entering.move_to_front = false;
    const Word_list& words = experiment.words;
    fill.costs.reserve(std::min<std::size_t>(words.size(), most_keys_stored));
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (experiment.key_limit != 0 && fill.stored == experiment.key_limit) break;
        const near_ptr<Node> probe = probe_for(words, words.order[i]);
        // The lab's fills never delete: the keys stored are all the table holds.
        const std::uint32_t moved =
            step == 0 ? grow_at_once(probe, table, hash, kind.scheme, load, fill.stored, fill)
                      : grow_by_step(probe, table, hash, load, fill);
        const Access access = step == 0 ? kind.enter(probe, table, hash, kind.scheme)
                                        : record_rehash_search(probe, table, hash, false,
                                                               Partial_node::keep, entering)
                                              .access;
        fill.moved += moved;
        if (access.outcome == Access::no_room || access.outcome == Access::full) {
            fill.out_of_memory = access.outcome == Access::no_room;
            fill.full = access.outcome == Access::full;
            break;
        }
        const std::uint32_t cost = static_cast<std::uint32_t>(access.tests) + moved;
        fill.tests += static_cast<std::uint32_t>(access.tests);
        fill.costs.push_back(cost);
        ++fill.entered;
        if (cost > fill.pause) {
            fill.pause = cost;
            fill.pause_at = fill.entered;
        }
        fill.stored += access.outcome == Access::added ? 1 : 0;
    }
    fill.final_size = load_table(table).size;
    fill.growing_at_end = rehash_under_way();
    return fill;
}
