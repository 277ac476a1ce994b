/*
 * Stateless static functions, so callers need no instance. The publisher's own types stay out of
 * these signatures: a flow's direction, for example, is a plain bool that the implementation
 * translates.
 */
#pragma once
// The game's calls to the publisher's analytics service.
#include <cstdint>
#include <string>

namespace gp {

class GameAnalytics {
public:
    static void Design(const std::string& name, float value = 0);
    static void Resource(bool isSource, const std::string& currency, double amount, const std::string& itemType,
                         const std::string& itemId);
    static void LevelStarted(int level);
    static void LevelCompleted(int level);
    static void LevelFailed(int level);
    static void Attribution(const std::string& name);
    static void RewardedVideoSuggested(const std::string& placement);
};

}  // namespace gp
