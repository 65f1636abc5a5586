// The sweep as an SVG chart: mean tests against the bucket count, both axes logarithmic, the
// measured figures beside the ideal ones, with ticks, labels, a legend and a title.
#include <algorithm>
#include <cmath>
#include <functional>

#include "console/number_text.h"
#include "lab/report.h"

namespace {

constexpr double width = 860;
constexpr double height = 540;
constexpr double left = 80;
constexpr double right = 30;
constexpr double top = 70;
constexpr double bottom = 70;

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0xC2   ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// The text as it may stand in SVG character data or an attribute. Bytes that XML does not allow
// (control characters, bytes that are not UTF-8) show as '?'.
std::string escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t length = utf8_length(text.substr(i));
            if (length == 0) {
                out += '?';
            } else {
                out.append(text.substr(i, length));
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
        }
    }
    return out;
}

// A logarithmic axis from `low` to `high` onto `from` .. `to` pixels.
struct Log_axis {
    double low, high, from, to;
    double at(double value) const {
        return from + (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low)) *
                          (to - from);
    }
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

struct Series {
    const char* name;
    const char* colour;
    const char* dashes;  // stroke-dasharray, or "" for a solid line
    std::function<bool(const Row&)> has;
    std::function<double(const Row&)> value;
};

}  // namespace

