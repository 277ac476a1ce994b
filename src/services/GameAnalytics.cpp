/*
 * Forwards the game's events to whichever analytics object is current at the moment of the call.
 * With none, the event is dropped silently: it is neither queued nor reported to the caller, so
 * game code can call these without a check of its own.
 */
#include "services/GameAnalytics.h"

#include "platform/publisher/Analytics.h"

namespace gp {

void GameAnalytics::Design(const std::string& name, float value) {
    if (Analytics::current) Analytics::current->DesignEvent(name, value);
}
// True becomes a Source flow, false a Sink. The amount is narrowed to float, which holds whole
// numbers exactly only up to 16,777,216; larger ones may be rounded.
void GameAnalytics::Resource(bool isSource, const std::string& currency, double amount, const std::string& itemType,
                             const std::string& itemId) {
    if (Analytics::current)
        Analytics::current->ResourceEvent(isSource ? ResourceFlow::Source : ResourceFlow::Sink, currency,
                                          static_cast<float>(amount), itemType, itemId);
}
void GameAnalytics::LevelStarted(int level) {
    if (Analytics::current) Analytics::current->LevelStarted(level);
}
void GameAnalytics::LevelCompleted(int level) {
    if (Analytics::current) Analytics::current->LevelCompleted(level);
}
void GameAnalytics::LevelFailed(int level) {
    if (Analytics::current) Analytics::current->LevelFailed(level);
}
void GameAnalytics::Attribution(const std::string& name) {
    if (Analytics::current) Analytics::current->AttributionEvent(name);
}
void GameAnalytics::RewardedVideoSuggested(const std::string& placement) {
    if (Analytics::current) Analytics::current->RvSuggested(placement);
}

}  // namespace gp
