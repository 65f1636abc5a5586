// Explaining each search from its record (table/search_record.h): the keys it compared, the place
// or slot of the key and the slots it probed, as the table's operation reported them; nothing
// here compares a key or decides where one goes.
#include "replies/explanation.h"

#include <algorithm>

#include "console/packed_lines.h"
#include "replies/outcome_words.h"

#include "console/number_text.h"
#include "table/figures.h"
#include "table/open_figures.h"

namespace {

// The blank after the bracket lets keys follow one another, or be followed by a parenthesis, with
// no separator added by the caller. Where a key needs punctuation or a line end right after it,
// the brackets are written out by hand instead.
std::string bracketed(const std::string& key) { return "[" + key + "] "; }

// "[key] byte sum V, V mod M = bucket B; " (or FNV-1a, or slot; a whole-number key is its own
// value: "[22] 22 mod 11 = slot 0; "): how the search found where to begin, the same for both
// kinds of table.
std::string hashed(const char* key, Hash hash, std::uint16_t size, std::uint16_t home,
                   std::string_view place) {
    // The value is worked out again here for the words, while `home` comes from the caller. The
    // sum on the line is therefore true only if `hash`, `size` and `home` belong to the same array
    // and the same search.
    const std::string value = std::to_string(hash_value(key, hash));
    const std::string_view named = hash == Hash::sum     ? "byte sum "
                                   : hash == Hash::fnv1a ? "FNV-1a "
                                                         : "";
    // Key "a" with a byte sum of 97 in 11 buckets gives "[a] byte sum 97, 97 mod 11 = bucket 9; ".
    // Under Hash::mod the value is written once, as there is no hash step to name. The line's
    // prefix is put on here, so this can be called only for the start of a line.
    return std::string(explanation_start) + bracketed(key) + std::string(named) +
           (hash == Hash::mod ? "" : value + ", ") + value + " mod " + std::to_string(size) +
           " = " + std::string(place) + " " + std::to_string(home) + "; ";
}

std::string outcome(const Search_record& record) {
    using namespace outcome_words;
    const Access::Outcome done = record.access.outcome;
    const bool deleting = done == Access::deleted || done == Access::absent;
    const std::string place = std::to_string(record.place);
    if (done == Access::no_room) return std::string(did_not_fit);
    if (record.place == 0) {
        if (deleting) return std::string(nothing_to_delete);
        if (!record.at_tail) return std::string(added);
        return std::string(record.chain.empty() ? added_alone : added_at_tail);
    }
    // Found and moved to the head, or (without move-to-front) left where it stood; a delete
    // moved the key when it counts the test at the head.
    const bool moved = done == Access::found || (deleting && record.tests > record.access.tests);
    std::string where = record.place == 1 ? std::string(found_at_head) : "found in place " + place;
    if (record.place > 1 && moved) {
        where += (deleting ? " and " : ", ") + std::string(moved_to_head);
    } else if (record.place > 1 && !deleting) {
        where += ", " + std::string(stays);
    }
    if (!deleting) return where;
    if (!moved) return where + ", " + std::string(deleted_there);
    // The delete finds the key at the head, where the search moved it: one test more.
    return where + ", " + std::string(deleted_there) + " (1 more test, " +
           std::to_string(record.tests) + " in all)";
}

}  // namespace

