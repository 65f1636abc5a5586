// The sweep as an SVG chart.
//
// Against the bucket count (a logarithmic axis), the upper panel draws what --plot asks for: the
// mean tests of a successful search, measured beside ideal (and per query with and without
// move-to-front), their quotient, or the mean tests of a miss; one series for each hash. The
// lower panel draws the keys stored, and both shade the bucket counts where the fill ran out of
// memory, so that a curve that falls because fewer keys were stored cannot pass for a better
// hash. A series is broken where a row has no figure, and a point that rests on fewer than ten
// keys or searches is drawn as a hollow dot, not joined. With one bucket count the chart is the
// histogram of chain lengths beside the binomial counts instead.
//
// The chart is drawn in layers, each its own function: the title, a panel's grid with its ticks
// and labels, the shading, the series, the legend (the pieces in chart_parts.h, the one-count
// histogram in chart_histogram.cpp).
#include <algorithm>
#include <cmath>
#include <utility>

#include "lab/chart_parts.h"
#include "lab/messages.h"
#include "lab/report.h"
#include "lab/svg_text.h"

using namespace chart;

namespace {

// One line of the chart: a figure of the rows of one hash and one scheme.
struct Series {
    std::string name;
    const char* colour;
    const char* dashes;  // stroke-dasharray, or "" for a solid line
    Hash hash;
    std::uint32_t Row::*counted;  // the row has the figure when this is above 0
    double (*value)(const Row&);
    Scheme scheme = Scheme::chain;

