// Listing the table: one line per bucket, its chain in order, head first.
#include "dialogue/output.h"
#include "table/messages.h"
#include "table/table.h"

void list_table(near_ptr table) {
    const Table t = load_table(table);
    for (std::uint16_t bucket = 0; bucket < t.size; ++bucket) {
        put_u16(bucket);
        put(bucket_number_end);
        for (near_ptr node = read_word(chain_head_at(t, bucket)); node != 0;
             node = load_node(node).next) {
            put(key_start);
            put_text(text_at(load_node(node).key));
            put(key_end);
        }
        put(bucket_end);
    }
}
