// Listing the table: one line per bucket, its chain in order, head first.
#include "replies/listing.h"

#include "console/output.h"

namespace {

// The buckets of `t` from `first` up, each line after `label` when they are labelled. The
// dialogue's own listing has no label, and its loop, compiled into the dialogue's, nothing of one.
template <bool labelled>
void list_chains(Table t, std::uint16_t first, std::string_view label) {
    for (std::uint16_t bucket = first; bucket < t.size; ++bucket) {
        if constexpr (labelled) put(label);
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

}  // namespace

void list_table(near_ptr<Table> table) { list_chains<false>(load_table(table), 0, {}); }

void list_growing_table(near_ptr<Table> table) {
    if (!rehash_under_way()) {
        list_table(table);
        return;
    }
    const Rehash rehash = load_rehash();
    list_chains<true>(rehash.old, rehash.next, old_array_label);
    list_chains<true>(load_table(table), 0, new_array_label);
}

void list_open_table(near_ptr<Table> table) {
    const Table t = load_table(table);
    for (std::uint16_t slot = 0; slot < t.size; ++slot) {
        put_u16(slot);
        put(bucket_number_end);
        const std::uint16_t held = load_slot(t, slot);
        if (held == deleted_slot) {
            put(deleted_mark);
        } else if (held != empty_slot) {
            put(key_start);
            put_text(text_at(near_ptr<char>(held)));
            put(key_end);
        }
        put(bucket_end);
    }
}
