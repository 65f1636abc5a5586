// The dialogue: ask for the bucket count, build the table, then one command per line.
//
//   "?..."   lists the table        "*item"  deletes item
//   ""       ends the run           item     finds item, and adds it when it is absent
//
// Every search is made through the probe, a Node-shaped record in the fixed data whose key
// points into the line buffer; test_count is cleared before each item or delete command.
#include "dialogue/session.h"

#include <cstring>

#include <unistd.h>

#include "dialogue/messages.h"
#include "dialogue/output.h"
#include "dialogue/program_end.h"
#include "dialogue/size_answer.h"
#include "table/heap.h"
#include "table/table.h"

namespace {

std::string_view text_of(near_ptr at) { return text_at(at); }

void enter_item(near_ptr table) {
    const std::string_view line = text_of(line_at);
    if (lookup(probe_at, FIND, table) != 0) {
        put(found_start);
        put(line);
        put(found_end);
        put_i16(test_count);
        put(found_count_end);
        return;
    }
    put(absent_start);
    put_i16(test_count);
    put(absent_count_end);
    put(line);
    put(absent_end);
    put(will_add);
    lookup(probe_at, ENTER, table);
}

void delete_item(near_ptr table, near_ptr item) {
    if (lookup(probe_at, FIND, table) != 0) {
        lookup(probe_at, DELETE, table);
        put(text_of(item));
        put(deleted_end);
        return;
    }
    put(not_in_table_start);
    put(text_of(item));
    put(not_in_table_end);
}

void command_loop(Input& input, near_ptr table) {
    char* line = text_at(line_at);
    while (!console.failed) {
        put(help_and_prompt);
        if (!read_line(input, line) || line[0] == '\0') return;
        if (line[0] == '?') {
            list_table(table);
            continue;
        }
        std::int16_t command = ENTER;
        near_ptr item = line_at;
        if (line[0] == '*') {
            item = line_at + 1;
            command = DELETE;
        }
        test_count = 0;
        store_node(probe_at, {item, 0});
        if (command == ENTER) {
            enter_item(table);
        } else {
            delete_item(table, item);
        }
    }
}

int run(Input& input) {
    reset_data_space();
    test_count = 0;
    put(size_question);
    read_line(input, text_at(line_at));
    const near_ptr table = make_table(parse_size(text_at(line_at)));
    command_loop(input, table);
    return 0;
}

void report_output_failure() {
    std::string message(output_failed_message);
    message += ": ";
    message += std::strerror(console.error);
    message += '\n';
    [[maybe_unused]] const ssize_t ignored = ::write(2, message.data(), message.size());
}

}  // namespace

int run_session(Input& input) {
    int status;
    try {
        status = run(input);
    } catch (const Program_end& end) {
        status = end.status;
    }
    flush_console();
    if (console.failed) {
        report_output_failure();
        return 1;
    }
    return status;
}
