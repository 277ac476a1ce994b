/*
 * Plays the result screen as coroutines. ShowBanner stores the round and starts either the win or
 * the loss presentation. The win path shows the skin card and then waits on canShowReward; if this
 * win completes the skin, the flag is cleared and the claim offer runs, and HideUnlockedItem sets
 * it again once the offer is answered. The win path ends by starting the multiplier bar, while the
 * loss path pays through ClaimClicked. _offerOpen lets only the first answer to the offer count,
 * and _granted lets ClaimClicked pay once per showing.
 */
#include "rewards/WinPanel.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "boss/BossBattle.h"
#include "economy/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/publisher/Ads.h"
#include "platform/publisher/Haptics.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "util/CurrencyFormat.h"

namespace gp {

namespace {
void SetText(const Ref<Text>& r, const std::string& s) {
    if (Text* t = r.get()) t->text = s;
}
void SetKey(const Ref<Text>& r, const std::string& key, std::vector<std::string> args = {}) {
    if (Text* t = r.get()) t->SetKey(key, std::move(args));
}
// Whole values show whole ("+3", "x2"), others one decimal.
std::string F1(float v) {
    return CurrencyFormat::OneDecimal(static_cast<double>(v));
}
std::string F0(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}
bool StarsOn() { return ABTest::instance && ABTest::instance->is_star_system_active; }
bool FooterMenuOn() { return ABTest::instance && ABTest::instance->FooterMenu(); }
ShopManager* Shop() { return GameManager::gm ? GameManager::gm->shopManager.get() : nullptr; }
void ShowPicture(const Ref<Image>& r, const ShopItem& item) {
    if (Image* i = r.get()) {
        i->sprite = item.itemSprite;
        i->color = item.itemColour;
    }
}
std::string Percent(float v) { return F0(static_cast<double>(v)) + "%"; }
}  // namespace

int WinPanel::BaseReward() {
    GameManager* gm = GameManager::gm;
    if (!gm) return 0;
    if (gm->run.isLevel0) return gm->level0_reward;
    const std::vector<int>& table = gm->rewardsList;
    if (table.empty()) return 0;
    // levelIndex is one-based, so it is shifted and then clamped: with five entries, a levelIndex
    // of 7 gives 6 and reads the last one, index 4. Without a level manager the first entry is
    // used.
    int idx = gm->levelManager ? gm->levelManager->levelIndex - 1 : 0;
    return table[static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(table.size()) - 1))];
}

// Rounded because floats fall just short: 1.3f times 10 minus 10 is about 2.9999995, which a plain
// cast would cut to 2 instead of 3. A multiplier below 1 gives a negative count, and the count-up
// loop then runs no steps.
int WinPanel::Crossed(float m) { return static_cast<int>(std::nearbyint(static_cast<double>(m) * 10.0 - 10.0)); }

// Clearing _granted makes the new round payable. The state is set before the routine starts,
// because ClaimClicked refuses to pay unless shown is set.
void WinPanel::ShowBanner(const RoundResult& round) {
    shown = true;
    presentationDone = false;
    _granted = false;
    result = round;
    SetActive(panel, true);
    StartRoutine(isWinScreen ? Presentation() : LosePresentation());
}

