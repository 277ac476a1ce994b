// The level timer (or fuel gauge) and the end of a run.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "economy/IncrementalUpgrade.h"
#include "hole/CameraController.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "menus/LocalizationManager.h"
#include "platform/core/Log.h"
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
#include "boss/BossBattle.h"
#include "march/EolManager.h"
#include "session/LevelManager.h"
#include "session/UIManager.h"

namespace gp {

namespace {
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kYellow{1, 235.0f / 255, 4.0f / 255, 1};
const glm::vec4 kRed{1, 0, 0, 1};
bool StarsOn() { return ABTest::instance && ABTest::instance->is_star_system_active; }
}  // namespace

std::string GameManager::FormatTime(float t, bool fuelMode) {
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

void GameManager::ShowTime(float t) {
    if (UIManager* u = UIManager::Instance; u && u->levelTimerText) u->levelTimerText->text = FormatTime(t, isFuelBased);
    if (isFuelBased)
        if (Text* f = fuelText.get()) f->text = FormatTime(t, true);
}

void GameManager::TintTimerFill(const glm::vec4& colour, float duration) {
    if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage)
        DOColor(*u->levelTimerFillImage, colour, duration).SetEase(Ease::Linear);
}

void GameManager::UpdateTimer() {
    for (const Ref<GameObject>* o : {&startScreen.startPanel, &startScreen.upgradePanel, &_tutorialCanvas, &holeSkinShop, &weaponShop,
                                     &levelMenuButton, &gemPlusButton, &fortuneWheelButton})
        SetActive(*o, false);
    ShowTime(time);
    float b = std::min(0.3f * _totalTime, 10.0f);
    RectTransform* widget = hud.timerTransform.get();
    if (time > b && isTimerBeeping) {
        isTimerBeeping = false;
        if (widget) {
            DOKill(widget->transform());
            DOScale(widget->transform(), 1.0f, 0.1f);
        }
        TintTimerFill(kYellow, 0.1f);
    }
    if (time > 0.6f * _totalTime && hasColorChanged) {
        hasColorChanged = false;
        TintTimerFill(kGreen, 0.1f);
    }
    if (time <= b && !isTimerBeeping) {
        isTimerBeeping = true;
        if (widget) DOScale(widget->transform(), 1.08f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        TintTimerFill(kRed, 0.5f);
    }
    if (time <= 0.6f * _totalTime && !hasColorChanged) {
        hasColorChanged = true;
        TintTimerFill(kYellow, 0.5f);
    }
    if (time <= 0) {
        PlayerController* p = pc.get();
        wasMagnetActive = p && p->isMagnetActive;
        if (p) p->DisableMagnet();
        SetActive(powerupPanel, false);
        ShowTime(0);
        if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage) {
            DOKill(*u->levelTimerFillImage);
            u->levelTimerFillImage->SetFillAmount(0);
        }
        GameOver(true);
        CancelInvoke("UpdateTimer");
    }
    // In fuel mode the gauge is drained by steering alone; a tick only refreshes it.
    if (!isFuelBased) time -= 1;
}

void GameManager::UpgradeTimer() {
    IncrementalUpgrade* track = timerUpgrade.get();
    if (!track) return;
    float gain = track->GetValue() - track->GetLevelValue(track->GetLevel() - 2);
    time = _totalTime = _tempTime = _totalTime + gain;
    ShowTime(time);
    if (isFuelBased) {
        if (Slider* s = fuelSlider.get()) s->SetValue(time);
    }
    if (RectTransform* w = hud.timerTransform.get()) {
        Transform* t = &w->transform();
        DOScale(*t, 1.1f, 0.1f).SetEase(Ease::Linear).OnComplete([t] { DOScale(*t, 1.0f, 0.1f).SetEase(Ease::Linear); });
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Upgrade_Timer);
    GameAnalytics::Design("Upgrade:Level_" + std::to_string(visualLevelNumber) + ":Attempt_" +
                          std::to_string(LevelAttempts()) + ":Timer:UpgradeLevel_" + std::to_string(track->GetLevel()));
}

void GameManager::UpdateTimerPerk(float perkValue) {
    PlayerController* p = pc.get();
    if (!p) return;
    if (p->timerPerk > 0) {
        time -= p->timerPerk;
        _totalTime = time;
    }
    p->timerPerk = perkValue;
    time = _totalTime = _tempTime = time + perkValue;
    ShowTime(time);
}

void GameManager::CheckForLevelComplete() {
    if (!levelManager || !levelManager->weapons.empty()) return;
    GameOver(false);
    CancelInvoke("UpdateTimer");
}

void GameManager::LevelComplete() {
    if (PlayerController* p = pc.get()) p->DisableMagnet();
    SetActive(powerupPanel, false);
    CancelInvoke("UpdateTimer");
    GameOver(false);
}

void GameManager::GameOver(bool timeup) {
    if (gameOver) return;
    CancelInvoke("UpdateGameplayDuration");
    gameOver = true;
    hasPlayerRevived = false;
    if (Joystick* j = floatingJoystick.get()) j->gameObject()->SetActive(false);
    SetActive(hud.restartButton, false);
    SetActive(hud.zoomButton, false);
    StartRoutine(StartFinishSequence(timeup));
}

namespace {
std::string ShortName(const std::string& name) { return name.size() > 7 ? name.substr(0, name.size() - 7) : name; }
}  // namespace

Routine GameManager::StartFinishSequence(bool timeup) {
    isGameplayDone = true;
    PlayerController* p = pc.get();
    if (p) p->DisableMagnet();
    SetActive(powerupPanel, false);
    if (isLevel0) GameAnalytics::Design("FTUE:AfterPlayableTutorial");

    const std::string L = std::to_string(visualLevelNumber);
    const std::string A = std::to_string(LevelAttempts());
    // A target of 0 (an empty pattern) must not put NaN or garbage in the name.
    int percent = static_cast<int>(std::floor(PercentOfTarget()));
    GameAnalytics::Design("Gameplay:Level_" + L + ":Attempt_" + A + ":PercentCompleted_" + std::to_string(percent));
    if (p) {
        GameAnalytics::Design("Gameplay:TimeSpentMoving:Level_" + L + ":Attempt_" + A, p->timeSpentMoving);
        GameAnalytics::Design("Gameplay:TimeSpentIdle:Level_" + L + ":Attempt_" + A, p->timeSpentIdle);
        GameAnalytics::Design("Gameplay:TimeSpentNotStarted:Level_" + L + ":Attempt_" + A, p->timeSpentNotStarted);
        p->ResetMovingTimers();
    }
    for (auto& [name, list] : weaponsOnLevel)
        GameAnalytics::Design("Gameplay:ItemsLeft:Level_" + L + ":Attemp_" + A + ":" + ShortName(name),
                              static_cast<float>(list.size()));
    weaponsOnLevel.clear();
    for (auto& [name, list] : weaponsEaten)
        GameAnalytics::Design("Gameplay:ItemsEaten:Level_" + L + ":Attemp_" + A + ":" + ShortName(name),
                              static_cast<float>(list.size()));
    weaponsEaten.clear();

    float total = p ? p->totalPower : 0.0f;
    RectTransform* banner = hud.timeUpText.get();
    if (banner) banner->gameObject()->SetActive(true);
    if (Text* label = hud.timeUpLabel.get()) {
        if (!timeup || total >= static_cast<float>(powerRequiredForThisLevel)) {
            std::string text = LocalizationManager::Text("WellDone");
            label->text = text.empty() ? "WELL DONE!" : text;  // never a blank banner
        } else if (isFuelBased) {
            label->text = "Out of fuel!";
        }
    }
    if (banner) DOAnchorPosX(*banner, 0, 0.4f).SetEase(Ease::OutQuad);
    if (RectTransform* w = hud.timerTransform.get()) {
        DOKill(w->transform());
        GameObject* wo = w->gameObject();
        DOScale(w->transform(), 0.0f, 0.5f).SetEase(Ease::InBack).OnComplete([wo] { wo->SetActive(false); });
    }
    // The city's labels have said their piece; the finale has its own.
    if (LevelManager* lm = levelManager.get()) {
        if (Text* t = lm->levelLabel.get()) t->gameObject()->SetActive(false);
        if (Text* t = lm->levelAttemptLabel.get()) t->gameObject()->SetActive(false);
    }
    if (PlayerController* p = pc.get())
        if (Image* fill = p->playerFill.get()) fill->gameObject()->SetActive(false);
    co_await Seconds(1);
    canCollectWeapons = false;

    bool fellShort = StarsOn() ? (!starSystem || starSystem->currentStarsEarned <= 0)
                               : total < static_cast<float>(powerRequiredForThisLevel);
    if (!isBonusLevel && timeup && !isReviveGranted && fellShort) {
        // The revive offer arrives with its own Part; until then the run ends here.
        isReviveActive = false;
    }
    if (hasPlayerRevived) co_return;

    SaveManager::SaveInt(KEY_COMBO_ATTEMPTS, fellShort ? SaveManager::LoadInt(KEY_COMBO_ATTEMPTS, 0) + 1 : 0);
    SetActive(fightGround, true);
    SetActive(levelGround, false);
    if (banner) DOAnchorPosX(*banner, 3000, 0.4f).SetEase(Ease::InQuad);
    if (CameraController* c = cam.get()) c->SetEnabled(false);
    CalculateMoneyEarned();
    if (ABTest::instance && ABTest::instance->interstitial_placement == 0 && AdvertController::instance)
        AdvertController::instance->ShowInterstitial("TimerUp");
    SetActive(trialSkin, false);
    SetActive(treasureKey, false);
    if (isBonusLevel) {
        co_await Seconds(0.3);
        if (GameObject* holder = hud.progressBarHolder.get()) DOScale(holder->transform, 0.0f, 0.5f).SetEase(Ease::InBack);
        LoadBonusRewardScreen();
        co_return;
    }
    if (isBossLevel) {
        if (BossBattle* battle = bossBattleManager.get()) {
            battle->InitBattle();
            co_return;
        }
        Log::Error("Boss level without a boss battle in the scene; the run's own result ends it");
    } else if (eolManager) {
        // Ordinary levels end in the march, which calls ShowEndScreen itself.
        eolManager->StartTransition();
        co_return;
    }
    // Without a finale in the scene the run's own
    // result ends the round: a win when the target was reached.
    bool win = isLevel0 || !fellShort;
    float multiplier = win ? 1.0f : std::clamp(PercentOfTarget() / 100.0f, 0.0f, 1.0f);
    ShowEndScreen(win, 0.5f, multiplier);
}

}  // namespace gp
