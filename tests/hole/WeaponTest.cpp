/*
 * Spawns weapon items from a hand-built pistol template and checks their pose, their place in the
 * run's lists and the greying of weapons too big for the hole. A spawner clones its template under
 * the pattern at once, but the clone's Weapon finds its body and joins the list under the clone's
 * name when frames run, so tests step frames before reading either. The size checker works on
 * texture names alone and is driven both directly and through the player controller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hole/HoleFixture.h"
#include "hole/WeaponSizeChecker.h"
#include "hole/WeaponSpawner.h"
#include "platform/scene/Prefabs.h"
#include "services/ABTest.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

// The pistol is the one kind given a template here, so a spawner of another kind finds none.
struct HoleWeapons : HoleFixture {
    void SetUp() override {
        HoleFixture::SetUp();
        // The weapon sits on the root while body and collider sit on a child, so Weapon has to
        // search below itself. The root's scale of 2 tells a multiplied scale from an overwritten
        // one.
        Prefabs::Register("PistolItem", [](Transform* parent) {
            GameObject* root = GameObject::Create("PistolItem", parent);
            root->transform.SetLocalScale(glm::vec3(2));
            root->AddComponent<Weapon>()->level = 6;
            GameObject* body = GameObject::Create("Body", &root->transform);
            body->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.1f));
            body->AddComponent<Rigidbody>()->SetIsKinematic(true);
            return root;
        });
        gm->weaponData = {{WeaponType::Pistol, "PistolItem"}};
    }
    // The scope stays open until the function returns, so the type and pose are set before the
    // spawner wakes. The caller can read spawned straight away.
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
    // Moves the pattern off the origin so that world and local positions differ: a weapon at world
    // x 2 has local x 1.
    pattern->transform.SetLocalPosition({1, 0, 0});
    WeaponSpawner* s = Spawn(WeaponType::Pistol, {2, 0, 3});
    ASSERT_NE(s->spawned, nullptr);
    Transform& t = s->spawned->transform;
    EXPECT_EQ(t.parent(), &pattern->transform);
    EXPECT_NEAR(glm::length(t.position() - glm::vec3(2, 0, 3)), 0, 1e-5f);
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3f);
    // Template scale 2 times the pistol's factor 0.645 gives 1.29.
    EXPECT_NEAR(t.localScale().x, 2 * 0.645f, 1e-6f);

    Frames();  // Start finds the body and collider below the weapon
    Weapon* w = s->spawned->GetComponent<Weapon>();
    ASSERT_NE(w->rb, nullptr);
    ASSERT_NE(w->col, nullptr);
    EXPECT_EQ(w->rb->gameObject()->name, "Body");
    EXPECT_EQ(gm->run.weaponsOnLevel["PistolItem(Clone)"].size(), 1u);

    tuning->newItemsSizesProgression = false;
    EXPECT_NEAR(Spawn(WeaponType::Pistol, {0, 0, 0})->spawned->transform.localScale().x, 2, 1e-6f);
}

// The run's list of one kind follows enabling, disabling and destroying in any
// order: never a weapon twice, never one that is off or gone.
TEST_F(HoleWeapons, ListOfAKindHoldsExactlyTheEnabledOnes) {
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i) items.push_back(Spawn(WeaponType::Pistol, {float(i), 0, 0})->spawned.get());
    Frames();
    // Both sides are sorted by pointer, so the order within the list is free, while a weapon
    // listed twice or left out still makes the vectors differ.
    auto expectListed = [&](const char* step) {
        std::vector<Weapon*> want, got;
        for (GameObject* go : items)
            if (go && go->activeInHierarchy()) want.push_back(go->GetComponent<Weapon>());
        for (auto& w : gm->run.weaponsOnLevel["PistolItem(Clone)"]) got.push_back(w.get());
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << step;
    };
    expectListed("all started");
    struct Step {
        int item;
        enum { Off, On, Destroy } what;
    };
    // The steps empty the list and fill it again: after item 4 is destroyed 1 and 2 remain,
    // switching both off leaves none, and the last two steps bring back 3 and then 1.
    const Step steps[] = {{1, Step::Off}, {4, Step::Off}, {1, Step::On}, {0, Step::Destroy}, {4, Step::On},
                          {2, Step::Off}, {3, Step::Off}, {2, Step::On}, {4, Step::Destroy}, {1, Step::Off},
                          {2, Step::Off}, {3, Step::On},  {1, Step::On}};
    for (const Step& st : steps) {
        // A reference, so that clearing it after Destroy empties the slot itself and later checks
        // skip the dead pointer.
        GameObject*& go = items[static_cast<size_t>(st.item)];
        if (st.what == Step::Destroy) {
            GameObject::Destroy(go);
            go = nullptr;
        } else {
            go->SetActive(st.what == Step::On);
        }
        Frames();
        expectListed(("item " + std::to_string(st.item) + " step " + std::to_string(int(st.what))).c_str());
    }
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
    // Bound by reference, so every check below sees the checker's current texture.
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
    // In an ordinary level a size of 1 is above 0.35 and would restore the texture; here the call
    // leaves the earlier grey alone.
    checker->CheckWeaponStatus(1);
    EXPECT_EQ(tex, "nukeGrey");  // never in the tutorial level

    // Restoring doesn't depend on size or level: isLevel0 is still set and the texture is still
    // grey.
    checker->OnDestroy();
    EXPECT_EQ(tex, "nuke");
}
