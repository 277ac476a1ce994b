// The giant as the player sees him, through the real game: a face that
// follows the fight, flashes and numbers when hits land, the knockout, the
// banner over his arrival and a health bar that never covers his head.
// Drawn work needs a renderer; headless runs must do none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "boss/BossBattle.h"
#include "boss/BossLook.h"
#include "boss/BossReferences.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ConfettiBurst.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"
#include "support/OffscreenGl.h"

using namespace gp;

namespace {
BossBattle* Battle() {
    return GameManager::gm ? GameManager::gm->bossBattleManager.get() : nullptr;
}
BossLook* Look(BossBattle& b) {
    return b._bossRefs ? b._bossRefs->GetComponent<BossLook>() : nullptr;
}

float BrightestTint(BossLook& look) {
    float most = 0;
    for (const auto& bone : look.bones)
        if (ModelRenderer* r = bone.renderer.get()) most = std::max(most, r->tint.r);
    return most;
}

// Screen height (pixels from the bottom) of the top of what is drawn of his head.
float HeadTopOnScreen(BossLook& look, const Camera& cam) {
    for (const auto& bone : look.bones) {
        ModelRenderer* r = bone.renderer.get();
        if (bone.name != "Head" || !r) continue;
        const MeshEntry* mesh = MeshLibrary::Instance().ForModel(*r);
        if (!mesh) break;
        float top = -1e9f;
        const Bounds& b = mesh->bounds;
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
            top = std::max(top, cam.WorldToScreenPoint(r->transform().TransformPoint(corner)).y);
        }
        return top;
    }
    return 1e9f;
}
}  // namespace

TEST(BossLook, HitsFlashAndCountAndTheKnockoutSlowsTimeThrowsConfettiAndSaysKO) {
    Log::SetQuiet(true);
    std::string reason;
    auto gl = rendertest::MakeOffscreenGl(64, 64, reason);
    if (!gl) GTEST_SKIP() << "no GL context: " << reason;
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    Renderer renderer;  // up: the game now draws what the fight shows
    ASSERT_TRUE(renderer.Init());
    ASSERT_TRUE(h.StepUntilEvent("FTUE:AfterPlayableTutorial", 120));
    Ref<BossBattle> b = Battle();
    ASSERT_TRUE(b && b->_boss);
    Ref<BossLook> look = Look(*b);
    ASSERT_TRUE(look);

    // The banner is timed with his drop: it is already up when he appears and still up when he lands.
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("boss_mainPanel"); }, 10));
    const double bannerAt = Time::time();
    EXPECT_FALSE(b->_boss->activeInHierarchy()) << "the banner leads him in";
    ASSERT_TRUE(h.StepUntil([&] { return b->_boss->activeInHierarchy(); }, 3));
    EXPECT_NEAR(Time::time() - bannerAt, BossBattle::kBannerLead, 0.05);
    h.Step(2);
    EXPECT_EQ(look->shownMood(), BossMood::Shout) << "he shouts on the way down";
    h.StepSeconds(0.5);
    EXPECT_TRUE(h.IsShown("boss_mainPanel")) << "he has landed before the banner leaves";

    // Every damage landing shows its amount, whole, over him; he flashes and winces.
    int landings = 0, numbersRight = 0;
    bool flashed = false, winced = false, sparked = false;
    float hp = b->_currentHp;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            if (b->_currentHp < hp - 1e-3f && !b->_hasBossDied) {
                ++landings;
                const float d = hp - b->_currentHp;
                Text* t = b->_damageNumbers[static_cast<size_t>(b->_nextNumber - 1) % b->_damageNumbers.size()].get();
                if (t && t->gameObject()->activeInHierarchy() &&
                    t->text == "-" + std::to_string(std::max(1L, std::lround(d))))
                    ++numbersRight;
            }
            hp = b->_currentHp;
            flashed = flashed || BrightestTint(*look) > 1.4f;
            sparked = sparked || (b->_hitSparks && !b->_hitSparks->particles().empty());
            winced = winced || look->shownMood() == BossMood::Hurt;
            return b->_hasBossDied;
        },
        30));
    EXPECT_GT(landings, 0);
    EXPECT_EQ(numbersRight, landings) << "one rising number per landing, with its amount";
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(winced);
    EXPECT_TRUE(sparked) << "shots landing throw sparks";

    // The knockout: crossed-out eyes, slow motion, a shake, the stamp and confetti.
    EXPECT_TRUE(look->knockedOut());
    EXPECT_LT(Time::timeScale(), 0.5f);
    EXPECT_GT(CameraShake::Strength(Time::unscaledTime()), 0.0f);
    h.Step(1);
    EXPECT_EQ(look->shownMood(), BossMood::KnockedOut);
    EXPECT_TRUE(h.IsShown("_koText"));
    EXPECT_EQ(h.Text("_koText"), "K.O.!");
    ASSERT_TRUE(b->_koConfetti);
    EXPECT_GT(b->_koConfetti->Live(), 40);
    // Time comes back to speed on its own, and the fight goes on to the result as ever.
    h.StepSeconds(0.6);  // scaled seconds: longer than that in real time
    ASSERT_TRUE(h.StepUntil([&] { return Time::timeScale() == 1.0f; }, 2));
    EXPECT_TRUE(h.StepUntil([&] { return !h.IsShown("_koText"); }, 3));
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("_weaponUnlockedPanel"); }, 10));
}

