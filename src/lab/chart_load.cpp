// The chart of tests against the load: for every scheme at once, the mean tests of a hit (upper
// panel) and of a miss (lower panel) of each table of the sweep, a mark at its load, beside the
// models' curves. The vertical axes are logarithmic, so that the curves rising without bound as
// a table of open addressing fills stay on the page down to the few tests of a light load.
//
// Under open addressing no load passes 1, so the horizontal axis then ends at 1 and the chained
// tables loaded beyond it are left out, which the subtitle says.
#include <algorithm>
#include <cmath>

#include "lab/chart_parts.h"
#include "lab/report.h"
#include "lab/svg_text.h"
#include "table/figures.h"
#include "table/open_figures.h"

using namespace chart;

namespace {

constexpr double hits_bottom = 300;
constexpr double misses_top = 340;

// The models a scheme's figures are set beside; quadratic probing shares uniform probing's.
enum class Model { chain, linear, uniform };

Model model_of(Scheme scheme) {
    switch (kind_of(scheme).ideal) {
        case Ideal::chaining:
            return Model::chain;
        case Ideal::linear:
            return Model::linear;
        case Ideal::uniform:
        case Ideal::near_uniform:
            break;
    }
    return Model::uniform;
}

double model_value(Model model, bool hits, double load) {
    switch (model) {
        case Model::chain:
            return hits ? hit_ideal_at_load(load) : miss_ideal_at_load(load);
        case Model::linear:
            return hits ? linear_hit_ideal(load) : linear_miss_ideal(load);
        case Model::uniform:
            break;
    }
    return hits ? uniform_hit_ideal(load) : uniform_miss_ideal(load);
}

// The legend's lines for a model: its name, then its formulas for hits and misses.
std::vector<std::string> model_lines(Model model, const Sweep& sweep) {
    switch (model) {
        case Model::chain:
            return {"chaining, ideal:", "  hits 1\u00a0+\u00a0\u03b1/2", "  misses \u03b1"};
        case Model::linear:
            return {
                "linear probing, ideal:", "  hits " + std::string(open_hit_formula(Scheme::linear)),
                "  misses " + std::string(open_miss_formula(Scheme::linear))};
        case Model::uniform:
            break;
    }
    // The uniform model is exact for some kinds (double hashing) and only approached by others
    // (quadratic probing): the legend says which.
    bool quadratic = false;
    bool double_hash = false;
    for (const Scheme scheme : sweep.schemes) {
        quadratic = quadratic || kind_of(scheme).ideal == Ideal::near_uniform;
        double_hash = double_hash || kind_of(scheme).ideal == Ideal::uniform;
    }
    return {std::string("uniform probing, ideal") + (double_hash && quadratic ? " (for double;"
                                                     : quadratic              ? " (for quadratic,"
                                                                              : ":"),
            double_hash && quadratic ? "  approximately, for quadratic):"
            : quadratic              ? "  approximately):"
                                     : "",
            "  hits (1/\u03b1)\u00a0ln(1/(1\u00a0\u2212\u00a0\u03b1))",
            "  misses \u03b1/(1\u00a0\u2212\u00a0\u03b1)"};
}

// A mark of its own shape for each scheme, so that colour is not the only difference.
std::string mark(Scheme scheme, const std::string& x, const std::string& y, const char* colour,
                 bool solid) {
    const std::string paint =
        solid ? std::string(" fill=\"") + colour + "\""
              : std::string(" fill=\"white\" stroke=\"") + colour + "\" stroke-width=\"1.5\"";
    const std::string at = " transform=\"translate(" + x + " " + y + ")\"";
    switch (kind_of(scheme).mark) {
        case Chart_mark::square:
            return "<rect x=\"-3.5\" y=\"-3.5\" width=\"7\" height=\"7\"" + at + paint + "/>\n";
        case Chart_mark::triangle:
            return "<polygon points=\"0,-4.5 4,3.5 -4,3.5\"" + at + paint + "/>\n";
        case Chart_mark::diamond:
            return "<polygon points=\"0,-4.5 4.5,0 0,4.5 -4.5,0\"" + at + paint + "/>\n";
        case Chart_mark::cross:
            return "<path d=\"M-4,-4L4,4M-4,4L4,-4\" stroke=\"" + std::string(colour) +
                   "\" stroke-width=\"" + (solid ? "2.5" : "1.5") + "\"" + at + "/>\n";
        case Chart_mark::circle:
            break;
    }
    return "<circle r=\"3.5\"" + at + paint + "/>\n";
}

struct Figure {
    bool hits;
    double Row::*value;
    std::uint32_t Row::*counted;
};

bool drawn(const Row& row, const Figure& figure, const Axis& x) {
    return row.*figure.counted > 0 && row.load >= x.low && row.load <= x.high &&
           std::isfinite(row.*figure.value) && row.*figure.value > 0;
}

// A model's curve, sampled finely, the parts outside the panel clipped away.
std::string curve(Model model, bool hits, const Panel& panel, const char* colour,
                  const std::string& clip) {
    std::string points;
    const Axis& x = panel.x;
    for (int i = 0; i <= 400; ++i) {
        const double load =
            x.logarithmic ? x.low * std::pow(x.high / x.low, i / 400.0) : x.high * i / 400.0;
        if (model != Model::chain && load >= 0.999) break;
        const double value = model_value(model, hits, load);
        if (value <= 0) continue;
        const double y = std::clamp(panel.y.at(value), top - 100, bottom + 100);
        if (!points.empty()) points += ' ';
        points += px(panel.x.at(load));
        points += ',';
        points += px(y);
    }
    return "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
           "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\" clip-path=\"url(#" + clip +
           ")\" points=\"" + points + "\"/>\n";
}

std::string clip_rect(const std::string& id, const Panel& panel) {
    return "<clipPath id=\"" + id + "\"><rect x=\"" + px(left) + "\" y=\"" + px(panel.y.to) +
           "\" width=\"" + px(width - left - right) + "\" height=\"" +
           px(panel.y.from - panel.y.to) + "\"/></clipPath>\n";
}

// The load axis: open addressing's loads run from 0 to 1, on a linear axis. Chaining's alone may
// run to thousands: on a logarithmic axis of whole decades, a class reads the loads from 0.1 to
// 5 as well as the last ones (a table with no key has no load to draw).
Axis load_axis(const Sweep& sweep) {
    Axis x{0, 1, left, width - right, false};
    if (any_open(sweep)) return x;
    std::vector<double> loads;
    for (const Row& row : sweep.rows) {
        if (row.load > 0) loads.push_back(row.load);
    }
    return loads.empty() ? x : decades(loads, left, width - right);
}

const Figure load_figures[] = {{true, &Row::hit_tests, &Row::stored},
                               {false, &Row::miss_tests, &Row::misses}};

// The hits' panel above the misses', each with a logarithmic axis of the tests it draws.
void load_panels(const Sweep& sweep, const Axis& x, Panel (&panels)[2]) {
    for (int p = 0; p < 2; ++p) {
        std::vector<double> values;
        for (const Row& row : sweep.rows) {
            if (!drawn(row, load_figures[p], x)) continue;
            values.push_back(row.*load_figures[p].value);
        }
        const double from = p == 0 ? hits_bottom : bottom;
        const double to = p == 0 ? top : misses_top;
        panels[p] = {
            x, decades(values, from, to),
            p == 0 ? "mean tests per hit (logarithmic)" : "mean tests per miss (logarithmic)"};
    }
}

std::string load_subtitle(const Sweep& sweep, const Axis& x) {
    std::size_t beyond = 0;  // chained tables loaded past the axis
    for (const Row& row : sweep.rows) beyond += row.load > x.high ? 1 : 0;
    const std::uint32_t words = sweep.rows.empty() ? 0 : sweep.rows[0].words;
    std::string subtitle = std::to_string(words) + " words read, " +
                           std::to_string(sweep.distinct_words) + " distinct" + order_named(sweep) +
                           "; each mark is a fresh table filled until the keys, the "
                           "memory or a free slot ran out";
    if (beyond > 0) {
        subtitle += "; " + std::to_string(beyond) + (beyond == 1 ? " table" : " tables") +
                    " loaded past 1 not drawn";
    }
    return subtitle;
}

// The models' curves, under the marks, each model once, in the colour of the first scheme that
// follows it; and their lines of the legend.
void add_models(std::string& svg, std::vector<Legend_entry>& entries, const Sweep& sweep,
                const std::vector<Scheme>& schemes, const Panel (&panels)[2]) {
    std::vector<Model> models;
    for (std::size_t k = 0; k < schemes.size(); ++k) {
        const Model model = model_of(schemes[k]);
        if (std::find(models.begin(), models.end(), model) != models.end()) continue;
        models.push_back(model);
        const char* colour = colour_of(k * sweep.hashes.size(), true);
        svg += curve(model, true, panels[0], colour, "hits");
        svg += curve(model, false, panels[1], colour, "misses");
        std::string swatch = "<line x1=\"@X\" y1=\"@Y\" x2=\"@R\" y2=\"@Y\" stroke=\"" +
                             std::string(colour) +
                             "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n";
        for (const std::string& name : model_lines(model, sweep)) {
            if (name.empty()) continue;
            entries.push_back({name, swatch});
            swatch.clear();
        }
    }
}

// Each table's marks, a shape per scheme and a colour per scheme and hash, hollow where too few
// keys or searches stand behind them; and their lines of the legend.
void add_marks(std::string& svg, std::vector<Legend_entry>& entries, const Sweep& sweep,
               const std::vector<Scheme>& schemes, const Panel (&panels)[2]) {
    bool any_hollow = false;
    for (std::size_t k = 0; k < schemes.size(); ++k) {
        for (std::size_t j = 0; j < sweep.hashes.size(); ++j) {
            const char* colour = colour_of(k * sweep.hashes.size() + j, true);
            for (int p = 0; p < 2; ++p) {
                for (const Row& row : sweep.rows) {
                    if (row.scheme != schemes[k] || row.hash != sweep.hashes[j] ||
                        !drawn(row, load_figures[p], panels[p].x)) {
                        continue;
                    }
                    const bool solid = row.*load_figures[p].counted >= few;
                    any_hollow = any_hollow || !solid;
                    svg += mark(schemes[k], px(panels[p].x.at(row.load)),
                                px(panels[p].y.at(row.*load_figures[p].value)), colour, solid);
                }
            }
            std::string name = std::string(scheme_name(schemes[k]));
            if (sweep.hashes.size() > 1) name += " " + std::string(hash_name(sweep.hashes[j]));
            entries.push_back({name + ": measured", mark(schemes[k], "@M", "@Y", colour, true)});
        }
    }
    if (any_hollow) {
        entries.push_back({"hollow: fewer than 10 keys or searches",
                           "<circle cx=\"@M\" cy=\"@Y\" r=\"3.5\" fill=\"white\" "
                           "stroke=\"#555555\" stroke-width=\"1.5\"/>\n"});
    }
}

}  // namespace

