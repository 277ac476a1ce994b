/*
 * Runs the offer to continue a lost round and, once it is paid for, puts the round back into play.
 * CheckForRevive starts a timed routine that works out the bonus, shows the panel and closes it
 * when the countdown ends. The three ways of paying meet in Grant, which marks the run as revived
 * and starts RevivePlayer to restore the clock, HUD and input. Shared state keeps these paths
 * apart: isReviveActive says the offer can still be accepted, hasPlayerRevived limits it to one
 * revive, and _offerRunning says whether _offer names a routine to stop.
 */
#include "session/LevelRevive.h"

#include <cmath>
#include <cstdio>

#include "economy/CurrencyManager.h"
#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturate.h"
#include "platform/input/Joystick.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/RVLoadingOverlay.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelTimer.h"
#include "session/UIManager.h"

namespace gp {

// A negative saved count reads as 0, so callers can subtract from a positive result without
// further checks.
int LevelRevive::RevivesOwned() {
    return std::max(0, SaveManager::LoadInt(KEY_REVIVES_OWNED, 0));
}

void LevelRevive::GrantRevives(int amount) {
    // The total is floored at 0 as well: with 2 owned, an amount of -5 saves 0.
    SaveManager::SaveInt(KEY_REVIVES_OWNED, std::max(0, Sat::Add(RevivesOwned(), amount)));
}

// The result is a ratio and is not capped at 1. Power 25 of 100 gives 0.25, and with the first
// star at 50 percent it becomes 0.25 / 0.5 = 0.5, which moves the player up one bonus step.
float LevelRevive::Progress(float totalPower, int powerRequired, bool starsOn, float firstStarPercent) {
    // No target: nothing to fall short of, so the smallest bonus.
    if (powerRequired <= 0) return 1.0f;
    float p = totalPower / static_cast<float>(powerRequired);
    // With stars the offer opens below the first star, which is the real
    // target: progress is measured against it, not scaled down by it.
    if (starsOn && firstStarPercent > 0) p /= firstStarPercent / 100.0f;
    // Negative power counts as no progress, and a result that is not finite is treated like a
    // missing target.
    return std::isfinite(p) ? std::max(0.0f, p) : 1.0f;
}

// Each upper bound belongs to its own step: 0.25 still takes revive_duration_25, while 0.26 takes
// revive_duration_50. Everything above 0.75, including values over 1, takes the last step.
float LevelRevive::BonusSeconds(float p) {
    const ABTest& t = ABTest::Get();
    if (p <= 0.25f) return static_cast<float>(t.revive_duration_25);
    if (p <= 0.5f) return static_cast<float>(t.revive_duration_50);
    if (p <= 0.75f) return static_cast<float>(t.revive_duration_75);
    return static_cast<float>(t.revive_duration_100);
}

void LevelRevive::CheckForRevive() {
    GameManager* g = gm.get();
    if (!g) return;
    // An offer still running is stopped first, otherwise two countdowns would compete to close the
    // same panel.
    if (_offerRunning) StopRoutine(_offer);
    _offerRunning = true;
    _offer = StartRoutine(OfferRoutine());
}

// The buttons stay blocked for the first 0.5 seconds while the card pops in, then the countdown
// runs for reviveTimer seconds, and 0.3 more cover the closing animation. The session is fetched
// again after each wait because it may have gone in the meantime.
Routine LevelRevive::OfferRoutine() {
    GameManager* g = gm.get();
    if (!g) co_return;
    const ReviveRefs& r = g->reviveScreen;
    PlayerController* p = g->pc.get();
    StarSystem* stars = g->starSystem.get();
    // The check for an empty list guards the read of the first star's percentage on the next line.
    const bool starsOn = ABTest::Get().is_star_system_active && stars && !stars->percentForStars.empty();
    const float first = starsOn ? static_cast<float>(stars->percentForStars[0]) : 0.0f;
    // Without a player the power counts as 0. The value is kept in the member because RevivePlayer
    // later sets the clock to it, so the player gets what the text promised.
    reviveValue = BonusSeconds(Progress(p ? p->totalPower : 0.0f, g->run.powerRequiredForThisLevel, starsOn, first));
    char buf[32];
    // %g drops trailing zeros, so 10 is shown as "10" and 7.5 as "7.5".
    std::snprintf(buf, sizeof buf, "%g", reviveValue);
    if (Text* t = r.reviveValueText.get()) {
        if (g->isFuelBased)
            t->text = std::string("+") + buf + "<sprite=0>";
        else
            t->SetKey("time.plus_seconds", {buf});
    }
    if (Text* t = r.reviveGemsText.get()) t->text = "<sprite=0>" + std::to_string(ABTest::Get().powerups_gems_cost);
    GameAnalytics::RewardedVideoSuggested("Revive");
    SetActive(r.reviveBlocker, true);
    SetActive(r.reviveButton, false);
    SetActive(r.reviveNoThanksButton, false);
    if (UIScreen* s = r.screen.get()) s->gameObject()->SetActive(true);
    if (RectTransform* card = r.reviveCard.get()) {
        card->transform().SetLocalScale(glm::vec3(0));
        DOScale(card->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack);
    }
    revivesOwned = RevivesOwned();
    const bool owned = revivesOwned > 0;
    if (Text* t = r.revivesOwnedText.get()) t->SetKey("count.owned", {std::to_string(revivesOwned)});
    SetActive(r.revivesOwnedObject, owned);
    SetActive(r.revivesRVObject, !owned);
    co_await Seconds(0.5);
    g = gm.get();
    if (!g) co_return;
    SetActive(r.reviveBlocker, false);
    if (Image* fill = r.reviveFillBar.get()) {
        DOKill(*fill);
        fill->SetFillAmount(1);
        // The bar drains over the same reviveTimer that the routine waits for below, so it reaches
        // empty as the offer closes.
        DOFillAmount(*fill, 0, g->reviveTimer).SetEase(Ease::Linear);
    }
    SetActive(r.reviveButton, true);
    SetActive(r.reviveButtonGems, true);
    // An owned revive pays without a video: no loading cover then. Set once
    // the button shows, since showing it re-arms the cover.
    if (RVLoadingOverlay* o = r.revivesRVLoading.get()) {
        o->canCheck = revivesOwned <= 0;
        o->CheckIfRVIsAvailable();
    }
    Ref<GameObject> no = r.reviveNoThanksButton;
    Invoke("EnableReviveNoThanks", g->noThanksDelay, [no] { SetActive(no, true); });
    co_await Seconds(g->reviveTimer);
    g = gm.get();
    if (!g) co_return;
    ClosePanel();
    // Matches the card's shrink time in ClosePanel. isReviveActive drops only afterwards, so a
    // video that finishes during the shrink is still accepted.
    co_await Seconds(0.3);
    _offerRunning = false;
    if ((g = gm.get())) g->run.isReviveActive = false;
}

// Handles only the visuals and the pending No Thanks button. The timeout, the refusal and the
// grant all come through here, and each of them settles the routine and the run flags itself.
void LevelRevive::ClosePanel() {
    GameManager* g = gm.get();
    if (!g) return;
    const ReviveRefs& r = g->reviveScreen;
    CancelInvoke("EnableReviveNoThanks");
    SetActive(r.reviveBlocker, true);
    if (Image* fill = r.reviveFillBar.get()) DOKill(*fill);
    Ref<GameObject> panel = r.revivePanel;
    if (RectTransform* card = r.reviveCard.get())
        DOScale(card->transform(), 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([panel] { SetActive(panel, false); });
    else
        SetActive(panel, false);
}

void LevelRevive::ReviveClicked() {
    GameManager* g = gm.get();
    if (!g || !g->run.isReviveActive || g->run.hasPlayerRevived) return;
    // The count is read again from the save, since revives may have been granted after the offer
    // opened. With none left, the same button plays a video instead.
    revivesOwned = RevivesOwned();
    if (revivesOwned <= 0) {
        Ref<LevelRevive> self = this;
        g->ShowRV(
            [self] {
                if (LevelRevive* r = self.get()) r->ReviveRVCallback();
            },
            "Revive");
        return;
    }
    revivesOwned -= 1;
    // The spent revive is saved before the grant starts, so leaving the game during the revive
    // does not give it back.
    SaveManager::SaveInt(KEY_REVIVES_OWNED, revivesOwned);
    Grant();
}

void LevelRevive::ReviveRVCallback() {
    // A video that ends after the offer closed pays nothing: the run is over.
    GameManager* g = gm.get();
    if (!g || !g->run.isReviveActive || g->run.hasPlayerRevived) return;
    Grant();
}

void LevelRevive::ReviveGemsClicked() {
    GameManager* g = gm.get();
    if (!g || !g->run.isReviveActive || g->run.hasPlayerRevived) return;
    CurrencyManager* gems = g->diamondManager.get();
    // A negative cost is raised to 0, since subtracting it would otherwise hand out gems.
    const int cost = std::max(0, ABTest::Get().powerups_gems_cost);
    if (!gems || gems->GetTotalCurrencyOwned() < cost) return;
    gems->UpdateCurrency(-cost, true, false, false);
    Grant();
}

void LevelRevive::ReviveNoThanksClicked() {
    GameManager* g = gm.get();
    if (!g || !g->run.isReviveActive || g->run.hasPlayerRevived) return;
    // The routine has to stop here, or its countdown would go on and close the panel a second
    // time.
    if (_offerRunning) StopRoutine(_offer);
    _offerRunning = false;
    ClosePanel();
    g->run.isReviveActive = false;
}

void LevelRevive::Grant() {
    GameManager* g = gm.get();
    if (!g) return;
    // Both flags are set before the routine starts. A second tap or a late video then fails the
    // hasPlayerRevived check and cannot pay twice.
    g->run.isReviveGranted = true;
    g->run.hasPlayerRevived = true;
    StartRoutine(RevivePlayer());
}

Routine LevelRevive::RevivePlayer() {
    GameManager* g = gm.get();
    if (!g) co_return;
    GameAnalytics::Design("Booster:Revive_Level:" + std::to_string(g->run.visualLevelNumber) +
                          "_Attempt:" + std::to_string(g->LevelAttempts()));
    // Taken before play resumes, so it holds the progress at the moment of the revive, rounded
    // down: 47.9 is kept as 47.
    g->run.percentBeforeRevive = static_cast<int>(std::floor(g->PercentOfTarget()));
    if (_offerRunning) StopRoutine(_offer);
    _offerRunning = false;
    const ReviveRefs& r = g->reviveScreen;
    SetActive(r.reviveButton, false);
    SetActive(r.reviveButtonGems, false);
    ClosePanel();
    if (RectTransform* banner = g->hud.timeUpText.get()) {
        DOKill(*banner);
        banner->anchoredPosition.x = -2000;
        banner->gameObject()->SetActive(false);
    }
    co_await Seconds(0.3);
    g = gm.get();
    if (!g) co_return;
    // The finish sequence that waited on the offer ends itself on seeing the revive.
    g->run.isReviveActive = false;
    LevelTimer* clock = g->levelTimer.get();
    // The bonus replaces the time left and is not added to it. All totals get the same value, so a
    // bonus of 15 starts as 15 of 15 and the clock's fill begins full.
    g->time = reviveValue;
    if (clock) clock->totalTime = clock->tempTime = clock->fuelTime = reviveValue;
    PlayerController* p = g->pc.get();
    if (g->run.wasMagnetActive && p) {
        p->isMagnetActive = true;
        SetActive(p->magnetVFX, true);
    }
    if (g->isFuelBased) {
        if (Slider* s = g->fuelSlider.get()) s->SetValue(g->time);
        if (clock) clock->ShowTime(g->time);
    } else if (clock) {
        // The clock ticks at once and then every second. Fuel mode starts no such tick and only
        // refreshes its display.
        clock->InvokeRepeating("UpdateTimer", 0, 1, [clock] { clock->UpdateTimer(); });
    }
    g->run.isTimerBeeping = false;
    g->run.hasColorChanged = false;
    if (RectTransform* w = g->hud.timerTransform.get()) {
        w->gameObject()->SetActive(true);
        DOKill(w->transform());
        DOScale(w->transform(), 1.0f, 0.5f).SetEase(Ease::OutBack);
    }
    if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage) {
        Image* fill = u->levelTimerFillImage.get();
        DOKill(*fill);
        fill->color = {0, 1, 0, 1};
        fill->SetFillAmount(1);
        if (!g->isFuelBased) DOFillAmount(*fill, 0, g->time).SetEase(Ease::Linear);
    }
    // The run is opened again only after the clock, the fill and the magnet are back in place.
    g->run.gameOver = false;
    g->run.isGameplayDone = false;
    g->run.canCollectWeapons = true;
    // Shown again released: a finger still down from the offer must not steer.
    if (Joystick* j = g->floatingJoystick.get()) j->gameObject()->SetActive(true);
    SetActive(g->hud.restartButton, true);
    SetActive(g->hud.zoomButton, true);
    SetActive(g->powerupPanel, g->run.arePowerupsActive);
    GameManager* session = g;
    g->InvokeRepeating("UpdateGameplayDuration", 1, 1, [session] { session->UpdateGameplayDuration(); });
}

}  // namespace gp
