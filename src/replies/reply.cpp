// The replies put together from their pieces.
#include "replies/reply.h"

#include "table/open_table.h"

// Joins the fixed pieces of the reply header with the item and the count of tests, choosing the
// wording by the outcome of the access. The result is a string for the caller to show; nothing is
// printed and the table is not changed.
std::string not_whole_reply(std::string_view item) {
    return std::string(not_whole_start) + std::string(item) + std::string(not_whole_end);
}

std::string_view full_reply_end(near_ptr<Table> table) {
    return any_slot_free(table) ? sequence_full : table_full;
}

std::string reply_text(const Access& access, std::string_view item, near_ptr<Table> table) {
    const std::string tests = std::to_string(access.tests);
    std::string text;
    // Outcomes that share a label get the same text: found and kept do not tell whether the key
    // was moved, and no_room reads as added does.
    switch (access.outcome) {
        case Access::found:
        case Access::kept:
            text.append(found_start).append(item).append(found_after_line).append(tests);
            text.append(found_count_end);
            break;
        case Access::added:
        case Access::no_room:
            text.append(absent_start).append(tests).append(absent_count_end).append(item);
            text.append(absent_end).append(will_add);
            break;
        case Access::full:
            text.append(absent_start).append(tests).append(absent_count_end).append(item);
            // The only case that reads the table, to tell a full table from a sequence that met no
            // free slot while others remain.
            text.append(absent_end).append(full_reply_end(table));
            break;
        case Access::deleted:
            text.append(item).append(deleted_end);
            break;
        case Access::absent:
            text.append(not_in_table_start).append(item).append(not_in_table_end);
            break;
    }
    return text;
}