std::string load_chart(const Sweep& sweep) {
    const std::vector<Scheme> schemes = schemes_of(sweep);
    const Axis x = load_axis(sweep);
    Panel panels[2];
    load_panels(sweep, x, panels);
    std::string svg = header("Tests against the load: " + sweep.words_name + ", " +
                                 hashes_named(sweep) + schemes_named(sweep),
                             load_subtitle(sweep, x));
    svg += "<defs>\n" + clip_rect("hits", panels[0]) + clip_rect("misses", panels[1]) + "</defs>\n";
    svg += grid(panels[0], false);
    svg += grid(panels[1], true);
    svg += text((left + width - right) / 2, bottom + 40, "middle",
                x.logarithmic ? "load \u03b1 = keys stored / buckets (logarithmic)"
                              : "load \u03b1 = keys stored / buckets or slots");
    std::vector<Legend_entry> entries;
    add_models(svg, entries, sweep, schemes, panels);
    add_marks(svg, entries, sweep, schemes, panels);
    svg += text(left + 8, top + 16, "start", "hits", " font-weight=\"bold\"");
    svg += text(left + 8, misses_top + 16, "start", "misses", " font-weight=\"bold\"");
    // A hash that crowds the keys into few home slots is said, since no scheme can undo it.
    if (const Row* crowded = most_crowded(sweep)) {
        entries.push_back({"", ""});
        entries.push_back({"Crowded: " + crowding_said(*crowded) + ".", ""});
    }
    svg += legend(entries);
    return svg + "</svg>\n";
}
