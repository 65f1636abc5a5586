// The access routine: one walk of one chain, then find, enter or delete.
//
// The walk keeps the node before the current one, so that a node can be unlinked or moved to the
// head without a second walk. Every node visited counts one test, in every operation.
#include "table/heap.h"
#include "table/table.h"

std::int16_t test_count;

namespace {

// Where a walk of one chain stopped: on the matching node, or at the end with `node` null.
struct Position {
    head_ptr head;
    near_ptr<Node> prev;  // the node before `node`, null at the head
    near_ptr<Node> node;
};

Position walk_chain(near_ptr<Node> probe, near_ptr<Table> table) {
    Position at{chain_head_at(load_table(table), hash_key(probe, table)), {}, {}};
    at.node = load_head(at.head);
    while (at.node) {
        ++test_count;
        if (same_key(probe, at.node) == 0) break;
        at.prev = at.node;
        at.node = load_node(at.node).next;
    }
    return at;
}

// Links a new node at the head of the chain.
void push_front(head_ptr head, near_ptr<Node> node) {
    store_node(node, {load_node(node).key, load_head(head)});
    store_head(head, node);
}

}  // namespace

near_ptr<Node> lookup(near_ptr<Node> probe, std::int16_t op, near_ptr<Table> table) {
    const Position at = walk_chain(probe, table);

    if (op == DELETE) {
        if (at.node) {
            const Node found = load_node(at.node);
            if (!at.prev) {
                store_head(at.head, found.next);
            } else {
                store_node(at.prev, {load_node(at.prev).key, found.next});
            }
            release(near_cast<void>(found.key));
            release(near_cast<void>(at.node));
        }
        return {};
    }

    if (op == FIND) {
        if (at.node && at.prev) {
            const Node found = load_node(at.node);
            store_node(at.prev, {load_node(at.prev).key, found.next});
            store_node(at.node, {found.key, load_head(at.head)});
            store_head(at.head, at.node);
        }
        return at.node;
    }

    if (at.node) return at.node;
    const near_ptr<Node> node = make_node(probe);
    push_front(at.head, node);
    return node;
}

near_ptr<Node> enter_if_room(near_ptr<Node> probe, near_ptr<Table> table) {
    const Position at = walk_chain(probe, table);
    if (at.node) return at.node;
    const near_ptr<Node> node = new_node(probe);
    if (node) push_front(at.head, node);
    return node;
}
