#pragma once
// A weapon: swallowed for power and coins, fired in the finales.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class SkinVariants;
class Rigidbody;
class Collider;

class Weapon : public Component {
public:
    Ref<SkinVariants> _skins;  // the model's three looks, once dressed
    std::vector<float> skinPowerPerk;
    int _currentSkinIndex = 0;
    bool isBonusItem = false;
    int bonusScore = 0;
    float minHoleSize = 0;
    float minHoleSizeForMagnet = 0;
    std::string powerTextName = "PowerText";
    int level = 1;  // weapon row + 1
    int CollectibleScore = 10;
    float killPower = 1;
    int collectibleCoinsValue = 10;
    std::string weaponTrailPrefab;
    bool scaleDownOnFiring = false;
    Ref<GameObject> model;           // the visible model
    Ref<GameObject> battleTransform; // reference pose for the model in battle
    Ref<GameObject> aiTarget;
    int stackOffset = 0;
    bool hasAssignedSection = false;
    bool isFired = false;
    Rigidbody* rb = nullptr;
    Collider* col = nullptr;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void AddThisWeaponToGamemanagerList();
    void RemoveThisWeaponFromGamemanagerList();
    float FetchSkinPowerPerk() const;
    void AssignSkin(int index);
    void AlignForBattle();
    // The run's list was emptied under it (level end): it is on no list now.
    void ForgetListing() {
        _listSlot = kUnlisted;
        _listEntries = 0;
    }

private:
    static constexpr size_t kUnlisted = static_cast<size_t>(-1);
    // Where it sits on the run's list of its name: adding and removing stay O(1)
    // when a level holds hundreds of one kind.
    size_t _listSlot = kUnlisted;
    std::string _listName;
    size_t _listEntries = 0;  // entries on the run's lists (more than one only after a rename)
};

}  // namespace gp
