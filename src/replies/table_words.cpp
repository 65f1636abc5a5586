// The words of the two layouts: chains, and a row of slots.
#include "replies/table_words.h"

#include "replies/explanation.h"
#include "replies/listing.h"

namespace {

constexpr Table_words chain_words{explain_search, explain_listing, list_table, "bucket",
                                  "buckets",      "bucket",        false};

constexpr Table_words slot_words{
    explain_open_search, explain_open_listing, list_open_table, "slot", "slots", "home slot", true};

// In the order of Layout's values.
constexpr const Table_words* words_by_layout[] = {&chain_words, &slot_words};

}  // namespace

const Table_words& table_words(const Kind& kind) {
    return *words_by_layout[static_cast<std::size_t>(kind.layout)];
}
