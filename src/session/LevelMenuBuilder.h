#pragma once
// The level menu (its button, the scrolling list, the flying stars) and the
// three stars on the in-level progress bar.
namespace gp {
class GameManager;
class RectTransform;
void BuildLevelMenu(GameManager& gm, RectTransform* hudCanvas);
void BuildHudStars(GameManager& gm);
}  // namespace gp
