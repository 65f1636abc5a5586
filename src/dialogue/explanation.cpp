// Explaining each search: the chain is walked beforehand, read-only and by the same rule as
// lookup's walk (head first, stop at the first node whose key is the probe's), so the keys named
// are exactly the ones the search compares, and their number is the count it reports.
#include "dialogue/explanation.h"

#include <algorithm>

#include "console/number_text.h"

namespace {

constexpr std::string_view line_start = "  # ";

std::string bracketed(near_ptr<char> key) { return "[" + std::string(text_at(key)) + "] "; }

}  // namespace

std::string explain_search(near_ptr<Node> probe, near_ptr<Table> table, std::int16_t command) {
    const Table t = load_table(table);
    const near_ptr<char> key = load_node(probe).key;
    const std::uint16_t sum = byte_sum(text_at(key));
    const std::uint16_t bucket = hash_key(probe, table);

    std::string compared;
    std::uint32_t place = 0;  // of the matching node, from 1; 0 when the key is absent
    std::uint32_t visited = 0;
    for (near_ptr<Node> node = load_head(chain_head_at(t, bucket)); node;
         node = load_node(node).next) {
        ++visited;
        compared += bracketed(load_node(node).key);
        if (same_key(probe, node) == 0) {
            place = visited;
            break;
        }
    }

    std::string text(line_start);
    text += bracketed(key) + "byte sum " + std::to_string(sum) + ", " + std::to_string(sum) +
            " mod " + std::to_string(t.size) + " = bucket " + std::to_string(bucket) + "; ";
    if (visited == 0) {
        text += "the bucket is empty, no key compared: ";
    } else {
        text += "compared with " + compared + "(" + std::to_string(visited) +
                (visited == 1 ? " test): " : " tests): ");
    }
    if (place == 0) {
        text += command == DELETE ? "absent, nothing to delete" : "absent, added at the head";
    } else if (command == DELETE) {
        text += place == 1 ? "found at the head, then deleted there (1 more test)"
                           : "found in place " + std::to_string(place) +
                                 " and moved to the head, then deleted there (1 more test)";
    } else {
        text += place == 1 ? "found at the head"
                           : "found in place " + std::to_string(place) + ", moved to the head";
    }
    text += "\n";
    return text;
}

std::string explain_listing(near_ptr<Table> table) {
    const Table t = load_table(table);
    std::uint32_t keys = 0;
    std::uint32_t empty = 0;
    std::uint32_t longest = 0;
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        std::uint32_t length = 0;
        for (near_ptr<Node> node = load_head(chain_head_at(t, bucket)); node;
             node = load_node(node).next) {
            ++length;
        }
        keys += length;
        empty += length == 0;
        longest = std::max(longest, length);
    }
    return std::string(line_start) + std::to_string(keys) + (keys == 1 ? " key in " : " keys in ") +
           std::to_string(t.size) + (t.size == 1 ? " bucket" : " buckets") + ": load " +
           fixed(static_cast<double>(keys) / t.size, 2) + ", " + std::to_string(empty) +
           " empty, longest chain " + std::to_string(longest) + "\n";
}
