// The access path: one walk of one chain, then find, enter or delete.
//
// The walk keeps the node before the current one, so that a node can be unlinked or moved to the
// head without a second walk. Every node visited counts one test, in every operation. Each
// operation is that walk followed by what it does with the place the walk stopped.
//
// The part of table.h that is defined inline, and included only from there: the walk and the
// dialogue's two commands, so that the loop running them holds the whole search and no call is
// made for a command that finds its key. The rest of the operations are in lookup.cpp.
#pragma once

namespace access_path {

// Where a search of one chain stopped: on the node holding the key, or past the end of the chain
// with `node` null. `prev` is the node before `node` (null at the head).
struct Search {
    head_ptr head;  // the chain head of the key's bucket
    std::uint16_t bucket;
    std::int16_t tests;
    near_ptr<Node> prev;
    near_ptr<Node> node;
};

// Hashes the probe's key once and compares it with the nodes of its chain in the array `t` in
// order, adding one to test_count for each. Changes nothing. The hash is a template argument, so
// that each walk is compiled for one hash.
template <Hash hash>
[[gnu::always_inline]] inline Search search_chain_of(near_ptr<Node> probe, Table t) {
    const char* key = key_of(probe);
    Search at{};
    at.bucket = bucket_of(key, t.size, hash);
    at.head = chain_head_at(t, at.bucket);
    // Counted in a full-width local and added once: the walk then touches nothing but the nodes.
    // The offsets are full-width too, so that a node costs its loads and compares and no
    // widening of 16-bit values. The walk takes two nodes a turn, `a` and then `b`, so that the
    // node before the current one is always the other of the two and is never copied.
    const Key_matcher matcher(key);
    const char first = matcher.first();
    const auto holds_key = [&](std::size_t node) __attribute__((always_inline)) {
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

// The same in the table's own array.
template <Hash hash>
[[gnu::always_inline]] inline Search search_chain(near_ptr<Node> probe, near_ptr<Table> table) {
    return search_chain_of<hash>(probe, load_table(table));
}

inline Access access(const Search& at, Access::Outcome outcome, near_ptr<Node> node) {
    return {node, at.bucket, at.tests, outcome};
}

// The found node unlinked from where it stands and made the head; the others keep their order.
inline void move_to_front(const Search& at) {
    if (!at.prev) return;
    store_next(at.prev, next_of(at.node));
    store_next(at.node, load_head(at.head));
    store_head(at.head, at.node);
}

// The walk of the key's chain in the array `t` for a hash chosen at run time, each hash's walk
// compiled once (lookup.cpp).
Search search_chain_by(near_ptr<Node> probe, Table t, Hash hash);

// The found node unlinked where it stands, which leaves the chain as moving it to the head and
// unlinking it there does; then its key copy released, then the node.
void remove_found(const Search& at);

// After a search that did not find the key: a new node at the head, or no_room with every
// chain as it stood.
Access add_absent(const Search& at, near_ptr<Node> probe, Partial_node partial);

template <Hash hash>
[[gnu::always_inline]] inline Access try_find_or_enter_by(near_ptr<Node> probe,
                                                          near_ptr<Table> table,
                                                          Partial_node partial) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return add_absent(at, probe, partial);
    move_to_front(at);
    return access(at, Access::found, at.node);
}

// After a search that did not find the key, under --insert tail: a new node after the last node
// the walk passed (the end of its chain), or at the head of an empty chain; no_room with the
// chain as it stood when it does not fit.
Access add_at_end(const Search& at, near_ptr<Node> probe, Partial_node partial);

// try_find_or_enter under `rules`: a key found is moved to the head only under move-to-front, a
// new one goes where the rules add. Nothing is moved and then moved back.
template <Hash hash>
[[gnu::always_inline]] inline Access try_find_or_enter_ruled_by(near_ptr<Node> probe,
                                                                near_ptr<Table> table,
                                                                Partial_node partial,
                                                                const Chain_rules& rules,
                                                                bool moves_found) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node)
        return rules.at_tail ? add_at_end(at, probe, partial) : add_absent(at, probe, partial);
    if (!moves_found) return access(at, Access::kept, at.node);
    move_to_front(at);
    return access(at, Access::found, at.node);
}

template <Hash hash>
[[gnu::always_inline]] inline Access find_and_delete_by(near_ptr<Node> probe,
                                                        near_ptr<Table> table) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return access(at, Access::absent, {});
    remove_found(at);
    return access(at, Access::deleted, {});
}

}  // namespace access_path

// The walks for the hashes other than the table's own, each compiled once (lookup.cpp) rather
// than in every caller.
Access try_find_or_enter_by_other(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                  Partial_node partial);
Access find_and_delete_by_other(near_ptr<Node> probe, near_ptr<Table> table, Hash hash);

// Each walk is compiled for one hash, so that the byte sum's code has no test of the hash in it.
[[gnu::always_inline]] inline Access try_find_or_enter(near_ptr<Node> probe, near_ptr<Table> table,
                                                       Hash hash, Partial_node partial) {
    if (hash == Hash::sum) {
        return access_path::try_find_or_enter_by<Hash::sum>(probe, table, partial);
    }
    return try_find_or_enter_by_other(probe, table, hash, partial);
}

// The same for one hash, compiled for it (for a loop that chose the hash once).
template <Hash hash>
[[gnu::always_inline]] inline Access try_find_or_enter_ruled_by(near_ptr<Node> probe,
                                                                near_ptr<Table> table,
                                                                Partial_node partial,
                                                                const Chain_rules& rules) {
    return access_path::try_find_or_enter_ruled_by<hash>(probe, table, partial, rules,
                                                         rules.move_to_front);
}

[[gnu::always_inline]] inline Access find_and_delete(near_ptr<Node> probe, near_ptr<Table> table,
                                                     Hash hash) {
    if (hash == Hash::sum) return access_path::find_and_delete_by<Hash::sum>(probe, table);
    return find_and_delete_by_other(probe, table, hash);
}
