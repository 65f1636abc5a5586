// The access path: one walk of one chain, then find, enter or delete.
//
// The walk keeps the node before the current one, so that a node can be unlinked or moved to the
// head without a second walk. Every node visited counts one test, in every operation. Each
// operation is that walk followed by what it does with the place the walk stopped, and lookup is
// the same operations chosen by an operation code.
#include <type_traits>

#include "table/heap.h"
#include "table/table.h"

std::int16_t test_count;

namespace {

// Where a search of one chain stopped: on the node holding the key, or past the end of the chain
// with `node` null. `prev` is the node before `node` (null at the head).
struct Search {
    head_ptr head;  // the chain head of the key's bucket
    std::uint16_t bucket;
    std::int16_t tests;
    near_ptr<Node> prev;
    near_ptr<Node> node;
};

// Hashes the probe's key once and compares it with the nodes of its chain in order, adding one
// to test_count for each. Changes nothing. The hash is a template argument, so that each walk is
// compiled for one hash.
template <Hash hash>
[[gnu::always_inline]] inline Search search_chain(near_ptr<Node> probe, near_ptr<Table> table) {
    const char* key = key_of(probe);
    const Table t = load_table(table);
    Search at{};
    at.bucket = bucket_of(key, t.size, hash);
    at.head = chain_head_at(t, at.bucket);
    // Counted in a full-width local and added once: the walk then touches nothing but the nodes.
    // The offsets are full-width too, so that a node costs its loads and compares and no
    // widening of 16-bit values. The walk takes two nodes a turn, `a` and then `b`, so that the
    // node before the current one is always the other of the two and is never copied.
    const Key_matcher matcher(key);
    const char first = matcher.first();
    const auto holds_key = [&](std::size_t node) {
        // The first byte read at its offset, so that its address is not made until it matches.
        const std::size_t text = read_word(node);
        return static_cast<char>(data_space[text]) == first &&
               matcher.matches_past_first(reinterpret_cast<const char*>(data_space) + text);
    };
    std::uint32_t tests = 0;
    std::size_t prev = 0;
    std::size_t node = 0;
    std::size_t a = read_word(at.head.at);
    std::size_t b = 0;  // the node before a
    for (;;) {
        if (a == 0) {
            prev = b;
            break;
        }
        ++tests;
        if (holds_key(a)) {
            prev = b;
            node = a;
            break;
        }
        b = read_word(a + node_next_field);  // now the node after a
        if (b == 0) {
            prev = a;
            break;
        }
        ++tests;
        if (holds_key(b)) {
            prev = a;
            node = b;
            break;
        }
        a = read_word(b + node_next_field);
    }
    at.prev = near_ptr<Node>(static_cast<std::uint16_t>(prev));
    at.node = near_ptr<Node>(static_cast<std::uint16_t>(node));
    at.tests = static_cast<std::int16_t>(tests);
    test_count = static_cast<std::int16_t>(test_count + at.tests);
    return at;
}

Access access(const Search& at, Access::Outcome outcome, near_ptr<Node> node) {
    return {node, at.bucket, at.tests, outcome};
}

// The found node unlinked from where it stands and made the head; the others keep their order.
void move_to_front(const Search& at) {
    if (!at.prev) return;
    store_next(at.prev, next_of(at.node));
    store_next(at.node, load_head(at.head));
    store_head(at.head, at.node);
}

void push_front(head_ptr head, near_ptr<Node> node) {
    store_next(node, load_head(head));
    store_head(head, node);
}

// The found node unlinked where it stands, which leaves the chain as moving it to the head and
// unlinking it there does; then its key copy released, then the node.
void remove_found(const Search& at) {
    const near_ptr<Node> after = next_of(at.node);
    if (!at.prev) {
        store_head(at.head, after);
    } else {
        store_next(at.prev, after);
    }
    release(near_cast<void>(load_node(at.node).key));
    release(near_cast<void>(at.node));
}

// After a search that did not find the key: a new node at the head, or no_room with every
// chain as it stood.
Access add_absent(const Search& at, near_ptr<Node> probe, Partial_node partial) {
    const near_ptr<Node> node = try_make_node(probe, partial);
    if (!node) return access(at, Access::no_room, {});
    push_front(at.head, node);
    return access(at, Access::added, node);
}

template <Hash hash>
Access try_find_or_enter_by(near_ptr<Node> probe, near_ptr<Table> table, Partial_node partial) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return add_absent(at, probe, partial);
    move_to_front(at);
    return access(at, Access::found, at.node);
}

template <Hash hash>
Access find_and_delete_by(near_ptr<Node> probe, near_ptr<Table> table) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return access(at, Access::absent, {});
    remove_found(at);
    return access(at, Access::deleted, {});
}

template <Hash hash>
Access find_by(near_ptr<Node> probe, near_ptr<Table> table) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return access(at, Access::absent, {});
    move_to_front(at);
    return access(at, Access::found, at.node);
}

template <Hash hash>
Access try_enter_by(near_ptr<Node> probe, near_ptr<Table> table) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return add_absent(at, probe, Partial_node::keep);
    return access(at, Access::kept, at.node);
}

// Calls run with the hash as a compile-time constant, so that the byte sum's code has no test of
// the hash in it.
template <typename Run>
Access by_hash(Hash hash, Run run) {
    if (hash == Hash::sum) return run(std::integral_constant<Hash, Hash::sum>{});
    return run(std::integral_constant<Hash, Hash::fnv1a>{});
}

}  // namespace

Access try_find_or_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                         Partial_node partial) {
    return by_hash(hash, [&](auto h) { return try_find_or_enter_by<h>(probe, table, partial); });
}

Access find_and_delete(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    return by_hash(hash, [&](auto h) { return find_and_delete_by<h>(probe, table); });
}

Access find(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    return by_hash(hash, [&](auto h) { return find_by<h>(probe, table); });
}

Access try_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    return by_hash(hash, [&](auto h) { return try_enter_by<h>(probe, table); });
}

// make_node's rule: a key that does not fit ends the program.
Access enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    const Access access = try_enter(probe, table, hash);
    if (access.outcome == Access::no_room) out_of_memory();
    return access;
}

near_ptr<Node> lookup(near_ptr<Node> probe, std::int16_t op, near_ptr<Table> table) {
    if (op == DELETE) {
        find_and_delete(probe, table);
        return {};
    }
    if (op == FIND) return find(probe, table).node;
    return enter(probe, table).node;
}
