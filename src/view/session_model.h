// What the view shows, apart from how it is drawn: one table driven by the dialogue's commands
// through the table's own operations, the history of those commands, and the figures of the
// table kept up to date as each command runs.
//
// The table lives in the data space, which holds one table at a time, so the state after any
// step is had by replaying the history from a fresh space: the table is deterministic, and a
// replay is exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replies/table_words.h"
#include "table/kinds/kinds.h"
#include "table/search_record.h"
#include "table/table_rules.h"
#include "view/heap_summary.h"
#include "view/longest_of.h"

// One command as it ran, and what the screen tells of it.
struct Step {
    std::string command;      // as typed (79 bytes at most)
    bool listing;             // "?": nothing searched
    Search_record search;     // what the search did, as the table's operation reported it
    std::string reply;        // the dialogue's reply, line breaks trimmed
    std::string explanation;  // the --explain line, without its "  # " and line break
    Scheme scheme;            // the table's kind
    // Under --grow, when the table grew (or could not) before this command's add: the dialogue's
    // line and its explanation, without their line breaks; empty otherwise.
    std::string growth;
    std::string growth_explanation;
    // The table grew all at once before this command's add: stepping through the history, that
    // growth is a step of its own (Session_model::growth_step).
    bool grew = false;
    // This step is that growth alone, the add not yet run: no search (`listing` is set, as for a
    // command that searches nothing), the table grown.
    bool growth_only = false;
};

struct Session_model {
    std::uint16_t buckets = 0;        // the table's size as it stands
    std::uint16_t first_buckets = 0;  // its size when started, before any growth (--grow)
    Hash hash = Hash::sum;
    Scheme scheme = Scheme::chain;  // fixed for the table's life
    Table_rules rules;              // the rules it keeps, as fixed
    // The scheme's facts and operations, and the words it is said in.
    const Kind* kind = &chaining_kind;
    const Table_words* words = &table_words(chaining_kind);
    near_ptr<Table> table;
    std::vector<std::string> history;  // the commands run, oldest first
    std::size_t shown = 0;             // the table stands after the first `shown` of them
    // And, when set, after the growth the next command (history[shown]) made before its add,
    // with the add not yet run: `last` tells of the growth alone.
    bool growth_step = false;
    std::vector<std::string> queued;  // commands of a lesson file not yet run, next first
    // A lesson's captions (view/history_file.h): the one shown before any command has run, and
    // the one shown once each queued command, each command of the history, and the queued command
    // taken off the queue and not yet run, has run (missing ones are empty).
    std::string opening_caption;
    std::vector<std::string> queued_captions;
    std::vector<std::string> captions;
    std::string next_caption;
    Step last{};  // the command that made the table what it is (shown > 0)
    // Figures kept up to date as commands run: under chaining, the length of every chain and how
    // many chains have each length (left as a fresh table has them under open addressing); under
    // both, the keys and the sum over keys of the tests to find each once.
    std::vector<std::uint32_t> chain_length;
    Longest_of longest_chains;  // the same lengths, for the longest of a run of buckets
    std::vector<std::uint32_t> chains_of_length;
    std::uint32_t keys = 0;
    std::uint64_t place_sum = 0;
    // The heap as it stands after the step shown, taken as each command changes it, so that
    // drawing the screen walks none of its blocks.
    Heap_summary heap;
    // Open addressing, taken with the heap: what each slot holds (empty_slot, deleted_slot, or
    // key_held), the tombstones, the longest cluster, and the sum over the home slots h = 0 to
    // m - 1 of the tests a search for an absent key of hash value h makes.
    std::vector<std::uint8_t> slot_held;
    std::uint32_t deleted = 0;
    std::uint32_t longest_cluster = 0;
    std::uint64_t miss_sum = 0;
    std::uint32_t widest_key = 0;  // the columns the longest key takes, escaped
    // While the table grows step by step (--incremental): the old array, and the first of its
    // buckets whose keys have not moved, as the table's rehash record stands after the step shown;
    // old.size is 0 otherwise. The old array's rows are drawn before the new array's.
    Table old{};
    std::uint16_t old_first = 0;
    // The reply to the last command given when it was refused and not run (under whole-number
    // keys, a line that is not one); empty when it ran.
    std::string refused;
};

