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
    // The won-powerup animation: an icon flying from where it was won to the button.
    std::string visualSprite;
    Ref<RectTransform> _2DObjectParent, visualTarget;
    Ref<GameObject> fakeButtonVisual;
    bool _canPlayHaptic = true;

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
};

}  // namespace gp
