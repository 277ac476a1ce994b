#pragma once
// The level's offers in the world: the hole-skin catalogue, the chest's keys,
// and the trial-skin and key pickups placed in the level. Their popups and
// banners have builders of their own.
namespace gp {
class GameManager;
void BuildOffers(GameManager& gm);
}  // namespace gp
