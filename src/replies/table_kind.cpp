// The two kinds' records: chaining's operations and words, and open addressing's, the same for
// its three probe sequences but for the scheme each operation is given.
#include "replies/table_kind.h"

#include "replies/explanation.h"
#include "replies/listing.h"
#include "table/table_rules.h"

namespace {

// Chaining keeps its chains by the run's rules (table/table_rules.h).
Access chain_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme, bool deleting,
                     Partial_node partial) {
    // The rules are not consulted for a delete: it unlinks the node where it stands, and the other
    // nodes keep their order whichever rules built the chain.
    if (deleting) return find_and_delete(probe, table, hash);
    // Under the default rules the plain operation already leaves the chain right. Other rules go
    // through the ruled form, which runs that same operation and then relinks the node.
    if (table_rules.chain == Chain_rules{}) return try_find_or_enter(probe, table, hash, partial);
    return try_find_or_enter_ruled(probe, table, hash, partial, table_rules.chain);
}

Access chain_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme) {
    // Only at_tail matters here: a found key is not moved by an enter, so move_to_front has
    // nothing to decide.
    if (!table_rules.chain.at_tail) return try_enter(probe, table, hash);
    return try_enter_ruled(probe, table, hash, table_rules.chain);
}

Search_record chain_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme,
                           bool deleting, Partial_node partial) {
    // The rules go along whole, since record_chain_search itself picks the plain or the ruled
    // operation and also needs them to work out where the key ends up.
    return record_chain_search(probe, table, hash, deleting, partial, table_rules.chain);
}

// A key copy that does not fit is given back at once under open addressing: there is no node.
Access open_command(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                    bool deleting, Partial_node) {
    return deleting ? open_find_and_delete(probe, table, hash, scheme)
                    : open_find_or_enter(probe, table, hash, scheme);
}

Access open_enter(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme) {
    // The same call as open_command makes when not deleting. A key found in a slot is not moved,
    // so entering needs no form of its own.
    return open_find_or_enter(probe, table, hash, scheme);
}

Search_record open_search(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                          bool deleting, Partial_node) {
    return record_open_search(probe, table, hash, scheme, deleting);
}

std::string chain_explain(near_ptr<Node> probe, near_ptr<Table> table, const Search_record& record,
                          Hash hash) {
    return explain_search(probe, table, record, hash);
}

std::string open_explain(near_ptr<Node> probe, near_ptr<Table> table, const Search_record& record,
                         Hash hash) {
    return explain_open_search(probe, table, record, hash);
}

// The values are matched to Table_kind's fields by position. The words at the end are all
// string_views, so two of them swapped would still compile.
constexpr Table_kind chaining{Scheme::chain, true,          chain_command,   chain_enter,
                              chain_search,  chain_explain, explain_listing, list_table,
                              "bucket",      "buckets",     "bucket",        ""};

// The three probe sequences share these functions, so the record's own `scheme` has to be passed
// in each call for the right sequence to be followed. `short_name` is kept as a view, so its text
// must outlive the record; the literals below do.
constexpr Table_kind open_kind(Scheme scheme, std::string_view short_name) {
    return {scheme,      false,        open_command,         open_enter,
            open_search, open_explain, explain_open_listing, list_open_table,
            "slot",      "slots",      "home slot",          short_name};
}

constexpr Table_kind linear = open_kind(Scheme::linear, "linear");
constexpr Table_kind quadratic = open_kind(Scheme::quadratic, "quadratic");
constexpr Table_kind double_hashing = open_kind(Scheme::double_hash, "double hashing");

}  // namespace

// The records are constants that last for the whole run, so a caller may keep the reference.
const Table_kind& table_kind(Scheme scheme) {
    switch (scheme) {
        case Scheme::linear:
            return linear;
        case Scheme::quadratic:
            return quadratic;
        case Scheme::double_hash:
            return double_hashing;
        // Chaining leaves the switch for the return below, which therefore also answers for a
        // value outside the enumerators.
        case Scheme::chain:
            break;
    }
    return chaining;
}
