#pragma once
// The rating popup of a level scene, handed to the long-lived RatingManager.
namespace gp {

class GameObject;

// Builds the popup on a canvas of its own, hidden; returns its panel.
GameObject* BuildRatingPopup();

}  // namespace gp
