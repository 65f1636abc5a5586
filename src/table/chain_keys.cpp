// One chain's keys as text, head first: for the explanations and the view, which name them.
#include "table/table.h"

std::vector<std::string> chain_keys(near_ptr<Table> table, std::uint16_t bucket) {
    std::vector<std::string> keys;
    for_each_in_chain(load_table(table), bucket,
                      [&](near_ptr<Node> node) { keys.emplace_back(key_of(node)); });
    return keys;
}
