// The fight's arithmetic: volley sizes, health and the faults it must not have.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "boss/BossMath.h"
#include "platform/core/Assets.h"

using namespace gp;

TEST(BossMath, VolleysFollowTheRowTable) {
    struct Case {
        int row, remaining, visuals, spend;
        float damage;  // per visual, in weapons
    } cases[] = {
        {0, 15, 8, 1, 1},     // Bullet, few left: one weapon per visual
        {0, 60, 3, 2, 2.5f},  // 8 / 2.5 = 3.2 → 3 visuals spending 2 each, 7.5 weapons of damage
        {0, 150, 3, 3, 3},    // a = 10, b = 3
        {5, 30, 2, 2, 2},     // Pistol: 3 / 2 = 1.5 rounds to 2
        {2, 30, 2, 2, 2},     // Shuriken: 5 / 2 = 2.5 rounds to the even 2
        {10, 500, 1, 1, 1},   // Nuke: b ≥ a keeps a
    };
    for (const Case& c : cases) {
        BossMath::VolleyPlan p = BossMath::PlanVolley(c.row, c.remaining);
        EXPECT_EQ(p.visuals, c.visuals) << c.row << "/" << c.remaining;
        EXPECT_EQ(p.spendPerVisual, c.spend) << c.row << "/" << c.remaining;
        EXPECT_FLOAT_EQ(p.damagePerVisual, c.damage) << c.row << "/" << c.remaining;
    }
    EXPECT_EQ(BossMath::PlanVolley(11, 5).visuals, 0);  // no such row: nothing fires
    EXPECT_STREQ(BossMath::PoolName(7), "SMG");
}

TEST(BossMath, HealthAndDamagePerWeaponNeverDivideByZero) {
    EXPECT_EQ(BossMath::BaseHealth(1000, true, 33), 330);
    EXPECT_EQ(BossMath::BaseHealth(1000, false, 33), 1000);
    EXPECT_EQ(BossMath::BaseHealth(2, true, 30), 0);
    EXPECT_FLOAT_EQ(BossMath::DamagePerWeapon(30, 3), 10);
    EXPECT_FLOAT_EQ(BossMath::DamagePerWeapon(30, 0), 0);  // power without a count
    EXPECT_FLOAT_EQ(BossMath::DamagePerWeapon(0, 4), 0);
}

TEST(BossMath, PercentDamageClampsAndSurvivesAnEmptyBar) {
    float hp = 30;
    EXPECT_EQ(BossMath::PercentDamage(hp, 100, false), 70);
    hp = 0.5f;
    EXPECT_EQ(BossMath::PercentDamage(hp, 100, false), 99);
    hp = 40;
    EXPECT_EQ(BossMath::PercentDamage(hp, 100, true), 100);
    hp = -20;
    EXPECT_EQ(BossMath::PercentDamage(hp, 100, false), 99);
    EXPECT_EQ(hp, 0);
    hp = 5;
    EXPECT_EQ(BossMath::PercentDamage(hp, 0, false), 0);  // base health 0
    EXPECT_EQ(hp, 0);
}

TEST(BossMath, RainbowAndBurstPacing) {
    EXPECT_EQ(BossMath::RainbowIndex(8, 5, 7), 2);
    EXPECT_EQ(BossMath::RainbowIndex(20, 5, 7), 0);  // wraps
    EXPECT_EQ(BossMath::RainbowIndex(8, 5, 0), -1);  // no tints: nothing to read
    int waits = 0;
    for (int i = 0; i < 25; ++i) waits += BossMath::WaitAfterVisual(i, 25) ? 1 : 0;
    EXPECT_EQ(waits, 13);  // after 0, 2, 4, … 24
    EXPECT_FALSE(BossMath::WaitAfterVisual(0, 10));
}

TEST(BossMath, UnlockRuleByProgression) {
    using P = BossMath::Progression;
    struct Case {
        P p;
        int n, slide, index;
        bool unlocking;  // with 10 entries
    } cases[] = {
        {P::Slower, 6, -1, 3, true},   {P::Slower, 7, -1, -1, false}, {P::Slower, 18, -1, 9, true},
        {P::Slower, 20, -1, -1, false}, {P::Slower, -2, -1, -1, false},
        {P::Slide, 5, 4, 4, true},      {P::Slide, 4, 3, 3, false},    {P::Slide, 9, 9, 9, true},
        {P::Default, 0, 7, 0, true},    {P::Default, 9, 7, 9, true},   {P::Default, 10, 7, 10, false},
        {P::Default, -1, 7, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BossMath::UnlockIndex(c.n, c.p, c.slide), c.index) << static_cast<int>(c.p) << "/" << c.n;
        EXPECT_EQ(BossMath::IsUnlocking(c.n, c.p, 10), c.unlocking) << static_cast<int>(c.p) << "/" << c.n;
    }
    EXPECT_FALSE(BossMath::IsUnlocking(18, P::Slower, 5));  // entry 9 of a table of 5
}

// Every unlock the level data can ask for has an entry on the boss's panel,
// and every entry has its name key.
TEST(BossMath, EveryLevelPatternFindsItsUnlockEntry) {
    auto arena = Assets::ReadJson("models/BossGiant/Arena.json");
    ASSERT_TRUE(arena && arena->contains("unlocks"));
    const nlohmann::json& unlocks = (*arena)["unlocks"];
    const int entries = static_cast<int>(unlocks.size());
    for (const auto& u : unlocks) {
        EXPECT_TRUE(u.value("nameKey", std::string()).size() > 0) << u.dump();
        EXPECT_TRUE(u.value("name", std::string()).size() > 0) << u.dump();
    }
    using P = BossMath::Progression;
    const std::pair<const char*, P> folders[] = {{"levelPatterns", P::Default},
                                                 {"levelPatterns Slower", P::Slower},
                                                 {"LevelPatternsSlide", P::Slide},
                                                 {"LevelPatternsNewItemsSizes", P::Default}};
    for (const auto& [folder, p] : folders) {
        std::vector<std::string> files = Assets::ListFiles(std::string("levels/") + folder, ".json");
        ASSERT_FALSE(files.empty()) << folder;
        for (const std::string& f : files) {
            auto level = Assets::ReadJson(f);
            ASSERT_TRUE(level) << f;
            int slide = level->value("weaponToUnlockAtTheEol", 0);
            // The slide rule reads the pattern's own entry; the others a number
            // of the level, which every pattern may be played at.
            for (int n = 0; n < 40; ++n) {
                if (!BossMath::IsUnlocking(n, p, entries)) continue;
                int i = BossMath::UnlockIndex(n, p, slide);
                EXPECT_TRUE(i >= 0 && i < entries) << f << " at level " << n << " asks for entry " << i;
            }
        }
    }
}
