/*
 * Turns the rows of a finished run into a folder with a CSV, six SVG charts and an HTML page.
 * WriteReport has PerLevel average the rows into series, puts those into Chart values, lets
 * RenderSvg turn each chart into text, and writes index.html last, when the files it points to are
 * in place. Charts and table both list the variants in the order they first appear in the rows, so
 * the incoming row order decides colours and table order. The drawing code sees nothing but its
 * Chart, and no state is kept between calls.
 */
#include "sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace gp::sim {
namespace fs = std::filesystem;

namespace {

// Series take these in order and wrap around, so a ninth series is drawn in the first colour
// again.
const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf"};

// Works byte by byte, so multi-byte UTF-8 passes through unchanged. The apostrophe is left as it
// is, so the result fits element text and attributes in double quotes, not ones in single quotes.
std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

// Fixed notation keeps exponents out of the SVG coordinates and rounds them to a tenth of a unit
// by default.
std::string F(double v, int decimals = 1) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A round step giving about `n` ticks over the span.
double NiceStep(double span, int n) {
    // Written as a negation so that NaN also ends here; log10 below needs a positive value.
    if (!(span > 0)) return 1;
    // Splits the raw step into a power of ten and a factor from 1 up to 10, then rounds the factor
    // to 1, 2, 5 or 10. A span of 100 with n = 5 gives raw 20, mag 10, factor 2 and so a step of
    // 20; a span of 37 gives raw 7.4, factor 7.4 and a step of 10.
    double raw = span / n, mag = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / mag;
    return (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10) * mag;
}

std::string Tick(double v, double step) {
    // Just enough decimals to tell neighbouring ticks apart: a step of 0.5 gives one, a step of
    // 0.02 gives two.
    int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    // Large values are shortened to fit the left margin: 20000 becomes 20k.
    if (std::fabs(v) >= 10000) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0fk", v / 1000);
        return buf;
    }
    return F(v, decimals);
}

}  // namespace

