/*
 * Converts a game's result to a CSV line and back, and defines the order of the rows. CsvHeader,
 * CsvLine and ParseCsvLine share one layout of thirteen columns and have to change together. The
 * line is also how a child process hands its result to RunGames, so a mismatch turns finished
 * games into failed ones.
 */
#include "sim/SimRow.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace gp::sim {
namespace {

// Infinity and NaN are written as 0, because Number refuses them and the whole line would be
// rejected on reading.
std::string Fixed(double v, int decimals) {
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Policies and tunings are our own names (no commas or quotes), but a tuning
// file's name comes from the user: keep the CSV one field per column.
std::string Field(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        // A line break becomes a space even inside quotes: the reader takes a row to be a single
        // line.
        if (c == '\n' || c == '\r') c = ' ';
        // A quote is doubled, so a"b is written as "a""b".
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// Undoes Field: commas inside quotes belong to the value and a doubled quote stands for one. There
// is one more field than separators, so an empty line gives one empty field.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The whole text must be a number: in 12x the parse stops at the x and fails. Empty text and
// values out of range fail too.
bool Number(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

const char* CsvHeader() {
    return "level,seed,policy,tuning,won,percent_of_target,seconds,coins_earned,coins_spent,size_ups,"
           "first_size_up_seconds,finale,damage_or_distance";
}

std::string CsvLine(const SimRow& r) {
    std::ostringstream s;
    // A negative firstSizeUp is written as an empty field, which ParseCsvLine reads back as -1.
    s << r.level << ',' << r.seed << ',' << Field(r.policy) << ',' << Field(r.tuning) << ',' << (r.won ? 1 : 0) << ','
      << Fixed(r.percentOfTarget, 1) << ',' << Fixed(r.seconds, 2) << ',' << r.coinsEarned << ',' << r.coinsSpent << ','
      << r.sizeUps << ',' << (r.firstSizeUp < 0 ? std::string() : Fixed(r.firstSizeUp, 2)) << ',' << Field(r.finale)
      << ',' << Fixed(r.damageOrDistance, 1);
    return s.str();
}

std::optional<SimRow> ParseCsvLine(const std::string& line) {
    std::vector<std::string> f = SplitCsv(line);
    if (f.size() != 13) return std::nullopt;
    SimRow r;
    double v[9];
    // Column numbers of the fields that must hold a number. `v` is indexed by position in this
    // list, so column 12 ends up in v[8].
    const int numeric[] = {0, 1, 4, 5, 6, 7, 8, 9, 12};
    for (int k = 0; k < 9; ++k)
        if (!Number(f[static_cast<size_t>(numeric[k])], v[k])) return std::nullopt;
    r.level = static_cast<int>(v[0]);
    r.seed = static_cast<int>(v[1]);
    r.policy = f[2];
    r.tuning = f[3];
    r.won = v[2] != 0;
    r.percentOfTarget = v[3];
    r.seconds = v[4];
    r.coinsEarned = static_cast<int64_t>(v[5]);
    r.coinsSpent = static_cast<int64_t>(v[6]);
    r.sizeUps = static_cast<int>(v[7]);
    double first = -1;
    if (!f[10].empty() && !Number(f[10], first)) return std::nullopt;
    r.firstSizeUp = first;
    r.finale = f[11];
    r.damageOrDistance = v[8];
    return r;
}

void SortRows(std::vector<SimRow>& rows) {
    // Names compare as text, so budget:1000 comes before budget:500.
    std::stable_sort(rows.begin(), rows.end(), [](const SimRow& a, const SimRow& b) {
        return std::tie(a.policy, a.tuning, a.level, a.seed) < std::tie(b.policy, b.tuning, b.level, b.seed);
    });
}

}  // namespace gp::sim
