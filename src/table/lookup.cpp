// The access routine: one walk of one chain, then find, enter or delete.
//
// The walk keeps the node before the current one, so that a node can be unlinked or moved to the
// head without a second walk. Every node visited counts one test, in every operation.
#include "table/heap.h"
#include "table/table.h"

std::int16_t test_count;

near_ptr lookup(near_ptr probe, std::int16_t op, near_ptr table) {
    const near_ptr head_at = chain_head_at(load_table(table), hash_key(probe, table));
    near_ptr prev = 0;
    near_ptr node = read_word(head_at);
    while (node != 0) {
        ++test_count;
        if (same_key(probe, node) == 0) break;
        prev = node;
        node = load_node(node).next;
    }

    if (op == DELETE) {
        if (node != 0) {
            const Node found = load_node(node);
            if (prev == 0) {
                write_word(head_at, found.next);
            } else {
                store_node(prev, {load_node(prev).key, found.next});
            }
            release(found.key);
            release(node);
        }
        return 0;
    }

    if (op == FIND) {
        if (node != 0 && prev != 0) {
            const Node found = load_node(node);
            store_node(prev, {load_node(prev).key, found.next});
            store_node(node, {found.key, read_word(head_at)});
            write_word(head_at, node);
        }
        return node;
    }

    if (node != 0) return node;
    node = make_node(probe);
    store_node(node, {load_node(node).key, read_word(head_at)});
    write_word(head_at, node);
    return node;
}
