// Listing the table: one line per bucket, its chain in order, head first; and one chain as text.
#include "console/output.h"
#include "table/messages.h"
#include "table/table.h"

void list_table(near_ptr<Table> table) {
    const Table t = load_table(table);
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        put_u16(bucket);
        put(bucket_number_end);
        for_each_in_chain(t, bucket, [](near_ptr<Node> node) {
            put(key_start);
            put_text(key_of(node));
            put(key_end);
        });
        put(bucket_end);
    }
}

std::vector<std::string> chain_keys(near_ptr<Table> table, std::uint16_t bucket) {
    std::vector<std::string> keys;
    for_each_in_chain(load_table(table), bucket,
                      [&](near_ptr<Node> node) { keys.emplace_back(key_of(node)); });
    return keys;
}
