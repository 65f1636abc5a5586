/*
 * Builds the SVG text of a chart piece by piece; the functions return strings or axes and share no
 * state. A chart starts with header, which opens the svg element and paints the white page, and
 * the caller closes that element after the last piece. Axes get their bounds from decades,
 * fitted_linear or the caller, and grid then asks each axis for its ticks and places them with
 * Axis::at. Later markup covers earlier markup, so a grid goes in before the curves and marks. The
 * legend is drawn from entries the caller has gathered.
 */
#include "lab/chart_parts.h"

#include <algorithm>
#include <cmath>

#include "lab/svg_text.h"

namespace chart {

std::vector<double> Axis::ticks() const {
    std::vector<double> values;
    if (logarithmic) {
        const bool fine = std::log10(high / low) < 3;
        // Starts at the power of ten at or below low, so the first steps may fall short of the
        // axis and are skipped. From 1 to 100 the ticks are 1, 2, 5, 10, 20, 50 and 100; from 1 to
        // 1000, just the powers of ten.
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
    // The step is the largest of 1, 2 or 5 times a power of ten that does not exceed a fifth of
    // the range. For 0 to 40, rough is 8 and power 1, so the step is 5. The range must not be
    // empty, as its logarithm is taken.
    const double rough = (high - low) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double step = rough / power < 2 ? power : rough / power < 5 ? 2 * power : 5 * power;
    // k counts whole steps from the first multiple at or above low. Multiplying, rather than
    // adding the step each time, keeps rounding errors from piling up, and the slack on high keeps
    // a tick that lies on the edge.
    for (double k = std::ceil(low / step); k * step <= high * 1.0001; ++k) {
        // Rounded to the step's own precision, so that a label reads 0.6, not 0.6000000001.
        values.push_back(std::round(k * step / power * 10) * power / 10);
    }
    return values;
}

std::string number_label(double value) {
    // Whole numbers are taken out first, because stripping the zeros of 20.000000 would leave the
    // decimal point behind.
    if (std::abs(value - std::round(value)) < 1e-9) return std::to_string(std::lround(value));
    std::string text = with_decimals(value, 6);
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

Axis decades(const std::vector<double>& values, double from, double to) {
    double low = 1;
    double high = 1;
    bool any = false;
    for (const double value : values) {
        // Zero and negative values have no logarithm. If nothing else is left, both bounds stay 1
        // and the axis runs from 1 to 10.
        if (value <= 0) continue;
        // The first usable value replaces the starting 1, which would otherwise stretch the axis:
        // 20 and 300 give 10 to 1000, not 1 to 1000.
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    low = std::pow(10.0, std::floor(std::log10(low)));
    high = std::pow(10.0, std::ceil(std::log10(high)));
    // A single value that is a power of ten gives equal bounds, and Axis::at would then divide by
    // zero.
    if (high <= low) high = low * 10;
    return {low, high, from, to, true};
}

Axis fitted_linear(const std::vector<double>& values, double also, double from, double to) {
    double low = also;
    double high = also;
    for (const double value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // The least margin of 0.05 keeps the bounds apart even when all values are equal. With also =
    // 1 and a highest value of 1.5, the margin is 0.05 and the axis runs from 0.9 to 1.6.
    const double margin = std::max(0.05, (high - low) * 0.08);
    low = std::max(0.0, std::floor((low - margin) * 10) / 10);
    high = std::ceil((high + margin) * 10) / 10;
    return {low, high, from, to, false};
}

std::string grid(const Panel& panel, bool x_labels) {
    const std::vector<double> x_ticks = panel.x.ticks();
    const std::vector<double> y_ticks = panel.y.ticks();
    // Pixels grow downwards in SVG, so a vertical axis runs from its bottom edge to its top edge.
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
    // The rotation turns about the translated point, so the title reads upwards, centred on the
    // panel's height.
    svg += "<text transform=\"translate(24 " + px((top_edge + bottom_edge) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + panel.y_title + "</text>\n";
    return svg + "</g>\n";
}

const char* colour_of(std::size_t group, bool measured) {
    // Blue, red, purple, teal for the measured lines; orange, green, brown, pink beside them.
    constexpr const char* measured_colours[] = {"#1f5fa8", "#c2452d", "#6a3d9a", "#137a7f"};
    constexpr const char* other_colours[] = {"#d4691e", "#2e8b3e", "#8a5a00", "#b0357a"};
    // Colours repeat from the fifth group on. The pointer stays valid after the return, as it
    // points to a string literal.
    return measured ? measured_colours[group % 4] : other_colours[group % 4];
}

namespace {

// In UTF-8 each byte of a character after its first has the form 10xxxxxx.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += continuation(c) ? 0 : 1;
    return count;
}

// Where the character after the first `count` begins.
std::size_t byte_of_character(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        // seen advances only on a character's first byte, so the result never falls inside a
        // character. A text with no more than count characters gives its size.
        if (!continuation(text[at]) && seen++ == count) break;
    }
    return at;
}

}  // namespace

std::string legend(const std::vector<Legend_entry>& entries) {
    const double x = width - right + 20;
    double y = top + 16;
    std::string svg;
    for (const Legend_entry& entry : entries) {
        std::string swatch = entry.swatch;
        // The marks are filled in here because an entry's height is known only once the entries
        // above it are laid out. This happens before y moves on, so the swatch stands beside the
        // first line of a broken name.
        for (const auto& [mark, value] :
             {std::pair{std::string("@X"), px(x)}, std::pair{std::string("@Y"), px(y)},
              std::pair{std::string("@R"), px(x + 30)}, std::pair{std::string("@M"), px(x + 15)},
              std::pair{std::string("@T"), px(y - 6)}, std::pair{std::string("@A"), px(x + 12)},
              std::pair{std::string("@B"), px(x + 18)}, std::pair{std::string("@U"), px(y - 3)},
              std::pair{std::string("@D"), px(y + 3)}}) {
            for (std::size_t at = swatch.find(mark); at != std::string::npos;
                 at = swatch.find(mark)) {
                swatch.replace(at, mark.size(), value);
            }
        }
        svg += swatch;
        // Names are broken at blanks to fit the legend's width, about 36 characters (not bytes:
        // a formula's Greek letters and signs take two or three bytes each).
        std::string name = entry.name;
        while (characters(name) > 36) {
            const std::size_t limit = byte_of_character(name, 36);
            // The search includes the byte at limit, so 36 characters followed by a blank fit
            // whole. Without a usable blank the name is cut at limit, which keeps the piece from
            // being empty.
            std::size_t cut = name.rfind(' ', limit);
            if (cut == std::string::npos || cut == 0) cut = limit;
            svg += text(x + 38, y + 4, "start", svg_escaped(name.substr(0, cut)));
            // The next line starts past the blanks at the cut; if only blanks remain, the name
            // becomes empty and the loop ends.
            name = name.substr(name.find_first_not_of(' ', cut) == std::string::npos
                                   ? name.size()
                                   : name.find_first_not_of(' ', cut));
            y += 16;
        }
        svg += text(x + 38, y + 4, "start", svg_escaped(name));
        // An entry with an empty name and swatch still takes its 20 pixels, which makes it a
        // spacer.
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
    // text inserts its content as it is, so the escaping happens here and callers pass plain
    // titles.
    svg +=
        text(width / 2, 28, "middle", svg_escaped(title), " font-size=\"17\" font-weight=\"bold\"");
    svg += text(width / 2, 48, "middle", svg_escaped(subtitle), " fill=\"#555\"");
    return svg;
}

}  // namespace chart