    bool mine(const Row& row) const { return row.hash == hash && row.scheme == scheme; }
    bool has(const Row& row) const {
        return mine(row) && row.*counted > 0 && std::isfinite(value(row)) && value(row) > 0;
    }
    bool solid(const Row& row) const { return row.*counted >= few; }
    std::string dash_attribute() const {
        return *dashes != '\0' ? std::string(" stroke-dasharray=\"") + dashes + "\"" : "";
    }
};

// The ideal line of a scheme: grey for chaining's when it is the only scheme, else in the
// scheme's colour, dashed.
const char* ideal_colour(const Sweep& sweep, std::size_t group) {
    return sweep.schemes.size() > 1 ? colour_of(group, true) : "#444444";
}

// The series to draw, a scheme and hash each with its measured line and its ideal, for the figure
// `plot` names. One loop over the schemes and hashes, with a case per plot inside it: 74 lines,
// kept whole so that every plot's series are built the same way in one place.
std::vector<Series> series_of(const Sweep& sweep, Plot plot) {
    std::vector<Series> series;
    const bool by_hash = sweep.hashes.size() > 1;
    const bool by_scheme = sweep.schemes.size() > 1 || any_open(sweep);
    const std::vector<Scheme> schemes = schemes_of(sweep);
    for (std::size_t k = 0; k < schemes.size(); ++k) {
        const Scheme scheme = schemes[k];
        const bool open = kind_of(scheme).layout == Layout::slots;
        for (std::size_t j = 0; j < sweep.hashes.size(); ++j) {
            const Hash hash = sweep.hashes[j];
            const std::size_t i = k * sweep.hashes.size() + j;  // the group's index
            std::string of = by_scheme ? std::string(scheme_name(scheme)) : "";
            if (by_hash) {
                if (!of.empty()) of += ' ';
                of += hash_name(hash);
            }
            if (!of.empty()) of += ": ";
            const char* colour = colour_of(i, true);
            // The ideal depends only on the keys stored and the scheme's model: drawn once for
            // each scheme.
            const bool first = j == 0;
            const std::string ideal_of = sweep.schemes.size() > 1 ? of : "";
            switch (plot) {
                case Plot::tests:
                    series.push_back({of + "measured, mean tests per stored key", colour, "", hash,
                                      &Row::stored, [](const Row& r) { return r.hit_tests; },
                                      scheme});
                    if (first) {
                        series.push_back(
                            {ideal_of + "ideal: " +
                                 (open ? std::string(open_hit_formula(scheme))
                                       : "1\u00a0+\u00a0(n\u00a0\u2212\u00a01)\u00a0/\u00a02m"),
                             ideal_colour(sweep, i), "6 4", hash, &Row::stored,
                             [](const Row& r) { return r.hit_ideal; }, scheme});
                    }
                    if (sweep.has_queries && !open) {
                        series.push_back({of + "queries, move-to-front", colour_of(i, false), "",
                                          hash, &Row::queries,
                                          [](const Row& r) { return r.mtf_tests; }, scheme});
                    }
                    if (sweep.has_queries) {
                        series.push_back({of + (open ? "queries" : "queries, no move-to-front"),
                                          colour_of(i, false), "2 3", hash, &Row::queries,
                                          [](const Row& r) { return r.static_tests; }, scheme});
                    }
                    break;
                case Plot::spread:
                    // Chaining's rows have no spread: nothing is drawn for them.
                    series.push_back({of + "variance of the tests per stored key", colour, "", hash,
                                      &Row::spread_keys,
                                      [](const Row& r) { return r.hit_variance; }, scheme});
                    series.push_back(
                        {of + "the longest search for a stored key", colour_of(i, false), "2 3",
                         hash, &Row::spread_keys,
                         [](const Row& r) { return static_cast<double>(r.longest_hit); }, scheme});
                    break;
                case Plot::quality:
                    series.push_back({of + "quality: measured / ideal", colour, "", hash,
                                      &Row::stored, [](const Row& r) { return r.quality; },
                                      scheme});
                    break;
                case Plot::misses:
                case Plot::load:
                case Plot::growth:
                    // What was missed: the words the fill did not store, or the keys of a file.
                    series.push_back(
                        {of + "measured, mean tests per miss of " +
                             (sweep.misses_name.empty()
                                  ? std::string("the words not stored")
                                  : "the keys of " + sweep.misses_name + " not stored"),
                         colour, "", hash, &Row::misses, [](const Row& r) { return r.miss_tests; },
                         scheme});
                    if (first) {
                        series.push_back({ideal_of + "ideal: " +
                                              (open ? std::string(open_miss_formula(scheme))
                                                    : "n\u00a0/\u00a0m"),
                                          ideal_colour(sweep, i), "6 4", hash, &Row::misses,
                                          [](const Row& r) { return r.miss_ideal; }, scheme});
                    }
                    break;
            }
        }
    }
    return series;
}

// A series as lines through runs of solid points, broken where a row has no figure; hollow
// dots for points on few keys or searches, and a dot for a solid point standing alone.
std::string draw(const Series& s, const std::vector<Row>& rows, const Panel& panel) {
    std::string svg;
    std::vector<std::string> run;
    const auto end_run = [&] {
        if (run.size() == 1) {
            const std::size_t comma = run[0].find(',');
            svg += "<circle cx=\"" + run[0].substr(0, comma) + "\" cy=\"" +
                   run[0].substr(comma + 1) + "\" r=\"3.5\" fill=\"" + s.colour + "\"/>\n";
        } else if (run.size() > 1) {
            std::string points;
            for (const std::string& point : run) points += (points.empty() ? "" : " ") + point;
            svg += "<polyline fill=\"none\" stroke=\"" + std::string(s.colour) +
                   "\" stroke-width=\"2\"" + s.dash_attribute() + " points=\"" + points + "\"/>\n";
        }
        run.clear();
    };
    for (const Row& row : rows) {
        if (!s.mine(row)) continue;
        if (!s.has(row)) {
            end_run();
            continue;
        }
        const std::string x = px(panel.x.at(row.buckets));
        const std::string y = px(panel.y.at(s.value(row)));
        if (s.solid(row)) {
            run.push_back(x + "," + y);
            continue;
        }
        end_run();
        svg += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"3.5\" fill=\"white\" stroke=\"" +
               s.colour + "\" stroke-width=\"1.5\"/>\n";
    }
    end_run();
    return svg;
}

// Shading over both panels where the fill ran out of memory: one band for each run of such
// bucket counts, reaching halfway to the counts beside it.
std::string memory_shading(const std::vector<Row>& rows, Hash hash, Scheme scheme, const Axis& x) {
    std::vector<double> at;
    std::vector<bool> out;
    for (const Row& row : rows) {
        if (row.hash != hash || row.scheme != scheme) continue;
        at.push_back(x.at(row.buckets));
        out.push_back(row.out_of_memory);
    }
    std::string svg;
    for (std::size_t i = 0; i < at.size();) {
        if (!out[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < at.size() && out[j + 1]) ++j;
        double from = std::max(left, i == 0 ? at[i] - 4 : (at[i - 1] + at[i]) / 2);
        double to =
            std::min(width - right, j + 1 == at.size() ? at[j] + 4 : (at[j] + at[j + 1]) / 2);
        // At least this wide, so that one count at the end of a sweep still shows at 600 px.
        constexpr double narrowest = 10;
        if (to - from < narrowest) {
            const double middle =
                std::clamp((from + to) / 2, left + narrowest / 2, width - right - narrowest / 2);
            from = middle - narrowest / 2;
            to = middle + narrowest / 2;
        }
        for (const auto& [panel_top, panel_bottom] :
             {std::pair{top, upper_bottom}, std::pair{lower_top, bottom}}) {
            svg += "<rect x=\"" + px(from) + "\" y=\"" + px(panel_top) + "\" width=\"" +
                   px(std::max(to - from, 1.0)) + "\" height=\"" + px(panel_bottom - panel_top) +
                   "\" fill=\"#f4d6d6\"/>\n";
        }
        i = j + 1;
    }
    return svg;
}

const char* plot_title(Plot plot) {
    switch (plot) {
        case Plot::quality:
            return "Quality of the hash (measured / ideal): ";
        case Plot::misses:
            return "Mean tests per miss: ";
        case Plot::spread:
            return "Spread of the tests per search: ";
        case Plot::load:
        case Plot::tests:
        case Plot::growth:
            break;
    }
    return "Mean tests per search: ";
}

// The two panels over the same logarithmic axis of bucket counts: what --plot names above,
// fitted to the series' figures, and the keys stored below.
std::pair<Panel, Panel> panels_of(const std::vector<Row>& rows, const std::vector<Series>& series,
                                  Plot plot) {
    double x_low = 1;
    double x_high = 10;
    std::vector<double> values;
    std::uint32_t most_stored = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        x_low = i == 0 ? rows[i].buckets : std::min<double>(x_low, rows[i].buckets);
        x_high = i == 0 ? rows[i].buckets : std::max<double>(x_high, rows[i].buckets);
        most_stored = std::max(most_stored, rows[i].stored);
        for (const Series& s : series) {
            if (s.has(rows[i])) values.push_back(s.value(rows[i]));
        }
    }
    const Axis x{x_low, x_high, left, width - right, true};
    // Quality stays near 1, so its axis is linear and fitted to the figures, from just below the
    // lowest (1 included) to just above the highest; the others span decades.
    const Panel upper{x,
                      plot == Plot::quality ? fitted_linear(values, 1, upper_bottom, top)
                                            : decades(values, upper_bottom, top),
                      plot == Plot::quality  ? "measured / ideal"
                      : plot == Plot::misses ? "mean tests per miss (logarithmic)"
                      : plot == Plot::spread ? "variance, longest (logarithmic)"
                                             : "mean tests (logarithmic)"};
    const Panel lower{x, {0, most_stored * 1.1, bottom, lower_top, false}, "keys stored"};
    return {upper, lower};
}

// The lower panel's line: the keys stored under the first hash (the same for every hash when
// no fill ends at a full sequence). With several schemes, one line for each in its colour: how
// many keys each kind of table holds in the same 64 KiB.
std::string keys_stored(const Sweep& sweep, const std::vector<Row>& rows, const Panel& lower,
                        std::vector<Legend_entry>& entries) {
    const std::vector<Scheme> schemes = schemes_of(sweep);
    const Hash hash = sweep.hashes.empty() ? Hash::sum : sweep.hashes[0];
    std::string svg;
    for (std::size_t k = 0; k < schemes.size(); ++k) {
        std::string points;
        for (const Row& row : rows) {
            if (row.hash != hash || row.scheme != schemes[k]) continue;
            points += (points.empty() ? "" : " ") + px(lower.x.at(row.buckets)) + "," +
                      px(lower.y.at(row.stored));
        }
        const std::string colour =
            schemes.size() > 1 ? colour_of(k * sweep.hashes.size(), true) : "#333333";
        const std::string name = schemes.size() > 1 || any_open(sweep)
                                     ? std::string(scheme_name(schemes[k])) + ": keys stored"
                                     : "keys stored";
        entries.push_back(
            {name + " (lower panel)", "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"" +
                                          colour + "\" stroke-width=\"2\"/>\n"});
        svg += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" +
               points + "\"/>\n";
    }
    return svg;
}

// The marks that need saying, only where the chart has them: hollow points and the shading.
void add_mark_entries(const Sweep& sweep, const std::vector<Row>& rows,
                      const std::vector<Series>& series, std::vector<Legend_entry>& entries) {
    const bool any_hollow = std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
        return std::any_of(series.begin(), series.end(),
                           [&](const Series& s) { return s.has(row) && !s.solid(row); });
    });
    if (any_hollow) {
        entries.push_back({"hollow: fewer than 10 keys or searches",
                           "<circle cx=\"@M\" cy=\"@Y\" r=\"3.5\" fill=\"white\" "
                           "stroke=\"#555555\" stroke-width=\"1.5\"/>\n"});
    }
    const Scheme first = schemes_of(sweep)[0];
    const Hash hash = sweep.hashes.empty() ? Hash::sum : sweep.hashes[0];
    if (std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
            return row.out_of_memory && row.scheme == first && row.hash == hash;
        })) {
        entries.push_back(
            {schemes_of(sweep).size() > 1
                 ? "shaded: " + std::string(scheme_name(first)) + "'s fill ran out of memory,"
                 : std::string("shaded: the fill ran out of memory,"),
             "<rect x=\"@X\" y=\"@T\" width=\"30\" height=\"12\" "
             "fill=\"#f4d6d6\"/>\n"});
        entries.push_back({"so fewer keys were stored", ""});
    }
}

