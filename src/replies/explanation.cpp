// Explaining each search from what the search itself reported: its count of tests and the place
// the key stood. The chain is read beforehand only to name its keys; nothing here compares them.
#include "replies/explanation.h"

#include "console/packed_lines.h"
#include "replies/outcome_words.h"

#include "console/number_text.h"
#include "table/figures.h"

namespace {

std::string bracketed(const std::string& key) { return "[" + key + "] "; }

std::string outcome(const Access& access, std::int16_t command) {
    using namespace outcome_words;
    const std::string place = std::to_string(access.place());
    if (access.outcome == Access::no_room) return std::string(did_not_fit);
    if (access.place() == 0) return std::string(command == DELETE ? nothing_to_delete : added);
    const std::string where = access.place() == 1 ? std::string(found_at_head)
                                                  : "found in place " + place +
                                                        (command == DELETE ? " and " : ", ") +
                                                        std::string(moved_to_head);
    if (command != DELETE) return where;
    // The delete finds the key at the head, where the search moved it: one test more.
    return where + ", " + std::string(deleted_there) + " (1 more test, " +
           std::to_string(access.place() + 1) + " in all)";
}

}  // namespace

std::string explain_search(near_ptr<Node> probe, near_ptr<Table> table,
                           const std::vector<std::string>& chain_before, const Access& access,
                           std::int16_t command, Hash hash) {
    // The key where the search read it, in the space: the byte sum reads it a word at a time.
    const char* key = key_of(probe);
    const std::uint32_t value = hash_value(key, hash);
    std::string text(explanation_start);
    text += bracketed(key) + (hash == Hash::sum ? "byte sum " : "FNV-1a ") + std::to_string(value) +
            ", " + std::to_string(value) + " mod " + std::to_string(load_table(table).size) +
            " = bucket " + std::to_string(access.bucket) + "; ";
    if (access.tests == 0) {
        text += "the bucket is empty, no key compared: ";
    } else {
        text += "compared with ";
        for (std::size_t i = 0;
             i < static_cast<std::size_t>(access.tests) && i < chain_before.size(); ++i) {
            text += bracketed(chain_before[i]);
        }
        text += "(" + std::to_string(access.tests) + (access.tests == 1 ? " test): " : " tests): ");
    }
    return text + outcome(access, command) + "\n";
}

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

std::string fitted(const std::string& explanation, std::size_t width) {
    std::string_view text(explanation);
    text.remove_prefix(std::min(text.size(), explanation_start.size()));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::vector<std::string_view> words;
    while (!text.empty()) {
        // A count in parentheses, "(2 tests)", is kept whole.
        const std::size_t close = text.front() == '(' ? text.find(')') : std::string_view::npos;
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