std::string chart_svg(const Sweep& sweep) {
    std::vector<Row> rows = sweep.rows;
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.buckets < b.buckets; });

    std::vector<Series> series{
        {"measured: mean tests per stored key", "#1f5fa8", "",
         [](const Row& r) { return r.stored > 0; }, [](const Row& r) { return r.hit_tests; }},
        {"ideal: 1 + (stored - 1) / (2 buckets)", "#444444", "6 4",
         [](const Row& r) { return r.stored > 0; }, [](const Row& r) { return r.hit_ideal; }}};
    if (sweep.has_queries) {
        series.push_back({"queries, move-to-front (as the dialogue)", "#d4691e", "",
                          [](const Row& r) { return r.queries > 0; },
                          [](const Row& r) { return r.mtf_tests; }});
        series.push_back({"queries, no move-to-front", "#2e8b3e", "2 3",
                          [](const Row& r) { return r.queries > 0; },
                          [](const Row& r) { return r.static_tests; }});
    }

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
            if (!s.has(row) || s.value(row) <= 0) continue;
            y_min = std::min(y_min, s.value(row));
            y_max = std::max(y_max, s.value(row));
        }
    }
    const double y_low = std::pow(10.0, std::floor(std::log10(y_min)));
    double y_high = std::pow(10.0, std::ceil(std::log10(y_max)));
    if (y_high <= y_low) y_high = y_low * 10;
    const Log_axis x{x_low, x_high, left, width - right};
    const Log_axis y{y_low, y_high, height - bottom, top};

    std::string svg;
    auto add = [&svg](const std::string& text) { svg += text; };
    add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + shortest(width) + "\" height=\"" +
        shortest(height) + "\" viewBox=\"0 0 " + shortest(width) + " " + shortest(height) +
        "\" font-family=\"sans-serif\" font-size=\"12\">\n");
    add("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
    const std::uint32_t words = sweep.rows.empty() ? 0 : sweep.rows[0].words;
    add("<text x=\"" + shortest(width / 2) +
        "\" y=\"28\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\">" +
        escaped("Mean tests per search: " + sweep.words_name + ", hash " + sweep.hash_name) +
        "</text>\n");
    add("<text x=\"" + shortest(width / 2) + "\" y=\"48\" text-anchor=\"middle\" fill=\"#555\">" +
        escaped(std::to_string(words) + " keys read; each point is a fresh table of that many "
                                        "buckets, filled until the keys or the memory ran out") +
        "</text>\n");

    // Grid, ticks and labels.
    add("<g stroke=\"#e3e3e3\">\n");
    for (const double value : ticks(x_low, x_high)) {
        const std::string at = with_decimals(x.at(value), 1);
        add("<line x1=\"" + at + "\" y1=\"" + shortest(top) + "\" x2=\"" + at + "\" y2=\"" +
            shortest(height - bottom) + "\"/>\n");
    }
    for (const double value : ticks(y_low, y_high)) {
        const std::string at = with_decimals(y.at(value), 1);
        add("<line x1=\"" + shortest(left) + "\" y1=\"" + at + "\" x2=\"" +
            shortest(width - right) + "\" y2=\"" + at + "\"/>\n");
    }
    add("</g>\n<g>\n");
    for (const double value : ticks(x_low, x_high)) {
        const std::string at = with_decimals(x.at(value), 1);
        add("<line x1=\"" + at + "\" y1=\"" + shortest(height - bottom) + "\" x2=\"" + at +
            "\" y2=\"" + shortest(height - bottom + 6) + "\" stroke=\"black\"/>\n");
        add("<text x=\"" + at + "\" y=\"" + shortest(height - bottom + 20) +
            "\" text-anchor=\"middle\">" + number_label(value) + "</text>\n");
    }
    for (const double value : ticks(y_low, y_high)) {
        const std::string at = with_decimals(y.at(value), 1);
        add("<line x1=\"" + shortest(left - 6) + "\" y1=\"" + at + "\" x2=\"" + shortest(left) +
            "\" y2=\"" + at + "\" stroke=\"black\"/>\n");
        add("<text x=\"" + shortest(left - 10) + "\" y=\"" + with_decimals(y.at(value) + 4, 1) +
            "\" text-anchor=\"end\">" + number_label(value) + "</text>\n");
    }
    add("<rect x=\"" + shortest(left) + "\" y=\"" + shortest(top) + "\" width=\"" +
        shortest(width - left - right) + "\" height=\"" + shortest(height - top - bottom) +
        "\" fill=\"none\" stroke=\"black\"/>\n");
    add("<text x=\"" + shortest((left + width - right) / 2) + "\" y=\"" + shortest(height - 22) +
        "\" text-anchor=\"middle\">buckets (logarithmic)</text>\n");
    add("<text transform=\"translate(24 " + shortest((top + height - bottom) / 2) +
        ") rotate(-90)\" text-anchor=\"middle\">mean tests (logarithmic)</text>\n");
    add("</g>\n");

    // The series, then the legend in the upper right, where the curves have fallen away.
    for (const Series& s : series) {
        std::string points;
        std::size_t count = 0;
        for (const Row& row : rows) {
            if (!s.has(row) || s.value(row) <= 0) continue;
            if (!points.empty()) points += ' ';
            points +=
                with_decimals(x.at(row.buckets), 1) + "," + with_decimals(y.at(s.value(row)), 1);
            ++count;
        }
        if (count == 0) continue;
        const std::string dash =
            *s.dashes != '\0' ? std::string(" stroke-dasharray=\"") + s.dashes + "\"" : "";
        if (count == 1) {
            const std::size_t comma = points.find(',');
            add("<circle cx=\"" + points.substr(0, comma) + "\" cy=\"" + points.substr(comma + 1) +
                "\" r=\"4\" fill=\"" + s.colour + "\"/>\n");
        } else {
            add("<polyline fill=\"none\" stroke=\"" + std::string(s.colour) +
                "\" stroke-width=\"2\"" + dash + " points=\"" + points + "\"/>\n");
        }
    }
    const double legend_x = width - right - 290;
    double legend_y = top + 20;
    add("<rect x=\"" + shortest(legend_x - 10) + "\" y=\"" + shortest(top + 6) +
        "\" width=\"290\" height=\"" + shortest(22.0 * series.size() + 8) +
        "\" fill=\"white\" stroke=\"#999\"/>\n");
    for (const Series& s : series) {
        const std::string dash =
            *s.dashes != '\0' ? std::string(" stroke-dasharray=\"") + s.dashes + "\"" : "";
        add("<line x1=\"" + shortest(legend_x) + "\" y1=\"" + shortest(legend_y) + "\" x2=\"" +
            shortest(legend_x + 30) + "\" y2=\"" + shortest(legend_y) + "\" stroke=\"" + s.colour +
            "\" stroke-width=\"2\"" + dash + "/>\n");
        add("<text x=\"" + shortest(legend_x + 38) + "\" y=\"" + shortest(legend_y + 4) + "\">" +
            escaped(s.name) + "</text>\n");
        legend_y += 22;
    }
    add("</svg>\n");
    return svg;
}
