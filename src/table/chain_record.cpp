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
                                  bool deleting, Partial_node partial, const Chain_rules& rules) {
    std::vector<std::string> chain = chain_keys(table, hash_key(probe, table, hash));
    const bool own_rules = rules == Chain_rules{};
    const Access access = deleting    ? find_and_delete(probe, table, hash)
                          : own_rules ? try_find_or_enter(probe, table, hash, partial)
                                      : try_find_or_enter_ruled(probe, table, hash, partial, rules);
    return chain_record_of(access, std::move(chain), rules);
}

Search_record chain_record_of(const Access& access, std::vector<std::string> chain,
                              const Chain_rules& rules) {
    Search_record record;
    record.access = access;
    record.chain = std::move(chain);
    record.place = record.access.place();
    // The search compares the key with each node in turn, up to its own.
    const auto tests = static_cast<std::size_t>(record.access.tests);
    record.compared.assign(
        record.chain.begin(),
        record.chain.begin() + static_cast<std::ptrdiff_t>(std::min(tests, record.chain.size())));
    const Access::Outcome outcome = record.access.outcome;
    const bool again = outcome == Access::deleted && rules.move_to_front;
    record.tests = static_cast<std::int16_t>(record.access.tests + (again ? 1 : 0));
    record.at_tail = rules.at_tail;
    record.after = outcome == Access::found  ? 1
                   : outcome == Access::kept ? record.place
                   : outcome == Access::added
                       ? static_cast<std::uint16_t>(rules.at_tail ? record.chain.size() + 1 : 1)
                       : 0;
    return record;
}
