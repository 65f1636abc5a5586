// The words beside a drawn search, each put together from the record alone.
#include "replies/search_words.h"

#include <algorithm>

#include "console/number_text.h"
#include "replies/outcome_words.h"

namespace {

// Words a recorded open addressing search for a drawing of the table: a note for each slot, the
// outcome where the search ended, and a notice for a key that was not added. Everything comes from
// the record, so the table may have changed since. The note for a slot is built from the outcome
// or from what a probe met, and depends on how many probes have been shown so far.
std::string tests_of(const Search_record& record) {
    return plural(static_cast<std::uint32_t>(record.tests), "test", "tests");
}

}  // namespace

std::string probe_met(const Search_record& record, std::size_t probe) {
    switch (record.probes[probe].held) {
        case Probe::empty:
            return "empty";
        case Probe::deleted:
            return "a tombstone, passed";
        case Probe::stored:
            break;
    }
    // Tested before the outcome, since the key held here was passed over without a comparison and
    // must not be counted as one.
    if (record.probes[probe].nearer) return "nearer its home: not compared";
    const Access::Outcome outcome = record.access.outcome;
    // A stored key is the one sought only at key_probe and only when the search found it. After an
    // add, key_probe tells where the new key went, so the key met there was another one.
    const bool own =
        probe == record.key_probe &&
        (outcome == Access::kept || outcome == Access::found || outcome == Access::deleted);
    return own ? "the key" : "compared";
}

std::string search_outcome(const Search_record& record) {
    using namespace outcome_words;
    const std::string tests = tests_of(record);
    switch (record.access.outcome) {
        case Access::found:
        case Access::kept:
            return tests + ": " + std::string(found) + ", not moved";
        case Access::added:
            // True when the key went into a slot probed before the last one: with 3 probes,
            // key_probe 1 names its slot, while key_probe 2 is the last probe and reads "stored
            // here".
            if (record.key_probe + 1 < record.probes.size()) {
                return tests + ": absent, stored in slot " + std::to_string(record.key_slot());
            }
            return tests + ": " + std::string(stored_here);
        case Access::deleted:
            if (!record.shifted) return tests + ": found, deleted: a tombstone now";
            return tests + ": found, deleted" +
                   (record.moves.empty() ? ": the slot is empty" : ", the keys after moved back");
        case Access::absent:
            return tests + ": " + std::string(nothing_to_delete);
        case Access::no_room:
            return tests + ": " + std::string(did_not_fit);
        case Access::full:
            return tests + ": " + std::string(table_is_full);
    }
    return tests;
}

std::string search_ending(const Search_record& record) {
    const bool empty = !record.probes.empty() && record.probes.back().held == Probe::empty;
    const bool nearer = !record.probes.empty() && record.probes.back().nearer;
    return (empty ? "empty, " : nearer ? "nearer its home, " : "") + search_outcome(record);
}

// Once the search is over, the slot of the last probe gives the outcome, and an earlier slot that
// took the key says so. These tests come before the loop, which would otherwise describe what the
// slot held before the search.
std::string slot_note_words(const Search_record& record, std::uint16_t slot, std::size_t made) {
    const bool over = made >= record.probes.size();
    if (over && !record.probes.empty() && record.probes.back().slot == slot) {
        return search_ending(record);
    }
    if (over && record.access.outcome == Access::added && record.has_slot() &&
        record.key_slot() == slot) {
        return std::string(stored_past_tombstone);
    }
    // Runs backwards so that the latest probe wins when a sequence meets a slot twice. With `made`
    // 2 of 4 probes, only probes 1 and 0 are looked at; with 0, none.
    for (std::size_t i = std::min(made, record.probes.size()); i-- > 0;) {
        if (record.probes[i].slot == slot) return probe_met(record, i);
    }
    return "";
}

std::string slot_move_words(const Search_record& record, std::uint16_t slot) {
    for (const Moved_slot& move : record.moves) {
        if (move.to != slot) continue;
        // Keys move on when an added key displaces them, and back when a delete closes its gap.
        return "[" + move.key + "] moved " +
               (record.access.outcome == Access::added ? "on" : "back") + " from " +
               std::to_string(move.from);
    }
    return "";
}

std::string outcome_notice(const Search_record& record, std::string_view shown_item) {
    if (record.access.outcome == Access::no_room) {
        return "Out of memory: " + std::string(shown_item) + " was not added.";
    }
    if (record.access.outcome == Access::full) {
        return "Full: no free slot on the sequence of " + std::string(shown_item) +
               "; nothing was added.";
    }
    return "";
}
