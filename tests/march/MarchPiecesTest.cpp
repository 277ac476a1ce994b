// The march's pieces in the real level scene: the marcher's animation
// parameters, its one-shot triggers, enemy deaths, projectiles, immune
// guards and the video weapon claim.
#include <gtest/gtest.h>

#include <array>

#include "economy/CurrencyManager.h"
#include "march/EnemyStickman.h"
#include "march/EolManager.h"
#include "march/PathSection.h"
#include "march/PlayerStickman.h"
#include "march/WeaponTrail.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/publisher/Ads.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"
#include "platform/storage/SaveFile.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// An ordinary diamond level (stored 1) on its start screen, the boss offer declined.
struct MarchGame {
    // Checks here use EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor doesn't allow. The boss offer must be declined before the march pieces are used.
    explicit MarchGame(bool fill = true) : h(Options(fill)) {
        h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
        EXPECT_TRUE(h.BootToStartScreen());
        gm = GameManager::gm;
        gm->BossLevelNoThanksClicked();
        eol = gm->eolManager.get();
        man = eol->_playerStickman.get();
        anim = man->_animator.get();
        // Tests call StartMovement directly and so skip the transition that would set this.
        man->eolManager = eol;  // as the transition hands it over
    }
    // Static because it runs in the initializer list, before h exists.
    static HarnessOptions Options(bool fill) {
        HarnessOptions o;
        o.adsFill = fill;
        return o;
    }
    // The named object must exist and carry a box collider, as the result is dereferenced; a
    // missing name is reported first.
    Collider& ColliderOf(const std::string& name) {
        GameObject* go = h.Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<BoxCollider>();
    }
    // Counts by prefix because event names end in values that vary; rfind from position 0 matches
    // at the start alone.
    int CountEvents(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : h.Events()) n += e.name.rfind(prefix, 0) == 0;
        return n;
    }
    // Owns the running game. The pointers below are borrowed from its scene and are valid while
    // that scene is loaded.
    GameHarness h;
    GameManager* gm = nullptr;
    EolManager* eol = nullptr;
    PlayerStickman* man = nullptr;
    Animator* anim = nullptr;
};
}  // namespace

TEST(PlayerStickman, AnimatorFollowsTheMarchFromWalkToShootToSad) {
    MarchGame g;
    ASSERT_NE(g.anim, nullptr);
    EXPECT_EQ(g.anim->CurrentState(), "Idle");
    g.man->StartMovement();
    g.h.Step(2);
    // The first volley comes at once: the shooting pose of row 0, switching in.
    EXPECT_TRUE(g.anim->GetBool("Shoot"));
    EXPECT_FLOAT_EQ(g.anim->GetFloat("WeaponIndex"), 0);
    EXPECT_TRUE(g.anim->GetBool("Switch"));
    g.h.StepSeconds(0.3);
    EXPECT_FALSE(g.anim->GetBool("Switch"));  // released after 0.2 s
    EXPECT_EQ(g.anim->CurrentState(), "Shoot");

    // Called directly in place of waiting for the march's timer.
    g.man->ReachedEnd();  // time up
    g.h.Step(2);
    EXPECT_FALSE(g.anim->GetBool("Shoot"));
    EXPECT_EQ(g.anim->CurrentState(), "Walk");
    // One second outlasts the 0.75 s step back, so the pose after it is the one seen.
    g.h.StepSeconds(1);  // the model steps back for 0.75 s, then looks sad
    EXPECT_EQ(g.anim->CurrentState(), "Sad");
}

TEST(PlayerStickman, FinishWalksThenJumpsAndRunsOnceHoweverOftenItIsTouched) {
    MarchGame g;
    g.man->StartMovement();
    g.h.StepSeconds(0.5);
    ASSERT_EQ(g.anim->CurrentState(), "Shoot");
    Collider& finish = g.ColliderOf("Finish");
    g.man->OnTriggerEnter(finish);
    // A second contact before any frame runs must not start the finish again.
    g.man->OnTriggerEnter(finish);
    g.h.Step(2);
    EXPECT_EQ(g.anim->CurrentState(), "Walk");
    g.h.StepSeconds(1.1);
    EXPECT_EQ(g.anim->CurrentState(), "Jump");
    // This contact comes after the jump has begun, a different moment from the pair above, when
    // the walk was still to come.
    g.man->OnTriggerEnter(finish);
    g.eol->Stopp();  // a late time-up after the finish changes nothing
    // Long enough for delayed pose changes from the contacts or from Stopp to show up, if one had
    // been left running.
    g.h.StepSeconds(3);
    EXPECT_EQ(g.anim->CurrentState(), "Jump");  // neither a stale Walk nor a late Sad takes it back
    EXPECT_EQ(g.CountEvents("Runner_Levels:Duration:"), 1);
    // The unlock display (if any) is claimed; twice still ends the round once.
    g.eol->ClaimButtonClicked();
    g.eol->ClaimButtonClicked();
    // The level is stored as 1 but reported as 2, since event names count from one.
    ASSERT_TRUE(g.h.StepUntilEvent("Level:2_Attempt:", 5));
    // The wait gives a second round end time to send its event; without it the count of one would
    // prove little.
    g.h.StepSeconds(1);
    EXPECT_EQ(g.CountEvents("Level:2_Attempt:"), 1);
    EXPECT_TRUE(g.h.HasEventOfType("level_completed"));
}

