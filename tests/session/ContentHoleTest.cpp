/*
 * Drops the shipped weapon templates into a real hole and checks which hole sizes swallow them.
 * ContentWorld loads the templates before the level is built and places instances in it.
 * ContentInTheHole then runs two checks for each row of the weapon table, one at the weapon's own
 * size and one at the next smaller step. A separate test covers a spawner and a static building.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hole/HoleFixture.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Prefabs.h"
#include "session/TemplateLibrary.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

// The hole sizes in the order the hole passes through them.
constexpr float kHoleSteps[] = {0.12f, 0.16f, 0.25f, 0.35f, 0.43f, 0.51f, 0.59f};

// Shipped templates in a level-sized world with the real hole.
struct ContentWorld : HoleFixture {
    void BeforeBuild() override {
        TemplateLibrary::Clear();
        ASSERT_GT(TemplateLibrary::LoadAll(), 0);
    }
    // The world goes first, since its objects were made from the templates that Clear then drops.
    void TearDown() override {
        HoleFixture::TearDown();
        TemplateLibrary::Clear();
    }
    // Also enters the weapon in the level manager's list by hand. Returns null for a template
    // without a Weapon component, which is then not listed.
    Weapon* Place(const std::string& name, glm::vec3 at) {
        GameObject* go = Prefabs::Instantiate(name, &pattern->transform);
        go->transform.SetLocalPosition(at);
        Weapon* w = go->GetComponent<Weapon>();
        if (w) lm->weapons.push_back(w);
        return w;
    }
    bool Collected(Weapon* w) const {
        return std::find(pc->collectedWeapons.begin(), pc->collectedWeapons.end(), w) != pc->collectedWeapons.end();
    }
};

struct ContentInTheHole : ContentWorld, ::testing::WithParamInterface<int> {
    // Plays a hole of `scale` over a weapon of `row` lying at the hole's centre.
    bool Swallows(int row, float scale) {
        StartPlaying();
        pc->SetInitialScale(scale);
        Place("Nuke", {2.5f, 0, 4.5f});  // keeps the level going
        Weapon* w = Place(TemplateLibrary::WeaponData()[static_cast<size_t>(row)].weaponPrefab, {0, 0, 0});
        // Stops as soon as the weapon is collected; 200 rounds without that count as staying up,
        // so the negative case finishes too.
        for (int i = 0; i < 200 && !Collected(w); ++i) Frames();
        return Collected(w);
    }
};

}  // namespace

TEST_P(ContentInTheHole, EachWeaponStaysUpOnTheHoleOneStepSmaller) {
    const int row = GetParam();
    const TemplateSpec* tmpl = TemplateLibrary::Find(TemplateLibrary::WeaponData()[static_cast<size_t>(row)].weaponPrefab);
    ASSERT_NE(tmpl, nullptr);
    const float fits = tmpl->weapon.minHoleSizeForMagnet;
    // Compared exactly, so a template whose size is not one of the steps fails here. A weapon of
    // size 0.25 is then tried on a hole of 0.16.
    const float* step = std::find(std::begin(kHoleSteps), std::end(kHoleSteps), fits);
    ASSERT_NE(step, std::end(kHoleSteps));
    if (step == std::begin(kHoleSteps)) GTEST_SKIP() << "the starting hole has no smaller step";
    EXPECT_FALSE(Swallows(row, *(step - 1))) << tmpl->name << " stays up on a hole one step smaller";
}

TEST_P(ContentInTheHole, EachWeaponIsSwallowedAndScoredAtItsOwnSize) {
    const int row = GetParam();
    const TemplateSpec* tmpl = TemplateLibrary::Find(TemplateLibrary::WeaponData()[static_cast<size_t>(row)].weaponPrefab);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(Swallows(row, tmpl->weapon.minHoleSizeForMagnet)) << tmpl->name;
    // Exactly one weapon's score, so the Nuke placed to the side must not have been collected as
    // well.
    EXPECT_FLOAT_EQ(pc->totalPower, static_cast<float>(tmpl->weapon.CollectibleScore));
    EXPECT_EQ(gm->run.weaponsCount[static_cast<size_t>(row)], 1);
}

// Range excludes its end, so the rows run from 0 to Count() - 1.
INSTANTIATE_TEST_SUITE_P(ContentWeaponRows, ContentInTheHole, ::testing::Range(0, WeaponKinds::Count()));

TEST_F(ContentWorld, BuildingsStayAndSpawnersMakeTheirWeapon) {
    // Set before the spawner is instantiated, because its weapon is expected to exist as soon as
    // Instantiate returns.
    gm->weaponData = TemplateLibrary::WeaponData();
    GameObject* spawner = Prefabs::Instantiate("Spawner_Grenade", &pattern->transform);
    ASSERT_NE(spawner, nullptr);
    GameObject* made = spawner->GetComponent<WeaponSpawner>()->spawned.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Grenade(Clone)");
    EXPECT_EQ(made->GetComponent<Weapon>()->level, static_cast<int>(WeaponType::Grenade) + 1);

    // A building over the hole's start is static and never falls in.
    StartPlaying();
    GameObject* house = Prefabs::Instantiate("HouseSmall", &pattern->transform);
    Rigidbody* noBody = house->GetComponentInChildren<Rigidbody>(true);
    EXPECT_EQ(noBody, nullptr);
    ASSERT_NE(house->GetComponentInChildren<BoxCollider>(true), nullptr);
    Frames(60);
    EXPECT_NEAR(house->transform.Find("Body")->position().y, 0.4f, 1e-4);
}
