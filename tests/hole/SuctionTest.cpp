/*
 * Follows items from waking, through the fall into the opening, to being scored and spent. Some
 * tests let the physics do this over many frames; others call the hole's trigger handlers directly
 * to control order and timing. Entering the trigger collects a weapon and adds its score, while
 * leaving it below ground retires the item, with a different ending for weapons, plain objects and
 * pickups. Weapons also leave the level's list, and the level is over when that list is empty. The
 * last test covers the registry of enabled items alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hole/HoleFixture.h"
#include "platform/publisher/Haptics.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

struct HoleSuction : HoleFixture {
    Rigidbody* Body(SuckableItem* s) { return s->body; }
    // Counts rather than searches, so a weapon collected twice fails as surely as one never
    // collected.
    bool Collected(Weapon* w) const {
        return std::count(pc->collectedWeapons.begin(), pc->collectedWeapons.end(), w) == 1;
    }
};

}  // namespace

TEST_F(HoleSuction, ItemInsideTheOpeningIsWokenFallsAndIsSwallowedOnce) {
    StartPlaying();
    // A second weapon, far from the hole, keeps lm->weapons from running empty; without it
    // swallowing the bullet would set gameOver, as the next test shows.
    SuckableItem* keep = MakeItem("Nuke", {2.5f, 0, 4}, 0.4f, 11, 500);  // the level goes on
    SuckableItem* item = MakeItem("Bullet", {0.01f, 0, 0.005f}, 0.03f, 1, 10);
    Weapon* w = item->weapon;
    Rigidbody* rb = Body(item);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(rb, nullptr);

    bool entered = false;
    // Stops when the weapon's object is switched off, the sign that it has been spent, and gives
    // up after 150 frames, 3 s of game time.
    for (int i = 0; i < 150 && w->gameObject()->activeSelf(); ++i) {
        Frames();
        entered = entered || Collected(w);
    }
    EXPECT_TRUE(item->PhysicsEnabled);
    EXPECT_EQ(rb->gameObject()->layer, kWokenItemLayer);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(Collected(w));
    // Counts are indexed by level minus one, so the level 1 bullet lands in slot 0, and
    // weaponsEaten is keyed by the object's name.
    EXPECT_EQ(gm->run.weaponsCount[0], 1);
    ASSERT_EQ(gm->run.weaponsEaten["Bullet"].size(), 1u);
    EXPECT_FLOAT_EQ(pc->totalPower, 10);
    EXPECT_FLOAT_EQ(gm->run.weaponWiseDamage[0], 10);

    // Spent below ground: posed for battle, out of the level, body frozen.
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_EQ(w->gameObject()->transform.parent(), nullptr);
    EXPECT_LT(rb->transform().position().y, 0);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->gameObject()->tag, "Object");
    EXPECT_FALSE(rb->GetComponent<Collider>()->enabled());
    EXPECT_EQ(std::count(lm->weapons.begin(), lm->weapons.end(), w), 0);
    EXPECT_EQ(lm->weapons.size(), 1u);
    EXPECT_FALSE(gm->run.gameOver);
    // Comparing iterators from separate calls is valid only because Instances refers to one and
    // the same vector; returning a copy would break this check.
    EXPECT_TRUE(std::find(SuckableItem::Instances().begin(), SuckableItem::Instances().end(), item) ==
                SuckableItem::Instances().end());

    Frames(50);  // nothing counts twice afterwards
    EXPECT_EQ(gm->run.weaponsCount[0], 1);
    EXPECT_FLOAT_EQ(pc->totalPower, 10);
    EXPECT_FALSE(keep->PhysicsEnabled);
}

TEST_F(HoleSuction, LastWeaponSwallowedCompletesTheLevel) {
    StartPlaying();
    SuckableItem* item = MakeItem("Bullet", {0, 0, 0}, 0.03f);
    for (int i = 0; i < 150 && item->weapon->gameObject()->activeSelf(); ++i) Frames();
    // The bullet is the only weapon in the level, so spending it empties the list and ends the
    // run.
    EXPECT_TRUE(lm->weapons.empty());
    EXPECT_TRUE(gm->run.gameOver);
}

TEST_F(HoleSuction, ItemBesideTheHoleStaysUpEvenWhenWoken) {
    StartPlaying();
    // Level 0 means MakeItem adds no Weapon, so this item can fall but can never be collected.
    SuckableItem* far = MakeItem("Far", {1.0f, 0, 0}, 0.03f, 0);
    // Just outside the opening's rim (radius 0.06): woken, but the ground holds it.
    SuckableItem* rim = MakeItem("Rim", {0.09f, 0, 0}, 0.03f, 0);
    Frames(5);
    // Waking it by hand leaves the ground as the only support. Its near edge is at 0.09 - 0.015 =
    // 0.075, still outside the rim, so its centre should stay half its size, 0.015, above the
    // ground.
    rim->SetPhysicsEnabled();
    Frames(100);
    EXPECT_FALSE(far->PhysicsEnabled);
    EXPECT_NEAR(far->body->transform().position().y, 0.015f, 1e-5f);
    EXPECT_NEAR(rim->body->transform().position().y, 0.015f, 0.0005f);  // no sinking into a margin
    EXPECT_TRUE(pc->collectedWeapons.empty());
}

TEST_F(HoleSuction, WokenItemsFollowTheMovingOpening) {
    StartPlaying();
    SuckableItem* item = MakeItem("Plain", {0.5f, 0, 0}, 0.03f, 0);
    Frames(5);
    item->SetPhysicsEnabled();
    Frames(25);
    EXPECT_NEAR(item->body->transform().position().y, 0.015f, 0.005f);
    // The hole arrives under it: it drops.
    rig.mover->transform().SetPosition({0.5f, 0, 0});
    // Both are moved, since a hole left apart from its mover would glide back towards it.
    pc->transform().SetPosition({0.5f, 0, 0});
    Frames(60);
    EXPECT_LT(item->body->transform().position().y, -0.2f);
}

TEST_F(HoleSuction, PlainObjectBelowGroundLeavesVictimsWithOneHapticPerDelay) {
    // Declared before h because the rumble callback holds a reference to it and must not outlive
    // it.
    int haptics = 0;
    Haptics h;
    h.rumble = [&haptics](HapticPreset p) {
        haptics += p == HapticPreset::MediumImpact;
        return true;
    };
    StartPlaying();
    SuckableItem* a = MakeItem("A", {0.2f, 0, 0}, 0.03f, 0);
    SuckableItem* b = MakeItem("B", {0.3f, 0, 0}, 0.03f, 0);
    SuckableItem* above = MakeItem("Above", {0.4f, 0, 0}, 0.03f, 0);
    Frames();
    // Entered by hand, as these items lie too far out for the suction scan to find them.
    for (SuckableItem* s : {a, b, above}) pc->victims.emplace_back(s);
    // The root stands at y = 0, so the local height is also the world height, and -0.5 puts the
    // body below ground.
    a->body->transform().SetLocalPosition(
        {a->body->transform().localPosition().x, -0.5f, a->body->transform().localPosition().z});
    b->body->transform().SetLocalPosition(
        {b->body->transform().localPosition().x, -0.5f, b->body->transform().localPosition().z});

    pc->OnTriggerExit(*above->Colliders[0]);  // above ground: ignored
    EXPECT_EQ(pc->victims.size(), 3u);
    EXPECT_EQ(haptics, 0);
    pc->OnTriggerExit(*a->Colliders[0]);
    // No frame runs between the two exits, so the second falls inside the 0.1 s gate: both items
    // leave victims, but only one haptic plays.
    pc->OnTriggerExit(*b->Colliders[0]);
    EXPECT_EQ(pc->victims.size(), 1u);
    EXPECT_EQ(haptics, 1);
    // Unlike a spent weapon, a plain object stays active and under the level pattern; only its tag
    // is cleared.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->body->gameObject()->tag, "Untagged");
    EXPECT_EQ(a->gameObject()->transform.parent(), &pattern->transform);
    Frames(6);  // past the 0.1 s gate
    // The item is no longer a victim, yet its exit still plays a haptic once 6 x 0.02 = 0.12 s
    // have passed.
    pc->OnTriggerExit(*a->Colliders[0]);
    EXPECT_EQ(haptics, 2);
}

TEST_F(HoleSuction, SameWeaponThroughTwoTriggersScoresOnce) {
    StartPlaying();
    // Placed well away from the hole, so only the two direct calls below can collect it. Level 4
    // counts in slot 3.
    SuckableItem* item = MakeItem("Grenade", {2, 0, 2}, 0.05f, 4, 30);
    Frames();
    Collider& c = *item->Colliders[0];
    pc->OnTriggerEnter(c);
    pc->OnTriggerEnter(c);
    EXPECT_EQ(pc->collectedWeapons.size(), 1u);
    EXPECT_EQ(gm->run.weaponsCount[3], 1);
    EXPECT_FLOAT_EQ(pc->totalPower, 30);
}

TEST_F(HoleSuction, TrialSkinAndKeyPickupsAreSpentAndRemembered) {
    StartPlaying();
    SuckableItem* skin = MakeItem("TrialSkin", {2, 0, 2}, 0.05f, 0);
    SuckableItem* key = MakeItem("Key", {-2, 0, 2}, 0.05f, 0);
    // The body's tag, not the object's name, decides which pickup this is.
    skin->body->gameObject()->tag = "SkinTrial";
    key->body->gameObject()->tag = "Key";
    Frames();
    // An exit above ground is ignored, so both bodies are lowered first.
    skin->body->transform().SetLocalPosition(
        {skin->body->transform().localPosition().x, -0.1f, skin->body->transform().localPosition().z});
    key->body->transform().SetLocalPosition(
        {key->body->transform().localPosition().x, -0.1f, key->body->transform().localPosition().z});
    pc->OnTriggerExit(*skin->Colliders[0]);
    pc->OnTriggerExit(*key->Colliders[0]);
    EXPECT_FALSE(skin->Colliders[0]->enabled());
    EXPECT_EQ(save->GetInt(GameManager::KEY_TRIALSKINLEVEL), 1);
    EXPECT_EQ(save->GetInt(GameManager::KEY_CHESTKEYLEVEL), 1);
    // The exit disables the collider at once, but the objects go only with the next frame. The
    // Refs are taken while they still exist and turn false afterwards, which a raw pointer could
    // not show.
    Ref<GameObject> skinGo(skin->body->gameObject()), keyGo(key->body->gameObject());
    Frames();
    EXPECT_FALSE(skinGo);
    EXPECT_FALSE(keyGo);
}

// The registry lists enabled items once each, in the order they were last
// enabled, however many come and go in between.
TEST(SuckableRegistry, ListsEnabledItemsOnceInEnableOrder) {
    Engine engine;
    std::vector<SuckableItem*> items;
    for (int i = 0; i < 5; ++i) items.push_back(GameObject::Create("item")->AddComponent<SuckableItem>());
    // Turns the registry into positions in items, so an order reads as plain numbers. Pointers are
    // only compared, never followed, which keeps this valid after items[2] is destroyed.
    auto listed = [&] {
        std::vector<int> out;
        for (SuckableItem* s : SuckableItem::Instances())
            out.push_back(static_cast<int>(std::find(items.begin(), items.end(), s) - items.begin()));
        return out;
    };
    EXPECT_EQ(listed(), (std::vector<int>{0, 1, 2, 3, 4}));
    items[1]->SetEnabled(false);
    // Switching off the object removes its item just as disabling the component does.
    items[3]->gameObject()->SetActive(false);
    EXPECT_EQ(listed(), (std::vector<int>{0, 2, 4}));
    items[3]->gameObject()->SetActive(true);
    items[1]->SetEnabled(true);
    // Enabling an item that is already enabled neither lists it twice nor moves it.
    items[1]->SetEnabled(true);
    EXPECT_EQ(listed(), (std::vector<int>{0, 2, 4, 3, 1}));
    items[4]->SetEnabled(false);
    items[4]->SetEnabled(true);  // off and on again before anyone looked
    items[0]->SetEnabled(false);
    // Item 4 moves to the end although the list was not read between its two switches, and item 0
    // drops out.
    EXPECT_EQ(listed(), (std::vector<int>{2, 3, 1, 4}));
    GameObject::Destroy(items[2]->gameObject());
    engine.Frame(0.02f);
    EXPECT_EQ(listed(), (std::vector<int>{3, 1, 4}));
}
