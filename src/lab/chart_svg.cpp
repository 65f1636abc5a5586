// The sweep as an SVG chart: mean tests against the bucket count, both axes logarithmic, the
// measured figures beside the ideal ones, with ticks, labels, a legend and a title.
//
// The chart is drawn in layers, each its own function: the title, the grid with its ticks and
// labels, the series, the legend. A series names the figure of a row it draws and the count
// that says whether the row has that figure.
#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "lab/report.h"
#include "lab/svg_text.h"

namespace {

constexpr double width = 860;
constexpr double height = 540;
constexpr double left = 80;
constexpr double right = 30;
constexpr double top = 70;
constexpr double bottom = 70;

// A logarithmic axis from `low` to `high` onto `from` .. `to` pixels.
struct Log_axis {
    double low, high, from, to;
    double at(double value) const {
        return from + (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low)) *
                          (to - from);
    }
};

struct Axes {
    Log_axis x, y;
};

// Tick values: each power of ten in the range, and 2 and 5 times them when the range spans
// less than three decades.
std::vector<double> ticks(double low, double high) {
    std::vector<double> values;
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

std::string number_label(double value) {
    return value >= 1 ? std::to_string(std::lround(value)) : shortest(value);
}

// A pixel position as the chart writes it.
std::string px(double at) { return with_decimals(at, 1); }

std::string line(const std::string& x1, const std::string& y1, const std::string& x2,
                 const std::string& y2, const std::string& attributes = "") {
    return "<line x1=\"" + x1 + "\" y1=\"" + y1 + "\" x2=\"" + x2 + "\" y2=\"" + y2 + "\"" +
           attributes + "/>\n";
}

struct Series {
    const char* name;
    const char* colour;
    const char* dashes;           // stroke-dasharray, or "" for a solid line
    std::uint32_t Row::*counted;  // the row has the figure when this is above 0
    double Row::*value;           // the figure drawn

    bool has(const Row& row) const { return row.*counted > 0 && row.*value > 0; }
    std::string dash_attribute() const {
        return *dashes != '\0' ? std::string(" stroke-dasharray=\"") + dashes + "\"" : "";
    }
};

std::vector<Series> series_of(const Sweep& sweep) {
    std::vector<Series> series{
        {"measured: mean tests per stored key", "#1f5fa8", "", &Row::stored, &Row::hit_tests},
        {"ideal: 1 + (stored - 1) / (2 buckets)", "#444444", "6 4", &Row::stored, &Row::hit_ideal}};
    if (sweep.has_queries) {
        series.push_back({"queries, move-to-front (as the dialogue)", "#d4691e", "", &Row::queries,
                          &Row::mtf_tests});
        series.push_back(
            {"queries, no move-to-front", "#2e8b3e", "2 3", &Row::queries, &Row::static_tests});
    }
    return series;
}

// The axes: the bucket counts of the rows (widened around a single one), and the decades that
// hold every figure drawn.
Axes axes_for(const std::vector<Row>& rows, const std::vector<Series>& series) {
    double x_low = rows.empty() ? 1 : rows.front().buckets;
    double x_high = rows.empty() ? 10 : rows.back().buckets;
    if (x_high <= x_low) {
        x_low /= 2;
        x_high *= 2;
    }
    double y_min = 1;
    double y_max = 1;
    for (const Row& row : rows) {
        for (const Series& s : series) {
            if (!s.has(row)) continue;
            y_min = std::min(y_min, row.*s.value);
            y_max = std::max(y_max, row.*s.value);
        }
    }
    const double y_low = std::pow(10.0, std::floor(std::log10(y_min)));
    double y_high = std::pow(10.0, std::ceil(std::log10(y_max)));
    if (y_high <= y_low) y_high = y_low * 10;
    return {{x_low, x_high, left, width - right}, {y_low, y_high, height - bottom, top}};
}

std::string title(const Sweep& sweep) {
    const std::uint32_t words = sweep.rows.empty() ? 0 : sweep.rows[0].words;
    return "<text x=\"" + shortest(width / 2) +
           "\" y=\"28\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\">" +
           svg_escaped("Mean tests per search: " + sweep.words_name + ", hash " + sweep.hash_name) +
           "</text>\n" + "<text x=\"" + shortest(width / 2) +
           "\" y=\"48\" text-anchor=\"middle\" fill=\"#555\">" +
           svg_escaped(std::to_string(words) +
                       " keys read; each point is a fresh table of that many "
                       "buckets, filled until the keys or the memory ran out") +
           "</text>\n";
}

// The grid lines, the ticks and their labels, the frame and the axis titles.
std::string grid(const Axes& axes) {
    const std::vector<double> x_ticks = ticks(axes.x.low, axes.x.high);
    const std::vector<double> y_ticks = ticks(axes.y.low, axes.y.high);
    const std::string top_edge = shortest(top);
    const std::string bottom_edge = shortest(height - bottom);
    const std::string left_edge = shortest(left);
    const std::string right_edge = shortest(width - right);

    std::string svg = "<g stroke=\"#e3e3e3\">\n";
    for (const double value : x_ticks) {
        const std::string at = px(axes.x.at(value));
        svg += line(at, top_edge, at, bottom_edge);
    }
    for (const double value : y_ticks) {
        const std::string at = px(axes.y.at(value));
        svg += line(left_edge, at, right_edge, at);
    }
    svg += "</g>\n<g>\n";
    const std::string black = " stroke=\"black\"";
    for (const double value : x_ticks) {
        const std::string at = px(axes.x.at(value));
        svg += line(at, bottom_edge, at, shortest(height - bottom + 6), black);
        svg += "<text x=\"" + at + "\" y=\"" + shortest(height - bottom + 20) +
               "\" text-anchor=\"middle\">" + number_label(value) + "</text>\n";
    }
    for (const double value : y_ticks) {
        const std::string at = px(axes.y.at(value));
        svg += line(shortest(left - 6), at, left_edge, at, black);
        svg += "<text x=\"" + shortest(left - 10) + "\" y=\"" + px(axes.y.at(value) + 4) +
               "\" text-anchor=\"end\">" + number_label(value) + "</text>\n";
    }
    svg += "<rect x=\"" + left_edge + "\" y=\"" + top_edge + "\" width=\"" +
           shortest(width - left - right) + "\" height=\"" + shortest(height - top - bottom) +
           "\" fill=\"none\" stroke=\"black\"/>\n";
    svg += "<text x=\"" + shortest((left + width - right) / 2) + "\" y=\"" + shortest(height - 22) +
           "\" text-anchor=\"middle\">buckets (logarithmic)</text>\n";
    svg += "<text transform=\"translate(24 " + shortest((top + height - bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">mean tests (logarithmic)</text>\n";
    return svg + "</g>\n";
}

// One series: a line through its points, or a dot when it has only one.
std::string draw(const Series& s, const std::vector<Row>& rows, const Axes& axes) {
    std::string points;
    std::size_t count = 0;
    std::string x_one;
    std::string y_one;
    for (const Row& row : rows) {
        if (!s.has(row)) continue;
        x_one = px(axes.x.at(row.buckets));
        y_one = px(axes.y.at(row.*s.value));
        if (!points.empty()) points += ' ';
        points += x_one + "," + y_one;
        ++count;
    }
    if (count == 0) return "";
    if (count == 1) {
        return "<circle cx=\"" + x_one + "\" cy=\"" + y_one + "\" r=\"4\" fill=\"" + s.colour +
               "\"/>\n";
    }
    return "<polyline fill=\"none\" stroke=\"" + std::string(s.colour) + "\" stroke-width=\"2\"" +
           s.dash_attribute() + " points=\"" + points + "\"/>\n";
}

// The legend, in the upper right, where the curves have fallen away.
std::string legend(const std::vector<Series>& series) {
    const double x = width - right - 290;
    double y = top + 20;
    std::string svg = "<rect x=\"" + shortest(x - 10) + "\" y=\"" + shortest(top + 6) +
                      "\" width=\"290\" height=\"" + shortest(22.0 * series.size() + 8) +
                      "\" fill=\"white\" stroke=\"#999\"/>\n";
    for (const Series& s : series) {
        svg += line(
            shortest(x), shortest(y), shortest(x + 30), shortest(y),
            " stroke=\"" + std::string(s.colour) + "\" stroke-width=\"2\"" + s.dash_attribute());
        svg += "<text x=\"" + shortest(x + 38) + "\" y=\"" + shortest(y + 4) + "\">" +
               svg_escaped(s.name) + "</text>\n";
        y += 22;
    }
    return svg;
}

}  // namespace

std::string chart_svg(const Sweep& sweep) {
    std::vector<Row> rows = sweep.rows;
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.buckets < b.buckets; });
    const std::vector<Series> series = series_of(sweep);
    const Axes axes = axes_for(rows, series);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + shortest(width) + "\" height=\"" +
           shortest(height) + "\" viewBox=\"0 0 " + shortest(width) + " " + shortest(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += title(sweep);
    svg += grid(axes);
    for (const Series& s : series) svg += draw(s, rows, axes);
    svg += legend(series);
    return svg + "</svg>\n";
}
