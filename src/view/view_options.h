// What `hashchain view` is asked to do: the options the command line reads for it. Apart from
// view.h, so that a program that only reads a command line links nothing of the view.
#pragma once

#include <cstdint>
#include <string>

#include "table/open_table.h"
#include "table/table.h"
#include "table/table_rules.h"

struct View_options {
    std::uint16_t buckets = 0;  // 0: ask on the input line
    Hash hash = Hash::sum;
    Scheme scheme = Scheme::chain;  // a lesson's size line names its own when --buckets is absent
    std::string lesson;             // a file of commands to queue, or empty
    std::string lesson_name;        // a lesson that ships, by name (--lesson), or empty
    bool list_lessons = false;      // --lessons: list the lessons that ship, and end
    bool quiz = false;
    bool trace = false;  // --trace: give each search's path, step by step, before it runs
    Table_rules rules;   // --no-mtf, --insert, --quadratic, --step
};
