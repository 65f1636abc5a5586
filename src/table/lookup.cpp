// The access routine: one walk of one chain, then find, enter or delete.
//
// The walk keeps the node before the current one, so that a node can be unlinked or moved to the
// head without a second walk. Every node visited counts one test, in every operation. lookup is
// search_chain followed by what its op does with the place the search stopped; the dialogue,
// which acts on what its first search found, calls the two halves itself and walks once.
#include "table/heap.h"
#include "table/table.h"

std::int16_t test_count;

Search search_chain(near_ptr<Node> probe, near_ptr<Table> table) {
    const char* key = text_at(load_node(probe).key);
    const Table t = load_table(table);
    Search at{chain_head_at(t, bucket_of(key, t.size)), {}, {}};
    // Counted in a local and added once: the walk then touches nothing but the nodes.
    std::int16_t tests = 0;
    for (at.node = load_head(at.head); at.node; at.node = load_node(at.node).next) {
        ++tests;
        if (same_text(key, text_at(load_node(at.node).key))) break;
        at.prev = at.node;
    }
    test_count = static_cast<std::int16_t>(test_count + tests);
    return at;
}

near_ptr<Node> move_to_front(const Search& at) {
    if (at.node && at.prev) {
        const Node found = load_node(at.node);
        store_node(at.prev, {load_node(at.prev).key, found.next});
        store_node(at.node, {found.key, load_head(at.head)});
        store_head(at.head, at.node);
    }
    return at.node;
}

void push_front(head_ptr head, near_ptr<Node> node) {
    store_node(node, {load_node(node).key, load_head(head)});
    store_head(head, node);
}

void remove_found(const Search& at) {
    if (!at.node) return;
    const Node found = load_node(at.node);
    if (!at.prev) {
        store_head(at.head, found.next);
    } else {
        store_node(at.prev, {load_node(at.prev).key, found.next});
    }
    release(near_cast<void>(found.key));
    release(near_cast<void>(at.node));
}

near_ptr<Node> lookup(near_ptr<Node> probe, std::int16_t op, near_ptr<Table> table) {
    const Search at = search_chain(probe, table);
    if (op == DELETE) {
        remove_found(at);
        return {};
    }
    if (op == FIND) return move_to_front(at);
    if (at.node) return at.node;
    const near_ptr<Node> node = make_node(probe);
    push_front(at.head, node);
    return node;
}

near_ptr<Node> enter_if_room(near_ptr<Node> probe, near_ptr<Table> table) {
    const Search at = search_chain(probe, table);
    if (at.node) return at.node;
    const near_ptr<Node> node = new_node(probe);
    if (node) push_front(at.head, node);
    return node;
}
