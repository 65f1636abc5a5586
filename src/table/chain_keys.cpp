// One chain's keys as text, head first: for the explanations and the view, which name them; and
// the same chain as it stood before an operation, worked back from what the operation reported,
// so that no caller has to find the bucket before it searches.
#include <algorithm>

#include "table/table.h"

std::vector<std::string> chain_keys(near_ptr<Table> table, std::uint16_t bucket) {
    std::vector<std::string> keys;
    for_each_in_chain(load_table(table), bucket,
                      [&](near_ptr<Node> node) { keys.emplace_back(key_of(node)); });
    return keys;
}

std::vector<std::string> chain_keys_before(near_ptr<Table> table, const Access& access,
                                           std::string_view key) {
    std::vector<std::string> keys = chain_keys(table, access.bucket);
    const std::size_t place = access.place();
    switch (access.outcome) {
        case Access::found:
            // Moved from its place to the head; the keys before it each one further down.
            if (place > 1 && place <= keys.size()) {
                std::rotate(keys.begin(), keys.begin() + 1,
                            keys.begin() + static_cast<std::ptrdiff_t>(place));
            }
            break;
        case Access::added:
            if (!keys.empty()) keys.erase(keys.begin());
            break;
        case Access::deleted:
            if (place >= 1 && place - 1 <= keys.size()) {
                keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(place - 1),
                            std::string(key));
            }
            break;
        case Access::kept:
        case Access::absent:
        case Access::no_room:
        case Access::full:
            break;
    }
    return keys;
}
