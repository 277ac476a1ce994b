#pragma once
// The boss fight's arithmetic, free of scene objects so each rule can be
// checked on its own: health, damage per weapon, volley sizes and the share
// of health taken.
#include <cstddef>

namespace gp::BossMath {

// Pool name of a row's projectile visual; "" for a row outside the weapon table.
const char* PoolName(int row);

// One volley of a held row with `remaining` weapons left; nothing for a row
// outside the weapon table.
struct VolleyPlan {
    int nominal = 0;        // a: visuals a volley would show
    float perVisual = 1;    // b: weapons one visual stands for
    int visuals = 0;        // c: visuals actually spawned (at most)
    int spendPerVisual = 1; // weapons taken off the count per visual
    // Damage per spawned visual, in units of one weapon's damage.
    float damagePerVisual = 1;
};
VolleyPlan PlanVolley(int row, int remaining);

// Powers below zero give no health; a star percent is a share of the target.
int BaseHealth(int powerRequired, bool starsOn, int firstStarPercent);
// A row with nothing counted has no per-weapon damage (never a division by 0).
float DamagePerWeapon(float rowDamage, int rowCount);
// Clamps `hp` into [0, maximum]; 100 on a win; else the share taken, 0..99.
// A maximum of 0 (no health to take) reads as nothing taken.
int PercentDamage(float& hp, float maximum, bool isWin);
// Index into a rainbow of `count` tints for boss number n past the last
// loadable one; -1 when there are no tints.
int RainbowIndex(int n, int maxBosses, size_t count);
// Whole-row bursts spread over about ten frames: wait after visual i?
bool WaitAfterVisual(int i, int count);
// Which level progression the tuning runs.
enum class Progression { Default, Slower, Slide };
// Unlock entry of level n (level number without bonus levels); -1 for none.
// `slideIndex` is the level data's weaponToUnlockAtTheEol.
int UnlockIndex(int n, Progression p, int slideIndex);
// Whether level n shows the weapon-unlock panel, with `entries` entries.
bool IsUnlocking(int n, Progression p, int entries);
// Bank rounding: halves go to the even neighbour.
int RoundHalfEven(float v);

}  // namespace gp::BossMath
