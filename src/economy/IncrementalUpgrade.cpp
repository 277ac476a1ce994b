/*
 * Drives one upgrade card: it loads the level from the save, shows price and gain, and turns a tap
 * into a step paid with coins or, when they fall short, with a rewarded video. UpdateVisuals is
 * the hub that chooses between the price and the video offer, which the ShowRVUpgrades routine
 * reveals after a delay. The flags clickable, rvShown and isRvUpgrade carry that choice between
 * calls. Levels count from 1 but the data table from 0, so the next step's price is at index
 * upgradeLevel and the present value at upgradeLevel - 1.
 */
#include "economy/IncrementalUpgrade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturate.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/RVLoadingOverlay.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/CurrencyFormat.h"

namespace gp {

namespace {
// Without an ABTest instance the limit is off, and a used video does not block the next one.
bool OncePerAttempt() {
    return ABTest::instance && ABTest::instance->upgrade_rv_once_per_attempt;
}
bool RvUpgradeUsed() {
    return GameManager::gm && GameManager::gm->run.rvUpgradeUsed;
}
}  // namespace

void IncrementalUpgrade::Awake() { InitUpgrade(); }

void IncrementalUpgrade::InitUpgrade() {
    upgradeLevel = SaveManager::LoadInt(KEY_UPGRADE_LEVEL, 1);
    if (upgradeLevel < 1) upgradeLevel = 1;
    UpdateVisuals();
    // UpdateVisuals returns early on an inactive card, so the free label is also set here on its
    // own.
    FetchLocalizedFreeText();
}

void IncrementalUpgrade::SetValue(int newLevel) {
    // Just the lower end is limited; a level at or above N() is treated as the maximum.
    upgradeLevel = std::max(1, newLevel);
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
    UpdateVisuals();
}

// Clamps the index, unlike NextCostCoins, so a maxed card still gets the last price: with N() =
// 10, level 10 reads entry 9.
float IncrementalUpgrade::GetCost() const { return data.GetCost(std::clamp(upgradeLevel, 0, std::max(0, N() - 1))); }
int64_t IncrementalUpgrade::NextCostCoins() const {
    // A table's price below zero would pay the player; it costs nothing instead.
    return std::max<int64_t>(0, Sat::FromFloat<int64_t>(std::trunc(static_cast<double>(data.GetCost(upgradeLevel)))));
}
bool IncrementalUpgrade::IsMaxLevel() const { return upgradeLevel >= N(); }
float IncrementalUpgrade::GetValue() const { return data.GetValue(upgradeLevel - 1); }
float IncrementalUpgrade::GetMaxValue() const { return data.GetValue(N() - 1); }
int IncrementalUpgrade::GetLevel() const { return std::clamp(upgradeLevel, 1, std::max(1, N())); }
float IncrementalUpgrade::GetLevelValue(int index) const { return data.GetValue(index); }

bool IncrementalUpgrade::CanAfford(int64_t price) const {
    // Whole coins against whole coins: a float balance loses the last coin above 2^24.
    if (price <= 0) return true;  // a free step needs no wallet
    CurrencyManager* coins = GameManager::gm ? GameManager::gm->coinManager.get() : nullptr;
    return coins && price <= coins->GetTotalCurrencyOwned();
}

// Does not redraw the card, which keeps its old texts until UpdateVisuals runs.
void IncrementalUpgrade::ResetUpgrade() {
    // Custom levels and slide-levels keep their tracks; the caller decides.
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, 1);
    upgradeLevel = 1;
}

void IncrementalUpgrade::SetGreyOverlay(bool shown, float childAlpha) {
    GameObject* g = _greyOverlay.get();
    if (!g) return;
    g->SetActive(shown);
    if (g->transform.childCount() > 0)
        if (Image* img = g->transform.GetChild(0)->gameObject()->GetComponent<Image>()) img->color.a = childAlpha;
}

void IncrementalUpgrade::SetVideoCover(bool on) {
    // Off, the cover stays down even when no video is ready.
    RVLoadingOverlay* o = rvLoadingOverlay.get();
    if (!o) return;
    o->SetEnabled(on);
    // Set before the check below, so that the check already runs with the new setting.
    o->canCheck = on;
    o->CheckIfRVIsAvailable();
}

void IncrementalUpgrade::ShowPrice() {
    SetActive(adText, false);
    if (Text* t = upgradeCostText.get()) t->gameObject()->SetActive(true);
    SetVideoCover(false);
    // Has to come after the cost text is switched on, since it treats a card with a hidden cost
    // text as having no price.
    ShowAffordability();
}

