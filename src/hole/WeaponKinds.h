#pragma once
// The weapon kinds of the game, one row each, read from the weapon table
// (prefabs/weapon_kinds.json). Every per-weapon array of the game is sized by
// Count() and every per-kind number comes from Row(i); adding a kind is a row
// in the table plus its template.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace gp {

struct WeaponKind {
    int row = -1;
    std::string name = "Unknown";  // templates and spawners name their kind by it
    std::string analyticsName = "Unknown";

    // How it is drawn on buttons and unlock cards: a coloured shape (a sprite
    // the interface renderer knows) with a short mark on it.
    struct Icon {
        std::string sprite = "card";
        glm::vec4 colour{0.6f, 0.6f, 0.65f, 1};
        std::string mark = "?";
        int spriteSlot = 0;  // its picture in the weapon sprite set
    } icon;

    // What the hole plays when it swallows one.
    struct Sound {
        float pickupNote = 64;  // pitch of the swallow blip
        int explosion = -1;     // rumble size 0..2 that follows; -1: none
        float explosionVolume = 0;
        float delay = 0.08f;  // cooldown between two plays
    } sound;

    float spawnScale = 1;  // size factor of the newer item sizes

    // The march: how a volley spends the row and what it throws.
    struct March {
        std::string pool;  // projectile visual, under the march's pool prefix
        int perVolley = 1;
        bool onePerWeapon = false;          // one visual per weapon, else one per volley
        int spreadMin = -3, spreadMax = 3;  // whole-unit side offsets, max exclusive
        bool explodes = false;
        float throwDelayMax = 0.15f;  // one-per-weapon visuals leave within this
        float flightMin = 0.4f, flightMax = 0.4f;
        bool forceFire = true;  // thrown once more when the march ends early
    } march;

    // The boss fight: volleys and their projectile.
    struct Boss {
        std::string pool;                      // "" for no projectile
        int volleySmall = 0, volleyLarge = 0;  // visuals a volley shows with 100 or fewer left / more left
        float fireRate = 0.5f;
        float projectileSize = 0.1f;
    } boss;
};

class WeaponKinds {
public:
    static constexpr const char* kFile = "prefabs/weapon_kinds.json";

    // The number of kinds; the table is read on first use and again when the
    // asset folders change.
    static int Count();
    static bool Has(int row) { return row >= 0 && row < Count(); }
    // A row outside the table reads as a neutral kind that fires nothing.
    static const WeaponKind& Row(int row);
    // Row of the kind called `name`; -1 when there is none.
    static int Find(const std::string& name);
    // Names in row order, for messages.
    static std::string NameList();

    // Reads the table afresh; on a broken table logs why and holds no kinds.
    static bool Load();
    static void Clear();
};

}  // namespace gp
