#pragma once
// The home screen's reward screens: the daily calendar, the fortune wheel and
// the treasure chest, each with its start-screen button and its handler.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class RectTransform;
// Builds the calendar and its button on the HUD canvas; wires gm.dailyRewardHandler.
void BuildDailyRewards(GameManager& gm, RectTransform* hudCanvas);
// The wheel, its panel and its button (gm.fortuneWheelButton).
void BuildFortuneWheel(GameManager& gm, RectTransform* hudCanvas);
// The chest panel, the key rows and the chest button's wiring.
void BuildTreasureChest(GameManager& gm, RectTransform* hudCanvas);
}  // namespace gp
