#pragma once
// The two weapon enumerations. Row i of every per-weapon table is the kind
// whose WeaponType value is i; Weapons is the same list without Bullet.
#include <glm/glm.hpp>

namespace gp {

enum class WeaponType {
    Bullet = 0,
    ShotgunShell = 1,
    Shuriken = 2,
    Grenade = 3,
    CherryBomb = 4,
    Pistol = 5,
    Landmine = 6,
    Uzi = 7,
    JerryCan = 8,
    C4 = 9,
    Nuke = 10,
};

enum class Weapons {
    ShotgunShell = 0,
    Shuriken = 1,
    Grenade = 2,
    CherryBomb = 3,
    Pistol = 4,
    Landmine = 5,
    Uzi = 6,
    JerryCan = 7,
    C4 = 8,
    Nuke = 9,
};

constexpr int kWeaponRows = 11;

// Names as authored in data files ("Bullet" … "Nuke"); -1 when unknown.
const char* WeaponTypeName(WeaponType t);
int WeaponTypeFromName(const char* name);

// How a weapon is drawn on buttons and unlock cards: a coloured shape
// (a sprite name the interface renderer knows) with a short mark on it.
struct WeaponLook {
    const char* sprite;
    glm::vec4 colour;
    const char* mark;
};
// Row by WeaponType value; an unknown row gets a neutral grey card.
const WeaponLook& WeaponIconLook(int row);

}  // namespace gp
