// The words a kind of table is said in, one record per layout (table/kinds/kind.h): the
// explanations of a search and of a listing, read from the search's record, the dialogue's
// listing, and what a row of the table is called. Chosen once with the kind (table_words); whoever
// holds it says through it and never asks which kind it holds.
#pragma once

#include <string>
#include <string_view>

#include "table/kinds/kind.h"

struct Table_words {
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
    // A growth's moves are said with the probes each took (growth_explained).
    bool growth_probes;
};

const Table_words& table_words(const Kind& kind);
