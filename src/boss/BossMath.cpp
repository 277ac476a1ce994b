/*
 * Works out the boss fight's numbers without keeping any state, so calls may come in any order.
 * Volley figures start from the boss entry of a weapon row, while the other results depend on
 * their arguments alone. The one argument written back is the health passed to PercentDamage.
 */
#include "boss/BossMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hole/WeaponKinds.h"

namespace gp::BossMath {

int RoundHalfEven(float v) { return std::isfinite(v) ? static_cast<int>(std::nearbyint(v)) : 0; }

const char* PoolName(int row) {
    return WeaponKinds::Row(row).boss.pool.c_str();
}

VolleyPlan PlanVolley(int row, int remaining) {
    VolleyPlan p;
    if (!WeaponKinds::Has(row)) return p;
    const WeaponKind::Boss& b = WeaponKinds::Row(row).boss;
    p.nominal = remaining > 100 ? b.volleyLarge : b.volleySmall;
    // With 80 weapons left and a nominal 10, one visual stands for 2.5 weapons, so 4 are drawn;
    // each takes RoundHalfEven(2.5) = 2 off the count and deals the damage of 2.5.
    p.perVisual = remaining <= 20 ? 1.0f : remaining <= 50 ? 2.0f : remaining <= 100 ? 2.5f : 3.0f;
    if (p.perVisual < static_cast<float>(p.nominal)) {
        p.visuals = std::max(1, RoundHalfEven(static_cast<float>(p.nominal) / p.perVisual));
    } else {
        p.visuals = p.nominal;
    }
    if (p.visuals == p.nominal) {
        p.spendPerVisual = 1;
        p.damagePerVisual = 1;
    } else {
        p.spendPerVisual = RoundHalfEven(p.perVisual);
        p.damagePerVisual = p.perVisual;
    }
    return p;
}

int BaseHealth(int powerRequired, bool starsOn, int firstStarPercent) {
    // In 64 bits: a tuned percent times a large requirement must not wrap.
    int64_t hp = starsOn ? static_cast<int64_t>(powerRequired) * firstStarPercent / 100 : powerRequired;
    return static_cast<int>(std::clamp<int64_t>(hp, 0, INT32_MAX));
}

float DamagePerWeapon(float rowDamage, int rowCount) {
    if (rowDamage <= 0) return rowDamage;
    return rowCount > 0 ? rowDamage / static_cast<float>(rowCount) : 0.0f;
}

int PercentDamage(float& hp, float maximum, bool isWin) {
    hp = std::clamp(hp, 0.0f, std::max(0.0f, maximum));
    if (isWin) return 100;
    if (maximum <= 0) return 0;
    // The cast drops the fraction: 1 health left of 200 is 99.5 and reads 99, so 100 is kept for a
    // win.
    int p = static_cast<int>(100.0f - hp / maximum * 100.0f);
    return std::clamp(p, 0, 99);
}

int RainbowIndex(int n, int maxBosses, size_t count) {
    if (count == 0) return -1;
    // With 10 bosses and 5 tints, boss 11 gets tint 0 and boss 17 gets 6 % 5 = 1.
    int k = std::clamp(n - maxBosses - 1, 0, 9999999);
    return static_cast<int>(static_cast<size_t>(k) % count);
}

int UnlockIndex(int n, Progression p, int slideIndex) {
    switch (p) {
        case Progression::Slower: return n > 19 || n < 0 || n % 2 != 0 ? -1 : n / 2;  // one weapon every two levels
        case Progression::Slide: return slideIndex;
        case Progression::Default: break;
    }
    return n;
}

bool IsUnlocking(int n, Progression p, int entries) {
    switch (p) {
        case Progression::Slower: {
            int i = UnlockIndex(n, p, -1);
            return i >= 0 && i < entries;
        }
        // A fixed list of levels; `entries` plays no part here.
        case Progression::Slide: return n == 0 || n == 1 || n == 2 || n == 3 || n == 5 || n == 7 || n == 9;
        case Progression::Default: break;
    }
    return n >= 0 && n < entries;
}

bool WaitAfterVisual(int i, int count) {
    if (count <= 10) return false;
    // 40 visuals give a step of 4, so ten waits, after 0, 4 and on to 36.
    return i % (count / 10) == 0;
}

}  // namespace gp::BossMath
