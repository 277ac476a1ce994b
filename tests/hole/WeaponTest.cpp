#include <gtest/gtest.h>

#include "hole/HoleFixture.h"
#include "hole/WeaponSizeChecker.h"
#include "hole/WeaponSpawner.h"
#include "platform/scene/Prefabs.h"
#include "services/ABTest.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

struct HoleWeapons : HoleFixture {
    void SetUp() override {
        HoleFixture::SetUp();
        Prefabs::Register("PistolItem", [](Transform* parent) {
            GameObject* root = GameObject::Create("PistolItem", parent);
            root->transform.localScale = glm::vec3(2);
            root->AddComponent<Weapon>()->level = 6;
            GameObject* body = GameObject::Create("Body", &root->transform);
            body->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.1f));
            body->AddComponent<Rigidbody>()->SetIsKinematic(true);
            return root;
        });
        gm->weaponData = {{WeaponType::Pistol, "PistolItem"}};
    }
    WeaponSpawner* Spawn(WeaponType type, glm::vec3 at) {
        Engine::ConstructionScope scope;
        GameObject* go = GameObject::Create("spawner", &pattern->transform);
        go->transform.SetPosition(at);
        go->transform.SetEulerAngles({0, 90, 0});
        auto* s = go->AddComponent<WeaponSpawner>();
        s->type = type;
        return s;
    }
};

}  // namespace

TEST_F(HoleWeapons, SpawnerMakesItsKindAtItsPoseWithTheNewSizeFactor) {
    tuning->newItemsSizesProgression = true;
    pattern->transform.localPosition = {1, 0, 0};
    WeaponSpawner* s = Spawn(WeaponType::Pistol, {2, 0, 3});
    ASSERT_NE(s->spawned, nullptr);
    Transform& t = s->spawned->transform;
    EXPECT_EQ(t.parent(), &pattern->transform);
    EXPECT_NEAR(glm::length(t.position() - glm::vec3(2, 0, 3)), 0, 1e-5f);
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(t.localScale.x, 2 * 0.645f, 1e-6f);

    Frames();  // Start finds the body and collider below the weapon
    Weapon* w = s->spawned->GetComponent<Weapon>();
    ASSERT_NE(w->rb, nullptr);
    ASSERT_NE(w->col, nullptr);
    EXPECT_EQ(w->rb->gameObject()->name, "Body");
    EXPECT_EQ(gm->run.weaponsOnLevel["PistolItem(Clone)"].size(), 1u);

    tuning->newItemsSizesProgression = false;
    EXPECT_NEAR(Spawn(WeaponType::Pistol, {0, 0, 0})->spawned->transform.localScale.x, 2, 1e-6f);
}

TEST_F(HoleWeapons, SpawnerWithoutATemplateSpawnsNothingAndSaysSo) {
    Log::ClearCaptured();
    const size_t children = pattern->transform.children().size();
    WeaponSpawner* s = Spawn(WeaponType::Nuke, {0, 0, 0});
    EXPECT_EQ(s->spawned, nullptr);
    EXPECT_EQ(pattern->transform.children().size(), children + 1);  // just the spawner
    EXPECT_TRUE(Log::Contains("no template for weapon type Nuke"));
}

TEST_F(HoleWeapons, SizeCheckerGreysBelowTheSizeAndRestoresOnDestroy) {
    WeaponSizeChecker* checker = nullptr;
    {
        Engine::ConstructionScope scope;
        checker = GameObject::Create("checker")->AddComponent<WeaponSizeChecker>();
        checker->_weaponRefs = {{"Nuke", 0.35f, {{"nukeMat", "nuke", "nukeGrey", "nuke"}}}};
    }
    gm->weaponSizeChecker = checker;
    const std::string& tex = checker->_weaponRefs[0].weaponMats[0].currentTex;
    tuning->can_weapons_greyout = false;
    checker->CheckWeaponStatus(0.12f);
    EXPECT_EQ(tex, "nuke");  // switch off: untouched
    tuning->can_weapons_greyout = true;
    checker->CheckWeaponStatus(0.12f);
    EXPECT_EQ(tex, "nukeGrey");
    checker->CheckWeaponStatus(0.35f);  // exactly the size: active
    EXPECT_EQ(tex, "nuke");

    pc->SetInitialScale(0.2f);  // the hole tells the checker its size
    EXPECT_EQ(tex, "nukeGrey");
    gm->run.isLevel0 = true;
    checker->CheckWeaponStatus(1);
    EXPECT_EQ(tex, "nukeGrey");  // never in the tutorial level

    checker->OnDestroy();
    EXPECT_EQ(tex, "nuke");
}
