// The words of a growth.
#include "replies/growth_words.h"

#include "replies/explanation.h"

// Turns the record of a table's growth into text: the dialogue's line, and the explanation of
// where the keys went, for a growth made at once and for one made in steps. The functions read
// only their arguments and change nothing. The dialogue's lines end in their own line break, while
// the explanations come without one. A stepwise growth that did not start is worded by the same
// function as a growth made at once, so the failure messages stay in one place.
std::string growth_line(const Growth& growth, std::string_view rows) {
    const std::string to = std::to_string(growth.to);
    const std::string from = std::to_string(growth.from);
    const std::string named = " " + std::string(rows);
    switch (growth.outcome) {
        case Growth::grown:
            return std::string(grew_start) + from + " to " + to + named + ": " +
                   std::to_string(growth.moved.size()) +
                   (growth.moved.size() == 1 ? " key moved.\n" : " keys moved.\n");
        case Growth::no_room:
            return std::string(could_not_grow) + to + named + std::string(out_of_memory_stays) +
                   from + ".\n";
        case Growth::unplaced:
            return std::string(could_not_grow) + to + named + std::string(unplaced_stays) + from +
                   ".\n";
        // Breaks out to the return below the switch, whose message names only the present size,
        // `from`, and not `to`.
        case Growth::largest:
            break;
    }
    return std::string(cannot_grow_past) + from + named + ".\n";
}

std::string growth_explained(const Growth& growth, bool slots) {
    const std::string rows = slots ? " slots" : " buckets";
    std::string text =
        std::string(explanation_start) + "growing to " + std::to_string(growth.to) + rows;
    if (growth.outcome != Growth::grown) return text + " moved nothing";
    if (growth.moved.empty()) return text + " had no key to move";
    text += " moved";
    std::uint32_t probes = 0;
    for (std::size_t i = 0; i < growth.moved.size(); ++i) {
        const Moved_key& moved = growth.moved[i];
        text += (i == 0 ? " [" : ", [") + moved.key + "] to " + std::to_string(moved.to);
        if (slots) {
            text +=
                " (" + std::to_string(moved.probes) + (moved.probes == 1 ? " probe)" : " probes)");
        }
        // Summed for the closing total under open addressing: two keys that took 1 and 3 probes
        // give "4 probes in all".
        probes += moved.probes;
    }
    if (slots) text += "; " + std::to_string(probes) + " probes in all";
    return text;
}

std::string rehash_started_line(const Growth& growth, std::uint32_t buckets) {
    if (growth.outcome != Growth::grown) return growth_line(growth, "buckets");
    return std::string(growing_start) + std::to_string(growth.from) + " to " +
           std::to_string(growth.to) + std::string(growing_step_start) + std::to_string(buckets) +
           (buckets == 1 ? " bucket move" : " buckets move") + std::string(growing_step_end);
}

std::string rehash_done_line(const Rehash_step& step) {
    if (!step.finished) return {};
    // The count is moved_in_all, the keys of the whole rehash; the step's own `moved` list would
    // give only the last step's share.
    return std::string(grown_start) + std::to_string(step.from) + " to " + std::to_string(step.to) +
           " buckets: " + std::to_string(step.moved_in_all) +
           (step.moved_in_all == 1 ? " key" : " keys") + std::string(grown_end);
}

std::string rehash_step_explained(const Rehash_step& step) {
    // A `from` of 0 means no rehash, and nothing is said. The test stands before the subtraction
    // below, which would wrap round if `end` were 0.
    if (step.from == 0) return {};
    // `end` is one past the last bucket moved: first 0 and end 3 read "old buckets 0 to 2", and
    // with `from` 5 leave 5 - 3 = 2.
    const std::uint32_t last = step.end - 1u;
    std::string text =
        std::string(explanation_start) + "moving old bucket" +
        (last == step.first ? " " + std::to_string(last)
                            : "s " + std::to_string(step.first) + " to " + std::to_string(last));
    if (step.moved.empty()) {
        text += " moved no key";
    } else {
        text += " moved";
        for (std::size_t i = 0; i < step.moved.size(); ++i) {
            text += (i == 0 ? " [" : ", [") + step.moved[i].key + "] to " +
                    std::to_string(step.moved[i].to);
        }
    }
    const std::uint32_t left = step.from - step.end;
    if (step.finished) return text + "; the old array is freed";
    return text + "; " + std::to_string(left) + " of " + std::to_string(step.from) +
           " old buckets left";
}

// Neither argument is trimmed, so a line break at the end of `line` would fall in the middle of
// the notice. Only a first byte from a to z is raised; the empty test comes first because moved[0]
// is read.
std::string growth_said(std::string_view line, std::string_view moves) {
    if (moves.empty()) return std::string(line);
    std::string moved(moves);
    if (moved[0] >= 'a' && moved[0] <= 'z') moved[0] = static_cast<char>(moved[0] - 'a' + 'A');
    return std::string(line) + " " + moved + ".";
}
