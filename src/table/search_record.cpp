// The marks a search leaves, read from its record: the one place the screens' marks come from.
#include "table/search_record.h"

#include <algorithm>

Mark chain_mark(const Search_record& record, std::uint32_t place, std::string_view key) {
    const Access::Outcome outcome = record.access.outcome;
    if (place == record.after && (outcome == Access::found || outcome == Access::kept)) {
        return Mark::found;
    }
    if (place == record.after && outcome == Access::added) return Mark::added;
    // The keys of a chain are distinct: a key compared is known by its text wherever it moved.
    const bool compared =
        std::find(record.compared.begin(), record.compared.end(), key) != record.compared.end();
    return compared ? Mark::compared : Mark::none;
}

Mark slot_mark(const Search_record& record, std::uint16_t slot) {
    if (record.has_slot() && record.key_slot() == slot) {
        switch (record.access.outcome) {
            case Access::found:
            case Access::kept:
                return Mark::found;
            case Access::added:
                return Mark::added;
            case Access::deleted:
                return Mark::deleted;
            default:
                break;
        }
    }
    const bool probed = std::any_of(record.probes.begin(), record.probes.end(),
                                    [&](const Probe& p) { return p.slot == slot; });
    return probed ? Mark::compared : Mark::none;
}
