// Growing a chained table step by step: the new array made at once, the keys moved a few buckets
// a command, and the commands meanwhile searching both arrays.
#include "table/rehash.h"

#include <utility>

#include "table/heap.h"

namespace {

// Whether the chain of `bucket` holds the probe's key, counting no test.
bool chain_holds(near_ptr<Node> probe, Table table, std::uint16_t bucket) {
    bool held = false;
    for_each_in_chain(table, bucket, [&](near_ptr<Node> node) {
        // same_key gives 0 for equal text, so a zero is the match.
        held = same_key(probe, node) == 0;
        // Returning false ends the walk at the match, so a later node cannot set held back to
        // false.
        return !held;
    });
    return held;
}

// The old array's bucket of the probe's key when its keys have not moved yet; false when none
// is to be searched.
bool old_bucket_of(near_ptr<Node> probe, const Rehash& rehash, Hash hash, std::uint16_t& bucket) {
    // A size of 0 must leave before bucket_of, which divides by it; bucket is then left unset.
    if (rehash.old.size == 0) return false;
    bucket = bucket_of(key_of(probe), rehash.old.size, hash);
    // With next at 2 in an old array of 4, a key of bucket 1 has already moved and gives false,
    // while one of bucket 3 is still to be searched here.
    return bucket >= rehash.next;
}

}  // namespace

Growth start_rehash(near_ptr<Table> table) {
    const Table old = load_table(table);
    Growth growth{Growth::grown, old.size, grown_size(old.size), {}};
    // A size that is no larger ends the growth before anything is allocated or stored.
    if (growth.to <= old.size) {
        growth.outcome = Growth::largest;
        return growth;
    }
    // Zeroed words are null heads, so each new chain starts empty. Nothing is stored until this
    // succeeds, which leaves the table untouched on no_room.
    const auto array = near_cast<near_ptr<Node>>(allocate_zeroed(growth.to, head_bytes));
    if (!array) {
        growth.outcome = Growth::no_room;
        return growth;
    }
    store_table(table, {array, growth.to});
    // This overwrites the record, the only place that still names the old array, so no other
    // rehash may be under way here; before_command checks that first.
    store_rehash({old, 0, 0});
    return growth;
}

Rehash_step rehash_step(near_ptr<Table> table, Hash hash, std::uint32_t buckets) {
    Rehash rehash = load_rehash();
    Rehash_step step;
    if (rehash.old.size == 0) return step;
    const Table grown = load_table(table);
    step.first = rehash.next;
    step.from = rehash.old.size;
    step.to = grown.size;
    std::uint32_t moved_buckets = 0;
    std::uint32_t passed = 0;
    // Two limits bound the work: with buckets at 2, the step ends after 2 buckets that held keys
    // or after 20 passed in all, whichever comes first.
    while (rehash.next < rehash.old.size && moved_buckets < buckets && passed < 10 * buckets) {
        const head_ptr head = chain_head_at(rehash.old, rehash.next);
        near_ptr<Node> node = load_head(head);
        if (node) ++moved_buckets;
        while (node) {
            // The old link is read before link_moved puts the node into a chain of the new array.
            const near_ptr<Node> next = next_of(node);
            const std::uint16_t bucket = bucket_of(key_of(node), grown.size, hash);
            link_moved(grown, node, bucket);
            step.moved.push_back({key_of(node), bucket, 1});
            ++rehash.moved;
            node = next;
        }
        // The nodes now belong to the new array, so the old head must stop leading to them.
        store_head(head, near_ptr<Node>());
        ++rehash.next;
        ++passed;
    }
    step.end = rehash.next;
    step.moved_in_all = rehash.moved;
    if (rehash.next < rehash.old.size) {
        // The work was done on a local copy; without this store the next step would start again
        // from the old position.
        store_rehash(rehash);
        return step;
    }
    // Only the array of heads is released: its nodes live on in the new array.
    release(near_cast<void>(rehash.old.buckets));
    store_rehash({});
    step.finished = true;
    return step;
}

Rehash_before before_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, bool deleting,
                             double load, std::uint32_t buckets) {
    Rehash_before before;
    const auto due = [&] {
        return !deleting && !rehash_holds(probe, table, hash) && passes_load(table, load);
    };
    if (rehash_under_way()) {
        Rehash_step step = rehash_step(table, hash, buckets);
        if (!step.finished || !due()) {
            before.step = std::move(step);
            return before;
        }
        // The growth is done, and the add would take the grown table past the load, as any add
        // is weighed: the next growth starts now.
        before.ended = std::move(step);
    } else if (!due()) {
        return before;
    }
    before.tried = true;
    before.started = start_rehash(table);
    if (before.started.outcome == Growth::grown) before.step = rehash_step(table, hash, buckets);
    return before;
}

std::uint32_t keys_not_moved(const Rehash& rehash) {
    std::uint32_t keys = 0;
    // Buckets before next are already empty. With no rehash under way the size is 0 and the count
    // is 0.
    for (std::uint16_t bucket = rehash.next; bucket < rehash.old.size; ++bucket) {
        for_each_in_chain(rehash.old, bucket, [&](near_ptr<Node>) { ++keys; });
    }
    return keys;
}

bool rehash_holds(near_ptr<Node> probe, near_ptr<Table> table, Hash hash) {
    const Rehash rehash = load_rehash();
    std::uint16_t old_bucket;
    // The order matters: old_bucket may be unset unless old_bucket_of returned true.
    if (old_bucket_of(probe, rehash, hash, old_bucket) &&
        chain_holds(probe, rehash.old, old_bucket)) {
        return true;
    }
    const Table t = load_table(table);
    return chain_holds(probe, t, bucket_of(key_of(probe), t.size, hash));
}

Search_record record_rehash_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                   bool deleting, Partial_node partial, const Chain_rules& rules) {
    const Rehash rehash = load_rehash();
    std::uint16_t old_bucket;
    if (!old_bucket_of(probe, rehash, hash, old_bucket)) {
        return record_chain_search(probe, table, hash, deleting, partial, rules);
    }
    // One walk: the old chain first, while its keys have not moved, then the new array's.
    std::vector<std::string> old_chain;
    for_each_in_chain(rehash.old, old_bucket,
                      [&](near_ptr<Node> node) { old_chain.emplace_back(key_of(node)); });
    const access_path::Search old = access_path::search_chain_by(probe, rehash.old, hash);
    if (old.node) {
        // Found in the old chain: the command acts on it there, as on any chain.
        Access::Outcome outcome = Access::deleted;
        if (deleting) {
            access_path::remove_found(old);
        } else if (rules.move_to_front) {
            access_path::move_to_front(old);
            outcome = Access::found;
        } else {
            outcome = Access::kept;
        }
        Search_record record = chain_record_of(
            access_path::access(old, outcome, deleting ? near_ptr<Node>() : old.node),
            std::move(old_chain), rules);
        record.old_size = rehash.old.size;
        record.old_bucket = old_bucket;
        record.in_old = true;
        return record;
    }
    // Not there: every key of the old chain was compared, and the new array's chain is next.
    Search_record record = record_chain_search(probe, table, hash, deleting, partial, rules);
    record.access.tests = static_cast<std::int16_t>(record.access.tests + old.tests);
    record.tests = static_cast<std::int16_t>(record.tests + old.tests);
    record.old_size = rehash.old.size;
    record.old_bucket = old_bucket;
    record.old_compared = std::move(old_chain);
    return record;
}
