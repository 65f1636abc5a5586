// Listing the table: one line per bucket, its chain in order, head first.
#include "replies/listing.h"

#include "console/output.h"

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