// Under double hashing, a mark on the upper panel's floor at each composite slot count, where
// some steps share a factor with the count and reach only some slots.
std::string composite_marks(const std::vector<Row>& rows, const Panel& upper,
                            std::vector<Legend_entry>& entries) {
    std::string svg;
    std::vector<std::uint16_t> marked;
    for (const Row& row : rows) {
        if (!step_shares_a_factor(row)) continue;
        if (std::find(marked.begin(), marked.end(), row.buckets) != marked.end()) continue;
        marked.push_back(row.buckets);
        const double x = upper.x.at(row.buckets);
        svg += "<path d=\"M" + px(x - 3) + "," + px(upper_bottom - 9) + " L" + px(x + 3) + "," +
               px(upper_bottom - 3) + " M" + px(x - 3) + "," + px(upper_bottom - 3) + " L" +
               px(x + 3) + "," + px(upper_bottom - 9) +
               "\" stroke=\"#7a4f00\" stroke-width=\"1.5\"/>\n";
    }
    if (!marked.empty()) {
        entries.push_back({"\u00d7 a composite slot count: some double-hashing steps",
                           "<path d=\"M@A,@U L@B,@D M@A,@D L@B,@U\" stroke=\"#7a4f00\" "
                           "stroke-width=\"1.5\"/>\n"});
        entries.push_back({"share a factor with it and reach only some slots", ""});
    }
    return svg;
}

}  // namespace

