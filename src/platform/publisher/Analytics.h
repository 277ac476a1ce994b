#pragma once
// The publisher's analytics service, local stand-in. Every report becomes one
// JSON object a line in the events file (when one is open) and an entry in
// memory:
//   {"t": 12.34, "type": "design", "name": "Session:2:Started", "value": 900}
// Types and their fields, in the order written:
//   design (name[, value]), resource (flow, currency, amount, itemType, itemId),
//   level_started / level_completed / level_failed (level), attribution (name),
//   rv_suggested (placement), ad_revenue (kind, placement, revenue).
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"

namespace gp {

enum class ResourceFlow { Source, Sink };

struct AnalyticsEvent {
    double t = 0.0;            // game seconds since start, rounded to milliseconds
    std::string type;          // "design", "resource", "level_started", …
    std::string name;          // design and attribution events; empty for the others
    std::optional<double> value;  // design events sent with a value
    nlohmann::ordered_json fields;  // the whole line as written
};

class Analytics {
public:
    // The analytics of the running game; null between games.
    static Analytics* current;

    // clock: game seconds since start, read for every event's "t".
    explicit Analytics(std::function<double()> clock = {});
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Starts the events file afresh. Returns false (one error in the log; events
    // are kept in memory only) when it cannot be opened.
    bool OpenFile(const std::string& path);
    void CloseFile();
    bool HasFile() const { return _file != nullptr; }

    void DesignEvent(const std::string& name);
    void DesignEvent(const std::string& name, float value);
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                       const std::string& itemType, const std::string& itemId);
    void LevelStarted(int level);
    void LevelCompleted(int level);
    void LevelFailed(int level);
    void AttributionEvent(const std::string& name);
    void RvSuggested(const std::string& placement);
    void AdRevenueEvent(const std::string& kind, const std::string& placement, double revenue);

    // Ad-impression revenue is reported only once this was asked for.
    void SubscribeAdRevenue() { _adRevenueSubscribed = true; }
    bool IsAdRevenueSubscribed() const { return _adRevenueSubscribed; }

    // Every event in the order sent. Bounded: past kMaxEventsInMemory the oldest
    // half is dropped (the file keeps everything).
    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    static constexpr size_t kMaxEventsInMemory = 100000;

    // Raised after every event is recorded; handlers get a copy, so they may
    // send events themselves.
    Event<const AnalyticsEvent&> OnEvent;

    // The text of one line (without the newline), as written to the file.
    static std::string FormatLine(const nlohmann::ordered_json& fields);

private:
    void Send(const std::string& type, const std::string& name, std::optional<double> value,
              nlohmann::ordered_json fields);
    void WriteLine(const std::string& line);

    std::function<double()> _clock;
    FILE* _file = nullptr;
    std::string _path;
    bool _adRevenueSubscribed = false;
    std::vector<AnalyticsEvent> _events;
};

}  // namespace gp
