/*
 * Turns each report into a flat JSON object that goes three ways: a line in the open events file,
 * an entry in memory and a call to the OnEvent handlers. The public report methods build their own
 * fields in writing order and hand them to Send, which stamps time and type, writes, stores and
 * then notifies. Number and FloatAsDecimal shape numeric fields before that. The file is optional:
 * WriteLine does nothing while none is open, and the other two steps run regardless.
 */
#include "platform/publisher/Analytics.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"

namespace gp {

Analytics* Analytics::current = nullptr;

namespace {

std::string Dump(const nlohmann::ordered_json& v) {
    // Replace rather than throw on invalid UTF-8 in a name.
    return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Whole numbers as integers so 900 is written "900", not "900.0".
nlohmann::ordered_json Number(double v) {
    // JSON has no NaN or infinity, so these are written as null.
    if (!std::isfinite(v)) return nullptr;
    // The bound is 2^53: below it a double holds every whole number exactly, so the cast loses
    // nothing. 0.5 fails the floor test and stays 0.5.
    if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return static_cast<int64_t>(v);
    return v;
}

// The shortest decimal that reads back as the same float, so 0.1f is written
// 0.1 and not 0.10000000149011612.
double FloatAsDecimal(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    // Nine significant digits are enough to identify any float, so the loop ends with a text that
    // reads back right. 0.1f stops at one digit with "0.1"; 12.34f needs four.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return std::strtod(buf, nullptr);
}

std::string Quote(const std::string& s) { return Dump(nlohmann::ordered_json(s)); }

}  // namespace

Analytics::Analytics(std::function<double()> clock) : _clock(std::move(clock)) { current = this; }

Analytics::~Analytics() {
    CloseFile();
    // A newer instance may have taken over current, so only the one still registered clears it.
    if (current == this) current = nullptr;
}

bool Analytics::OpenFile(const std::string& path) {
    CloseFile();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        Log::Error("Events file " + Quote(path) + " cannot be opened; analytics events are kept in memory only");
        return false;
    }
    _path = path;
    return true;
}

void Analytics::CloseFile() {
    if (_file) std::fclose(_file);
    _file = nullptr;
}

std::string Analytics::FormatLine(const nlohmann::ordered_json& fields) {
    std::string line = "{";
    bool first = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!first) line += ", ";
        first = false;
        line += Dump(it.key()) + ": " + Dump(it.value());
    }
    return line + "}";
}

void Analytics::WriteLine(const std::string& line) {
    if (!_file) return;
    // Flushed per line so a killed run keeps what it sent.
    if (std::fputs(line.c_str(), _file) < 0 || std::fputc('\n', _file) == EOF || std::fflush(_file) != 0) {
        Log::Error("Writing to the events file " + Quote(_path) + " failed; analytics events are kept in memory only");
        // Dropping the file makes later calls return at the top, so a full disk logs one error and
        // not one per event.
        CloseFile();
    }
}

void Analytics::Send(const std::string& type, const std::string& name, std::optional<double> value,
                     nlohmann::ordered_json fields) {
    double t = _clock ? _clock() : 0.0;
    // 12.3456 becomes 12.346; a clock that gives NaN or infinity counts as 0.
    t = std::isfinite(t) ? std::round(t * 1000.0) / 1000.0 : 0.0;

    AnalyticsEvent event;
    event.t = t;
    event.type = type;
    event.name = name;
    event.value = value;
    event.fields = nlohmann::ordered_json::object();
    event.fields["t"] = Number(t);
    event.fields["type"] = type;
    // ordered_json keeps insertion order, so these follow t and type in the order the caller set
    // them.
    for (auto it = fields.begin(); it != fields.end(); ++it) event.fields[it.key()] = it.value();

    WriteLine(FormatLine(event.fields));
    // At 100000 entries the oldest 50000 go at once, so the costly shift of the vector comes once
    // per 50000 events and not on each one.
    if (_events.size() >= kMaxEventsInMemory)
        _events.erase(_events.begin(), _events.begin() + kMaxEventsInMemory / 2);
    _events.push_back(event);
    // Passes the local event and not the entry in _events: a handler that sends again can make
    // that vector reallocate or drop entries, which would leave a reference into it dangling.
    OnEvent.Invoke(event);
}

void Analytics::DesignEvent(const std::string& name) {
    nlohmann::ordered_json f;
    f["name"] = name;
    Send("design", name, std::nullopt, f);
}

void Analytics::DesignEvent(const std::string& name, float value) {
    // The same decimal goes into the line and into the event's value, so 0.1f shows as 0.1 in
    // both.
    double v = FloatAsDecimal(value);
    nlohmann::ordered_json f;
    f["name"] = name;
    f["value"] = Number(v);
    Send("design", name, v, f);
}

void Analytics::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                              const std::string& itemType, const std::string& itemId) {
    nlohmann::ordered_json f;
    f["flow"] = flow == ResourceFlow::Source ? "Source" : "Sink";
    f["currency"] = currency;
    f["amount"] = Number(FloatAsDecimal(amount));
    f["itemType"] = itemType;
    f["itemId"] = itemId;
    Send("resource", "", std::nullopt, f);
}

// The JSON library reads the nested braces as an object with one pair, so level 3 gives {"level":
// 3}.
void Analytics::LevelStarted(int level) { Send("level_started", "", std::nullopt, {{"level", level}}); }
void Analytics::LevelCompleted(int level) { Send("level_completed", "", std::nullopt, {{"level", level}}); }
void Analytics::LevelFailed(int level) { Send("level_failed", "", std::nullopt, {{"level", level}}); }

void Analytics::AttributionEvent(const std::string& name) {
    nlohmann::ordered_json f;
    f["name"] = name;
    Send("attribution", name, std::nullopt, f);
}

void Analytics::RvSuggested(const std::string& placement) {
    nlohmann::ordered_json f;
    f["placement"] = placement;
    Send("rv_suggested", "", std::nullopt, f);
}

void Analytics::AdRevenueEvent(const std::string& kind, const std::string& placement, double revenue) {
    nlohmann::ordered_json f;
    f["kind"] = kind;
    f["placement"] = placement;
    f["revenue"] = Number(revenue);
    Send("ad_revenue", "", std::nullopt, f);
}

}  // namespace gp