// 71 lines: the chart's parts in the order they are drawn (header, shading, grids, series,
// legend), read best as one sequence; each part is a call of its own.
std::string chart_svg(const Sweep& sweep, Plot plot) {
    if (plot == Plot::load) return load_chart(sweep);
    if (!sweep.rows.empty() &&
        sweep.rows.size() == sweep.hashes.size() * schemes_of(sweep).size()) {
        // One count: the chains' histogram, of the chained tables alone.
        Sweep chained = sweep;
        chained.schemes.clear();
        chained.rows.clear();
        for (const Row& row : sweep.rows) {
            if (kind_of(row.scheme).layout == Layout::chains) chained.rows.push_back(row);
        }
        if (!chained.rows.empty()) return histogram_chart(chained);
    }
    std::vector<Row> rows = sweep.rows;
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.scheme != b.scheme) return a.scheme < b.scheme;
        return a.hash != b.hash ? a.hash < b.hash : a.buckets < b.buckets;
    });
    const std::vector<Series> series = series_of(sweep, plot);
    const auto [upper, lower] = panels_of(rows, series, plot);

    const std::uint32_t words = rows.empty() ? 0 : rows[0].words;
    std::string svg = header(
        plot_title(plot) + sweep.words_name + ", " + hashes_named(sweep) + schemes_named(sweep),
        std::to_string(words) + " words read, " + std::to_string(sweep.distinct_words) +
            " distinct" + order_named(sweep) +
            (sweep.key_limit != 0 ? ", at most " + std::to_string(sweep.key_limit) + " stored"
                                  : "") +
            (any_open(sweep)
                 ? "; each point is a fresh table of that many buckets or slots, filled until the "
                   "keys, the memory or a free slot ran out"
                 : "; each point is a fresh table of that many buckets, filled until the keys or "
                   "the memory ran out"));
    const Hash shaded = sweep.hashes.empty() ? Hash::sum : sweep.hashes[0];
    const Scheme shaded_scheme = schemes_of(sweep)[0];
    svg += memory_shading(rows, shaded, shaded_scheme, upper.x);
    svg += grid(upper, false);
    svg += grid(lower, true);
    svg += text((left + width - right) / 2, bottom + 40, "middle",
                any_open(sweep) ? "buckets or slots (logarithmic)" : "buckets (logarithmic)");
    std::vector<Legend_entry> entries;
    for (const Series& s : series) {
        svg += draw(s, rows, upper);
        entries.push_back({s.name, "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"" +
                                       std::string(s.colour) + "\" stroke-width=\"2\"" +
                                       s.dash_attribute() + "/>\n"});
    }
    if (plot == Plot::quality) {
        // Over the curves, in black, so that a hash as good as ideal does not hide it.
        svg += line(px(left), px(upper.y.at(1)), px(width - right), px(upper.y.at(1)),
                    " stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
        entries.push_back({"ideal: 1",
                           "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" "
                           "stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n"});
    }
    if (plot == Plot::misses &&
        std::none_of(rows.begin(), rows.end(), [](const Row& row) { return row.misses > 0; })) {
        svg += text((left + width - right) / 2, (top + upper_bottom) / 2, "middle",
                    svg_escaped(no_misses_text), " font-size=\"16\"");
    }
    svg += keys_stored(sweep, rows, lower, entries);
    add_mark_entries(sweep, rows, series, entries);
    svg += composite_marks(rows, upper, entries);
    // A hash that crowds the keys into few home slots is said, since no scheme can undo it.
    if (const Row* crowded = most_crowded(sweep)) {
        entries.push_back({"", ""});
        entries.push_back({"Crowded: " + crowding_said(*crowded) + ".", ""});
    }
    svg += legend(entries);
    return svg + "</svg>\n";
}
