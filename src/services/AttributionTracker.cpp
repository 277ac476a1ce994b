/*
 * Counts the days on which the app is started and turns chosen counts, and the length of the
 * session, into attribution events. Start compares today's day stamp with the one in the
 * preference store, while Update grows a session clock that is read when the app loses focus.
 * Awake has to claim the shared instance first, since the other callbacks do nothing on a tracker
 * that does not hold it. A second small component subscribes to advert revenue.
 */
#include "services/AttributionTracker.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/Saturate.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/publisher/Analytics.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "services/GameAnalytics.h"

namespace gp {

AttributionTracker* AttributionTracker::instance = nullptr;
GP_ON_SHUTDOWN({ AttributionTracker::instance = nullptr; });

void AttributionTracker::Awake() {
    ClaimPersistentInstance(instance, this);
}

void AttributionTracker::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AttributionTracker::Start() {
    if (instance == this) CheckRetention();
}

void AttributionTracker::Update() {
    if (instance == this) currentSessionTime += Time::unscaledDeltaTime();
}

void AttributionTracker::OnApplicationFocus(bool focused) {
    if (!focused && instance == this) ReportSessionLength();
}

// Counts launch days, not days elapsed: a first launch on day 100 stores 0, and the next one on
// day 105 makes it 1 and sends Retention_D1. The new stamp is stored along with the count, so
// another start on the same day changes nothing.
void AttributionTracker::CheckRetention() {
    PrefStore* prefs = PrefStore::current;
    if (!prefs) return;
    const int64_t today = DateText::DayStamp(WallClock::UtcNow());
    if (!prefs->HasKey(KEY_LAST_DATE_TIME)) {
        prefs->SetString(KEY_LAST_DATE_TIME, std::to_string(today));
        prefs->SetInt(KEY_RETENTION_DAY, 0);
        return;
    }
    const std::string text = prefs->GetString(KEY_LAST_DATE_TIME, "");
    std::optional<int64_t> last = DateText::ParseDayStamp(text);
    if (!last) {
        // Unreadable: today becomes the last launch day, the count kept.
        Log::Warning(std::string("\"") + KEY_LAST_DATE_TIME + "\" holds '" + text +
                     "', not a day stamp; counting launch days on from today");
        prefs->SetString(KEY_LAST_DATE_TIME, std::to_string(today));
        return;
    }
    if (today <= *last) return;  // the same day, or a clock set back
    const int day = Sat::Increment(std::max(prefs->GetInt(KEY_RETENTION_DAY, 0), 0));
    prefs->SetString(KEY_LAST_DATE_TIME, std::to_string(today));
    prefs->SetInt(KEY_RETENTION_DAY, day);
    if (std::find(retentionAttributionEvents.begin(), retentionAttributionEvents.end(), day) !=
        retentionAttributionEvents.end())
        GameAnalytics::Attribution("Retention_D" + std::to_string(day));
}

// Sends only the highest bracket reached: 12 minutes gives Session_time_10, under 5 sends nothing.
// The clock is not reset, so the value measured is the whole session so far.
void AttributionTracker::ReportSessionLength() {
    const float minutes = currentSessionTime / 60.0f;
    const char* bracket = minutes >= 30   ? "Session_time_30"
                          : minutes >= 20 ? "Session_time_20"
                          : minutes >= 10 ? "Session_time_10"
                          : minutes >= 5  ? "Session_time_5"
                                          : nullptr;
    if (bracket) GameAnalytics::Attribution(bracket);
}

void AdRevenueListener::Start() {
    if (Analytics::current) Analytics::current->SubscribeAdRevenue();
}

}  // namespace gp
