// Words packed into lines of a terminal's width: the explanations' lines and the lab's lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Packed_lines {
    std::vector<std::string> lines;   // each begun with the prefix
    std::vector<std::size_t> counts;  // how many words each line holds
};

// `words` in order on lines of at most `width` columns, each line begun with `prefix` and its
// words one blank apart. A word that does not fit beside the prefix has a line of its own.
inline Packed_lines packed_lines(const std::vector<std::string_view>& words,
                                 std::string_view prefix, std::size_t width) {
    Packed_lines packed{{std::string(prefix)}, {0}};
    for (const std::string_view word : words) {
        if (packed.counts.back() > 0 && packed.lines.back().size() + 1 + word.size() > width) {
            packed.lines.emplace_back(prefix);
            packed.counts.push_back(0);
        }
        std::string& line = packed.lines.back();
        if (packed.counts.back() > 0) line += ' ';
        line += word;
        ++packed.counts.back();
    }
    return packed;
}