TEST(BossLook, HeadlessFightsDrawNothingExtra) {
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    ASSERT_TRUE(h.StepUntilEvent("FTUE:AfterPlayableTutorial", 120));
    Ref<BossBattle> b = Battle();
    ASSERT_TRUE(b);
    Ref<BossLook> look = Look(*b);
    ASSERT_TRUE(look);
    bool extra = false;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            for (const auto& t : b->_damageNumbers) extra = extra || (t && t->gameObject()->activeSelf());
            extra = extra || h.IsShown("_koText") || Time::timeScale() != 1.0f || BrightestTint(*look) != 1.0f ||
                    look->shownMood() != BossMood::Angry || CameraShake::Strength(Time::unscaledTime()) > 0;
            return b->_hasBossDied && Time::time() > 0 && b->isShowingWeaponUnlockPanelOrEndScreen;
        },
        40));
    EXPECT_FALSE(extra);
    EXPECT_EQ(b->_nextNumber, 0);
    EXPECT_FALSE(look->knockedOut());
}

TEST(BossLook, TheHealthBarStaysClearOfHisHeadAllTheWayToTheKick) {
    HarnessOptions o;
    GameHarness h(o);
    // A paid boss level nobody plays: he walks all the way and kicks.
    h.PresetSave({{"level", {{"int", 2}}},
                  {"Level0", {{"int", 1}}},
                  {"Onboarding", {{"int", 3}}},
                  {"CurrentBossLevel", {{"int", 2}}},
                  {"BossLevelActive", {{"int", 1}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    h.TapScreen(0.5f, 0.4f);
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("_bossHp"); }, 60));
    Ref<BossBattle> b = Battle();
    ASSERT_TRUE(b && b->_bossHp && b->_bossAnimator);
    Ref<BossLook> look = Look(*b);
    ASSERT_TRUE(look);
    Ref<Slider> bar = b->_bossHp;
    Ref<Animator> anim = b->_bossAnimator;
    int samples = 0;
    float closest = 1e9f;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            Camera* cam = Camera::main();
            RectTransform* rt = bar ? bar->gameObject()->GetComponent<RectTransform>() : nullptr;
            if (!cam || !rt) return true;
            const float barBottom = rt->LocalToScreen(rt->rect().min()).y;
            closest = std::min(closest, barBottom - HeadTopOnScreen(*look, *cam));
            ++samples;
            return anim->CurrentState() == "Kick";
        },
        20));
    EXPECT_GT(samples, 30);
    EXPECT_GT(closest, 0.0f) << "his head reached " << -closest << " px into the bar (screen " << Screen::height()
                             << " px high)";
}
