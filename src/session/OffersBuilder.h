#pragma once
// The level's offers on screen and in the world: the boss and bonus banners
// on the HUD canvas, the keep-the-skin popup, the start screen's chest and
// gem buttons, the hole-skin catalogue, the chest's keys, and the trial-skin
// and key pickups placed in the level. Objects carry their owners' field
// names so scripts and tests can press them by name.
namespace gp {
class GameManager;
class RectTransform;
// `hudCanvas` is the level's HUD canvas (the banners live on it).
void BuildOffers(GameManager& gm, RectTransform* hudCanvas);
}  // namespace gp