// What slot_held says of a slot.
inline constexpr std::uint8_t empty_held = 0;
inline constexpr std::uint8_t deleted_held = 1;
inline constexpr std::uint8_t key_held = 2;

// The rows the table is drawn in: while it grows step by step, the old array's buckets whose keys
// have not moved, then the new array's; otherwise its own. Row r is old bucket old_first + r for
// r below old_rows, else bucket r - old_rows.
inline std::uint32_t old_rows(const Session_model& model) {
    return model.old.size == 0 ? 0u : static_cast<std::uint32_t>(model.old.size - model.old_first);
}
inline std::uint32_t row_count(const Session_model& model) {
    return old_rows(model) + model.buckets;
}

// The row a search's bucket is drawn in: its old bucket's when the key was found there.
inline std::uint32_t row_of_search(const Session_model& model, const Search_record& search) {
    if (search.in_old) return static_cast<std::uint32_t>(search.access.bucket - model.old_first);
    return old_rows(model) + search.access.bucket;
}

// A fresh table of `buckets` (1 to most_buckets) chosen by `hash`, with no history: chained, or
// of `buckets` slots under open addressing, made to keep `rules` (table/table_rules.h).
void start_model(Session_model& model, std::uint16_t buckets, Hash hash,
                 Scheme scheme = Scheme::chain, const Table_rules& rules = {});

// The command the table is given for `command`, as the dialogue would read it as a line: up to a
// line break (a "\r" just before it part of the break), at most 79 bytes, and a key ends at its
// first NUL byte, since the table holds keys as text that a NUL ends.
std::string kept_command(const std::string& command);

// The bucket (or home slot) the key of `command` hashes to, as its search will find it: the key
// is hashed where the table's searches read keys, in the key buffer.
std::uint16_t home_of(const Session_model& model, const std::string& command);

// Whether `command` runs: not when kept_command leaves it empty, nor when its key is refused
// (under whole-number keys, one that is no number: `refused` says so); `kept` is what runs.
bool runnable(Session_model& model, const std::string& command, std::string& kept);

// What the command `kept` (as runnable leaves it) would do to the table as it stands, from the
// table's own operation; the table is then put back as it stood, by replay, and the history and
// the step shown are as they were.
Step preview_command(Session_model& model, const std::string& kept);

// Runs `command` after the step shown: any later history is dropped first, as an editor's undo
// drops what was undone once something new is typed. What is run, shown and saved is
// kept_command(command); when that is empty (the command begins with a NUL), nothing is run.
// Under whole-number keys the key is kept without leading zeros, and a command whose key is no
// whole number is not run: `refused` says so, and the history is as it was.
void run_command(Session_model& model, const std::string& command);

// Takes the next queued command off the queue, its caption kept for when it runs.
std::string take_queued(Session_model& model);

// The caption to show: the lesson's opening at step 0, else the one its lesson gives after the
// step shown (a caption speaks of the commands above it). Empty when there is none.
const std::string& caption_shown(const Session_model& model);

// One step back or forward through the history; forward past its end runs the next queued
// command. A command whose table grew all at once before its add is two steps: the growth, then
// the add. False when there is nothing to step to.
bool step_back(Session_model& model);
bool step_forward(Session_model& model);

// The table as it stood after the first `steps` commands of the history.
void show_step(Session_model& model, std::size_t steps);

// The same, then the growth the next command makes before its add, when one is due and the
// table grows: the model then stands at that growth (growth_step). False, at `steps` with no
// growth step, when none grows.
bool show_growth_step(Session_model& model, std::size_t steps);

// Before `command` runs at the end of the history (for the quiz and the trace, which ask about
// its add): when its add makes the table grow, the command is put at the end of the history and
// the model stands at the growth, a step of its own; false when no growth is due.
bool grow_before(Session_model& model, const std::string& command);

// The figures of the table shown.
std::uint32_t empty_chains(const Session_model& model);
std::uint32_t longest_chain(const Session_model& model);

// The mean tests of a miss, over every bucket or home slot once (0 without any): a chain's
// length under chaining, the run to a free slot under open addressing.
double mean_miss_tests(const Session_model& model);
