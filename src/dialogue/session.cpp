// The dialogue: ask for the bucket count, build the table, then one command per line.
//
//   "?..."   lists the table        "*item"  deletes item
//   ""       ends the run           item     finds item, and adds it when it is absent
//
// Every search is made through the probe, a Node-shaped record in the fixed data whose key
// points into the line buffer; test_count is cleared before each item or delete command.
#include "dialogue/session.h"

#include <cstring>
#include <string>

#include <unistd.h>

#include "console/messages.h"
#include "console/output.h"
#include "console/program_end.h"
#include "dialogue/explanation.h"
#include "dialogue/fixed_data.h"
#include "dialogue/messages.h"
#include "dialogue/size_answer.h"
#include "table/heap.h"
#include "table/table.h"

namespace {

// With --explain: the explanation line of the search about to be made, else empty.
std::string explanation(bool explain, near_ptr<Table> table, std::int16_t command) {
    return explain ? explain_search(probe_at, table, command) : std::string();
}

void enter_item(near_ptr<Table> table, bool explain) {
    const std::string_view line = text_at(line_at);
    const std::string explained = explanation(explain, table, ENTER);
    if (lookup(probe_at, FIND, table)) {
        put(found_start);
        put(line);
        put(found_end);
        put_i16(test_count);
        put(found_count_end);
        put(explained);
        return;
    }
    put(absent_start);
    put_i16(test_count);
    put(absent_count_end);
    put(line);
    put(absent_end);
    put(will_add);
    put(explained);
    lookup(probe_at, ENTER, table);
}

void delete_item(near_ptr<Table> table, near_ptr<char> item, bool explain) {
    const std::string explained = explanation(explain, table, DELETE);
    if (lookup(probe_at, FIND, table)) {
        lookup(probe_at, DELETE, table);
        put(text_at(item));
        put(deleted_end);
        put(explained);
        return;
    }
    // This message ends mid-line, so its explanation goes after the line break it begins with.
    put(not_in_table_start);
    put(explained);
    put(text_at(item));
    put(not_in_table_end);
}

// Returns at an empty line, at the end of input, when a read fails or when output fails.
void command_loop(Input& input, near_ptr<Table> table, bool explain) {
    char* line = text_at(line_at);
    while (!console.failed) {
        put(help_and_prompt);
        if (!read_line(input, line) || line[0] == '\0') return;
        if (line[0] == '?') {
            list_table(table);
            if (explain) put(explain_listing(table));
            continue;
        }
        std::int16_t command = ENTER;
        near_ptr<char> item = line_at;
        if (line[0] == '*') {
            item = near_ptr<char>(line_at.at + 1);
            command = DELETE;
        }
        test_count = 0;
        store_node(probe_at, {item, near_ptr<Node>()});
        if (command == ENTER) {
            enter_item(table, explain);
        } else {
            delete_item(table, item, explain);
        }
    }
}

// The run itself; a failed read or write is reported by run_session.
int run(Input& input, bool explain) {
    reset_data_space();
    test_count = 0;
    put(size_question);
    char* answer = text_at(line_at);
    if (!read_line(input, answer)) {
        if (input.error != 0) return 1;
        // No answer at all reads as an empty one: no digits, so size 0.
        answer[0] = '\0';
    }
    const near_ptr<Table> table = make_table(parse_size(answer));
    command_loop(input, table, explain);
    return 0;
}

void report_failure(std::string_view what, int error) {
    std::string message(what);
    message += ": ";
    message += std::strerror(error);
    message += '\n';
    [[maybe_unused]] const ssize_t ignored = ::write(2, message.data(), message.size());
}

}  // namespace

int run_session(Input& input, bool explain) {
    int status;
    try {
        status = run(input, explain);
    } catch (const Program_end& end) {
        status = end.status;
    }
    flush_console();
    if (console.failed) {
        report_failure(output_failed_message, console.error);
        return 1;
    }
    if (input.error != 0) {
        report_failure(input_failed_message, input.error);
        return 1;
    }
    return status;
}
