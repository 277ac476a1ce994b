#include "rewards/WinPanel.h"

#include <cmath>
#include <cstdio>

#include "boss/BossBattle.h"
#include "platform/core/GameObject.h"
#include "platform/publisher/Haptics.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

namespace {
void SetText(const Ref<Text>& r, const std::string& s) {
    if (Text* t = r.get()) t->text = s;
}
std::string F1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
std::string F0(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}
bool StarsOn() { return ABTest::instance && ABTest::instance->is_star_system_active; }
}  // namespace

int WinPanel::BaseReward() {
    GameManager* gm = GameManager::gm;
    if (!gm) return 0;
    if (gm->isLevel0) return gm->level0_reward;
    const std::vector<int>& table = gm->rewardsList;
    if (table.empty()) return 0;
    int idx = gm->levelManager ? gm->levelManager->levelIndex - 1 : 0;
    return table[static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(table.size()) - 1))];
}

int WinPanel::Crossed(float m) { return static_cast<int>(std::nearbyint(static_cast<double>(m) * 10.0 - 10.0)); }

void WinPanel::ShowBanner(int levelNumber, double coinsEarned, float m, bool win, double gemsEarned) {
    shown = true;
    presentationDone = false;
    _granted = false;
    shownLevel = levelNumber;
    coins = coinsEarned;
    multiplier = m;
    isWin = win;
    gems = gemsEarned;
    SetActive(panel, true);
    StartRoutine(isWinScreen ? Presentation() : LosePresentation());
}

Routine WinPanel::Presentation() {
    GameManager* gm = GameManager::gm;
    const bool bonus = gm && gm->isBonusLevel;
    co_await NextFrame();  // the labels lay out once the screen is visible
    SetText(multiplierText, "x" + F1(multiplier));
    SetText(moneyEarnedText, "+ <sprite=0>" + F0(coins));
    if (bonus) {
        SetActive(skinUnlockPanel, false);
        if (Text* t = multiplierText.get()) t->gameObject()->SetActive(false);
    }
    const int base = BaseReward();
    if (CanvasGroup* g = rootCanvasGroup.get()) {
        g->alpha = 0;
        DOFade(*g, 1.0f, 0.15f).SetEase(Ease::Linear);
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Success);
    if (StarsOn() && !bonus) {
        SetActive(_coinsHolder, false);
        SetActive(_starsHolder, true);
    }
    SetText(bannerText, (!isWin || bonus) ? "WELL DONE!" : "LEVEL " + std::to_string(shownLevel) + "\nCOMPLETE!");
    if (bonus) {
        SetText(levelBonusText, "BONUS LEVEL");
        if (Text* t = levelBonusText.get())
            if (Transform* p = t->transform().parent())
                if (RectTransform* rt = p->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 105};
    } else {
        SetText(levelBonusText, "<sprite=0>" + std::to_string(base));
    }
    RewardMultiplier* bar = rewardMultiplier.get();
    if (bar) bar->baseCoinsEarned = std::isfinite(coins) ? static_cast<int64_t>(coins) : 0;
    canShowReward = true;
    Haptics::Play(HapticPreset::Success);
    if (gm) gm->ShowConfetti();
    if (skinProgress) skinProgress(*this);
    else SetActive(skinUnlockPanel, false);
    co_await Until([this] { return canShowReward; });
    SaveManager::SaveInt(KEY_UNLOCKPLAYS, SaveManager::LoadInt(KEY_UNLOCKPLAYS, 0) + 1);
    co_await Seconds(0.15);
    co_await Seconds(0.15);
    if (RectTransform* rt = levelBonusTransform.get()) DOScale(rt->transform(), 1.0f, 0.15f).SetEase(Ease::OutBack);
    SetText(multiplierText, "x" + F1(1.0f));
    co_await Seconds(0.15);
    if (StarsOn() && !bonus) {
        SetActive(_coinsHolder, false);
        SetActive(_starsHolder, true);
        int earned = gm && gm->starSystem ? gm->starSystem->currentStarsEarned : 0;
        for (int i = 0; i < earned && i < static_cast<int>(_stars.size()); ++i) {
            SetActive(_stars[static_cast<size_t>(i)], true);
            co_await Seconds(0.3);
        }
        co_await Seconds(0.2);
    }
    const bool boss = gm && gm->isBossLevel;
    RectTransform* counter = boss ? bossDamageParent.get() : multiplierParent.get();
    if (boss) SetText(bossDamageText, "0%");
    if (counter) {
        Tween pop = DOScale(counter->transform(), 1.0f, 0.15f).SetEase(Ease::OutBack);
        co_await Until([&pop] { return !pop.IsActive(); });
    }
    if (!bonus) {
        if (boss) {
            BossBattle* battle = gm->bossBattleManager.get();
            const int target = battle ? battle->FetchPercentDamage() : 0;
            for (int step = 1; step <= target; ++step) {
                SetText(bossDamageText, std::to_string(step) + "%");
                if (step % 2 == 1) co_await Seconds(0.01);
            }
        } else {
            const int crossed = Crossed(multiplier);
            float shownValue = 1.0f;
            for (int i = 0; i < crossed; ++i) {
                shownValue += 0.1f;
                SetText(multiplierText, "x" + F1(shownValue));
                co_await Seconds(0.025);
            }
        }
        co_await NextFrame();
    }
    if (gems > 0) {
        if (Text* t = gemsEarnedText.get()) {
            t->gameObject()->SetActive(true);
            t->text = "+ <sprite=0>" + F0(gems);
        }
        if (RectTransform* bg = earningsBg.get()) bg->sizeDelta.y = 180;
        if (Text* t = moneyEarnedText.get())
            if (RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 40};
    }
    if (RectTransform* rt = moneyEarnedTransform.get()) DOScale(rt->transform(), 1.0f, 0.2f).SetEase(Ease::OutQuad);
    co_await Seconds(0.7);
    if (bar) {
        bar->gameObject()->SetActive(true);
        bar->Begin();
    }
    presentationDone = true;
    co_await Seconds(1);
}

Routine WinPanel::LosePresentation() {
    SetText(bannerText, "TRY AGAIN!");
    if (CanvasGroup* g = rootCanvasGroup.get()) {
        g->alpha = 0;
        DOFade(*g, 1.0f, 0.3f).SetEase(Ease::Linear);
    }
    co_await Seconds(0.3 + 0.35);
    Haptics::Play(HapticPreset::Failure);
    if (RectTransform* rt = moneyEarnedTransform.get()) DOScale(rt->transform(), 1.0f, 0.25f).SetEase(Ease::OutBack);
    co_await Seconds(0.35);
    ClaimClicked();
    presentationDone = true;
    co_await Seconds(1);
}

void WinPanel::ClaimClicked() {
    if (!shown || _granted) return;
    _granted = true;
    if (GameManager::gm) GameManager::gm->GrantCoins(std::isfinite(coins) ? static_cast<int64_t>(coins) : 0);
}

}  // namespace gp