// Gives the card one of three looks: affordable, out of reach with a red price and a lock, or
// unpriced. A card is unpriced at the maximum level, during a free onboarding step, or while the
// video label replaces the cost.
void IncrementalUpgrade::ShowAffordability() {
    Text* cost = upgradeCostText.get();
    const bool priced = cost && cost->gameObject()->activeSelf() && upgradeLevel < N() && !(isOnboarding && isFree);
    const bool affordable = priced && (isFree || CanAfford(NextCostCoins()));
    const bool outOfReach = priced && !affordable;
    if (cost) cost->color = outOfReach ? glm::vec4(1, 0.45f, 0.42f, 1) : glm::vec4(1);
    if (Image* band = priceBand.get())
        band->color = affordable ? glm::vec4(1, 1, 1, 0.3f) : glm::vec4(0, 0, 0, outOfReach ? 0.45f : 0.22f);
    SetActive(lockMark, outOfReach);
}

// Zero means that no reveal is running. The routine also resets the handle when it finishes, so
// this may be called at any time.
void IncrementalUpgrade::StopRVReveal() {
    if (_rvRoutine) StopRoutine(_rvRoutine);
    _rvRoutine = 0;
}

// Stops a running reveal first, so two of them never compete over the same labels.
void IncrementalUpgrade::StartRVReveal() {
    StopRVReveal();
    _rvRoutine = StartRoutine(ShowRVUpgrades());
}

Routine IncrementalUpgrade::ShowRVUpgrades() {
    SetGreyOverlay(true, 0.39f);
    // The video is withheld just when both hold: it was used in this run and the setting limits it
    // to one per attempt.
    if (!RvUpgradeUsed() || !OncePerAttempt()) {
        const double delay = ABTest::instance ? ABTest::instance->upgrade_rv_delay : 0.0;
        co_await Seconds(static_cast<float>(std::max(0.0, delay)));
        rvShown = true;
        clickable = true;
        SetGreyOverlay(false, 0.39f);
        SetActive(adText, true);
        if (Text* t = upgradeCostText.get()) t->gameObject()->SetActive(false);
        SetVideoCover(true);
        // The cost text is hidden by now, so this call clears the lock mark and the red left from
        // the price.
        ShowAffordability();
        const bool level0 = GameManager::gm && GameManager::gm->run.isLevel0;
        // UpdateVisuals can restart this routine many times at one level; the flag keeps the offer
        // from being reported again until an upgrade clears it.
        if (!level0 && !hasSuggestedRV) {
            GameAnalytics::RewardedVideoSuggested("Upgrade_" + upgradeName);
            hasSuggestedRV = true;
        }
    } else {
        ShowPrice();
        clickable = false;
        SetGreyOverlay(true, 0.01f);
        if (Text* t = upgradeCostText.get()) t->SetKey("upgrade.max");
    }
    _rvRoutine = 0;
}

void IncrementalUpgrade::UpdateVisuals() {
    // An inactive card is left as it is, so it needs another call once it is shown.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    const int L = upgradeLevel;
    isRvUpgrade = false;
    clickable = isOnboarding || L < N();
    if (Text* h = headerText.get()) {
        const bool fuel = !isSizeUpgrade && !isPowerUpgrade && GameManager::gm && GameManager::gm->isFuelBased &&
                          !alternateHeaderTextPrefix.empty();
        if (fuel)
            h->text = alternateHeaderTextPrefix + std::to_string(L);
        else if (!headerTextKey.empty())
            h->SetKey(headerTextKey, {std::to_string(L)});
        else
            h->text = headerTextPrefix + std::to_string(L);
    }
    if (L < N()) {
        const int64_t price = NextCostCoins();
        if (!isOnboarding) {
            // The offer was already revealed and coins still fall short. Unlike the first reveal
            // below, clickable is not cleared here.
            if (rvShown && !CanAfford(price)) {
                StartRVReveal();
                isRvUpgrade = true;
            } else {
                ShowPrice();
                StopRVReveal();
                rvShown = false;
                if (!CanAfford(price) && !isFree) {
                    StartRVReveal();
                    isRvUpgrade = true;
                    // Blocks taps during the delay; the routine sets clickable again when it
                    // reveals the offer.
                    clickable = false;
                }
            }
        }
        if (Text* t = upgradeLevelText.get()) t->SetKey("upgrade.level", {std::to_string(L)});
        if (isOnboarding && isFree) {
            ShowPrice();
            FetchLocalizedFreeText();
        } else if (Text* t = upgradeCostText.get()) {
            t->text = "<sprite=0>" + std::to_string(price);
        }
        // The step's gain, not the total: a size upgrade going from 1.0 to 1.25 gains 0.25, which
        // is multiplied by 100 and shown as 25.
        const float gain = data.GetValue(L) - data.GetValue(L - 1);
        char buf[48];
        if (isSizeUpgrade)
            std::snprintf(buf, sizeof buf, "+%s",
                          CurrencyFormat::OneDecimal(static_cast<double>(gain) * 100.0).c_str());
        else if (isPowerUpgrade)
            std::snprintf(buf, sizeof buf, "+%g%%", static_cast<double>(gain));
        else
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(gain));
        if (Text* t = upgradeValueText.get()) {
            const bool fuel = GameManager::gm && GameManager::gm->isFuelBased;
            if (isSizeUpgrade || isPowerUpgrade)
                t->text = buf;
            else if (fuel)
                t->text = std::string("+") + buf;
            else
                t->SetKey("time.plus_seconds", {buf});
        }
        // Placed after the price has been written, since it overwrites that text when the one
        // video is spent.
        if (isRvUpgrade && RvUpgradeUsed() && OncePerAttempt())
            if (Text* t = upgradeCostText.get()) t->SetKey("upgrade.max");
    } else {
        // A reveal still waiting would otherwise replace the maximum label with a video offer.
        StopRVReveal();
        ShowPrice();
        if (Text* t = upgradeLevelText.get()) t->SetKey("upgrade.level", {std::to_string(L)});
        if (Text* t = upgradeCostText.get()) t->SetKey("upgrade.max");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(data.GetValue(L - 1)));
        if (Text* t = upgradeValueText.get()) t->text = buf;
        clickable = false;
    }
    // Waiting for the video offer the cover is see-through; with the one video spent, nearly clear.
    float alpha = 1.0f;
    if (isRvUpgrade) alpha = RvUpgradeUsed() && OncePerAttempt() ? 0.01f : 0.39f;
    SetGreyOverlay(!clickable, alpha);
    ShowAffordability();
}

