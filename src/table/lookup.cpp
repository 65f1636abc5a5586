// The operations of the access path that are not inline (table/access_path.h), and lookup: the
// same operations chosen by an operation code.
#include <type_traits>

#include "table/heap.h"
#include "table/table.h"

// Each operation here makes one search of a chain and then acts on the Search it returns: the node
// holding the key, null when the key is absent, the node before it, and the chain's head. Where
// the hash is known only at run time, it is tested once, outside the walk, to pick a template
// instance. The tally changes only when a node is linked in or taken out.
std::int16_t test_count;

namespace access_path {

namespace {

// The old head goes into the node before the head is overwritten, or the rest of the chain would
// be lost.
void push_front(head_ptr head, near_ptr<Node> node) {
    store_next(node, load_head(head));
    store_head(head, node);
}

}  // namespace

// Needs a search that found its node. The successor is read and the chain relinked before anything
// is released, and `at` must not be used to reach the node afterwards.
void remove_found(const Search& at) {
    const near_ptr<Node> after = next_of(at.node);
    if (!at.prev) {
        store_head(at.head, after);
    } else {
        store_next(at.prev, after);
    }
    // The key's block goes first, since its address is kept in the node.
    release(near_cast<void>(load_node(at.node).key));
    release(near_cast<void>(at.node));
    change_tally(-1, 0);
}

Search search_chain_by(near_ptr<Node> probe, Table t, Hash hash) {
    if (hash == Hash::sum) return search_chain_of<Hash::sum>(probe, t);
    if (hash == Hash::fnv1a) return search_chain_of<Hash::fnv1a>(probe, t);
    return search_chain_of<Hash::mod>(probe, t);
}

// `at` must come from a search that found nothing, or the key would be stored twice. On no_room
// neither the chain nor the tally has changed.
Access add_absent(const Search& at, near_ptr<Node> probe, Partial_node partial) {
    const near_ptr<Node> node = try_make_node(probe, partial);
    if (!node) return access(at, Access::no_room, {});
    push_front(at.head, node);
    change_tally(+1, 0);
    return access(at, Access::added, node);
}

}  // namespace access_path

namespace {

using access_path::access;
using access_path::Search;
using access_path::search_chain;

template <Hash hash>
Access find_by(near_ptr<Node> probe, near_ptr<Table> table) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return access(at, Access::absent, {});
    access_path::move_to_front(at);
    return access(at, Access::found, at.node);
}

// Unlike find_by, a key already present is left at its place in the chain.
template <Hash hash>
Access try_enter_by(near_ptr<Node> probe, near_ptr<Table> table) {
    const Search at = search_chain<hash>(probe, table);
    if (!at.node) return access_path::add_absent(at, probe, Partial_node::keep);
    return access(at, Access::kept, at.node);
}

// Calls run with the hash as a compile-time constant, so that the byte sum's code has no test of
// the hash in it.
template <typename Run>
Access by_hash(Hash hash, Run run) {
    if (hash == Hash::sum) return run(std::integral_constant<Hash, Hash::sum>{});
    if (hash == Hash::mod) return run(std::integral_constant<Hash, Hash::mod>{});
    return run(std::integral_constant<Hash, Hash::fnv1a>{});
}

}  // namespace

// Any hash but mod runs as fnv1a, so a caller holding Hash::sum must not come here.
Access try_find_or_enter_by_other(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                  Partial_node partial) {
    if (hash == Hash::mod)
        return access_path::try_find_or_enter_by<Hash::mod>(probe, table, partial);
    return access_path::try_find_or_enter_by<Hash::fnv1a>(probe, table, partial);
}

Access find_and_delete_by_other(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    if (hash == Hash::mod) return access_path::find_and_delete_by<Hash::mod>(probe, table);
    return access_path::find_and_delete_by<Hash::fnv1a>(probe, table);
}

Access find(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    // `h` carries the hash in its type, which lets it serve as a template argument.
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

// A deletion returns null whether or not the key was there, and FIND returns null for an absent
// key. Any other code enters.
near_ptr<Node> lookup(near_ptr<Node> probe, std::int16_t op, near_ptr<Table> table) {
    if (op == DELETE) {
        find_and_delete(probe, table);
        return {};
    }
    if (op == FIND) return find(probe, table).node;
    return enter(probe, table).node;
}