Routine WinPanel::Presentation() {
    Ref<GameManager> gm = GameManager::gm;  // may go during any wait below
    const bool bonus = gm && gm->run.isBonusLevel;
    co_await NextFrame();  // the labels lay out once the screen is visible
    SetKey(multiplierText, "reward.multiplier", {F1(result.multiplier)});
    SetText(moneyEarnedText, "+ <sprite=0>" + F0(result.coinsEarned));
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
    if (!result.isWin || bonus)
        SetKey(bannerText, "WellDone");
    else
        SetKey(bannerText, "result.level_complete", {std::to_string(result.levelNumber)});
    if (bonus) {
        SetKey(levelBonusText, "level.bonus");
        if (Text* t = levelBonusText.get())
            if (Transform* p = t->transform().parent())
                if (RectTransform* rt = p->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 105};
    } else {
        SetText(levelBonusText, "<sprite=0>" + std::to_string(base));
    }
    // Held as a Ref like the game manager, since the bar is used again after many waits.
    Ref<RewardMultiplier> bar = rewardMultiplier;
    // Given to the bar well before Begin, which comes at the end of the presentation.
    if (bar) bar->baseCoinsEarned = Sat::FromFloat<int64_t>(result.coinsEarned);
    // Set before ShowSkinProgress, which may clear it. The other way round, the claim offer would
    // no longer hold the presentation back.
    canShowReward = true;
    Haptics::Play(HapticPreset::Success);
    if (gm) gm->ShowConfetti();
    ShowSkinProgress();
    co_await Until([this] { return canShowReward; });
    // Counted only after ShowSkinProgress has read the stored value, which there stands for the
    // plays before this win. Bumping earlier would make that check count this win twice.
    SavedCounter::Bump(KEY_UNLOCKPLAYS);
    co_await Seconds(0.15);
    co_await Seconds(0.15);
    if (RectTransform* rt = levelBonusTransform.get()) DOScale(rt->transform(), 1.0f, 0.15f).SetEase(Ease::OutBack);
    // The label has shown the final multiplier until now; it goes back to 1 so the count-up below
    // can climb to it.
    SetKey(multiplierText, "reward.multiplier", {F1(1.0f)});
    co_await Seconds(0.15);
    if (StarsOn() && !bonus) {
        SetActive(_coinsHolder, false);
        SetActive(_starsHolder, true);
        int earned = gm && gm->starSystem ? gm->starSystem->currentStarsEarned : 0;
        // Bounded by the pictures too, so a short _stars list ends the reveal early.
        for (int i = 0; i < earned && i < static_cast<int>(_stars.size()); ++i) {
            SetActive(_stars[static_cast<size_t>(i)], true);
            co_await Seconds(0.3);
        }
        co_await Seconds(0.2);
    }
    const bool boss = gm && gm->run.isBossLevel;
    // Boss levels count damage in percent, others count the multiplier; only the chosen counter
    // pops in.
    RectTransform* counter = boss ? bossDamageParent.get() : multiplierParent.get();
    if (boss) SetText(bossDamageText, "0%");
    if (counter) {
        Tween pop = DOScale(counter->transform(), 1.0f, 0.15f).SetEase(Ease::OutBack);
        co_await Until([&pop] { return !pop.IsActive(); });
    }
    if (!bonus) {
        if (boss) {
            BossBattle* battle = gm ? gm->bossBattleManager.get() : nullptr;
            const int target = battle ? battle->FetchPercentDamage() : 0;
            // Waits on odd steps only, so the number climbs two percent per wait: a target of 25
            // takes 13 waits.
            for (int step = 1; step <= target; ++step) {
                SetText(bossDamageText, std::to_string(step) + "%");
                if (step % 2 == 1) co_await Seconds(0.01);
            }
        } else {
            // A multiplier of 1.3 gives three steps, shown as 1.1, 1.2 and 1.3. The small error of
            // adding 0.1f repeatedly is hidden by the one-decimal format.
            const int crossed = Crossed(result.multiplier);
            float shownValue = 1.0f;
            for (int i = 0; i < crossed; ++i) {
                shownValue += 0.1f;
                SetKey(multiplierText, "reward.multiplier", {F1(shownValue)});
                co_await Seconds(0.025);
            }
        }
        co_await NextFrame();
    }
    // The gem line needs room: the background grows taller and the coin line moves up. Rounds
    // without gems keep the layout as it was.
    if (result.gemsEarned > 0) {
        if (Text* t = gemsEarnedText.get()) {
            t->gameObject()->SetActive(true);
            t->text = "+ <sprite=0>" + F0(result.gemsEarned);
        }
        if (RectTransform* bg = earningsBg.get()) bg->sizeDelta.y = 180;
        if (Text* t = moneyEarnedText.get())
            if (RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 40};
    }
    if (RectTransform* rt = moneyEarnedTransform.get()) DOScale(rt->transform(), 1.0f, 0.2f).SetEase(Ease::OutQuad);
    co_await Seconds(0.7);
    // The bar is activated before Begin, which is its start logic and sets the needle going.
    if (bar) {
        bar->gameObject()->SetActive(true);
        bar->Begin();
    }
    presentationDone = true;
    co_await Seconds(1);
}