void IncrementalUpgrade::Tapped() {
    if (clickable)
        UpgradeClicked();
    else
        ShowShakeFeedback();
}

// Takes one step up, free during onboarding or paid with coins. The new level is saved before the
// callbacks fire, so listeners find it in place.
void IncrementalUpgrade::UpgradeClicked() {
    const int L = upgradeLevel;
    if (L >= N()) return;
    if (isOnboarding && isFree) {
        onFreeUpgradeTaken.Invoke();
    } else {
        const int64_t cost = NextCostCoins();
        if (!CanAfford(cost)) {
            // Too few coins: nothing changes yet, and the level rises only if the video's callback
            // arrives.
            if (GameManager* gm = GameManager::gm) {
                Ref<IncrementalUpgrade> self(this);
                gm->ShowRV(
                    [self] {
                        if (IncrementalUpgrade* t = self.get()) t->UpgradeRVCallback();
                    },
                    "Upgrade_" + upgradeName);
            }
            return;
        }
        CurrencyManager* coins = GameManager::gm->coinManager.get();
        // The cost lowers the balance but not this level's earnings.
        coins->UpdateCurrency(-cost, true, false, false);
        GameAnalytics::Resource(false, "Coins", static_cast<double>(data.GetCost(L)), "Upgrade", upgradeName);
    }
    // Cleared before UpdateVisuals, so the card is redrawn with the real price of the next step.
    isOnboarding = false;
    isFree = false;
    upgradeLevel = L + 1;
    SetActive(upgradeVFX, true);
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
    // Makes the next level start from its price instead of inheriting the offer shown for this
    // one.
    rvShown = false;
    StopRVReveal();
    hasSuggestedRV = false;
    UpdateVisuals();
    upgradeCallback.Invoke();
    onPurchasedWithCoins.Invoke();
}

// Grants the step without touching the wallet or firing onPurchasedWithCoins. The clamp keeps a
// callback that arrives at the top level from going past N().
void IncrementalUpgrade::UpgradeRVCallback() {
    upgradeLevel = std::clamp(upgradeLevel + 1, 1, std::max(1, N()));
    SetActive(upgradeVFX, true);
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
    hasSuggestedRV = false;
    UpdateVisuals();
    upgradeCallback.Invoke();
    if (GameManager* gm = GameManager::gm) {
        gm->run.rvUpgradeUsed = true;
        if (OncePerAttempt()) gm->updateUpgradeVisuals();
    }
}

void IncrementalUpgrade::InitForOnboarding(bool free) {
    // A pending reveal would later put the video offer over the onboarding look.
    StopRVReveal();
    isOnboarding = true;
    isFree = free;
    UpdateVisuals();
}

void IncrementalUpgrade::StopOnboarding() {
    isOnboarding = false;
    if (GameObject* b = buttonObject.get()) DOKill(b->transform);
    UpdateVisuals();
}

void IncrementalUpgrade::ShowShakeFeedback() {
    GameObject* b = buttonObject.get();
    if (!b) return;
    Transform* t = &b->transform;
    t->SetLocalEulerAngles({0, 0, -5});
    // Three yoyo passes run -5 to 5, back, and to 5 again in 0.15 seconds. They end tilted, so the
    // completion handler sets the button straight.
    DOLocalRotate(*t, {0, 0, 5}, 0.05f).SetLoops(3, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([t] {
        t->SetLocalEulerAngles({0, 0, 0});
    });
}

void IncrementalUpgrade::FetchLocalizedFreeText() {
    if (!isOnboarding || !isFree) return;
    if (Text* t = upgradeCostText.get()) t->SetKey("Free");
}

}  // namespace gp
