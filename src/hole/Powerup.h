#pragma once
// One powerup button of the start screen (timer, magnet, speed): taken for an
// owned charge, else for a rewarded video, free during its onboarding. Taking
// it raises `callback`, which the level session wires to the effect.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

class Text;
class RVLoadingOverlay;
class RectTransform;

class Powerup : public Component {
public:
    static constexpr const char* KEY_POWERUPS_OWNED_PREFIX = "PowerupsOwned_";
    // Charges are saved per placement ("Timer", "Magnet", "Speed"); the chest,
    // the wheel and the daily rewards add them through here too.
    static int OwnedCount(const std::string& placementID);
    static void AddOwned(const std::string& placementID, int amount);

    std::string placementID;
    std::string KEY_POWERUPS_OWNED;
    Ref<RVLoadingOverlay> rvLoadingOverlay;
    Ref<GameObject> buttonOverlay, ownedCountTextObject, rvText, gemsText, freeText;
    Ref<Text> ownedCountText, gemsCostText;
    Event<> callback;
    int gemsCost = 1;
    int powerupsOwned = 0;
    bool isUpgradeUsed = false;
    bool isOnboarding = false;
    // The won-powerup animation: an icon (the pictogram `visualSprite` in
    // `visualColour` on a white disc) flying in the layer `_2DObjectParent`
    // from where it was won to `visualTarget`, the button; `fakeButtonVisual`
    // pops at the button while it flies and shrinks away when it lands.
    std::string visualSprite;
    glm::vec4 visualColour{1, 1, 1, 1};
    Ref<RectTransform> _2DObjectParent, visualTarget;
    Ref<GameObject> fakeButtonVisual;
    bool _canPlayHaptic = true;
    // Where `element`'s centre lies in `layer`'s frame: a spawn position for
    // PowerUpWonVisual from any element on screen.
    static glm::vec3 PointIn(const RectTransform& layer, const RectTransform& element);
    // Icons flown and landed since the scene began (the flights in the air are the difference).
    int iconsFlown() const { return _iconsFlown; }
    int iconsLanded() const { return _iconsLanded; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void UpdateOwnedCount(int value);
    void PowerupClicked();
    void RVCallback();
    void EnableInstantly();
    void InitForOnboarding();
    void Shake();
    void PowerUpWonVisual(const glm::vec3& spawnPosition, int amountToAdd);

private:
    void UpdateOwnedPopwerupVisuals();
    void MarkTaken();
    int _iconsFlown = 0, _iconsLanded = 0;
};

}  // namespace gp
