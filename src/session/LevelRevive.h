#pragma once
// The revive: when time runs out short of the target, a few more seconds for
// an owned revive, gems or a rewarded video, once per run. Lives on the level
// session's object; the finish sequence waits while the offer is open.
#include <string>

#include "platform/core/Component.h"

namespace gp {

class GameManager;

class LevelRevive : public Component {
public:
    static constexpr const char* KEY_REVIVES_OWNED = "RevivesOwned";
    Ref<GameManager> gm;  // the session this offer belongs to

    int revivesOwned = 0;
    float reviveValue = 0;

    // Owned revives as saved; other screens (chest, wheel) grant them here.
    static int RevivesOwned();
    static void GrantRevives(int amount);

    // Progress towards the target as the offer measures it; 0..∞, and 0 with
    // no target. With stars on, 1 means the first star.
    static float Progress(float totalPower, int powerRequired, bool starsOn, float firstStarPercent);
    // Bonus seconds for that progress, from the tuning's four steps.
    static float BonusSeconds(float progress);

    // Opens the offer (the caller set isReviveActive); it closes by itself.
    void CheckForRevive();
    void ReviveClicked();
    void ReviveRVCallback();
    void ReviveGemsClicked();
    void ReviveNoThanksClicked();

private:
    Routine OfferRoutine();
    Routine RevivePlayer();
    void Grant();
    void ClosePanel();
    uint64_t _offer = 0;  // the running offer routine's id
    bool _offerRunning = false;
};

}  // namespace gp
