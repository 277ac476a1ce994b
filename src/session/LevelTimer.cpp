/*
 * Keeps the run's remaining time or fuel and turns its end into a result. SetUp sets the amount,
 * StartCountdown starts it, and both modes meet in UpdateTimer: a repeating call drives it in
 * seconds mode, Tick in fuel mode. The remaining amount lives in the session's time, while
 * totalTime is the full amount the colour stages are measured against. GameOver lets one end
 * through and starts StartFinishSequence, which reports the run, may offer a revive, then hands
 * over to the bonus screen, boss battle, march or end screen.
 */
#include "session/LevelTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "boss/BossBattle.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/CameraController.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "march/EolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Joystick.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelRevive.h"
#include "session/MenuManager.h"
#include "session/UIManager.h"

namespace gp {

namespace {
// Colours of the fill's stages, chosen in UpdateTimer: green above 60 percent of the total, yellow
// below it, red for the last stretch.
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kYellow{1, 235.0f / 255, 4.0f / 255, 1};
const glm::vec4 kRed{1, 0, 0, 1};
// Without a tuning instance the star rule is off and the power target decides the result.
bool StarsOn() {
    return ABTest::instance && ABTest::instance->is_star_system_active;
}
// Cuts the last 7 characters for event names: 10 characters leave 3, while a name of 7 or fewer
// stays whole.
std::string ShortName(const std::string& name) {
    return name.size() > 7 ? name.substr(0, name.size() - 7) : name;
}
}  // namespace

// Seconds are cut, not rounded, and padded to two digits: 125.9 gives 2:05. Fuel keeps one
// decimal, so 12.34 gives 12.3.
std::string LevelTimer::FormatTime(float t, bool fuelMode) {
    char buf[48];
    if (fuelMode) {
        std::snprintf(buf, sizeof buf, "%.1f", t);
    } else {
        int minutes = static_cast<int>(t / 60);
        int seconds = static_cast<int>(std::fmod(t, 60.0f));
        std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
    }
    return buf;
}

// Fuel mode writes the same number to the shared timer text and to the fuel gauge's own text.
void LevelTimer::ShowTime(float t) {
    GameManager* g = gm.get();
    if (!g) return;
    if (UIManager* u = UIManager::Instance; u && u->levelTimerText)
        u->levelTimerText->text = FormatTime(t, g->isFuelBased);
    if (g->isFuelBased)
        if (Text* f = g->fuelText.get()) f->text = FormatTime(t, true);
}

void LevelTimer::TintTimerFill(const glm::vec4& colour, float duration) {
    if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage)
        DOColor(*u->levelTimerFillImage, colour, duration).SetEase(Ease::Linear);
}

// Starts a level with a full clock: remaining, total and step marker all get t. maxSeconds matters
// only in fuel mode, where it sets the slider's range, so a gauge can start partly filled.
void LevelTimer::SetUp(float t, float maxSeconds) {
    GameManager* g = gm.get();
    if (!g) return;
    g->time = totalTime = tempTime = t;
    ShowTime(t);
    if (g->isFuelBased) {
        if (Slider* s = g->fuelSlider.get()) {
            s->SetMaxValue(maxSeconds);
            s->SetValue(t);
        }
        for (auto& i : g->timerImages) SetActive(i, false);
        for (auto& i : g->fuelImages) SetActive(i, true);
    }
    if (Text* p = g->timerPowerupText.get()) {
        // Fuel has no unit; time is in seconds.
        if (g->isFuelBased)
            p->text = "+" + std::to_string(g->timerPowerupValue);
        else
            p->SetKey("time.plus_seconds", {std::to_string(g->timerPowerupValue)});
    }
}

