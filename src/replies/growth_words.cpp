// The words of a growth.
#include "replies/growth_words.h"

#include "replies/explanation.h"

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
        probes += moved.probes;
    }
    if (slots) text += "; " + std::to_string(probes) + " probes in all";
    return text;
}
