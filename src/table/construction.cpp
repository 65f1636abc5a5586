// Building a table and its nodes, and the fatal exit for exhausted memory.
//
// For the dialogue every allocation either succeeds or ends the program: make_table and
// make_node return no failure. try_make_node is the same work for a caller that goes on when
// memory runs out.
#include <cstring>

#include "console/output.h"
#include "console/program_end.h"
#include "table/fatal_messages.h"
#include "table/heap.h"
#include "table/table.h"
#include "table/table_rules.h"

void out_of_memory() {
    put(out_of_memory_message);
    end_program(1);
}

near_ptr<Table> make_table(std::uint16_t size) {
    // A size of 0 is refused before anything is allocated.
    if (size == 0) {
        put(invalid_size_message);
        end_program(1);
    }
    const auto table = near_cast<Table>(allocate(table_bytes));
    if (!table) out_of_memory();
    store_table(table, {head_ptr(), size});
    // Zero-filled, so every chain head starts null and every bucket empty.
    const auto buckets = near_cast<near_ptr<Node>>(allocate_zeroed(size, head_bytes));
    if (!buckets) out_of_memory();
    store_table(table, {buckets, size});
    write_word(tally_at, 0);
    clear_tombstones_tally();
    const Table_rules own{};
    std::memcpy(data_space + rules_at, &own, sizeof own);
    return table;
}

near_ptr<Node> try_make_node(near_ptr<Node> probe, Partial_node partial) {
    // The node first, then its key copy. When the copy does not fit, the node stays allocated
    // unless the caller asks for it back: the dialogue releases nothing on the way to a failure.
    const auto node = near_cast<Node>(allocate(node_bytes));
    if (!node) return {};
    const near_ptr<char> key = load_node(probe).key;
    const std::uint32_t bytes = static_cast<std::uint32_t>(std::strlen(text_at(key))) + 1;
    const auto copy = near_cast<char>(allocate(bytes));
    if (!copy) {
        if (partial == Partial_node::release) release(near_cast<void>(node));
        return {};
    }
    std::memcpy(text_at(copy), text_at(key), bytes);
    store_node(node, {copy, near_ptr<Node>()});
    return node;
}

near_ptr<Node> make_node(near_ptr<Node> probe) {
    const near_ptr<Node> node = try_make_node(probe);
    if (!node) out_of_memory();
    return node;
}
