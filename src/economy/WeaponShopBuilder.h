#pragma once
// The weapon skin shop's screen: a scrolling list of the weapon kinds, three
// cards each, with the start screen's button that opens it.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace gp {
class WeaponsShop;
class RectTransform;
struct WeaponShopKind {
    std::string name;  // the kind's name (also its text key "Weapon_" + name when there is one)
    int level = 1;     // Weapon::level of the kind
    std::string picture;  // the kind's "model:" sprite, for the shop's button; empty: none
};
// Fills the shop's sets (one per kind, in row order) and builds its screen.
void BuildWeaponShop(WeaponsShop& shop, RectTransform* canvas, const std::vector<WeaponShopKind>& kinds);
}  // namespace gp