// Takes whatever time the session holds now, so upgrades and perks applied after SetUp count. The
// tutorial returns before anything is scheduled and so never runs out.
void LevelTimer::StartCountdown() {
    GameManager* g = gm.get();
    if (!g) return;
    tempTime = g->time;
    fuelTime = g->time;
    if (g->run.isLevel0) return;
    // Fuel mode drains per frame while steering instead of per second.
    if (!g->isFuelBased) InvokeRepeating("UpdateTimer", 0, 1, [this] { UpdateTimer(); });
    if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage && !g->isFuelBased) {
        // The bar runs on its own linear tween over the whole time, not on the ticks: with 60
        // seconds it stands at 0.75 after 15.
        Image* fill = u->levelTimerFillImage.get();
        fill->SetFillAmount(1);
        DOFillAmount(*fill, 0, g->time).SetEase(Ease::Linear);
    }
}

void LevelTimer::Tick() {
    GameManager* g = gm.get();
    if (!g) return;
    // A reference, so the drain below writes straight into the session's time.
    float& time = g->time;
    // True only until the first second has been used up.
    if (MenuManager* ui = g->ui.get(); ui && ui->timerText && time > totalTime - 1) {
        if (Transform* p = ui->timerText->transform().parent()) p->gameObject()->SetActive(true);
    }
    // Seconds mode ends here; fuel mode goes on only while the player is steering.
    if (!(g->isFuelBased && g->pc && g->pc->isInteracting)) return;
    if (!g->run.isLevel0) time -= Time::deltaTime();
    if (Slider* s = g->fuelSlider.get()) s->SetValue(time);
    // The test for a total above 0 prevents a division by zero.
    if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage && totalTime > 0)
        u->levelTimerFillImage->SetFillAmount(time / totalTime);
    if (Text* f = g->fuelText.get()) {
        char buf[32];
        // The last frame can push the time slightly below zero; the clamp keeps a minus sign off
        // the gauge.
        std::snprintf(buf, sizeof buf, "%.1f", std::clamp(time, 0.0f, 9999.0f));
        f->text = buf;
    }
    // The once-a-second tick does not run in fuel mode (see StartCountdown), so
    // the gauge drains only while steering and refreshes once per whole unit.
    if (tempTime - time > 1 || time <= 0) {
        // The marker moves by a whole unit instead of jumping to the current time, so the
        // remainder carries over. From 20, a time of 18.98 triggers a tick and leaves the marker
        // at 19.
        tempTime -= 1;
        UpdateTimer();
    }
}

// One tick: hides the start screen's parts, shows the time, switches the warning stages and ends
// the run at zero. The two flags make each switch fire once instead of on every tick.
void LevelTimer::UpdateTimer() {
    GameManager* g = gm.get();
    if (!g) return;
    for (const Ref<GameObject>* o :
         {&g->startScreen.startPanel, &g->startScreen.upgradePanel, &g->_tutorialCanvas, &g->holeSkinShop,
          &g->weaponShop, &g->levelMenuButton, &g->gemPlusButton, &g->fortuneWheelButton})
        SetActive(*o, false);
    // Taken before the second is subtracted, so all tests in this tick see the value on display. A
    // start at 3 shows 3, 2, 1 and 0, and ends on the tick that finds 0.
    const float time = g->time;
    ShowTime(time);
    // The red stretch is 30 percent of the total but at most 10: a total of 20 gives 6, a total of
    // 60 gives 10.
    float b = std::min(0.3f * totalTime, 10.0f);
    RectTransform* widget = g->hud.timerTransform.get();
    // This step and the next undo a warning when time has been added. They come in rising order,
    // so a large gain passes through yellow and ends on green.
    if (time > b && g->run.isTimerBeeping) {
        g->run.isTimerBeeping = false;
        if (widget) {
            // The pulse loops without end, so it has to be killed before the widget is scaled
            // back.
            DOKill(widget->transform());
            DOScale(widget->transform(), 1.0f, 0.1f);
        }
        TintTimerFill(kYellow, 0.1f);
    }
    if (time > 0.6f * totalTime && g->run.hasColorChanged) {
        g->run.hasColorChanged = false;
        TintTimerFill(kGreen, 0.1f);
    }
    if (time <= b && !g->run.isTimerBeeping) {
        g->run.isTimerBeeping = true;
        if (widget) DOScale(widget->transform(), 1.08f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        TintTimerFill(kRed, 0.5f);
    }
    if (time <= 0.6f * totalTime && !g->run.hasColorChanged) {
        g->run.hasColorChanged = true;
        TintTimerFill(kYellow, 0.5f);
    }
    if (time <= 0) {
        PlayerController* p = g->pc.get();
        // The magnet's state must be noted before the next line switches it off.
        g->run.wasMagnetActive = p && p->isMagnetActive;
        if (p) p->DisableMagnet();
        SetActive(g->powerupPanel, false);
        ShowTime(0);
        if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage) {
            // Stops the running fill tween, which would otherwise overwrite the zero set next.
            DOKill(*u->levelTimerFillImage);
            u->levelTimerFillImage->SetFillAmount(0);
        }
        GameOver(true);
        StopCountdown();
    }
    // In fuel mode the gauge is drained by steering alone; a tick only refreshes it.
    if (!g->isFuelBased) g->time -= 1;
}

