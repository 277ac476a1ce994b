#pragma once
// The offer of a boss fight for a rewarded video, before the run.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
struct BossOfferRefs {
    Ref<GameObject> bossLevelClaimPanel, bossLevelnoThanksButton;
};
BossOfferRefs BuildBossOffer(GameManager& gm);
}  // namespace gp
