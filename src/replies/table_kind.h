// A kind of table as the view, the page and the lab's callers use it: its operations, plain and
// with the record of the search, its listing and the explanations of both, and the words it is
// named by. One record per kind, chosen once where a table is made (table_kind); whoever holds
// it calls through it and never asks which kind it holds.
//
// The dialogue does not go through it: its command loop is compiled once per kind from the same
// operations (dialogue/session.cpp), so that chaining's loop holds nothing of open addressing.
#pragma once

#include <string>
#include <string_view>

#include "table/search_record.h"

struct Table_kind {
    Scheme scheme;
    // A key has a node beside its copy (chaining), or its copy alone in a slot.
    bool nodes;
    // The item command (deleting false) or the delete, as the dialogue gives it; `partial` says
    // what is left of a node whose key copy did not fit (chaining).
    Access (*command)(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                      bool deleting, Partial_node partial);
    // The item entered alone, as the lab fills a table: a key found stays where it stands (no
    // move to the front under chaining), an absent one is added.
    Access (*enter)(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme);
    // The item command with the record of the search.
    Search_record (*search)(near_ptr<Node> probe, near_ptr<Table> table, Hash hash, Scheme scheme,
                            bool deleting, Partial_node partial);
    // The explanation line of a search, from its record, and of a listing.
    std::string (*explain)(near_ptr<Node> probe, near_ptr<Table> table, const Search_record& record,
                           Hash hash);
    std::string (*explain_listing)(near_ptr<Table> table);
    // The dialogue's listing, through the console.
    void (*list)(near_ptr<Table> table);
    // What a row of the table is, one and many ("bucket", "buckets"; "slot", "slots"), and where
    // a search starts ("bucket", "home slot").
    std::string_view row;
    std::string_view rows;
    std::string_view start;
    // How the view's title names the kind after the size: nothing for chaining, "linear",
    // "quadratic", "double hashing".
    std::string_view short_name;
};

const Table_kind& table_kind(Scheme scheme);
