// The growing fills as a table for a person, CSV for a program, and a chart.
#include "lab/report_growth.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "console/output.h"
#include "lab/chart_parts.h"
#include "lab/svg_text.h"
#include "replies/scheme_words.h"
#include "table/table_rules.h"

namespace {

// "hash sum, --grow 2 from 1 bucket": what every fill of the sweep shares.
std::string settings_named(const Growth_sweep& sweep) {
    std::string hashes;
    // Searched in a straight line rather than sorted, so hashes are named in the order the fills
    // first use them. Fills under sum, sum and another hash name sum once, and the plural "hashes"
    // follows from the size of this list.
    std::vector<Hash> seen;
    for (const Growth_fill& fill : sweep.fills) {
        if (std::find(seen.begin(), seen.end(), fill.hash) != seen.end()) continue;
        seen.push_back(fill.hash);
        hashes += (hashes.empty() ? "" : " and ") + std::string(hash_name(fill.hash));
    }
    return (seen.size() > 1 ? "hashes " : "hash ") + hashes + ", --grow " + load_named(sweep.load) +
           " from " + std::to_string(sweep.start) + (sweep.start == 1 ? " bucket" : " buckets");
}

// Text padded on the left (right-aligned) or the right to `width`.
std::string padded(const std::string& text, std::size_t width, bool right_aligned = true) {
    // Text too long for the column is returned whole, never cut. The test also guards the
    // subtraction below, which is unsigned and would wrap to a huge count of blanks.
    if (text.size() >= width) return text;
    const std::string blanks(width - text.size(), ' ');
    return right_aligned ? blanks + text : text + blanks;
}

}  // namespace

std::string moving_named(const Growth_fill& fill) {
    // A step of 0 stands for moving every key in one go; any other value is the number of buckets
    // moved by each step.
    if (fill.step == 0) return "at once";
    return std::to_string(fill.step) + (fill.step == 1 ? " bucket a step" : " buckets a step");
}

void print_growth_table(const Growth_sweep& sweep) {
    put(std::to_string(sweep.words) + " words, " + std::to_string(sweep.distinct_words) +
        " distinct, from " + sweep.words_name + sweep.order + "\n" + settings_named(sweep) +
        "\n\n");
    // Each fill named by what differs between them: the scheme and the hash when the sweep has
    // several, and how it moves its keys.
    bool schemes = false;
    // Comparing each fill with the first is enough: if any two differ, at least one of them
    // differs from the first. With no fills the loop does not run, so fills[0] is not read.
    bool hashes = false;
    for (const Growth_fill& fill : sweep.fills) {
        schemes = schemes || fill.scheme != sweep.fills[0].scheme;
        hashes = hashes || fill.hash != sweep.fills[0].hash;
    }
    // Reads the two flags by reference, so it may be called only after the loop above has settled
    // them. The same name serves the width, the row and the note on refused growths.
    const auto named = [&](const Growth_fill& fill) {
        return (schemes ? std::string(scheme_name(fill.scheme)) + " " : "") +
               (hashes ? std::string(hash_name(fill.hash)) + " " : "") +
               (fill.step == 0 ? std::string("at once") : "step by " + std::to_string(fill.step));
    };
    // Each row's cells after its name; a column is as wide as its heading or its widest cell, so
    // that no figure runs into the next.
    const auto cells = [](const Growth_fill& fill) {
        // The order here must match the headings and the starting widths below, as all three are
        // paired by index alone.
        return std::vector<std::string>{
            std::to_string(fill.grows),         std::to_string(fill.moved),
            std::to_string(fill.entered),       with_decimals(fill.mean_cost(), 3),
            std::to_string(fill.pause),         std::to_string(fill.final_size),
            with_decimals(fill.final_load(), 2)};
    };
    const std::vector<std::string> headings{"grows", "moved", "entered", "mean",
                                            "pause", "size",  "load"};
    // Each column's width with the blanks before it: a figure has at least one blank before it.
    std::vector<std::size_t> widths{7, 7, 9, 8, 7, 7, 6};
    // The length of the heading "fill", the least the name column can be.
    std::size_t name_width = 4;
    for (const Growth_fill& fill : sweep.fills) {
        name_width = std::max(name_width, named(fill).size());
        // Widths must be final before the first line is printed, so the cells are made once here
        // to be measured and again when the row is put. The 1 added is the blank before the
        // figure: a count of 9 digits under "moved" widens that column from 7 to 10.
        const std::vector<std::string> row = cells(fill);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size() + 1);
    }
    // Only the name is aligned on the left. No separator is added between cells, because each
    // width already includes its leading blank.
    const auto line = [&](const std::string& name, const std::vector<std::string>& row) {
        std::string text = padded(name, name_width, false);
        for (std::size_t i = 0; i < row.size(); ++i) text += padded(row[i], widths[i]);
        return text;
    };
    put(line("fill", headings) + "\n");
    std::string notes;
    bool ran_out = false;
    bool growing = false;
    for (const Growth_fill& fill : sweep.fills) {
        // Running out of memory takes precedence over a full table, so a row shows "*" or "!" but
        // not both; "+" may follow either. The marks come after the last column, where they cannot
        // disturb the alignment.
        const std::string marks = std::string(fill.out_of_memory ? "*"
                                              : fill.full        ? "!"
                                                                 : "") +
                                  (fill.growing_at_end ? "+" : "");
        ran_out = ran_out || fill.out_of_memory || fill.full;
        growing = growing || fill.growing_at_end;
        put(line(named(fill), cells(fill)) + marks + "\n");
        // Gathered here and printed after the legend, so that the table's rows stay together.
        if (fill.refused > 0) {
            notes += named(fill) + ": " + std::to_string(fill.refused) +
                     (fill.refused == 1 ? " growth" : " growths") + " could not be made\n";
        }
    }
    put("\nAn entry's cost is the tests of its search plus the keys moved before it: the\n"
        "mean is the amortised cost of an add, the pause the largest entry's cost (the\n"
        "CSV says at which entry). At once, a growth moves every key; step by step\n"
        "(--incremental N), each command moves N buckets' keys: the pause is bounded.\n");
    if (ran_out) {
        put("* the fill ran out of memory (! found no free slot on a key's sequence): the\n"
            "  words after it were not entered.\n");
    }
    if (growing) put("+ a growth step by step was still under way at the end.\n");
    put(notes);
}

