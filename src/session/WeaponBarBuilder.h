#pragma once
// The weapon bar of the finales: one hold-to-fire button per weapon kind,
// each with its icon, its count and a cover while it is not yet usable.
namespace gp {
class GameManager;
class RectTransform;
// Builds the bar hidden under `canvas` and hands its buttons, counts and icons to `gm`.
void BuildWeaponBar(GameManager& gm, RectTransform* canvas);
}  // namespace gp