// Works in three stages: find the range of the data, widen it to round tick values, then write the
// elements. SVG paints in document order, so the grid comes first and the series lie on top of it.
std::string RenderSvg(const Chart& c, int width, int height) {
    // The bottom margin holds three rows: tick labels, axis label and legend. At the default 640
    // by 360 the plot area is 560 by 254.
    const double left = 64, right = 16, top = 36, bottom = 70;
    const double pw = width - left - right, ph = height - top - bottom;
    // The bounds start inside out, so the first finite point replaces all four, and x0 > x1 after
    // the loop means there was none.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const Series& s : c.series)
        for (auto [x, y] : s.points) {
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // A chart without points still gets a usable range, so axes and legend are drawn.
    if (x0 > x1) x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    // This can only lower the bound; data below zero keep their own minimum.
    if (c.yFromZero) y0 = std::min(y0, 0.0);
    // Stretches the range to the guide line: data from 20 to 60 with a guide at 100 give an upper
    // bound of 100.
    if (c.refY >= 0) y0 = std::min(y0, c.refY), y1 = std::max(y1, c.refY);
    // With a single level the span is zero and X would divide by it. Level 5 becomes the range 4
    // to 6, which centres the point.
    if (x1 - x0 < 1e-9) x0 -= 1, x1 += 1;
    // Flat data, such as coins that are zero throughout, get a span of one for the same reason.
    if (y1 - y0 < 1e-9) y1 = y0 + 1;
    const double ystep = NiceStep(y1 - y0, 5);
    // Both ends move outwards to multiples of the step, so the frame's edges are grid lines. A
    // range of 0 to 93 has a step of 20 and ends at 100.
    y0 = std::floor(y0 / ystep) * ystep;
    y1 = std::ceil(y1 / ystep) * ystep;
    // The x values are whole level numbers, so the step is held at 1 or more: levels 1 to 5 would
    // otherwise get a tick every 0.5.
    const double xstep = std::max(1.0, NiceStep(x1 - x0, 10));
    auto X = [&](double x) { return left + (x - x0) / (x1 - x0) * pw; };
    // SVG's y axis points down, hence the subtraction from the bottom edge of the plot.
    auto Y = [&](double y) { return top + ph - (y - y0) / (y1 - y0) * ph; };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s << "<text x=\"" << width / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">"
      << Escape(c.title) << "</text>\n";
    // Adding the step repeatedly gathers rounding error; the small tolerance, relative to the
    // step, keeps the top line from being dropped.
    for (double y = y0; y <= y1 + ystep * 1e-6; y += ystep) {
        s << "<line x1=\"" << F(left) << "\" x2=\"" << F(left + pw) << "\" y1=\"" << F(Y(y)) << "\" y2=\"" << F(Y(y))
          << "\" stroke=\"#e4e4e4\"/>\n";
        s << "<text x=\"" << F(left - 6) << "\" y=\"" << F(Y(y) + 4) << "\" text-anchor=\"end\">" << Tick(y, ystep)
          << "</text>\n";
    }
    // Begins at the first multiple of the step inside the range, not at its edge: levels 3 to 27
    // have a step of 2 and start at 4.
    for (double x = std::ceil(x0 / xstep) * xstep; x <= x1 + 1e-9; x += xstep)
        s << "<text x=\"" << F(X(x)) << "\" y=\"" << F(top + ph + 16) << "\" text-anchor=\"middle\">" << Tick(x, xstep)
          << "</text>\n";
    s << "<rect x=\"" << F(left) << "\" y=\"" << F(top) << "\" width=\"" << F(pw) << "\" height=\"" << F(ph)
      << "\" fill=\"none\" stroke=\"#888\"/>\n";
    s << "<text x=\"" << F(left + pw / 2) << "\" y=\"" << F(top + ph + 32) << "\" text-anchor=\"middle\">"
      << Escape(c.xLabel) << "</text>\n";
    s << "<text transform=\"translate(14," << F(top + ph / 2) << ") rotate(-90)\" text-anchor=\"middle\">"
      << Escape(c.yLabel) << "</text>\n";
    if (c.refY >= 0)
        s << "<line x1=\"" << F(left) << "\" x2=\"" << F(left + pw) << "\" y1=\"" << F(Y(c.refY)) << "\" y2=\""
          << F(Y(c.refY)) << "\" stroke=\"#555\" stroke-dasharray=\"6 4\"/>\n";
    double lx = left;
    for (size_t i = 0; i < c.series.size(); ++i) {
        const Series& ser = c.series[i];
        const char* colour = kColours[i % (sizeof kColours / sizeof *kColours)];
        std::string path;
        for (auto [x, y] : ser.points) {
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            // The first point is a move, the later ones are lines: a series from the lower left to
            // the upper right corner reads M64.0,290.0 L624.0,36.0 at the default size. A point
            // skipped as not finite leaves no gap, since its neighbours are joined directly.
            path += (path.empty() ? "M" : " L") + F(X(x)) + "," + F(Y(y));
        }
        if (!path.empty())
            s << "<path d=\"" << path << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n";
        // A path of one point is a move alone and shows nothing, so the dots are what makes a
        // series with a single level visible.
        for (auto [x, y] : ser.points)
            if (std::isfinite(x) && std::isfinite(y))
                s << "<circle cx=\"" << F(X(x)) << "\" cy=\"" << F(Y(y)) << "\" r=\"2.5\" fill=\"" << colour
                  << "\"/>\n";
        const double ly = height - 14;
        s << "<line x1=\"" << F(lx) << "\" x2=\"" << F(lx + 18) << "\" y1=\"" << F(ly - 4) << "\" y2=\"" << F(ly - 4)
          << "\" stroke=\"" << colour << "\" stroke-width=\"3\"/>\n";
        s << "<text x=\"" << F(lx + 22) << "\" y=\"" << F(ly) << "\">" << Escape(ser.name) << "</text>\n";
        // The text width is estimated at 7 units per byte of the name, plus 30 for the swatch and
        // spacing: "bot" moves the next entry 51 units to the right.
        lx += 30 + 7.0 * static_cast<double>(ser.name.size());
    }
    s << "</svg>\n";
    return s.str();
}

namespace {

// The grouping key of both the charts and the table, and the label shown for it. The tuning is
// named only when it is not the default.
std::string Variant(const SimRow& r) {
    return r.tuning == "default" ? r.policy : r.policy + " / " + r.tuning;
}

// Per variant, per level: the mean of `value` over the rows it accepts.
std::vector<Series> PerLevel(const std::vector<SimRow>& rows, const std::function<bool(const SimRow&)>& take,
                             const std::function<double(const SimRow&)>& value) {
    // Sum and count for each variant and level. The inner map is sorted by level, which gives the
    // ascending x that Series asks for.
    std::map<std::string, std::map<int, std::pair<double, int>>> acc;
    std::vector<std::string> order;
    for (const SimRow& r : rows) {
        std::string v = Variant(r);
        // The map sorts by name, so first appearance is noted separately. This has to come before
        // acc[v], which creates the key.
        if (!acc.count(v)) order.push_back(v);
        auto& cell = acc[v][r.level];
        // The filter comes after the variant is registered. A variant with no accepted row still
        // yields an empty series, so the others keep the same colour from chart to chart.
        if (!take(r)) continue;
        cell.first += value(r);
        cell.second += 1;
    }
    std::vector<Series> out;
    for (const std::string& v : order) {
        Series s{v, {}};
        // A level whose rows were all filtered out gets no point, which also avoids dividing by
        // zero.
        for (auto& [level, cell] : acc[v])
            if (cell.second > 0) s.points.push_back({level, cell.first / cell.second});
        out.push_back(std::move(s));
    }
    return out;
}

// Closing before the check brings out errors from the final flush. A failed open leaves the stream
// in the same failed state, so one test covers open, write and close.
bool WriteFile(const fs::path& p, const std::string& text, std::string& error) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + p.string();
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first failure with the reason in `error`; files written before that stay. An
// existing folder is fine, and files of the same names in it are overwritten.
bool WriteReport(const std::string& dir, const RunSummary& run, const SimOptions& o, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make the folder " + dir + ": " + ec.message();
        return false;
    }
    const auto& rows = run.rows;
    Chart percent{"Power collected", "stored level", "percent of the target (mean)",
                  PerLevel(
                      rows, [](const SimRow&) { return true; }, [](const SimRow& r) { return r.percentOfTarget; })};
    // Apart from drawing the guide, this makes the y axis reach 100 even when each mean is lower.
    percent.refY = 100;
    auto all = [](const SimRow&) { return true; };
    struct Plot {
        const char* file;
        Chart chart;
        const char* note;
    };
    // A win counts as 100 and a loss as 0, so the mean is a percentage: one win in three seeds
    // plots as 33.3. The first size-up chart alone filters its rows, because the -1 of a game
    // without growth would pull the mean down.
    std::vector<Plot> plots = {
        {"win_rate.svg",
         {"Win rate", "stored level", "games won (%)",
          PerLevel(rows, all, [](const SimRow& r) { return r.won ? 100.0 : 0.0; })},
         "Share of the seeds that won the level at the first attempt."},
        {"percent_of_target.svg", percent,
         "Power the hole collected over the level's target; 100 is the line between a win and a loss on an ordinary "
         "level (a bonus level, which has no target, shows its share of the whole haul)."},
        {"coins.svg",
         {"Coins earned per level", "stored level", "coins (mean)",
          PerLevel(rows, all, [](const SimRow& r) { return static_cast<double>(r.coinsEarned); })},
         "Coins paid by the level: its items, the result's multiplier and any prize taken before the next level."},
        {"coins_spent.svg",
         {"Coins spent on the start screen", "stored level", "coins (mean)",
          PerLevel(rows, all, [](const SimRow& r) { return static_cast<double>(r.coinsSpent); })},
         "What the policy bought before the first touch."},
        {"first_size_up.svg",
         {"Time to the first size-up", "stored level", "seconds into the run (mean over games that grew)",
          PerLevel(
              rows, [](const SimRow& r) { return r.firstSizeUp >= 0; }, [](const SimRow& r) { return r.firstSizeUp; })},
         "How long the hole stays at its start size; levels where it never grew have no point."},
        {"level_length.svg",
         {"Level length", "stored level", "seconds of play (mean)",
          PerLevel(rows, all, [](const SimRow& r) { return r.seconds; })},
         "From the first touch to the end of the run (the clock running out or the last weapon swallowed)."},
    };

    std::ostringstream csv;
    csv << CsvHeader() << '\n';
    for (const SimRow& r : rows) csv << CsvLine(r) << '\n';
    if (!WriteFile(fs::path(dir) / "games.csv", csv.str(), error)) return false;
    for (const Plot& p : plots)
        if (!WriteFile(fs::path(dir) / p.file, RenderSvg(p.chart), error)) return false;

    // One line per variant: how it did over the whole range.
    std::map<std::string, std::vector<const SimRow*>> byVariant;
    std::vector<std::string> order;
    for (const SimRow& r : rows) {
        if (!byVariant.count(Variant(r))) order.push_back(Variant(r));
        // The pointers refer into run.rows, which must not change while this map is in use.
        byVariant[Variant(r)].push_back(&r);
    }
    std::string policies, tunings;
    for (const Policy& p : o.policies) policies += (policies.empty() ? "" : ", ") + p.Name();
    for (const std::string& t : o.tunings) tunings += (tunings.empty() ? "" : ", ") + fs::path(t).filename().string();
    if (tunings.empty()) tunings = "built-in values";
    char when[64];
    std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));

    std::ostringstream h;
    h << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Gulpora balance report</title>\n"
      << "<style>body{font-family:sans-serif;margin:24px;max-width:1360px}table{border-collapse:collapse}"
         "td,th{border:1px solid #ccc;padding:4px 10px;text-align:right}th{background:#f2f2f2}"
         ".plots{display:flex;flex-wrap:wrap;gap:16px}figure{margin:0}figcaption{max-width:640px;color:#444}"
         "</style></head><body>\n";
    h << "<h1>Balance report</h1>\n<p>Levels " << o.firstLevel << "&ndash;" << o.lastLevel << ", " << o.seeds
      << " seeds each; policies " << Escape(policies) << "; tuning " << Escape(tunings) << "; videos "
      << (o.adsFill ? "fill" : "do not fill") << ".<br>\n"
      << rows.size() << " games played of " << run.games << " (" << run.failed << " failed"
      << (run.interrupted ? ", interrupted" : "") << ") in " << Duration(run.wallSeconds) << " with " << run.jobs
      << " jobs (" << F(run.wallSeconds > 0 ? rows.size() / run.wallSeconds : 0, 2) << " games/s); written " << when
      << ". Rows: <a href=\"games.csv\">games.csv</a>.</p>\n";
    h << "<table><tr><th>policy</th><th>games</th><th>won</th><th>percent of target</th><th>seconds</th>"
         "<th>coins earned</th><th>coins spent</th><th>size-ups</th></tr>\n";
    for (const std::string& v : order) {
        const auto& list = byVariant[v];
        // Kept as doubles so that the divisions below are not integer ones.
        double won = 0, pct = 0, sec = 0, earned = 0, spent = 0, ups = 0;
        for (const SimRow* r : list) {
            won += r->won, pct += r->percentOfTarget, sec += r->seconds;
            earned += static_cast<double>(r->coinsEarned), spent += static_cast<double>(r->coinsSpent);
            ups += r->sizeUps;
        }
        // At least 1, since a variant enters `order` only together with a row. These are means
        // over games, so a level with more finished games weighs more.
        double n = static_cast<double>(list.size());
        h << "<tr><th>" << Escape(v) << "</th><td>" << list.size() << "</td><td>" << F(100 * won / n) << " %</td><td>"
          << F(pct / n) << "</td><td>" << F(sec / n) << "</td><td>" << F(earned / n, 0) << "</td><td>"
          << F(spent / n, 0) << "</td><td>" << F(ups / n, 2) << "</td></tr>\n";
    }
    h << "</table>\n<p>Means per game. <i>none</i>: a fresh save with no coins at each level; <i>bot</i>: one save "
         "per seed played through the levels in order, the bot buying the cheapest step it can afford; "
         "<i>budget:N</i>: a fresh save holding N coins at each level.</p>\n<div class=\"plots\">\n";
    for (const Plot& p : plots)
        h << "<figure><img src=\"" << p.file << "\" width=\"640\" height=\"360\" alt=\"" << Escape(p.chart.title)
          << "\"><figcaption>" << Escape(p.note) << "</figcaption></figure>\n";
    h << "</div>\n</body></html>\n";
    return WriteFile(fs::path(dir) / "index.html", h.str(), error);
}

}  // namespace gp::sim