// Expects the track to be raised already. The gain is the difference between two track values:
// with 35 now and 30 at the earlier entry, a total of 60 becomes 65. The clock is refilled to the
// new total, not extended from what is left.
void LevelTimer::UpgradeTimer() {
    GameManager* g = gm.get();
    IncrementalUpgrade* track = g ? g->timerUpgrade.get() : nullptr;
    if (!track) return;
    float gain = track->GetValue() - track->GetLevelValue(track->GetLevel() - 2);
    g->time = totalTime = tempTime = totalTime + gain;
    ShowTime(g->time);
    if (g->isFuelBased) {
        if (Slider* s = g->fuelSlider.get()) s->SetValue(g->time);
    }
    if (RectTransform* w = g->hud.timerTransform.get()) {
        Transform* t = &w->transform();
        DOScale(*t, 1.1f, 0.1f).SetEase(Ease::Linear).OnComplete([t] {
            DOScale(*t, 1.0f, 0.1f).SetEase(Ease::Linear);
        });
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Upgrade_Timer);
    GameAnalytics::Design("Upgrade:Level_" + std::to_string(g->run.visualLevelNumber) + ":Attempt_" +
                          std::to_string(g->LevelAttempts()) + ":Timer:UpgradeLevel_" +
                          std::to_string(track->GetLevel()));
}

// Swaps one perk for another without stacking them: 65 seconds including a perk of 5, changed to a
// perk of 10, go to 60 and then 70. A new value of 0 just removes the old one.
void LevelTimer::UpdateTimerPerk(float perkValue) {
    GameManager* g = gm.get();
    PlayerController* p = g ? g->pc.get() : nullptr;
    if (!p) return;
    if (p->timerPerk > 0) {
        g->time -= p->timerPerk;
        totalTime = g->time;
    }
    p->timerPerk = perkValue;
    g->time = totalTime = tempTime = g->time + perkValue;
    ShowTime(g->time);
}

// Ends the run early once no weapons are left on the level. It passes false, so no revive is
// offered.
void LevelTimer::CheckForLevelComplete() {
    GameManager* g = gm.get();
    if (!g || !g->levelManager || !g->levelManager->weapons.empty()) return;
    GameOver(false);
    StopCountdown();
}

// Ends the run without looking at the remaining weapons.
void LevelTimer::LevelComplete() {
    GameManager* g = gm.get();
    if (!g) return;
    if (PlayerController* p = g->pc.get()) p->DisableMagnet();
    SetActive(g->powerupPanel, false);
    StopCountdown();
    GameOver(false);
}

