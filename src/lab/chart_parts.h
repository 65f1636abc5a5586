// The pieces every chart of the lab is drawn with: the page and its panels' geometry, text and
// lines as SVG, axes with their ticks, a panel's grid, the legend and the page's head.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "lab/report.h"

namespace chart {

constexpr double width = 1000;
constexpr double height = 640;
constexpr double left = 80;
constexpr double right = 300;  // room for the legend
constexpr double top = 70;
constexpr double upper_bottom = 410;
constexpr double lower_top = 450;
constexpr double bottom = 580;
constexpr std::uint32_t few = 10;  // a point resting on fewer keys or searches is hollow

inline std::string px(double at) { return with_decimals(at, 1); }

// A tick's value: whole numbers as they are, others to as many decimals as they need.
std::string number_label(double value);

inline std::string line(const std::string& x1, const std::string& y1, const std::string& x2,
                        const std::string& y2, const std::string& attributes = "") {
    return "<line x1=\"" + x1 + "\" y1=\"" + y1 + "\" x2=\"" + x2 + "\" y2=\"" + y2 + "\"" +
           attributes + "/>\n";
}

inline std::string text(double x, double y, const std::string& anchor, const std::string& content,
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
    std::vector<double> ticks() const;
};

// Logarithmic bounds, whole decades, around every value above zero in `values`.
Axis decades(const std::vector<double>& values, double from, double to);

// Linear bounds around `values` and `also`, a little beyond each end, at round tenths.
Axis fitted_linear(const std::vector<double>& values, double also, double from, double to);

struct Panel {
    Axis x, y;
    std::string y_title;
};

// A panel's grid lines, ticks and labels, its frame and the title of its vertical axis; with
// `x_labels`, the bucket counts under it.
std::string grid(const Panel& panel, bool x_labels);

// The lines of a group of rows (a hash, or a scheme and a hash): the first in blue and orange,
// the second in red and green, then two more pairs.
const char* colour_of(std::size_t group, bool measured);

// A legend's line. Its name is broken at ASCII blanks to fit the legend; a formula's blanks are
// no-break spaces (U+00A0), so that a formula is never broken. In the swatch, @X and @R are the
// swatch's left and right, @M its middle, @A and @B 3 px either side of it; @Y the line's middle
// height, @T 6 px above it, @U and @D 3 px above and below.
struct Legend_entry {
    std::string name;
    std::string swatch;
};

std::string legend(const std::vector<Legend_entry>& entries);

std::string header(const std::string& title, const std::string& subtitle);

}  // namespace chart

// The chart of a sweep of one bucket count (chart_histogram.cpp).
std::string histogram_chart(const Sweep& sweep);
