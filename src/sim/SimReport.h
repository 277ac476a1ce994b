#pragma once
// The lab's report: an HTML page of SVG line charts, one series per policy
// (and tuning), drawn by our own small writer so the report needs nothing
// beyond the program itself.
#include <string>
#include <utility>
#include <vector>

#include "sim/SimRunner.h"

namespace gp::sim {

struct Series {
    std::string name;
    std::vector<std::pair<double, double>> points;  // x ascending
};

struct Chart {
    std::string title, xLabel, yLabel;
    std::vector<Series> series;
    bool yFromZero = true;
    double refY = -1;  // a dashed guide line (100 % of the target); none when negative
};

std::string RenderSvg(const Chart& chart, int width = 640, int height = 360);

// Writes DIR/index.html, DIR/*.svg and DIR/games.csv. False with a reason on failure.
bool WriteReport(const std::string& dir, const RunSummary& run, const SimOptions& options, std::string& error);

}  // namespace gp::sim