// Builds one line in one of three shapes: the key found in the old array of a growing table, both
// arrays searched, or a single array. The sizes of the new or only array are read from the table
// now, not from the record, so the call has to come before any later growth changes them.
std::string explain_search(near_ptr<Node> probe, near_ptr<Table> table, const Search_record& record,
                           Hash hash) {
    const Access& access = record.access;
    // The key where the search read it, in the space: the byte sum reads it a word at a time.
    const char* key = key_of(probe);
    // In this case access.bucket is an index into the old array, so it must be paired with
    // old_size. The new array was not needed and is not mentioned.
    if (record.in_old) {
        // Found in the old array of a table growing step by step, whose bucket had not moved.
        std::string text = hashed(key, hash, record.old_size, access.bucket, "old bucket");
        text += "compared with ";
        for (const std::string& compared : record.compared) text += bracketed(compared);
        text += "(" + std::to_string(access.tests) + (access.tests == 1 ? " test): " : " tests): ");
        return text + outcome(record) + "\n";
    }
    std::string text;
    // Narrowed below to the tests made in the new array. It only decides whether that bucket is
    // described as empty; the count printed is always access.tests.
    auto tests = static_cast<std::int16_t>(access.tests);
    // An old_size of 0 stands for a search that had no old array to look in.
    if (record.old_size != 0) {
        // The old array's bucket first, every key of it compared, then the new array's.
        text = hashed(key, hash, record.old_size, record.old_bucket, "old bucket");
        if (record.old_compared.empty()) {
            text += "the bucket is empty; ";
        } else {
            text += "compared with ";
            for (const std::string& compared : record.old_compared) text += bracketed(compared);
            text += "- not there; ";
        }
        // The hash value is the same for both arrays and only the modulus differs, so it is
        // neither named nor explained again. hashed() would start a second line prefix in the
        // middle of the line.
        const std::string value = std::to_string(hash_value(key, hash));
        text += value + " mod " + std::to_string(load_table(table).size) + " = bucket " +
                std::to_string(access.bucket) + "; ";
        // With 2 keys compared in the old bucket and access.tests at 2, this leaves 0: the new
        // bucket is told as empty, yet the line still ends "(2 tests in all)".
        tests = static_cast<std::int16_t>(tests -
                                          static_cast<std::int16_t>(record.old_compared.size()));
    } else {
        text = hashed(key, hash, load_table(table).size, access.bucket, "bucket");
    }
    const std::string in_all = record.old_size != 0 ? " in all" : "";
    if (tests == 0) {
        text += "the bucket is empty, no key compared";
        // A lone empty bucket cost no test, so no count is given. During a rehash the old bucket
        // may have cost some, and they would go unreported without this.
        text += record.old_size != 0 ? " (" + std::to_string(access.tests) +
                                           (access.tests == 1 ? " test" : " tests") + in_all + "): "
                                     : ": ";
    } else {
        text += "compared with ";
        for (const std::string& compared : record.compared) text += bracketed(compared);
        text += "(" + std::to_string(access.tests) + (access.tests == 1 ? " test" : " tests") +
                in_all + "): ";
    }
    return text + outcome(record) + "\n";
}

// The load is divided as a double, since whole-number division would turn 5 keys in 20 buckets
// into 0 instead of 0.25.
std::string explain_listing(near_ptr<Table> table) {
    const Table_figures figures = table_figures(table);
    const std::uint32_t keys = figures.keys;
    return std::string(explanation_start) + std::to_string(keys) +
           (keys == 1 ? " key in " : " keys in ") + std::to_string(figures.buckets) +
           (figures.buckets == 1 ? " bucket" : " buckets") + ": load " +
           with_decimals(static_cast<double>(keys) / figures.buckets, 2) + ", " +
           std::to_string(figures.empty) + " empty, longest chain " +
           std::to_string(figures.longest) + "\n";
}

// Falls back to the plain line when no rehash is under way, so a caller need not check first.
// Otherwise the keys are split between two arrays, and both parts must be added for the load.
std::string explain_growing_listing(near_ptr<Table> table) {
    if (!rehash_under_way()) return explain_listing(table);
    const Rehash rehash = load_rehash();
    const std::uint32_t old_keys = keys_not_moved(rehash);
    const Table_figures figures = table_figures(table);
    const std::uint32_t keys = old_keys + figures.keys;
    // rehash.next is the first old bucket still to be moved: with 5 old buckets and next at 3,
    // buckets 3 and 4 are left.
    const std::uint32_t left = rehash.old.size - rehash.next;
    return std::string(explanation_start) + "growing from " + std::to_string(rehash.old.size) +
           " to " + std::to_string(figures.buckets) + " buckets: " + std::to_string(old_keys) +
           (old_keys == 1 ? " key" : " keys") + " in the " + std::to_string(left) +
           (left == 1 ? " old bucket" : " old buckets") + " left, " + std::to_string(figures.keys) +
           " in the new array; load " +
           with_decimals(static_cast<double>(keys) / figures.buckets, 2) + "\n";
}

// Takes the line apart into words and packs them again under the same prefix. The prefix is
// dropped by its length, without being compared, so the text passed in has to begin with it. The
// words are views into `explanation`, which outlives them here.
std::string fitted(const std::string& explanation, std::size_t width) {
    std::string_view text(explanation);
    // remove_prefix past the end is undefined, hence the limit for a text shorter than the prefix.
    text.remove_prefix(std::min(text.size(), explanation_start.size()));
    // Some explanations arrive with a line break and some, such as those of a growth, without one;
    // either is accepted.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::vector<std::string_view> words;
    while (!text.empty()) {
        // A count in parentheses, "(2 tests)", is kept whole.
        const std::size_t close = text.front() == '(' ? text.find(')') : std::string_view::npos;
        // Starting at the closing parenthesis skips the blanks inside: "(2 tests): found" gives
        // the word "(2 tests):". With no such count the search starts at the front.
        const std::size_t blank = text.find(' ', close == std::string_view::npos ? 0 : close);
        words.push_back(text.substr(0, blank));
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    }
    std::string lines;
    for (const std::string& line : packed_lines(words, explanation_start, width).lines) {
        lines += line + "\n";
    }
    return lines;
}

