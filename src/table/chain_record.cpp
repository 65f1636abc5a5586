// One chain's keys as text, head first, and chaining's record of a search: the chain read as it
// stands before the table's own operation runs, and what the operation reported, so that no
// caller has to find the bucket or walk the chain itself.
#include <algorithm>

#include "table/search_record.h"

std::vector<std::string> chain_keys(near_ptr<Table> table, std::uint16_t bucket) {
    std::vector<std::string> keys;
    for_each_in_chain(load_table(table), bucket,
                      [&](near_ptr<Node> node) { keys.emplace_back(key_of(node)); });
    return keys;
}

Search_record record_chain_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash,
                                  bool deleting, Partial_node partial) {
    Search_record record;
    record.chain = chain_keys(table, hash_key(probe, table, hash));
    record.access = deleting ? find_and_delete(probe, table, hash)
                             : try_find_or_enter(probe, table, hash, partial);
    record.place = record.access.place();
    // The search compares the key with each node in turn, up to its own.
    const auto tests = static_cast<std::size_t>(record.access.tests);
    record.compared.assign(
        record.chain.begin(),
        record.chain.begin() + static_cast<std::ptrdiff_t>(std::min(tests, record.chain.size())));
    record.tests = static_cast<std::int16_t>(record.access.tests +
                                             (record.access.outcome == Access::deleted ? 1 : 0));
    return record;
}
