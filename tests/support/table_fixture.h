// A fresh data space with the console captured, and short ways to drive a table by key text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/output.h"
#include "console/program_end.h"
#include "replies/listing.h"
#include "support/capture.h"
#include "table/heap.h"
#include "table/heap_check.h"
#include "table/probe.h"
#include "table/table.h"
#include "table/table_check.h"

class Table_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_data_space();
        capture_console();
        test_count = 0;
    }

    // Everything printed since the last call.
    static std::string printed() {
        std::string text = captured_output();
        capture_console();
        return text;
    }

    // The probe, pointing at `key` copied into the key buffer.
    static near_ptr<Node> probe(std::string_view key) { return probe_for(key); }

    struct Result {
        near_ptr<Node> node;
        std::int16_t tests;
    };

    // One operation with test_count cleared first, as the dialogue does it: FIND is find, ENTER
    // enter, DELETE find_and_delete, the operations the program calls.
    static Result run(near_ptr<Table> table, std::int16_t op, std::string_view key) {
        test_count = 0;
        const Access access = op == FIND     ? find(probe(key), table)
                              : op == DELETE ? find_and_delete(probe(key), table)
                                             : enter(probe(key), table);
        return {access.node, test_count};
    }

    // The keys of one chain, head first.
    static std::vector<std::string> chain(near_ptr<Table> table, std::uint16_t bucket) {
        return chain_keys(table, bucket);
    }

    static std::string listing(near_ptr<Table> table) {
        printed();
        list_table(table);
        return printed();
    }
};

// The status a fatal ending carried, or -1 when `action` returned normally.
template <typename Action>
int end_status(Action&& action) {
    try {
        action();
    } catch (const Program_end& end) {
        return end.status;
    }
    return -1;
}