void LevelTimer::GameOver(bool timeup) {
    GameManager* g = gm.get();
    // The first end wins: if the clock runs out just as the level is completed, the second call
    // does nothing.
    if (!g || g->run.gameOver) return;
    g->CancelInvoke("UpdateGameplayDuration");
    g->run.gameOver = true;
    // Must be cleared before the finish starts. After a revive it is still set, and the next
    // finish would stop at its revive check.
    g->run.hasPlayerRevived = false;
    if (Joystick* j = g->floatingJoystick.get()) j->gameObject()->SetActive(false);
    SetActive(g->hud.restartButton, false);
    SetActive(g->hud.zoomButton, false);
    StartRoutine(StartFinishSequence(timeup));
}

Routine LevelTimer::StartFinishSequence(bool timeup) {
    GameManager* g = gm.get();
    if (!g) co_return;
    g->run.isGameplayDone = true;
    PlayerController* p = g->pc.get();
    if (p) p->DisableMagnet();
    SetActive(g->powerupPanel, false);
    if (g->run.isLevel0) GameAnalytics::Design("FTUE:AfterPlayableTutorial");

    const std::string L = std::to_string(g->run.visualLevelNumber);
    const std::string A = std::to_string(g->LevelAttempts());
    // A target of 0 (an empty pattern) must not put NaN or garbage in the name.
    int percent = static_cast<int>(std::floor(g->PercentOfTarget()));
    GameAnalytics::Design("Gameplay:Level_" + L + ":Attempt_" + A + ":PercentCompleted_" + std::to_string(percent));
    if (p) {
        GameAnalytics::Design("Gameplay:TimeSpentMoving:Level_" + L + ":Attempt_" + A, p->timeSpentMoving);
        GameAnalytics::Design("Gameplay:TimeSpentIdle:Level_" + L + ":Attempt_" + A, p->timeSpentIdle);
        GameAnalytics::Design("Gameplay:TimeSpentNotStarted:Level_" + L + ":Attempt_" + A, p->timeSpentNotStarted);
        // The times have to be sent before this reset.
        p->ResetMovingTimers();
    }
    for (auto& [name, list] : g->run.weaponsOnLevel)
        GameAnalytics::Design("Gameplay:ItemsLeft:Level_" + L + ":Attemp_" + A + ":" + ShortName(name),
                              static_cast<float>(list.size()));
    // Each weapon still present drops its listing before the map that holds it is emptied.
    for (auto& [name, list] : g->run.weaponsOnLevel)
        for (auto& w : list)
            if (Weapon* weapon = w.get()) weapon->ForgetListing();
    g->run.weaponsOnLevel.clear();
    for (auto& [name, list] : g->run.weaponsEaten)
        GameAnalytics::Design("Gameplay:ItemsEaten:Level_" + L + ":Attemp_" + A + ":" + ShortName(name),
                              static_cast<float>(list.size()));
    g->run.weaponsEaten.clear();

    // Copied now, because the player pointer is not used after the wait.
    float total = p ? p->totalPower : 0.0f;
    // Held as a reference, not a raw pointer, because it is tested again after the waits.
    Ref<RectTransform> banner = g->hud.timeUpText;
    if (banner) banner->gameObject()->SetActive(true);
    if (Text* label = g->hud.timeUpLabel.get()) {
        // Running out of seconds below the target changes nothing, so the label keeps the text it
        // already has.
        if (!timeup || total >= static_cast<float>(g->run.powerRequiredForThisLevel)) {
            label->SetKey("WellDone");
        } else if (g->isFuelBased) {
            label->SetKey("hud.out_of_fuel");
        }
    }
    if (RectTransform* b = banner.get()) DOAnchorPosX(*b, 0, 0.4f).SetEase(Ease::OutQuad);
    if (RectTransform* w = g->hud.timerTransform.get()) {
        // Ends the warning pulse, which would work against the shrinking that follows.
        DOKill(w->transform());
        GameObject* wo = w->gameObject();
        DOScale(w->transform(), 0.0f, 0.5f).SetEase(Ease::InBack).OnComplete([wo] { wo->SetActive(false); });
    }
    // The city's labels have said their piece; the finale has its own.
    if (LevelManager* lm = g->levelManager.get()) {
        if (Text* t = lm->levelLabel.get()) t->gameObject()->SetActive(false);
        if (Text* t = lm->levelAttemptLabel.get()) t->gameObject()->SetActive(false);
    }
    if (p)
        if (Image* fill = p->playerFill.get()) fill->gameObject()->SetActive(false);
    co_await Seconds(1);
    // The session and this clock share one object: both are here or both gone.
    g = gm.get();
    if (!g) co_return;
    g->run.canCollectWeapons = false;

    // With stars on, falling short means no star earned, whatever the power, and a missing star
    // system counts as that too. Otherwise the power target decides.
    StarSystem* stars = g->starSystem.get();
    bool fellShort = StarsOn() ? (!stars || stars->currentStarsEarned <= 0)
                               : total < static_cast<float>(g->run.powerRequiredForThisLevel);
    // A revive is offered only when time ran out on an ordinary or boss level, the result fell
    // short and none was granted before.
    if (!g->run.isBonusLevel && !g->run.isLevel0 && timeup && !g->run.isReviveGranted && fellShort &&
        ABTest::Get().can_show_revive && g->revive) {
        // Set before the call, so that a revive check which clears it at once also ends the wait
        // below.
        g->run.isReviveActive = true;
        g->revive->CheckForRevive();
        // A revive resumes the run, whose next end starts a finish of its own.
        co_await Until([this] { return !gm || !gm->run.isReviveActive || gm->run.hasPlayerRevived; });
        g = gm.get();
        if (!g) co_return;
    }
    // The run goes on, so no result may be counted or shown for this end.
    if (g->run.hasPlayerRevived) co_return;

    // Counts ends that fell short in a row: 2 becomes 3, and a success sets it back to 0. It
    // stands after the revive check, so a revived end is not counted.
    SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS,
                         fellShort ? SaveManager::LoadInt(GameManager::KEY_COMBO_ATTEMPTS, 0) + 1 : 0);
    SetActive(g->fightGround, true);
    SetActive(g->levelGround, false);
    if (RectTransform* b = banner.get()) DOAnchorPosX(*b, 3000, 0.4f).SetEase(Ease::InQuad);
    if (CameraController* c = g->cam.get()) c->SetEnabled(false);
    g->CalculateMoneyEarned();
    if (ABTest::instance && ABTest::instance->interstitial_placement == 0 && AdvertController::instance)
        AdvertController::instance->ShowInterstitial("TimerUp");
    SetActive(g->trialSkin, false);
    SetActive(g->treasureKey, false);
    // Tested before the boss flag, so a bonus level that also carries it still gets the reward
    // screen.
    if (g->run.isBonusLevel) {
        co_await Seconds(0.3);
        g = gm.get();
        if (!g) co_return;
        if (GameObject* holder = g->hud.progressBarHolder.get())
            DOScale(holder->transform, 0.0f, 0.5f).SetEase(Ease::InBack);
        g->LoadBonusRewardScreen();
        co_return;
    }
    if (g->run.isBossLevel) {
        // Without a battle in the scene the code falls through to the plain result and skips the
        // march.
        if (BossBattle* battle = g->bossBattleManager.get()) {
            battle->InitBattle();
            co_return;
        }
        Log::Error("Boss level without a boss battle in the scene; the run's own result ends it");
    } else if (EolManager* eol = g->eolManager.get()) {
        // Ordinary levels end in the march, which calls ShowEndScreen itself.
        eol->StartTransition();
        co_return;
    }
    // Without a finale in the scene the run's own
    // result ends the round: a win when the target was reached.
    bool win = g->run.isLevel0 || !fellShort;
    // The tutorial counts as a win. A loss at 45 percent of the target gives 0.45. The clamp
    // matters under the star rule, where a run without stars can still have passed 100 percent.
    float multiplier = win ? 1.0f : std::clamp(g->PercentOfTarget() / 100.0f, 0.0f, 1.0f);
    g->ShowEndScreen(win, 0.5f, multiplier);
}

}  // namespace gp
