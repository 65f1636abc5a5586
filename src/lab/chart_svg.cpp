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
// and labels, the shading, the series, the legend.
#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "lab/report.h"
#include "lab/svg_text.h"
#include "table/figures.h"

namespace {

constexpr double width = 1000;
constexpr double height = 640;
constexpr double left = 80;
constexpr double right = 300;  // room for the legend
constexpr double top = 70;
constexpr double upper_bottom = 410;
constexpr double lower_top = 450;
constexpr double bottom = 580;
constexpr std::uint32_t few = 10;  // a point resting on fewer keys or searches is hollow

std::string px(double at) { return with_decimals(at, 1); }

// A tick's value: whole numbers as they are, others to as many decimals as they need.
std::string number_label(double value) {
    if (std::abs(value - std::round(value)) < 1e-9) return std::to_string(std::lround(value));
    std::string text = with_decimals(value, 6);
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

std::string line(const std::string& x1, const std::string& y1, const std::string& x2,
                 const std::string& y2, const std::string& attributes = "") {
    return "<line x1=\"" + x1 + "\" y1=\"" + y1 + "\" x2=\"" + x2 + "\" y2=\"" + y2 + "\"" +
           attributes + "/>\n";
}

std::string text(double x, double y, const std::string& anchor, const std::string& content,
                 const std::string& attributes = "") {
    return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + anchor + "\"" +
           attributes + ">" + content + "</text>\n";
}

// An axis from `low` to `high` onto `from` .. `to` pixels, logarithmic or linear.
struct Axis {
    double low, high, from, to;
    bool logarithmic;
    double at(double value) const {
        const double share = logarithmic ? (std::log10(value) - std::log10(low)) /
                                               (std::log10(high) - std::log10(low))
                                         : (value - low) / (high - low);
        return from + share * (to - from);
    }
    // Powers of ten, and 2 and 5 times them when the range spans less than three decades; on a
    // linear axis, steps of 1, 2 or 5 times a power of ten, five or so to the range.
    std::vector<double> ticks() const {
        std::vector<double> values;
        if (logarithmic) {
            const bool fine = std::log10(high / low) < 3;
            for (double decade = std::pow(10.0, std::floor(std::log10(low))); decade <= high;
                 decade *= 10) {
                for (const double step : {1.0, 2.0, 5.0}) {
                    const double value = decade * step;
                    if ((step == 1.0 || fine) && value >= low * 0.999 && value <= high * 1.001) {
                        values.push_back(value);
                    }
                }
            }
            return values;
        }
        const double rough = (high - low) / 5;
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        const double step = rough / power < 2 ? power : rough / power < 5 ? 2 * power : 5 * power;
        for (double k = std::ceil(low / step); k * step <= high * 1.0001; ++k) {
            // Rounded to the step's own precision, so that a label reads 0.6, not 0.6000000001.
            values.push_back(std::round(k * step / power * 10) * power / 10);
        }
        return values;
    }
};

// Logarithmic bounds, whole decades, around every value above zero in `values`.
Axis decades(const std::vector<double>& values, double from, double to) {
    double low = 1;
    double high = 1;
    bool any = false;
    for (const double value : values) {
        if (value <= 0) continue;
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    low = std::pow(10.0, std::floor(std::log10(low)));
    high = std::pow(10.0, std::ceil(std::log10(high)));
    if (high <= low) high = low * 10;
    return {low, high, from, to, true};
}

struct Panel {
    Axis x, y;
    std::string y_title;
};

// A panel's grid lines, ticks and labels, its frame and the title of its vertical axis; with
// `x_labels`, the bucket counts under it.
std::string grid(const Panel& panel, bool x_labels) {
    const std::vector<double> x_ticks = panel.x.ticks();
    const std::vector<double> y_ticks = panel.y.ticks();
    const double top_edge = panel.y.to;
    const double bottom_edge = panel.y.from;
    std::string svg = "<g stroke=\"#e3e3e3\">\n";
    for (const double value : x_ticks) {
        const std::string at = px(panel.x.at(value));
        svg += line(at, px(top_edge), at, px(bottom_edge));
    }
    for (const double value : y_ticks) {
        const std::string at = px(panel.y.at(value));
        svg += line(px(left), at, px(width - right), at);
    }
    svg += "</g>\n<g>\n";
    const std::string black = " stroke=\"black\"";
    for (const double value : x_ticks) {
        const double at = panel.x.at(value);
        svg += line(px(at), px(bottom_edge), px(at), px(bottom_edge + 6), black);
        if (x_labels) svg += text(at, bottom_edge + 20, "middle", number_label(value));
    }
    for (const double value : y_ticks) {
        const double at = panel.y.at(value);
        svg += line(px(left - 6), px(at), px(left), px(at), black);
        svg += text(left - 10, at + 4, "end", number_label(value));
    }
    svg += "<rect x=\"" + px(left) + "\" y=\"" + px(top_edge) + "\" width=\"" +
           px(width - left - right) + "\" height=\"" + px(bottom_edge - top_edge) +
           "\" fill=\"none\" stroke=\"black\"/>\n";
    svg += "<text transform=\"translate(24 " + px((top_edge + bottom_edge) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + panel.y_title + "</text>\n";
    return svg + "</g>\n";
}

// One line of the chart: a figure of the rows of one hash.
struct Series {
    std::string name;
    const char* colour;
    const char* dashes;  // stroke-dasharray, or "" for a solid line
    Hash hash;
    std::uint32_t Row::*counted;  // the row has the figure when this is above 0
    double (*value)(const Row&);

    bool has(const Row& row) const {
        return row.hash == hash && row.*counted > 0 && value(row) > 0;
    }
    bool solid(const Row& row) const { return row.*counted >= few; }
    std::string dash_attribute() const {
        return *dashes != '\0' ? std::string(" stroke-dasharray=\"") + dashes + "\"" : "";
    }
};

// The first hash's lines in blue and orange, the second's in red and green.
const char* colour_of(std::size_t hash_index, bool measured) {
    const bool second = hash_index % 2 != 0;
    if (measured) return second ? "#c2452d" : "#1f5fa8";
    return second ? "#2e8b3e" : "#d4691e";
}

std::vector<Series> series_of(const Sweep& sweep, Plot plot) {
    std::vector<Series> series;
    const bool by_hash = sweep.hashes.size() > 1;
    for (std::size_t i = 0; i < sweep.hashes.size(); ++i) {
        const Hash hash = sweep.hashes[i];
        const std::string of = by_hash ? std::string(hash_name(hash)) + ": " : "";
        const char* colour = colour_of(i, true);
        const bool first = i == 0;  // the ideal depends only on the keys stored, the same for all
        switch (plot) {
            case Plot::tests:
                series.push_back({of + "measured, mean tests per stored key", colour, "", hash,
                                  &Row::stored, [](const Row& r) { return r.hit_tests; }});
                if (first) {
                    series.push_back({"ideal: 1 + (n - 1) / 2m", "#444444", "6 4", hash,
                                      &Row::stored, [](const Row& r) { return r.hit_ideal; }});
                }
                if (sweep.has_queries) {
                    series.push_back({of + "queries, move-to-front", colour_of(i, false), "", hash,
                                      &Row::queries, [](const Row& r) { return r.mtf_tests; }});
                    series.push_back({of + "queries, no move-to-front", colour_of(i, false), "2 3",
                                      hash, &Row::queries,
                                      [](const Row& r) { return r.static_tests; }});
                }
                break;
            case Plot::quality:
                series.push_back({of + "quality: measured / ideal", colour, "", hash, &Row::stored,
                                  [](const Row& r) { return r.quality; }});
                break;
            case Plot::misses:
                series.push_back({of + "measured, mean tests per miss", colour, "", hash,
                                  &Row::misses, [](const Row& r) { return r.miss_tests; }});
                if (first) {
                    series.push_back({"ideal: n / m", "#444444", "6 4", hash, &Row::misses,
                                      [](const Row& r) { return r.miss_ideal; }});
                }
                break;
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
        if (row.hash != s.hash) continue;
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
std::string memory_shading(const std::vector<Row>& rows, Hash hash, const Axis& x) {
    std::vector<double> at;
    std::vector<bool> out;
    for (const Row& row : rows) {
        if (row.hash != hash) continue;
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
        const double from = std::max(left, i == 0 ? at[i] - 4 : (at[i - 1] + at[i]) / 2);
        const double to =
            std::min(width - right, j + 1 == at.size() ? at[j] + 4 : (at[j] + at[j + 1]) / 2);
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

struct Legend_entry {
    std::string name;
    std::string swatch;  // drawn at the entry's left, around (x, y)
};

std::string legend(const std::vector<Legend_entry>& entries) {
    const double x = width - right + 20;
    double y = top + 16;
    std::string svg;
    for (const Legend_entry& entry : entries) {
        std::string swatch = entry.swatch;
        for (const auto& [mark, value] :
             {std::pair{std::string("@X"), px(x)}, std::pair{std::string("@Y"), px(y)},
              std::pair{std::string("@R"), px(x + 30)}, std::pair{std::string("@M"), px(x + 15)},
              std::pair{std::string("@T"), px(y - 6)}}) {
            for (std::size_t at = swatch.find(mark); at != std::string::npos;
                 at = swatch.find(mark)) {
                swatch.replace(at, mark.size(), value);
            }
        }
        svg += swatch;
        svg += text(x + 38, y + 4, "start", svg_escaped(entry.name));
        y += 20;
    }
    return svg;
}

std::string header(const std::string& title, const std::string& subtitle) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // No fixed size: the chart fills the window it is opened in, keeping its proportions.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + shortest(width) + " " +
           shortest(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg +=
        text(width / 2, 28, "middle", svg_escaped(title), " font-size=\"17\" font-weight=\"bold\"");
    svg += text(width / 2, 48, "middle", svg_escaped(subtitle), " fill=\"#555\"");
    return svg;
}

std::string hashes_text(const Sweep& sweep) {
    std::string names;
    for (const Hash hash : sweep.hashes) {
        names += (names.empty() ? "" : " and ") + std::string(hash_name(hash));
    }
    return (sweep.hashes.size() > 1 ? "hashes " : "hash ") + names;
}

// One bucket count: for each hash, its chain lengths as bars beside the binomial counts, over
// the lengths that either has (a count, or an ideal of 0.05 buckets or more), in groups of a few
// lengths when they spread over more than 40.
std::string histogram_chart(const Sweep& sweep) {
    const Row& first = sweep.rows[0];
    std::string svg =
        header("Chain lengths: " + sweep.words_name + ", " + hashes_text(sweep),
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

const char* plot_title(Plot plot) {
    switch (plot) {
        case Plot::quality:
            return "Quality of the hash (measured / ideal): ";
        case Plot::misses:
            return "Mean tests per miss: ";
        case Plot::tests:
            break;
    }
    return "Mean tests per search: ";
}

}  // namespace

std::string chart_svg(const Sweep& sweep, Plot plot) {
    if (!sweep.rows.empty() && sweep.rows.size() == sweep.hashes.size()) {
        return histogram_chart(sweep);
    }
    std::vector<Row> rows = sweep.rows;
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.buckets < b.buckets;
    });
    const std::vector<Series> series = series_of(sweep, plot);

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
    if (plot == Plot::quality) values.push_back(1);
    const Axis x{x_low, x_high, left, width - right, true};
    const Panel upper{x, decades(values, upper_bottom, top),
                      plot == Plot::quality  ? "measured / ideal (logarithmic)"
                      : plot == Plot::misses ? "mean tests per miss (logarithmic)"
                                             : "mean tests (logarithmic)"};
    const Panel lower{x, {0, most_stored * 1.1, bottom, lower_top, false}, "keys stored"};

    const std::uint32_t words = rows.empty() ? 0 : rows[0].words;
    std::string svg = header(
        plot_title(plot) + sweep.words_name + ", " + hashes_text(sweep),
        std::to_string(words) + " keys read" +
            (sweep.key_limit != 0 ? ", at most " + std::to_string(sweep.key_limit) + " stored"
                                  : "") +
            "; each point is a fresh table of that many buckets, filled until the keys or the "
            "memory ran out");
    const Hash shaded = sweep.hashes.empty() ? Hash::sum : sweep.hashes[0];
    svg += memory_shading(rows, shaded, x);
    svg += grid(upper, false);
    svg += grid(lower, true);
    svg += text((left + width - right) / 2, bottom + 40, "middle", "buckets (logarithmic)");
    if (plot == Plot::quality) {
        svg += line(px(left), px(upper.y.at(1)), px(width - right), px(upper.y.at(1)),
                    " stroke=\"#444444\" stroke-dasharray=\"6 4\"");
    }

    std::vector<Legend_entry> entries;
    for (const Series& s : series) {
        svg += draw(s, rows, upper);
        entries.push_back({s.name, "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"" +
                                       std::string(s.colour) + "\" stroke-width=\"2\"" +
                                       s.dash_attribute() + "/>\n"});
    }
    if (plot == Plot::quality) {
        entries.push_back({"ideal: 1",
                           "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" "
                           "stroke=\"#444444\" stroke-dasharray=\"6 4\"/>\n"});
    }
    // The lower panel: the keys stored, the same for every hash.
    std::string points;
    for (const Row& row : rows) {
        if (row.hash != shaded) continue;
        points +=
            (points.empty() ? "" : " ") + px(x.at(row.buckets)) + "," + px(lower.y.at(row.stored));
    }
    svg += "<polyline fill=\"none\" stroke=\"#333333\" stroke-width=\"2\" points=\"" + points +
           "\"/>\n";
    entries.push_back({"keys stored (lower panel)",
                       "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"#333333\" "
                       "stroke-width=\"2\"/>\n"});
    // The marks that need saying, only where the chart has them.
    const bool any_hollow = std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
        return std::any_of(series.begin(), series.end(),
                           [&](const Series& s) { return s.has(row) && !s.solid(row); });
    });
    if (any_hollow) {
        entries.push_back({"hollow: fewer than 10 keys or searches",
                           "<circle cx=\"@M\" cy=\"@Y\" r=\"3.5\" fill=\"white\" "
                           "stroke=\"#555555\" stroke-width=\"1.5\"/>\n"});
    }
    if (std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.out_of_memory; })) {
        entries.push_back({"shaded: the fill ran out of memory,",
                           "<rect x=\"@X\" y=\"@T\" width=\"30\" height=\"12\" "
                           "fill=\"#f4d6d6\"/>\n"});
        entries.push_back({"so fewer keys were stored", ""});
    }
    svg += legend(entries);
    return svg + "</svg>\n";
}