// One row a fill, with the values in the order of the heading, which must be changed together with
// them. The mean and the final load are written in full rather than rounded as in the table, and
// the load limit comes from the sweep, so it repeats on each row.
void print_growth_csv(const Growth_sweep& sweep) {
    put("scheme,hash,moving,step,start,load_limit,entered,stored,grows,refused,tests,moved,"
        "mean_cost,pause,pause_at,final_size,final_load,out_of_memory,full,still_growing\n");
    for (const Growth_fill& fill : sweep.fills) {
        put(std::string(scheme_name(fill.scheme)) + "," + std::string(hash_name(fill.hash)) + "," +
            (fill.step == 0 ? "at once" : "step by step") + "," + std::to_string(fill.step) + "," +
            std::to_string(fill.start) + "," + load_named(sweep.load) + "," +
            std::to_string(fill.entered) + "," + std::to_string(fill.stored) + "," +
            std::to_string(fill.grows) + "," + std::to_string(fill.refused) + "," +
            std::to_string(fill.tests) + "," + std::to_string(fill.moved) + "," +
            shortest(fill.mean_cost()) + "," + std::to_string(fill.pause) + "," +
            std::to_string(fill.pause_at) + "," + std::to_string(fill.final_size) + "," +
            shortest(fill.final_load()) + "," + (fill.out_of_memory ? "1" : "0") + "," +
            (fill.full ? "1" : "0") + "," + (fill.growing_at_end ? "1" : "0") + "\n");
    }
}

namespace {

using namespace chart;

// The costs of a fill in one pixel column each: the highest entry's cost of the column, so that
// every spike is drawn however many entries share a pixel, and the running mean at the column's
// last entry.
struct Column {
    // A whole pixel, so that entries can be told to share a column by comparing for equality.
    double x;
    std::uint32_t high;
    // Taken over the fill from its first entry, not over this column's entries alone.
    double mean;
};

// Folds the costs into columns in one pass. Only the last column is compared, which relies on the
// entries' positions never going backwards. If a fill's first three entries cost 1, 1 and 4 and
// share a pixel, their column gets a high of 4 and a mean of 6 / 3 = 2. A fill with no costs gives
// no columns.
std::vector<Column> columns_of(const Growth_fill& fill, const Axis& x) {
    std::vector<Column> columns;
    double total = 0;
    for (std::size_t i = 0; i < fill.costs.size(); ++i) {
        const std::uint32_t cost = fill.costs[i];
        total += cost;
        // Entries are counted from 1, so the first is drawn just after the axis's 0.
        const double at = std::round(x.at(static_cast<double>(i + 1)));
        // The mean of 0 is a placeholder, overwritten a few lines below for the same entry.
        if (columns.empty() || columns.back().x != at) columns.push_back({at, cost, 0});
        Column& column = columns.back();
        column.high = std::max(column.high, cost);
        column.mean = total / static_cast<double>(i + 1);
    }
    return columns;
}

// A cost on the logarithmic axis; 0, which it cannot show, at its foot.
double cost_at(const Axis& y, double cost) { return cost < y.low ? y.from : y.at(cost); }

}  // namespace

