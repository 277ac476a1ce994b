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

const WeaponLook& WeaponIconLook(int row) {
    static const WeaponLook kLooks[kWeaponRows] = {
        {"coin", {0.95f, 0.72f, 0.2f, 1}, "AMMO"},    // Bullet
        {"card", {0.85f, 0.2f, 0.2f, 1}, "SHELL"},    // ShotgunShell
        {"star", {0.55f, 0.6f, 0.7f, 1}, "STAR"},     // Shuriken
        {"circle", {0.3f, 0.55f, 0.25f, 1}, "GRN"},   // Grenade
        {"circle", {0.9f, 0.15f, 0.25f, 1}, "BOMB"},  // CherryBomb
        {"card", {0.3f, 0.32f, 0.38f, 1}, "PST"},     // Pistol
        {"circle", {0.45f, 0.42f, 0.3f, 1}, "MINE"},  // Landmine
        {"card", {0.2f, 0.22f, 0.26f, 1}, "UZI"},     // Uzi
        {"card", {0.85f, 0.3f, 0.1f, 1}, "GAS"},      // JerryCan
        {"card", {0.95f, 0.55f, 0.15f, 1}, "C4"},     // C4
        {"circle", {0.95f, 0.85f, 0.1f, 1}, "NUKE"},  // Nuke
    };
    static const WeaponLook kUnknown{"card", {0.6f, 0.6f, 0.65f, 1}, "?"};
    return (row >= 0 && row < kWeaponRows) ? kLooks[row] : kUnknown;
}

}  // namespace gp
