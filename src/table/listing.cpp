// Listing the table: one line per bucket, its chain in order, head first.
#include "console/output.h"
#include "table/messages.h"
#include "table/table.h"

void list_table(near_ptr<Table> table) {
    const Table t = load_table(table);
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        put_u16(bucket);
        put(bucket_number_end);
        for (near_ptr<Node> node = load_head(chain_head_at(t, bucket)); node;
             node = load_node(node).next) {
            put(key_start);
            put_text(text_at(load_node(node).key));
            put(key_end);
        }
        put(bucket_end);
    }
}