TEST(PlayerStickman, DiamondPaysItsRewardOnceForTwoContacts) {
    MarchGame g;
    ASSERT_TRUE(g.eol->canShowDiamond);
    Collider& diamond = g.ColliderOf("diamond");
    // The save holds the amount as text, and a missing entry counts as zero.
    auto gems = [&g] { return std::stoll(g.h.Save().GetString("DiamondsOwned").value_or("0")); };
    const int64_t before = gems();
    g.man->OnTriggerEnter(diamond);  // before the march starts: ignored
    EXPECT_EQ(g.man->gemsCollected, 0);
    g.man->StartMovement();
    g.man->OnTriggerEnter(diamond);
    // Two contacts fall in the same frame and a third comes half a second later, so the reward
    // must be locked by the first contact and not by the diamond vanishing.
    g.man->OnTriggerEnter(diamond);
    g.h.StepSeconds(0.5);
    g.man->OnTriggerEnter(diamond);
    g.h.StepSeconds(1.2);
    EXPECT_EQ(g.man->gemsCollected, g.gm->gemsReward);
    // Compared as a difference, so gems already in the save don't matter.
    EXPECT_EQ(gems(), before + g.gm->gemsReward);
    EXPECT_FALSE(g.eol->diamond->activeSelf());
}

TEST(EnemyStickman, RagdollDeathDisablesTheAnimatorThenSplashes) {
    MarchGame g;
    // A section of its own, apart from those the level lays out.
    GameObject* group = Prefabs::Instantiate("PathSection", nullptr);
    ASSERT_NE(group, nullptr);
    PathSection* section = group->GetComponent<PathSection>();
    ASSERT_GE(section->enemies.size(), 2u);
    EnemyStickman* dying = section->enemies[0].get();
    EnemyStickman* immune = section->enemies[1].get();
    // Immunity is set by hand so that the outcome doesn't rest on MakeImmune's random toss.
    dying->isImmune = false;
    immune->isImmune = true;
    g.h.Step(1);
    // The reference turns false once the enemy is destroyed, where the raw pointer would dangle.
    Ref<EnemyStickman> dyingRef(dying);
    // Both enemies get the same call, so immunity alone explains the different results.
    for (EnemyStickman* e : {dying, immune}) e->StartRagdoll({0, 1, 1}, 5, 0.1f, true);
    g.h.StepSeconds(0.2);
    ASSERT_TRUE(dyingRef);
    EXPECT_FALSE(dying->_animator->enabled());
    EXPECT_FALSE(dying->_impostor->activeSelf());
    EXPECT_TRUE(dying->_ragdoll->activeSelf());
    EXPECT_TRUE(immune->isAlive);
    EXPECT_TRUE(immune->_animator->enabled());
    EXPECT_TRUE(immune->_impostor->activeSelf());
    g.h.StepSeconds(0.5);
    EXPECT_FALSE(dyingRef);  // splashed and removed 0.5 s into the ragdoll
    // The splash is still playing, so it isn't idle yet; about two seconds later it is back. A
    // count of exactly one also shows that the immune enemy made none.
    EXPECT_EQ(ObjectPool::instance->IdleCount("Splash_NPC"), 0u);
    g.h.StepSeconds(2.1);
    EXPECT_EQ(ObjectPool::instance->IdleCount("Splash_NPC"), 1u);
}

TEST(PathSection, MakeImmuneAlwaysGuardsTheFirstHalfAndTossesForTheRest) {
    MarchGame g;
    // The sizes cover the rounding of n / 2, whose index is itself guarded: with 2 both guards are
    // certain, with 3 the last is tossed, with 5 indexes 0 to 2 are certain and 3 and 4 are
    // tossed. Zero checks that an empty section is accepted.
    for (size_t n : {0u, 1u, 2u, 3u, 5u}) {
        std::vector<GameObject*> made;
        std::vector<int> immune(n, 0);
        // Enough rounds that a tossed guard should come out both ways: with an even toss, 64 equal
        // results have a chance of 1 in 2 to the power 63.
        const int rounds = 64;
        for (int r = 0; r < rounds; ++r) {
            GameObject* go = GameObject::Create("section");
            auto* section = go->AddComponent<PathSection>();
            for (size_t i = 0; i < n; ++i)
                section->immuneEnemies.emplace_back(
                    GameObject::Create("guard", &go->transform)->AddComponent<EnemyStickman>());
            section->MakeImmune();
            for (size_t i = 0; i < n; ++i) immune[i] += section->immuneEnemies[i]->isImmune;
            made.push_back(go);
        }
        for (size_t i = 0; i < n; ++i) {
            if (i <= n / 2) {
                EXPECT_EQ(immune[i], rounds) << "n " << n << " index " << i;
            } else {
                EXPECT_GT(immune[i], 0) << "n " << n << " index " << i;
                EXPECT_LT(immune[i], rounds) << "n " << n << " index " << i;
            }
        }
        // Sections are removed after each size, and the frame that follows lets the destruction
        // finish before the next batch.
        for (GameObject* go : made) GameObject::Destroy(go);
        g.h.Step(1);
    }
}

