// The chart of one bucket count: for each hash, the chain lengths as bars beside the binomial
// counts of an ideal hash.
#include <algorithm>
#include <cmath>

#include "lab/chart_parts.h"
#include "table/figures.h"

using namespace chart;

// One bucket count: for each hash, its chain lengths as bars beside the binomial counts, over
// the lengths that either has (a count, or an ideal of 0.05 buckets or more), in groups of a few
// lengths when they spread over more than 40.
std::string histogram_chart(const Sweep& sweep) {
    const Row& first = sweep.rows[0];
    std::string svg =
        header("Chain lengths: " + sweep.words_name + ", " + hashes_named(sweep),
               std::to_string(first.stored) + " keys stored in " + std::to_string(first.buckets) +
                   " buckets" + (first.out_of_memory ? " (the fill ran out of memory)" : ""));
    if (first.stored == 0) {
        svg += text(width / 2, (top + bottom) / 2, "middle",
                    "nothing stored: the table left no room for a key", " font-size=\"16\"");
        return svg + "</svg>\n";
    }
    const auto ideal = [](const Row& row, std::uint32_t k) {
        return chain_length_ideal(row.buckets, row.stored, k);
    };
    const auto count = [](const Row& row, std::uint32_t k) {
        return k < row.chain_lengths.size() ? row.chain_lengths[k] : 0u;
    };
    std::uint32_t longest = 0;
    for (const Row& row : sweep.rows) longest = std::max(longest, row.longest);
    const auto shown = [&](std::uint32_t k) {
        if (ideal(first, k) >= 0.05) return true;
        return std::any_of(sweep.rows.begin(), sweep.rows.end(),
                           [&](const Row& row) { return count(row, k) > 0; });
    };
    std::uint32_t low = 0;
    while (!shown(low)) ++low;
    std::uint32_t high = std::max(longest, low);
    while (ideal(first, high + 1) >= 0.05) ++high;
    const std::uint32_t span = high - low + 1;
    const std::uint32_t group = span > 40 ? (span + 39) / 40 : 1;
    const std::uint32_t groups = (span + group - 1) / group;
    const auto group_sum = [&](auto figure, std::uint32_t g) {
        double sum = 0;
        for (std::uint32_t k = low + g * group; k < low + (g + 1) * group && k <= high; ++k) {
            sum += figure(k);
        }
        return sum;
    };

    double most = 1;
    for (std::uint32_t g = 0; g < groups; ++g) {
        most = std::max(most, group_sum([&](std::uint32_t k) { return ideal(first, k); }, g));
        for (const Row& row : sweep.rows) {
            most = std::max(most,
                            group_sum([&](std::uint32_t k) { return double(count(row, k)); }, g));
        }
    }
    const Axis x{-0.5, groups - 0.5, left, width - right, false};
    const Axis y{0, most * 1.08, bottom, top, false};
    const Panel panel{x, y, "buckets"};
    svg += grid(panel, false);
    const std::uint32_t label_every = (groups + 11) / 12;
    for (std::uint32_t g = 0; g < groups; g += label_every) {
        const std::uint32_t from = low + g * group;
        const std::uint32_t to = std::min(high, from + group - 1);
        svg += text(
            x.at(g), bottom + 20, "middle",
            from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to));
    }
    svg += text((left + width - right) / 2, bottom + 42, "middle",
                group == 1 ? "keys in the chain"
                           : "keys in the chain, " + std::to_string(group) + " lengths to a bar");
    const double slot = (x.at(1) - x.at(0)) * 0.8 / sweep.rows.size();
    std::vector<Legend_entry> entries;
    for (std::size_t i = 0; i < sweep.rows.size(); ++i) {
        const Row& row = sweep.rows[i];
        const char* colour = colour_of(i, true);
        for (std::uint32_t g = 0; g < groups; ++g) {
            const double buckets =
                group_sum([&](std::uint32_t k) { return double(count(row, k)); }, g);
            if (buckets == 0) continue;
            const double bar_left = x.at(g) - slot * sweep.rows.size() / 2 + slot * i;
            svg += "<rect x=\"" + px(bar_left) + "\" y=\"" + px(y.at(buckets)) + "\" width=\"" +
                   px(std::max(slot, 1.0)) + "\" height=\"" + px(y.at(0) - y.at(buckets)) +
                   "\" fill=\"" + colour + "\"/>\n";
        }
        entries.push_back({(sweep.rows.size() > 1 ? std::string(hash_name(row.hash)) + ": " : "") +
                               "buckets measured",
                           "<rect x=\"@X\" y=\"@T\" width=\"30\" height=\"12\" fill=\"" +
                               std::string(colour) + "\"/>\n"});
    }
    std::string points;
    for (std::uint32_t g = 0; g < groups; ++g) {
        const double buckets = group_sum([&](std::uint32_t k) { return ideal(first, k); }, g);
        points += (points.empty() ? "" : " ") + px(x.at(g)) + "," + px(y.at(buckets));
        svg += "<circle cx=\"" + px(x.at(g)) + "\" cy=\"" + px(y.at(buckets)) +
               "\" r=\"2.5\" fill=\"#444444\"/>\n";
    }
    svg +=
        "<polyline fill=\"none\" stroke=\"#444444\" stroke-width=\"1.5\" "
        "stroke-dasharray=\"6 4\" points=\"" +
        points + "\"/>\n";
    entries.push_back({"ideal hash: binomial counts",
                       "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"#444444\" "
                       "stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n"
                       "<circle cx=\"@M\" cy=\"@Y\" r=\"2.5\" fill=\"#444444\"/>\n"});
    svg += legend(entries);
    return svg + "</svg>\n";
}
