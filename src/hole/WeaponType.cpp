#include "hole/WeaponType.h"

#include <cstring>

namespace gp {
namespace {
const char* const kNames[kWeaponRows] = {"Bullet", "ShotgunShell", "Shuriken", "Grenade", "CherryBomb", "Pistol",
                                         "Landmine", "Uzi", "JerryCan", "C4", "Nuke"};
}

const char* WeaponTypeName(WeaponType t) {
    int i = static_cast<int>(t);
    return (i >= 0 && i < kWeaponRows) ? kNames[i] : "Unknown";
}

int WeaponTypeFromName(const char* name) {
    for (int i = 0; i < kWeaponRows; ++i)
        if (std::strcmp(kNames[i], name) == 0) return i;
    return -1;
}

}  // namespace gp
