// Separate chaining's record: its chains kept by the table's rules (table/table_rules.h).
#include "table/kinds/kinds.h"
#include "table/table_rules.h"

namespace {

// Binds separate chaining's operations to the record at the end, through which callers reach them.
// The item command, the lone enter and the recorded search read the chain rules at each call and
// keep none of their own, while a delete by command reads none. The miss count only walks a chain.
// The scheme goes unused, since the record serves one kind.
Access chain_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme, bool deleting,
                     Partial_node partial) {
    if (deleting) return find_and_delete(probe, table, hash);
    // Default rules take the plain routine, which is passed no rules; a single field that differs
    // sends the command to the ruled one.
    if (load_chain_rules() == Chain_rules{}) return try_find_or_enter(probe, table, hash, partial);
    return try_find_or_enter_ruled(probe, table, hash, partial, load_chain_rules());
}

Access chain_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme) {
    // Of the rules, only at_tail chooses the path here; the others alone leave the plain enter in
    // use.
    if (!load_chain_rules().at_tail) return try_enter(probe, table, hash);
    return try_enter_ruled(probe, table, hash, load_chain_rules());
}

Search_record chain_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme,
                           bool deleting, Partial_node partial) {
    return record_chain_search(probe, table, hash, deleting, partial, load_chain_rules());
}

// A miss compares every key of its chain.
std::uint32_t chain_miss_tests(near_ptr<Table> table, std::uint32_t h, Hash, Scheme) {
    const Table t = load_table(table);
    std::uint32_t tests = 0;
    // The visitor ignores its node and counts it: three nodes give 3, an empty chain 0.
    for_each_in_chain(t, bucket_of_value(h, t.size), [&](near_ptr<Node>) { ++tests; });
    return tests;
}

}  // namespace

extern const Kind chaining_kind{.scheme = Scheme::chain,
                                .name = "chain",
                                .title = "Separate chaining",
                                .short_name = "",
                                .layout = Layout::chains,
                                .probe_offset = "",
                                .ideal = Ideal::chaining,
                                .mark = Chart_mark::circle,
                                .chain_rules = true,
                                .command = chain_command,
                                .enter = chain_enter,
                                .search = chain_search,
                                .miss_tests = chain_miss_tests,
                                .place_moved = nullptr};