// Goes over the fills twice: first to find the ranges, so that all fills share one pair of axes
// and can be compared, then to draw them.
std::string growth_chart(const Growth_sweep& sweep) {
    std::string svg = header(
        "Cost of each entry while the table grows: " + sweep.words_name + sweep.order,
        settings_named(sweep) + "; cost = the tests of its search + the keys moved before it");
    // Starts at 1 so that the horizontal axis has a length even when no fill entered a word.
    std::size_t most_entered = 1;
    // The 1 keeps the list from being empty. Costs of 0 are left out below, having no place on a
    // logarithmic axis; cost_at puts them at its foot.
    std::vector<double> values{1};
    for (const Growth_fill& fill : sweep.fills) {
        most_entered = std::max(most_entered, fill.costs.size());
        for (const std::uint32_t cost : fill.costs) {
            if (cost > 0) values.push_back(cost);
        }
        if (fill.mean_cost() > 0) values.push_back(fill.mean_cost());
    }
    // The longest fill sets the length, so the lines of a fill that stopped early end short of the
    // right edge.
    const Axis x{0, static_cast<double>(most_entered), left, width - right, false};
    const Axis y = decades(values, bottom, top);
    svg += grid(Panel{x, y, "cost of the entry (0 at the foot)"}, true);
    svg += text((left + width - right) / 2, bottom + 42, "middle",
                "words entered, in the order of the list");
    std::vector<Legend_entry> entries;
    // Up to two fills are told apart by how they move their keys alone; with more, the legend also
    // gives the scheme and the hash.
    const bool named = sweep.fills.size() > 2;
    // Kept apart from the means until all fills are done, since the order of the text is the order
    // of drawing.
    std::string costs;
    std::string means;
    for (std::size_t i = 0; i < sweep.fills.size(); ++i) {
        const Growth_fill& fill = sweep.fills[i];
        const std::string of = (named ? std::string(scheme_name(fill.scheme)) + " " +
                                            std::string(hash_name(fill.hash)) + ", "
                                      : "") +
                               moving_named(fill) + ": ";
        // Both lines of a fill take their colour from the same index, light for the costs and dark
        // for the mean, so they can be seen to belong together.
        const std::string light = colour_of(i, false);
        const std::string dark = colour_of(i, true);
        std::string high_points;
        std::string mean_points;
        for (const Column& column : columns_of(fill, x)) {
            high_points += px(column.x) + "," + px(cost_at(y, column.high)) + " ";
            mean_points += px(column.x) + "," + px(cost_at(y, column.mean)) + " ";
        }
        // The first fill's costs drawn last, over the others': a growth at once, whose spikes
        // are the chart's point, comes first.
        costs = "<polyline fill=\"none\" stroke=\"" + light + "\" stroke-width=\"1.2\" points=\"" +
                high_points + "\"/>\n" + costs;
        means += "<polyline fill=\"none\" stroke=\"" + dark + "\" stroke-width=\"2.5\" points=\"" +
                 mean_points + "\"/>\n";
        // Each sample line repeats the colour and stroke width of its polyline above; a change to
        // one needs the same change to the other.
        entries.push_back(
            {of + "each entry's cost (the highest a pixel), pause " + std::to_string(fill.pause),
             "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"" + light +
                 "\" stroke-width=\"1.2\"/>\n"});
        entries.push_back({of + "running mean, the amortised cost, " +
                               with_decimals(fill.mean_cost(), 2) + " at the end",
                           "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"" + dark +
                               "\" stroke-width=\"2.5\"/>\n"});
    }
    // SVG paints later elements over earlier ones, so the means lie on top of every fill's spikes.
    svg += costs + means;
    svg += legend(entries);
    return svg + "</svg>\n";
}
