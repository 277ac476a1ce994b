#pragma once
// Greys weapon materials while the hole is too small for them.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

struct WeaponMat {
    std::string mat, activeTex, inactiveTex;
    std::string currentTex;  // what the material shows now
};
struct WeaponRef {
    std::string weaponName;
    float minHoleSizeRequired = 0;
    std::vector<WeaponMat> weaponMats;
};

class WeaponSizeChecker : public Component {
public:
    std::vector<WeaponRef> _weaponRefs;
    void CheckWeaponStatus(float holeSize);
    void OnDestroy() override;
};

}  // namespace gp
