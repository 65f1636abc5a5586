// Chaining under rules of its own, as the chain's own walk: the search of access_path.h, then
// what the rules do with where it stopped. A key found stays where it stands without
// move-to-front; a new key goes after the last node the walk passed (the end of its chain) under
// --insert tail. Nothing is moved and then moved back.
#include "table/table.h"

namespace {

// Each walk compiled for one hash, the table's own first.
Access ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Partial_node partial,
             const Chain_rules& rules, bool moves_found) {
    if (hash == Hash::sum) {
        return access_path::try_find_or_enter_ruled_by<Hash::sum>(probe, table, partial, rules,
                                                                  moves_found);
    }
    if (hash == Hash::fnv1a) {
        return access_path::try_find_or_enter_ruled_by<Hash::fnv1a>(probe, table, partial, rules,
                                                                    moves_found);
    }
    return access_path::try_find_or_enter_ruled_by<Hash::mod>(probe, table, partial, rules,
                                                              moves_found);
}

}  // namespace

Access try_find_or_enter_ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                               Partial_node partial, const Chain_rules& rules) {
    return ruled(probe, table, hash, partial, rules, rules.move_to_front);
}

Access access_path::add_at_end(const Search& at, near_ptr<Node> probe, Partial_node partial) {
    if (!at.prev) return add_absent(at, probe, partial);
    const near_ptr<Node> node = try_make_node(probe, partial);
    if (!node) return access(at, Access::no_room, {});
    store_next(node, near_ptr<Node>());
    store_next(at.prev, node);
    change_tally(+1, 0);
    return access(at, Access::added, node);
}

Access try_enter_ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                       const Chain_rules& rules) {
    return ruled(probe, table, hash, Partial_node::keep, rules, false);
}
