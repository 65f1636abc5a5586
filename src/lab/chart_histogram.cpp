// The chart of one bucket count: for each hash, the chain lengths as bars beside the binomial
// counts of an ideal hash.
#include <algorithm>
#include <cmath>

#include "lab/chart_parts.h"
#include "table/figures.h"

using namespace chart;

namespace {

double ideal_count(const Row& row, std::uint32_t k) {
    return chain_length_ideal(row.buckets, row.stored, k);
}

double measured_count(const Row& row, std::uint32_t k) {
    return k < row.chain_lengths.size() ? row.chain_lengths[k] : 0.0;
}

// The chain lengths the chart shows, from `low` to `high`, `group` of them to a bar.
struct Lengths {
    std::uint32_t low, high, group, groups;

    // The sum of `figure` over the lengths of bar `g`.
    template <typename Figure>
    double sum(Figure figure, std::uint32_t g) const {
        double total = 0;
        for (std::uint32_t k = low + g * group; k < low + (g + 1) * group && k <= high; ++k) {
            total += figure(k);
        }
        return total;
    }
};

// The lengths that either has (a count, or an ideal of 0.05 buckets or more), in groups of a few
// lengths when they spread over more than 40.
Lengths lengths_shown(const Sweep& sweep) {
    const Row& first = sweep.rows[0];
    std::uint32_t longest = 0;
    for (const Row& row : sweep.rows) longest = std::max(longest, row.longest);
    const auto shown = [&](std::uint32_t k) {
        if (ideal_count(first, k) >= 0.05) return true;
        return std::any_of(sweep.rows.begin(), sweep.rows.end(),
                           [&](const Row& row) { return measured_count(row, k) > 0; });
    };
    Lengths lengths{0, 0, 1, 0};
    while (!shown(lengths.low)) ++lengths.low;
    lengths.high = std::max(longest, lengths.low);
    while (ideal_count(first, lengths.high + 1) >= 0.05) ++lengths.high;
    const std::uint32_t span = lengths.high - lengths.low + 1;
    lengths.group = span > 40 ? (span + 39) / 40 : 1;
    lengths.groups = (span + lengths.group - 1) / lengths.group;
    return lengths;
}

// The largest bar or ideal point, so that the vertical axis holds them all.
double highest_bar(const Sweep& sweep, const Lengths& lengths) {
    double most = 1;
    for (std::uint32_t g = 0; g < lengths.groups; ++g) {
        most = std::max(
            most, lengths.sum([&](std::uint32_t k) { return ideal_count(sweep.rows[0], k); }, g));
        for (const Row& row : sweep.rows) {
            most = std::max(
                most, lengths.sum([&](std::uint32_t k) { return measured_count(row, k); }, g));
        }
    }
    return most;
}

// The lengths under the bars, a dozen labels at most, and the axis's title.
std::string length_labels(const Lengths& lengths, const Axis& x) {
    std::string svg;
    const std::uint32_t label_every = (lengths.groups + 11) / 12;
    for (std::uint32_t g = 0; g < lengths.groups; g += label_every) {
        const std::uint32_t from = lengths.low + g * lengths.group;
        const std::uint32_t to = std::min(lengths.high, from + lengths.group - 1);
        svg += text(
            x.at(g), bottom + 20, "middle",
            from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to));
    }
    return svg + text((left + width - right) / 2, bottom + 42, "middle",
                      lengths.group == 1 ? "keys in the chain"
                                         : "keys in the chain, " + std::to_string(lengths.group) +
                                               " lengths to a bar");
}

// Each hash's bars side by side within a length's slot.
std::string bars(const Sweep& sweep, const Lengths& lengths, const Axis& x, const Axis& y,
                 std::vector<Legend_entry>& entries) {
    std::string svg;
    const auto hashes = static_cast<double>(sweep.rows.size());
    const double slot = (x.at(1) - x.at(0)) * 0.8 / hashes;
    for (std::size_t i = 0; i < sweep.rows.size(); ++i) {
        const Row& row = sweep.rows[i];
        const char* colour = colour_of(i, true);
        for (std::uint32_t g = 0; g < lengths.groups; ++g) {
            const double buckets =
                lengths.sum([&](std::uint32_t k) { return measured_count(row, k); }, g);
            if (buckets == 0) continue;
            const double bar_left = x.at(g) - slot * hashes / 2 + slot * static_cast<double>(i);
            svg += "<rect x=\"" + px(bar_left) + "\" y=\"" + px(y.at(buckets)) + "\" width=\"" +
                   px(std::max(slot, 1.0)) + "\" height=\"" + px(y.at(0) - y.at(buckets)) +
                   "\" fill=\"" + colour + "\"/>\n";
        }
        entries.push_back({(sweep.rows.size() > 1 ? std::string(hash_name(row.hash)) + ": " : "") +
                               "buckets measured",
                           "<rect x=\"@X\" y=\"@T\" width=\"30\" height=\"12\" fill=\"" +
                               std::string(colour) + "\"/>\n"});
    }
    return svg;
}

// The binomial counts of an ideal hash, as dots joined by a dashed line.
std::string ideal_points(const Row& first, const Lengths& lengths, const Axis& x, const Axis& y,
                         std::vector<Legend_entry>& entries) {
    std::string svg;
    std::string points;
    for (std::uint32_t g = 0; g < lengths.groups; ++g) {
        const double buckets =
            lengths.sum([&](std::uint32_t k) { return ideal_count(first, k); }, g);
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
    return svg;
}

}  // namespace

// One bucket count: for each hash, its chain lengths as bars beside the binomial counts.
std::string histogram_chart(const Sweep& sweep) {
    const Row& first = sweep.rows[0];
    std::string svg = header(
        "Chain lengths: " + sweep.words_name + ", " + hashes_named(sweep) + order_named(sweep),
        std::to_string(first.stored) + " keys stored in " + std::to_string(first.buckets) +
            " buckets" + (first.out_of_memory ? " (the fill ran out of memory)" : ""));
    if (first.stored == 0) {
        svg += text(width / 2, (top + bottom) / 2, "middle",
                    "nothing stored: the table left no room for a key", " font-size=\"16\"");
        return svg + "</svg>\n";
    }
    const Lengths lengths = lengths_shown(sweep);
    const Axis x{-0.5, lengths.groups - 0.5, left, width - right, false};
    const Axis y{0, highest_bar(sweep, lengths) * 1.08, bottom, top, false};
    svg += grid(Panel{x, y, "buckets"}, false);
    svg += length_labels(lengths, x);
    std::vector<Legend_entry> entries;
    svg += bars(sweep, lengths, x, y, entries);
    svg += ideal_points(first, lengths, x, y, entries);
    svg += legend(entries);
    return svg + "</svg>\n";
}
