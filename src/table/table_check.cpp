// A full check of a table and the heap under it.
#include "table/table_check.h"

#include <cstring>

#include "table/heap_check.h"

const char* table_fault(near_ptr<Table> table, Hash hash) {
    if (const char* fault = heap_fault()) return fault;
    const Blocks_in_use blocks;
    if (blocks.payload_size(table.at) < table_bytes)
        return "the table record is not a block in use";
    const Table t = load_table(table);
    if (t.size == 0) return "the table has no buckets";
    if (blocks.payload_size(t.buckets.at) < std::uint32_t{head_bytes} * t.size)
        return "the bucket array is not a block in use";

    // A chain longer than the heap can hold node blocks has a cycle.
    const std::uint32_t most_nodes = (space_size - heap_start) / (2 + node_bytes);
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        std::uint32_t length = 0;
        for (near_ptr<Node> node = load_head(chain_head_at(t, bucket)); node;
             node = load_node(node).next) {
            if (++length > most_nodes) return "a chain runs in a cycle";
            if (blocks.payload_size(node.at) < node_bytes)
                return "a chain reaches a node that is not a block in use";
            const near_ptr<char> key = load_node(node).key;
            if (blocks.payload_size(key.at) == 0) return "a node's key is not a block in use";
            if (std::memchr(text_at(key), '\0', blocks.payload_size(key.at)) == nullptr) {
                return "a key runs past the end of its block";
            }
            if (hash_key(node, table, hash) != bucket) return "a node sits in the wrong chain";
        }
    }
    return nullptr;
}
