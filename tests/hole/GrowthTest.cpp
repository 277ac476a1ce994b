/*
 * Checks how score turns into hole size, and what each size step carries along: speed, colliders,
 * camera distance, HUD, level target and analytics. Most tests run the start sequence, set a
 * starting size and then feed AddScore, which adds to the power and steps the hole when a
 * requirement is passed. Two powers matter: the total keeps adding up, while the one measured
 * against the requirement restarts at 1 after a step. Logical values change at once, but
 * transforms, colliders and the slider are read after some frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "economy/IncrementalUpgrade.h"
#include "hole/CameraController.h"
#include "hole/HoleFixture.h"
#include "platform/render/HoleOpening.h"
#include "menus/LocalizationManager.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

// The base SetUp comes first here, since the text fields are attached to the player it creates.
// The floating texts need both the registered prefab and the pool.
struct HoleGrowth : HoleFixture {
    void SetUp() override {
        HoleFixture::SetUp();
        Prefabs::Register("PowerText", [](Transform* parent) {
            GameObject* go = GameObject::Create("PowerText", parent);
            go->AddComponent<Text>();
            return go;
        });
        Engine::ConstructionScope scope;
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        GameObject* textParent = GameObject::Create("powerTextParent");
        pc->powerTextParent = textParent;
        pc->powerValueText = GameObject::Create("powerValue")->AddComponent<Text>();
    }
    // Camera distance from its pivot.
    float CamDistance() const { return glm::length(rig.cameraController->transform().localPosition()); }
    Weapon* MakeWeapon(int level, int score) { return MakeItem("W", {2, 0, 4}, 0.05f, level, score)->weapon; }

    ObjectPool* pool = nullptr;
};

// One AddScore call and the state expected right after it; rows build on each other, so their
// order matters.
struct GrowthStep {
    float add;
    int holeLevel;
    float power;
    float scale;
};

}  // namespace

TEST_F(HoleGrowth, StepsAtScaledRequirementsStrictlyOneAtATime) {
    RunStartSequence();
    ASSERT_GE(gm->upgradeRequirement.size(), 5u);
    EXPECT_EQ(std::vector<int>(gm->upgradeRequirement.begin(), gm->upgradeRequirement.begin() + 5),
              (std::vector<int>{16, 56, 84, 117, 154}));
    // 0.12 is the first table size, so the hole starts at level 2 and is measured against the
    // second requirement, 56.
    pc->SetInitialScale(0.12f);
    ASSERT_EQ(pc->holeLevel, 2);
    const float speed0 = pc->speed;

    const GrowthStep steps[] = {
        {56, 2, 56, 0.12f},     // equal to the requirement: no step
        {0.5f, 3, 1, 0.16f},    // past it: a step, and the power restarts at 1
        {83, 3, 84, 0.16f},     // 84 needs 83 more after a step
        {0.01f, 4, 1, 0.25f},   //
        {500, 5, 1, 0.35f},     // far past several requirements: still one step
        {153, 5, 154, 0.35f},   //
        {1, 6, 1, 0.43f},       // past the table: +0.08 a step
    };
    int n = 0;
    for (const GrowthStep& s : steps) {
        // Traced: 56 + 0.5 = 56.5 passes 56, so the hole steps and the power becomes 1. Adding 83
        // gives exactly 84, which does not step, and 0.01 more does. The 500 leaves no surplus
        // behind: the power is 1 again after a single step.
        pc->AddScore(s.add, nullptr);
        SCOPED_TRACE(n++);
        EXPECT_EQ(pc->holeLevel, s.holeLevel);
        EXPECT_FLOAT_EQ(pc->PlayerPower(), s.power);
        EXPECT_NEAR(pc->scale, s.scale, 1e-6f);
        EXPECT_NEAR(pc->overlapSphereRadius, pc->scale / 2.3f, 1e-7f);
    }
    // Four steps were taken, from level 2 to 6, each worth 0.1 speed. Beyond the fifth requirement
    // the next threshold lies 150 higher, at 304.
    EXPECT_NEAR(pc->speed, speed0 + 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(pc->playerHoleSizeUpThreshold, 154 + 150);

    Frames(10);  // the size tweens land
    EXPECT_NEAR(rig.visuals->transform.localScale().x, 0.43f, 1e-6f);
    EXPECT_NEAR(rig.mover->transform().localScale().x, 0.43f, 1e-6f);
    // The opening's radius is half the scale, 0.215. The detector's centre sits at -1.215, which
    // keeps its top at -1 whatever the size, and the rim collider moves out from 50 to 50.215.
    EXPECT_NEAR(rig.detector->radius(), 0.5f * 0.43f, 1e-6f);
    EXPECT_NEAR(rig.detector->center().y, -0.5f * 0.43f - 1, 1e-6f);
    EXPECT_NEAR(rig.rim[0]->center().x, 50 * (1 + 0.43f / 100), 1e-4f);
    EXPECT_NEAR(pc->OpeningRadius(), 0.215f, 1e-6f);
    // The drawn opening follows the hole and its grown size.
    ASSERT_NE(rig.opening, nullptr);
    EXPECT_EQ(rig.opening->gameObject(), rig.hole);
    EXPECT_NEAR(rig.opening->radius, 0.215f, 1e-6f);
}

TEST_F(HoleGrowth, StartingAtPointTwoSkipsTheReachedTableSizes) {
    RunStartSequence();
    const float camBefore = CamDistance();
    const float speed0 = pc->speed;
    // 0.2 lies past the table sizes 0.12 and 0.16, so the level starts at 1 + 2 = 3. Each size
    // passed also adds 0.1 speed and one camera step, applied without waiting for frames.
    pc->SetInitialScale(0.2f);
    EXPECT_EQ(pc->holeLevel, 3);
    EXPECT_NEAR(pc->speed, speed0 * 1.3f + 0.2f, 1e-5f);
    EXPECT_NEAR(CamDistance() - camBefore, 2 * rig.cameraController->zoomOutMag, 1e-5f);
    EXPECT_NEAR(pc->scale, 0.12f, 1e-7f);  // the scene value until the first step
    EXPECT_NEAR(pc->overlapSphereRadius, 0.2f / 2.3f, 1e-7f);

    // Level 3 is measured against 84, so 84 alone is not enough and 85 is. The step goes to 0.25,
    // the next table size above the start, so the hole never drops back to 0.16.
    pc->AddScore(84, nullptr);
    EXPECT_EQ(pc->holeLevel, 3);
    pc->AddScore(1, nullptr);
    EXPECT_NEAR(pc->scale, 0.25f, 1e-7f);
    Frames(10);
    pc->AddScore(117, nullptr);
    EXPECT_NEAR(pc->scale, 0.35f, 1e-7f);
    Frames(10);
    pc->AddScore(300, nullptr);
    EXPECT_NEAR(pc->scale, 0.43f, 1e-6f);
}

TEST_F(HoleGrowth, LargeStartCountsEveryFifthTrackLevelAboveTheTable) {
    IncrementalUpgrade* size = nullptr;
    {
        Engine::ConstructionScope scope;
        size = GameObject::Create("size")->AddComponent<IncrementalUpgrade>();
        // The track runs from 0.40 to 0.52, wholly above the last table size of 0.35, so its
        // levels count from the very first entry.
        for (int i = 0; i < 13; ++i) size->data.upgradeInfo.push_back({0, 0, 0.4f + 0.01f * i, 0});
        size->KEY_UPGRADE_LEVEL = "SizeUpgradeLevel";
    }
    size->SetValue(12);
    gm->sizeUpgrade = size;
    pc->SetInitialScale(0.5f);
    EXPECT_EQ(pc->holeLevel, 1 + 4 + 2);  // four table sizes, then levels 0..10 counted at 5 and 10
}

TEST_F(HoleGrowth, RefreshScaleStopsAtTheLastTableSizeAndNeverShrinks) {
    RunStartSequence();
    // Level and visual size are set apart on purpose: the refresh has to work the level out from
    // the visible 0.5. It passes 0.16, 0.25 and 0.35 on the way from 2 to 5, and leaves the larger
    // size alone.
    pc->holeLevel = 2;
    rig.visuals->transform.SetLocalScale(glm::vec3(0.5f));
    pc->RefreshScale(true);
    EXPECT_EQ(pc->holeLevel, 5);
    EXPECT_NEAR(pc->scale, 0.5f, 1e-7f);
    Frames(10);
    EXPECT_NEAR(rig.visuals->transform.localScale().x, 0.5f, 1e-7f);
}

TEST_F(HoleGrowth, DevelopmentKeyGrowsWithoutAWeapon) {
    RunStartSequence();
    pc->SetInitialScale(0.12f);
    const float camBefore = CamDistance();
    input->QueueKey(Key::X, true);
    Frames();
    // The key is released after the first frames, so the remaining ones must not add the power
    // again. 100000 passes many requirements, yet the level rises only from 2 to 3.
    input->QueueKey(Key::X, false);
    Frames(30);
    EXPECT_FLOAT_EQ(pc->totalPower, 100000);
    EXPECT_EQ(pc->holeLevel, 3);
    EXPECT_FALSE(pc->creativeScaleUp);
    for (float d : gm->run.weaponWiseDamage) EXPECT_EQ(d, 0);
    EXPECT_EQ(pool->IdleCount("PowerText"), 0u);  // no floating text was ever made
    // The same 7.5 multiple that ZoomOut gives when its first argument is true.
    EXPECT_NEAR(CamDistance() - camBefore, 7.5f * rig.cameraController->zoomOutMag, 1e-4f);
}

TEST_F(HoleGrowth, BonusesAddUpAndShowInTheFloatingText) {
    RunStartSequence();
    // The three bonuses of 10 percent are summed before they apply: 10 x 1.3 = 13, where
    // compounding would give 13.31.
    pc->powerPercentModifier = 10;
    pc->powerPerk = 10;
    Weapon* w = MakeWeapon(3, 10);
    w->skinPowerPerk = {10};
    pc->AddScore(10, w);
    EXPECT_NEAR(pc->totalPower, 13.0f, 1e-5f);
    // Damage is kept by weapon level less one, so level 3 lands in slot 2, bonuses included.
    EXPECT_NEAR(gm->run.weaponWiseDamage[2], 13.0f, 1e-5f);
    EXPECT_EQ(pc->powerValueText->text, "13<sprite=0>");
    ASSERT_EQ(pc->powerTextParent->transform.childCount(), 1);
    GameObject* floating = pc->powerTextParent->transform.GetChild(0)->gameObject();
    Text* t = floating->GetComponent<Text>();
    EXPECT_EQ(t->text, "+13<sprite=0>");
    EXPECT_EQ(t->color.a, 0);
    EXPECT_LE(std::fabs(floating->transform.localPosition().x), 0.1f);
    Frames(2);
    EXPECT_EQ(t->color.a, 1);
    Frames(60);
    EXPECT_EQ(pool->IdleCount("PowerText"), 1u);  // back in the pool after a second

    // A bonus item shows its own score with the coin sprite, but the power still grows by the
    // usual 13.
    w->isBonusItem = true;
    w->bonusScore = 25;
    pc->AddScore(10, w);
    EXPECT_EQ(t->text, "+25<sprite=0>");  // the pool hands the same text back
    EXPECT_EQ(t->spriteAsset, pc->coinSpriteSet);

    gm->run.canCollectWeapons = false;
    pc->AddScore(10, w);
    // Two additions of 13. The third call came with collecting switched off and added nothing.
    EXPECT_NEAR(pc->totalPower, 26.0f, 1e-5f);
}

TEST_F(HoleGrowth, TargetReachedOnceWithTheCompleteFallback) {
    struct Case {
        const char* name;
        const char* localized;  // null: no language table
        int target;
        bool stars;
        float add;
        bool reached;
        const char* label;
        int starsEarned;
    };
    const Case cases[] = {
        {"fallback", nullptr, 20, false, 25, true, "COMPLETE", 0},
        {"localized", "FERTIG", 20, false, 25, true, "FERTIG", 0},
        {"short", nullptr, 20, false, 5, false, "", 0},
        {"zeroTargetNoStars", nullptr, 0, false, 1, true, "COMPLETE", 0},
        {"zeroTargetWithStars", nullptr, 0, true, 1, false, "", 0},
        {"twoStars", nullptr, 100, true, 35, true, "COMPLETE", 2},  // 35 then 70 percent
    };
    // With stars off, the target counts as reached once the total gets there, even for a target of
    // 0. With stars on, a zero target is never reached, while 70 of 100 is enough and earns two
    // stars.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh fixture, as reached targets and power would carry over. The
        // first TearDown pairs with the framework's SetUp, and the framework's own TearDown closes
        // the last case.
        TearDown();
        SetUp();
        RunStartSequence();
        StarSystem* ss = nullptr;
        Text* label = nullptr;
        LocalizationManager* loc = nullptr;
        {
            Engine::ConstructionScope scope;
            ss = GameObject::Create("stars")->AddComponent<StarSystem>();
            label = GameObject::Create("attempt")->AddComponent<Text>();
            if (c.localized) loc = GameObject::Create("loc")->AddComponent<LocalizationManager>();
        }
        if (loc) loc->_currentLanguage.Set("Complete", c.localized);  // the manager loads its table as it wakes
        gm->starSystem = ss;
        lm->levelAttemptLabel = label;
        gm->run.powerRequiredForThisLevel = c.target;
        tuning->is_star_system_active = c.stars;
        pc->AddScore(c.add, nullptr);
        pc->AddScore(c.add, nullptr);  // a second score changes nothing more
        EXPECT_EQ(gm->run.targetPowerReached, c.reached);
        EXPECT_EQ(label->text, c.label);
        EXPECT_EQ(ss->currentStarsEarned, c.starsEarned);
        // Guards the zero targets, where a percentage of the target would divide by zero.
        EXPECT_TRUE(std::isfinite(pc->totalPower));
    }
}

TEST_F(HoleGrowth, BonusLevelWithoutStarsLeavesSliderAndTargetButGrows) {
    RunStartSequence();
    Slider* slider = nullptr;
    {
        Engine::ConstructionScope scope;
        slider = GameObject::Create("slider")->AddComponent<Slider>();
    }
    // The range is wide enough for the slider to hold 101 without clamping.
    slider->SetMaxValue(1000);
    gm->hud.attackPowerSlider = slider;
    gm->run.isBonusLevel = true;
    gm->run.powerRequiredForThisLevel = 10;
    pc->SetInitialScale(0.12f);
    // 100 is well past the target of 10 and also past the requirement of 56, so only the hole may
    // react.
    pc->AddScore(100, nullptr);
    Frames(10);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FALSE(gm->run.targetPowerReached);
    EXPECT_EQ(pc->holeLevel, 3);

    gm->run.isBonusLevel = false;
    pc->AddScore(1, nullptr);
    Frames(10);
    // The total kept the 100 from the bonus level, so a single point more brings the slider to 101
    // and meets the target.
    EXPECT_FLOAT_EQ(slider->value(), 101);
    EXPECT_TRUE(gm->run.targetPowerReached);
}

TEST_F(HoleGrowth, MenuSizeUpgradeGrowsAtOnceAndReportsTheTrackLevel) {
    RunStartSequence();
    IncrementalUpgrade* size = nullptr;
    {
        Engine::ConstructionScope scope;
        size = GameObject::Create("size")->AddComponent<IncrementalUpgrade>();
        for (float v : {0.12f, 0.16f, 0.2f, 0.3f, 0.4f}) size->data.upgradeInfo.push_back({0, 0, v, 0});
        size->KEY_UPGRADE_LEVEL = "SizeUpgradeLevel";
    }
    gm->sizeUpgrade = size;
    // The track starts on its first entry, 0.12, which gives hole level 2.
    pc->SetInitialScale(size->GetValue());
    ASSERT_EQ(pc->holeLevel, 2);
    const float camBefore = CamDistance();
    // Track levels count from one, so level 4 is the fourth entry; the event below reports this
    // number and not the hole level, which only happens to be 4 as well.
    size->SetValue(4);  // 0.3: passes 0.16 and 0.25
    pc->UpgradeScale();
    Frames(30);
    EXPECT_EQ(pc->holeLevel, 4);
    EXPECT_NEAR(rig.visuals->transform.localScale().x, 0.3f, 1e-6f);
    EXPECT_NEAR(pc->overlapSphereRadius, 0.3f / 2.3f, 1e-7f);
    // Both steps start in the same frame, from the same place: they land together.
    EXPECT_NEAR(CamDistance() - camBefore, rig.cameraController->zoomOutMag, 1e-4f);
    ASSERT_FALSE(analytics->Events().empty());
    EXPECT_EQ(analytics->Events().back().name, "Upgrade:Level_1:Attempt_1:Size:UpgradeLevel_4");
}

TEST_F(HoleGrowth, SkinPerksWithoutAShopTakeBackEarlierPerks) {
    RunStartSequence();
    const float speed0 = pc->speed;
    // Sets up perks to be undone. The speed must return to its exact starting value, so the perk
    // has to be taken off the speed as well as cleared.
    gm->UpdateSpeedPerk(0.5f);
    pc->powerPerk = 20;
    gm->ApplySkinPerks();
    EXPECT_NEAR(pc->speed, speed0, 1e-6f);
    EXPECT_EQ(pc->speedPerk, 0);
    EXPECT_EQ(pc->powerPerk, 0);
}

TEST_F(HoleGrowth, SizeUpLabelReplaysFromItsRestPose) {
    GameObject* label = nullptr;
    GameObject* child = nullptr;
    {
        Engine::ConstructionScope scope;
        label = GameObject::Create("sizeUpText");
        label->AddComponent<Text>();
        child = GameObject::Create("arrow", &label->transform);
        // A rest height other than zero shows whether the replay returns to the real pose or
        // merely to the origin.
        child->transform.SetLocalPosition(
            {child->transform.localPosition().x, 0.3f, child->transform.localPosition().z});
    }
    pc->sizeUpText = label;
    Frames();
    pc->AnimateSizeUpText();
    Frames(10);
    // The first run has already moved things. If the replay took that moment as its rest pose, the
    // arrow would end away from 0.3 and the scale away from 1.
    pc->AnimateSizeUpText();  // a second size-up mid-flight
    Frames(80);
    EXPECT_NEAR(child->transform.localPosition().y, 0.3f, 1e-6f);
    EXPECT_NEAR(label->transform.localScale().x, 1, 1e-6f);
    EXPECT_NEAR(label->GetComponent<Text>()->color.a, 0, 1e-6f);
}
