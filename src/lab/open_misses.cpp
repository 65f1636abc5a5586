// Open addressing's misses from a map of its slots, each cost once.
#include "lab/open_misses.h"

#include "lab/misses.h"
#include "lab/remainder.h"

namespace {

// A cost for each value below 65,536, kept between rows and marked with the row it belongs to,
// so that a row pays for the values it asks and not for clearing them all.
constexpr std::uint32_t small_values = 1u << 16;

struct Value_costs {
    std::vector<std::uint32_t> tests = std::vector<std::uint32_t>(small_values);
    std::vector<std::uint32_t> row_of = std::vector<std::uint32_t>(small_values, 0);
    std::uint32_t row = 0;
};

}  // namespace

void count_mapped_misses(const Experiment& experiment, const Kind& kind, const Slot_map& map,
                         Hash hash, std::uint32_t entered, Row& row) {
    const std::uint32_t m = map.size;
    std::vector<std::uint32_t> by_home;
    if (kind.sequence_by_home) {
        by_home.assign(m, no_place);
        if (kind.fills_first_free && !map.empties.empty() && !map.tombstones) {
            // Linear probing's miss from a home slot passes the keys from it to the next empty
            // slot: every home's count in one sweep down the slots, from an empty slot round
            // the circle.
            const std::uint32_t empty_at = map.empties.front();
            std::uint32_t run = 0;
            for (std::uint32_t step = 0; step < m; ++step) {
                const std::uint32_t slot = (empty_at + m - step) % m;
                run = map.held[slot] == held_nothing ? 0 : run + 1;
                by_home[slot] = run;
            }
        } else if (kind.misses_by_home != nullptr) {
            kind.misses_by_home(map, by_home);  // or each home left to be asked
        }
        const Remainder_by home_of(m);
        count_misses(experiment, hash, entered, row, [&](std::uint32_t value) {
            std::uint32_t& tests = by_home[home_of.of(value)];
            if (tests == no_place) tests = kind.mapped_miss_tests(map, value);
            return tests;
        });
        return;
    }
    static Value_costs costs;
    if (++costs.row == 0) {  // the marks wrapped round: start them again
        costs.row_of.assign(small_values, 0);
        costs.row = 1;
    }
    count_misses(experiment, hash, entered, row, [&](std::uint32_t value) {
        if (value >= small_values) return kind.mapped_miss_tests(map, value);
        if (costs.row_of[value] != costs.row) {
            costs.row_of[value] = costs.row;
            costs.tests[value] = kind.mapped_miss_tests(map, value);
        }
        return costs.tests[value];
    });
}