// Nothing is asked of the player here: after about a second the routine calls ClaimClicked itself,
// which pays the coins without the multiplier bar.
Routine WinPanel::LosePresentation() {
    SetKey(bannerText, "result.try_again");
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

// Fills the skin card from the old progress to the new and, when the skin completes, opens the
// claim offer. It returns at once; the tweens and their callbacks do the rest while Presentation
// waits.
void WinPanel::ShowSkinProgress() {
    ShopManager* shop = Shop();
    skinIndex = shop ? shop->FetchPlaysUnlockableSkin() : -1;
    const ShopItem* item = shop ? shop->Item(skinIndex) : nullptr;
    if (!item) {
        SetActive(skinUnlockPanel, false);
        return;
    }
    SetActive(skinUnlockPanel, true);
    GameManager* gm = GameManager::gm;
    const int level = gm && gm->levelManager ? gm->levelManager->level : 0;
    // The count starts where the fill shows; a countdown not yet begun reads 0%.
    const float p = std::clamp(item->FetchCompletionPercent(level), 0.0f, 100.0f);
    ShowPicture(currentSkinImage, *item);
    ShowPicture(currentSkinFill, *item);
    Image* fill = currentSkinFill.get();
    if (fill) fill->SetFillAmount(p / 100.0f);
    SetText(currentSkinFillLabel, Percent(p));
    // Both values are percentages brought to 0..1: progress 40 with an increment of 20 fills to
    // 0.6.
    float fillTo = std::clamp(p / 100.0f + static_cast<float>(item->FetchIncrementPercent()) / 100.0f, 0.0f, 1.0f);
    const int plays = SavedCounter::Load(KEY_UNLOCKPLAYS);
    // The stored count does not include this win yet, hence the increment: with 5 plays needed, a
    // stored 4 completes the skin.
    if (item->data.playsToUnlock == Sat::Increment(plays)) {
        // This win completes it: the presentation waits for the claim offer.
        fillTo = 1;
        SetKey(skinUnlockText, "skin.unlocked");
        SetText(currentSkinFillLabel, "");
        // From here Presentation stands still until HideUnlockedItem sets the flag, so the offer
        // must be opened on every path below.
        canShowReward = false;
    }
    Ref<Text> label = currentSkinFillLabel;
    const bool completes = fillTo >= 1.0f;
    // Runs with the same delay, length and easing as the fill, so number and picture move
    // together. The callback writes a percentage on the way, so a completed skin has its label
    // cleared again at the end.
    DOVirtualFloat(p, fillTo * 100.0f, 0.5f, [label](float v) { SetText(label, Percent(v)); })
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .SetLink(LifeToken())
        .OnComplete([label, completes] {
            if (completes) SetText(label, "");
        });
    if (!fill) {
        // Without the card's fill there is nothing to wait for.
        if (completes) StartRoutine(ShowUnlockedItem());
        return;
    }
    Ref<Image> fillRef(fill);
    // The callback uses this panel, so the tween is linked to the panel's life. The offer opens
    // from the completion, once the card is seen full.
    DOFillAmount(*fill, fillTo, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .SetLink(LifeToken())
        .OnComplete([this, fillRef, completes] {
            if (!completes) return;
            if (Image* f = fillRef.get()) {
                Transform* t = &f->transform();
                DOScale(*t, 1.1f, 0.1f).SetEase(Ease::Linear).OnComplete([t] {
                    DOScale(*t, 1.0f, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
                });
            }
            SetActive(skinUnlockGlow, true);
            StartRoutine(ShowUnlockedItem());
        });
}

Routine WinPanel::ShowUnlockedItem() {
    // Marked open before the fade, so an answer that comes during the waits is accepted.
    _offerOpen = true;
    if (ShopManager* shop = Shop())
        if (const ShopItem* item = shop->Item(skinIndex)) ShowPicture(claimSkinIcon, *item);
    SetActive(claimPanel, true);
    if (CanvasGroup* g = claimPanelCanvasGroup.get()) {
        g->alpha = 0;
        DOFade(*g, 1.0f, 0.2f).SetEase(Ease::Linear);
    }
    co_await Seconds(0.2);
    co_await Seconds(0.5);
    // The offer may have been answered during the waits. Going on would bring back the buttons and
    // schedule no-thanks for a closed offer.
    if (!_offerOpen) co_return;
    SetActive(skinNoThanksButton, false);
    SetActive(skinClaimButton, true);
    GameAnalytics::RewardedVideoSuggested("RewardPanel_ClaimSkin");
    GameManager* gm = GameManager::gm;
    // Scheduled under a name so that HideUnlockedItem can cancel it. The delay falls back to 1.5
    // seconds without a game manager.
    Invoke("EnableNoThanksButton", gm ? gm->noThanksDelay : 1.5f, [this] { EnableNoThanksButton(); });
}

void WinPanel::Skin_ClaimClicked() {
    GameManager* gm = GameManager::gm;
    if (!_offerOpen || !gm) return;
    // The video may outlast this screen, so the callback holds a Ref and does nothing if the panel
    // is gone. The offer stays open meanwhile; only SkinClaimRVCallback closes it as claimed.
    Ref<WinPanel> self(this);
    gm->ShowRV(
        [self] {
            if (WinPanel* w = self.get()) w->SkinClaimRVCallback();
        },
        "RewardPanel_ClaimSkin");
}

void WinPanel::SkinClaimRVCallback() {
    // If no-thanks was tapped before the video reported back, the offer is already closed and the
    // claim is ignored.
    if (!_offerOpen) return;
    _offerOpen = false;
    StartRoutine(HideUnlockedItem(true));
}

void WinPanel::Skin_NoThanksClicked() {
    if (!_offerOpen) return;
    _offerOpen = false;
    SetActive(skinClaimButton, false);
    SetActive(skinNoThanksButton, false);  // answered; it would only take a second tap
    StartRoutine(HideUnlockedItem(false));
}

void WinPanel::EnableNoThanksButton() {
    // Tested again because the call is delayed and the offer may have closed since.
    if (_offerOpen) SetActive(skinNoThanksButton, true);
}

// Closes the offer for both answers: the picture flies into the shop button, the shop is told the
// answer, the panel fades and the presentation is released.
Routine WinPanel::HideUnlockedItem(bool claimClicked) {
    CancelInvoke("EnableNoThanksButton");
    SetActive(skinClaimButton, false);
    for (size_t i = 0; i < footerMenuIcons.size() && i < fakeFooterMenuIcons.size(); ++i)
        if (Image* from = footerMenuIcons[i].get())
            if (Image* to = fakeFooterMenuIcons[i].get()) to->sprite = from->sprite;
    // The footer's shop button only while the footer exists; else the result screen's own.
    const bool footer = FooterMenuOn() && shopButton_footer && skinContainerTarget_footer;
    Ref<RectTransform> button = footer ? shopButton_footer : shopButton;
    Ref<RectTransform> target = footer ? skinContainerTarget_footer : skinContainerTarget;
    // The choice of footer is made once and kept, so a banner hidden here is shown again at the
    // end even if the setting changes during the waits.
    if (footer && Ads::current) Ads::current->HideBanner();
    if (button) button->gameObject()->SetActive(true);
    co_await Seconds(0.5);

    RectTransform* picture = skinContainer.get();
    TweenManager* tm = TweenManager::current;
    if (picture && tm) {
        // Without a target the picture flies to where it already is, so it only shrinks.
        const glm::vec2 to = target ? target->position() : picture->position();
        Transform& pt = picture->transform();
        Sequence fly = tm->CreateSequence();
        fly.Append(DOScale(pt, 0.2f, 0.3f).SetEase(Ease::Linear));
        fly.Append(tm->To([picture] { return picture->position(); }, [picture](glm::vec2 v) { picture->SetPosition(v); },
                          to, 0.3f)
                       .SetEase(Ease::Linear)
                       .SetLink(picture->LifeToken()));
        fly.Append(DOScale(pt, 0.0f, 0.25f).SetEase(Ease::Linear));
        if (button) {
            Transform& bt = button->transform();
            // The footer button slides to y = -200 after the picture has vanished. The screen's
            // own button swells while the picture shrinks away, then settles back to 1.
            if (footer) {
                fly.Append(DOAnchorPosY(*button, -200.0f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear));
            } else {
                fly.Join(DOScale(bt, 1.2f, 0.2f).SetEase(Ease::Linear));
                fly.Append(DOScale(bt, 1.0f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear));
            }
        }
        fly.SetLink(picture->LifeToken());
    }
    // A fixed wait instead of one on the sequence, so the offer also finishes when there is no
    // picture or tween manager. The flight's steps add up to 1.15 seconds, delays included, and
    // fit within it.
    co_await Seconds(1.5);

    // The answer is passed on for a refusal as well as a claim; claimClicked tells the two apart.
    if (ShopManager* shop = Shop()) shop->PlaysSkinOfferAnswered(skinIndex, claimClicked);
    else Log::Warning("The skin offer was answered but the level has no shop; nothing is kept");
    if (CanvasGroup* g = claimPanelCanvasGroup.get()) DOFade(*g, 0.0f, 0.2f).SetEase(Ease::Linear);
    co_await Seconds(0.2);

    SetActive(claimPanel, false);
    // Releases Presentation, which has been waiting since ShowSkinProgress cleared the flag;
    // leaving this out would stop the screen before its rewards.
    canShowReward = true;
    if (footer && Ads::current) Ads::current->ShowBanner();
}

// Pays the plain coins without the multiplier. The flag is set before the grant, so a second call
// for the same round pays nothing. NaN and infinity have no integer value and pay 0; fractions are
// cut off, so 12.9 pays 12.
void WinPanel::ClaimClicked() {
    if (!shown || _granted) return;
    _granted = true;
    if (GameManager::gm)
        GameManager::gm->GrantCoins(std::isfinite(result.coinsEarned) ? static_cast<int64_t>(result.coinsEarned) : 0);
}

}  // namespace gp