namespace {

// The key's own rule of its sequence, as a student checks it: "step 1 + 15 mod 10 = 6; ",
// "step 7 - 15 mod 7 = 6; ", "offsets 1i + 3i^2; "; nothing where the sequence is the scheme's
// alone.
std::string sequence_words(const Search_record::Sequence_rule& rule) {
    const auto number = [](std::uint32_t n) { return std::to_string(n); };
    switch (rule.kind) {
        case Search_record::Sequence_rule::plus_one:
            if (rule.divisor == 0) return "step 1; ";  // one slot
            return "step 1 + " + number(rule.value) + " mod " + number(rule.divisor) + " = " +
                   number(rule.step) + "; ";
        case Search_record::Sequence_rule::below_prime:
            return "step " + number(rule.divisor) + " - " + number(rule.value) + " mod " +
                   number(rule.divisor) + " = " + number(rule.step) + "; ";
        case Search_record::Sequence_rule::constants:
            return "offsets " + number(rule.c1) + "i + " + number(rule.c2) + "i^2; ";
        case Search_record::Sequence_rule::none:
            break;
    }
    return {};
}

}  // namespace

std::string explain_open_search(near_ptr<Node> probe, near_ptr<Table> table,
                                const Search_record& record, Hash hash) {
    using namespace outcome_words;
    const Access& access = record.access;
    std::string text = hashed(key_of(probe), hash, load_table(table).size, access.bucket, "slot") +
                       sequence_words(record.sequence) + "probed";
    for (const Probe& p : record.probes) {
        text += " " + std::to_string(p.slot) + " ";
        if (p.held == Probe::empty) {
            text += "empty";
        } else if (p.held == Probe::deleted) {
            text += "deleted";
        } else {
            text += "[" + p.key + "]" + (p.nearer ? " (nearer its home)" : "");
        }
    }
    text += " (" + std::to_string(access.tests) + (access.tests == 1 ? " test): " : " tests): ");
    // The keys that moved after the search: on from the slot an entering key took, or back into
    // the gap a delete left.
    std::string moved;
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        const Moved_slot& move = record.moves[i];
        moved += (i == 0 ? "[" + move.key + "] moved " +
                               (access.outcome == Access::added ? "on" : "back") + " from "
                         : ", [" + move.key + "] from ") +
                 std::to_string(move.from) + " to " + std::to_string(move.to);
    }
    const std::string slot = record.has_slot() ? std::to_string(record.key_slot()) : "";
    switch (access.outcome) {
        case Access::kept:
        case Access::found:
            text += "found in slot " + slot + ", where it stays";
            break;
        case Access::deleted:
            if (!record.shifted) {
                text += "found in slot " + slot + ", deleted: the slot is now a tombstone";
            } else if (moved.empty()) {
                text +=
                    "found in slot " + slot + ", deleted: nothing moves back, the slot is empty";
            } else {
                text += "found in slot " + slot + ", deleted; " + moved;
            }
            break;
        case Access::added:
            text += "absent, stored at " + slot +
                    (record.probes[record.key_probe].held == Probe::deleted
                         ? ", the first tombstone passed"
                         : "") +
                    (moved.empty() ? "" : "; " + moved);
            break;
        case Access::absent:
            text += std::string(nothing_to_delete);
            break;
        case Access::no_room:
            text += std::string(did_not_fit);
            break;
        case Access::full:
            text += std::string(table_is_full);
            break;
    }
    return text + "\n";
}

// The load counts keys alone and tombstones get a figure of their own. Since tombstones do
// lengthen clusters, a low load can stand beside a long cluster.
std::string explain_open_listing(near_ptr<Table> table) {
    const Open_figures figures = slot_figures(table);
    const std::uint32_t keys = figures.keys;
    const std::uint32_t slots = figures.slots;
    return std::string(explanation_start) + std::to_string(keys) +
           (keys == 1 ? " key in " : " keys in ") + std::to_string(slots) +
           (slots == 1 ? " slot" : " slots") + ": load " +
           with_decimals(static_cast<double>(keys) / slots, 2) + ", " +
           std::to_string(figures.empty) + " empty, " + std::to_string(figures.deleted) +
           " deleted, longest cluster " + std::to_string(figures.longest_cluster) + "\n";
}
