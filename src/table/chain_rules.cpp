// Chaining under rules of its own: the table's own operations, then the key's node relinked to
// where the rules would have put it. A relink compares no keys and allocates nothing, so the
// tests and the heap are the ones a search under those rules would leave.
#include "table/table.h"

namespace {

// Unlinks the head of the bucket's chain, which must be `node`, and links it in again at
// `place` (from 1); a place past the end links it at the end.
void relink_head(near_ptr<Table> table, std::uint16_t bucket, near_ptr<Node> node,
                 std::uint32_t place) {
    const head_ptr head = chain_head_at(load_table(table), bucket);
    const near_ptr<Node> rest = next_of(node);
    if (place <= 1 || !rest) return;
    store_head(head, rest);
    near_ptr<Node> before = rest;
    for (std::uint32_t at = 2; at < place && next_of(before); ++at) before = next_of(before);
    store_next(node, next_of(before));
    store_next(before, node);
}

constexpr std::uint32_t chain_end = 0xFFFF'FFFF;

Access follow_rules(near_ptr<Table> table, Access access, const Chain_rules& rules) {
    if (access.outcome == Access::found && !rules.move_to_front) {
        relink_head(table, access.bucket, access.node, access.place());
        access.outcome = Access::kept;
    } else if (access.outcome == Access::added && rules.at_tail) {
        relink_head(table, access.bucket, access.node, chain_end);
    }
    return access;
}

}  // namespace

Access try_find_or_enter_ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                               Partial_node partial, const Chain_rules& rules) {
    return follow_rules(table, try_find_or_enter(probe, table, hash, partial), rules);
}

Access try_enter_ruled(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                       const Chain_rules& rules) {
    return follow_rules(table, try_enter(probe, table, hash), rules);
}
