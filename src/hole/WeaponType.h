#pragma once
// Names for the authored weapon kinds. Row i of the weapon table is the kind
// whose WeaponType value is i; a table may add kinds past the last name, so
// counts and bounds come from WeaponKinds, never from here. Weapons is the
// same list without Bullet.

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

// The kind's name in the weapon table ("Bullet" …); "Unknown" past its end.
const char* WeaponTypeName(WeaponType t);
// Row of the kind so named; -1 when the table has none.
int WeaponTypeFromName(const char* name);

}  // namespace gp