TEST(WeaponTrail, SeveralHitsReturnItToThePoolOnce) {
    MarchGame g;
    GameObject* giant = GameObject::Create("giant");
    giant->tag = "EnemyGiant";
    // Far enough away that the shot is still flying when the test reports the hits by hand.
    giant->transform.SetLocalPosition({0, 0, 30});
    Collider& body = *giant->AddComponent<BoxCollider>();
    ObjectPool* pool = ObjectPool::instance;
    GameObject* shot = pool->Spawn("EOL_Grenade", {0, 1, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(shot, nullptr);
    WeaponTrail* trail = shot->GetComponent<WeaponTrail>();
    trail->Shoot(giant->transform, "", 0);
    g.h.StepSeconds(0.3);
    // The first contact hides the shot and schedules its return; the other two must not schedule
    // more.
    for (int i = 0; i < 3; ++i) trail->OnTriggerEnter(body);
    EXPECT_FALSE(shot->activeSelf());
    g.h.StepSeconds(1.1);
    EXPECT_TRUE(pool->IsSpawned(shot));  // despawned 1 s after the hit, back 0.2 s later
    // The return is due 1.2 s after the hit, so it is still out at 1.1 s and back at 1.3 s.
    g.h.StepSeconds(0.2);
    EXPECT_FALSE(pool->IsSpawned(shot));
    // One idle entry means one return. A double return could hand the same object to two flights.
    EXPECT_EQ(pool->IdleCount("EOL_Grenade"), 1u);

    // Reused at once, it must not be taken back by anything left of the last flight.
    GameObject* again = pool->Spawn("EOL_Grenade", {0, 1, 0}, glm::quat(1, 0, 0, 0));
    // With a single idle grenade the pool must give the same object back, so a leftover timer from
    // the first flight would strike this one.
    ASSERT_EQ(again, shot);
    trail->Shoot(giant->transform, "", 0);
    g.h.StepSeconds(0.4);
    EXPECT_TRUE(pool->IsSpawned(shot));
    EXPECT_TRUE(trail->inFlight());
    trail->OnTriggerEnter(body);
    // The second flight returns on its own schedule, again 1.2 s after its hit.
    g.h.StepSeconds(1.3);
    EXPECT_FALSE(pool->IsSpawned(shot));
}

TEST(EolManager, WeaponClaimByVideoClaimsOnlyWhenTheVideoWasWatched) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "nofill");
        // A new game for each pass, so a claim made in the first can't end the round in the
        // second.
        MarchGame g(fill);
        if (fill) {
            // An advert takes time to load, so the click has to wait until one is ready.
            ASSERT_TRUE(g.h.StepUntil([&] { return g.gm->CheckForRvOrHighValueAdAvailable(); }, 5));
        }
        // Shown by hand, as no unlock display has run; its state at the end then tells whether the
        // claim hid it.
        g.eol->weaponRvButton->SetActive(true);
        g.eol->WeaponClaimRVClicked();
        g.h.Step(2);
        EXPECT_EQ(Ads::current->IsAdvertOpen(), fill);
        if (fill) {
            EXPECT_EQ(Ads::current->CurrentAdvert()->placement, "WeaponClaim");
        }
        EXPECT_FALSE(g.eol->ended());  // nothing before the video ends
        // Six seconds let the video run to its end, which triggers the claim. Without an advert
        // the same wait shows that no claim arrives late.
        g.h.StepSeconds(6);
        EXPECT_EQ(g.eol->ended(), fill);
        EXPECT_EQ(g.h.FindEvent("Level:2_Attempt:") != nullptr, fill) << "the round ends only after the video";
        // A successful claim hides the button; a failed request leaves it on screen with the round
        // still open.
        EXPECT_EQ(g.eol->weaponRvButton->activeSelf(), !fill);
        if (!fill) {
            EXPECT_TRUE(Log::Contains("Rewarded video \"WeaponClaim\" requested; none ready"));
        }
    }
}
