// The words drawn beside a search where a screen shows its path: what each probe met, what
// became of the key where the search ended, and the notice of a key that was not added. Told
// from the search's record, for the view and the page alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "table/search_record.h"

// Open addressing: what probe `probe` (from 0) of the search met, as the slot stood before the
// search changed it: "empty", "a tombstone, passed", "compared", or "the key".
std::string probe_met(const Search_record& record, std::size_t probe);

// Open addressing: what became of the key, as "2 tests: absent, stored here", "3 tests: absent,
// stored in slot 5" or "1 test: found, not moved".
std::string search_outcome(const Search_record& record);

// The same, said at the probe that ended the search: begun with "empty, " when that probe met an
// empty slot.
std::string search_ending(const Search_record& record);

// Open addressing: said at the slot of the first tombstone passed, when that slot took the key.
inline constexpr std::string_view stored_past_tombstone = "tombstone passed; key stored here";

// Open addressing: the words for slot `slot`, after the first `made` probes of the search (all
// of them once it is over): what became of the key where it ended or went, else what the last
// of those probes on the slot met; empty when none fell on it.
std::string slot_note_words(const Search_record& record, std::uint16_t slot, std::size_t made);

// The key that a command moved into `slot`, as its row says it once the command is over: "[b]
// moved on from 8" (displaced by an entering key), "[k] moved back from 8"
// (into the gap a delete left); empty when none did.
std::string slot_move_words(const Search_record& record, std::uint16_t slot);

// A notice for a key that was not added (`shown_item`, as the screen shows it): out of memory,
// or no free slot; empty for every other outcome.
std::string outcome_notice(const Search_record& record, std::string_view shown_item);
