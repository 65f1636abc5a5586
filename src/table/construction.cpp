// Building a table and its nodes, and the fatal exit for exhausted memory.
//
// Every allocation either succeeds or ends the program: nothing here returns a failure.
#include <cstring>

#include "dialogue/output.h"
#include "dialogue/program_end.h"
#include "table/heap.h"
#include "table/messages.h"
#include "table/table.h"

void out_of_memory() {
    put(out_of_memory_message);
    end_program(1);
}

near_ptr make_table(std::uint16_t size) {
    // A size of 0 is refused before anything is allocated.
    if (size == 0) {
        put(invalid_size_message);
        end_program(1);
    }
    const near_ptr table = allocate(4);
    if (table == 0) out_of_memory();
    store_table(table, {0, size});
    // Zero-filled, so every chain head starts null and every bucket empty.
    const near_ptr buckets = allocate_zeroed(size, 2);
    if (buckets == 0) out_of_memory();
    store_table(table, {buckets, size});
    return table;
}

near_ptr make_node(near_ptr probe) {
    const near_ptr node = allocate(4);
    if (node == 0) out_of_memory();
    const near_ptr key = load_node(probe).key;
    const std::uint32_t bytes = static_cast<std::uint32_t>(std::strlen(text_at(key))) + 1;
    const near_ptr copy = allocate(bytes);
    if (copy == 0) out_of_memory();
    std::memcpy(text_at(copy), text_at(key), bytes);
    store_node(node, {copy, 0});
    return node;
}
