/*
 * Applies the timer, magnet and speed boosts to the level session and decides when all three are
 * offered together. A boost enters by one of two routes. A fresh pick saves the selection, applies
 * the effect, gives feedback and reports it, while the Instant variants replay a saved selection
 * without saving or reporting it again. Both routes share the same effect helpers and raise the
 * same taken flags, which close the popup once all three are up. The selection can only change
 * before play starts. The combo offer compares a saved attempt counter with a tuned requirement,
 * then hands its reward to the powerup buttons that are still unused.
 */
#include "session/LevelPowerups.h"

#include <nlohmann/json.hpp>

#include "hole/PlayerController.h"
#include "hole/Powerup.h"
#include "hole/PowerupVisuals.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIScreen.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelTimer.h"
#include "session/UIManager.h"

namespace gp {

// A key that is absent keeps its default of false, but a key of the wrong type rejects the whole
// text. So {"isTimerActive":true} selects the timer alone, while adding "isMagnetActive":1 to it
// selects nothing. Empty input returns before the parser runs and therefore logs no warning.
PowerupStatus LevelPowerups::ParseStatus(const std::string& json) {
    PowerupStatus s;
    if (json.empty()) return s;
    // The last argument turns exceptions off. Malformed text then yields a discarded value, which
    // fails the is_object() test below.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    auto flag = [&j](const char* name, bool& out) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return false;
        out = it->get<bool>();
        return true;
    };
    // Filled separately from s, so a bad flag found halfway cannot leak the flags read before it
    // into the result.
    PowerupStatus read;
    if (j.is_object() && flag("isTimerActive", read.isTimerActive) && flag("isMagnetActive", read.isMagnetActive) &&
        flag("isSpeedActive", read.isSpeedActive))
        return read;
    Log::Warning("Saved \"PowerupStatus\" is not readable; no powerup is carried over");
    return s;
}

// The three key names must stay the same as those ParseStatus looks up. A renamed key would read
// back as absent, and so as false, without a warning.
std::string LevelPowerups::StatusJson(const PowerupStatus& s) {
    nlohmann::json j = nlohmann::json::object();
    j["isTimerActive"] = s.isTimerActive;
    j["isMagnetActive"] = s.isMagnetActive;
    j["isSpeedActive"] = s.isSpeedActive;
    return j.dump();
}

// Levels 1 to 10 have their own entry, so level 3 reads powerup_combo_attempts_3 at index 2. Any
// other number, such as 0 or 11, falls back to the value for level 2.
int LevelPowerups::ComboAttemptsRequired(int n) {
    const ABTest& t = ABTest::Get();
    const int table[] = {t.powerup_combo_attempts_1, t.powerup_combo_attempts_2, t.powerup_combo_attempts_3,
                         t.powerup_combo_attempts_4, t.powerup_combo_attempts_5, t.powerup_combo_attempts_6,
                         t.powerup_combo_attempts_7, t.powerup_combo_attempts_8, t.powerup_combo_attempts_9,
                         t.powerup_combo_attempts_10};
    if (n >= 1 && n <= 10) return table[n - 1];
    return t.powerup_combo_attempts_2;
}

// ------------------------------------------------------------- effects

void LevelPowerups::AddTime(float seconds, bool animate) {
    GameManager* g = gm.get();
    if (!g) return;
    LevelTimer* clock = g->levelTimer.get();
    // The remaining time and the clock's three totals grow by the same amount, so the share of
    // time left stays consistent. With 20 of 30 seconds left, a gain of 10 makes it 30 of 40.
    g->time += seconds;
    if (clock) {
        clock->totalTime += seconds;
        clock->tempTime += seconds;
        clock->fuelTime += seconds;
        clock->ShowTime(g->time);
    }
    if (g->isFuelBased)
        if (Slider* s = g->fuelSlider.get()) s->SetValue(g->time);
    // The numbers and the fuel slider are already up to date here. A silent gain skips only the
    // pulse and the restart of the clock's fill.
    if (!animate) return;
    if (RectTransform* w = g->hud.timerTransform.get()) {
        Transform* t = &w->transform();
        DOScale(*t, 1.1f, 0.1f).SetEase(Ease::Linear).OnComplete([t] {
            DOScale(*t, 1.0f, 0.1f).SetEase(Ease::Linear);
        });
    }
    // The running fill tween was timed for the old remainder, so it is killed and restarted from
    // the new share. At 30 of 40 seconds the fill jumps to 0.75 and then drains to 0 over 30
    // seconds. Before play there is no drain to correct, and the check on totalTime keeps the
    // division valid.
    if (UIManager* u = UIManager::Instance;
        u && u->levelTimerFillImage && g->run.started && clock && clock->totalTime > 0 && !g->isFuelBased) {
        Image* fill = u->levelTimerFillImage.get();
        DOKill(*fill);
        fill->SetFillAmount(g->time / clock->totalTime);
        DOFillAmount(*fill, 0, g->time).SetEase(Ease::Linear);
    }
}

// The gain floats up beside the clock and fades.
void LevelPowerups::ShowGain() {
    GameManager* g = gm.get();
    RectTransform* w = g ? g->hud.timerTransform.get() : nullptr;
    if (!w) return;
    std::string v = std::to_string(g->timerPowerupValue);
    Text* gain = uibuild::Label("timerPowerupGain", w, "", {220, 90}, 64, {1, 0.5f}, {110, 0});
    // Fuel is not measured in seconds, so that mode shows the bare number instead of the
    // translated seconds text.
    if (g->isFuelBased)
        gain->text = "+" + v;
    else
        gain->SetKey("time.plus_seconds", {v});
    gain->color = {0.4f, 1, 0.5f, 1};
    RectTransform* rt = uibuild::RectOf(gain);
    // The rise ends at 1.4 seconds and the fade, delayed by 1 second, at 1.5. The object is
    // destroyed at 1.6, after both tweens are done, so keep that order when changing a duration.
    DOAnchorPosY(*rt, rt->anchoredPosition.y + 70, 1.4f).SetEase(Ease::OutQuad);
    DOFade(*gain, 0, 0.5f).SetDelay(1.0f);
    GameObject::Destroy(gain->gameObject(), 1.6f);
}

// "Booster:<Name>_Level:<n>_Attempt:<k>", once per powerup taken.
void LevelPowerups::ReportBooster(GameManager& g, const char* name) {
    GameAnalytics::Design(std::string("Booster:") + name + "_Level:" + std::to_string(g.run.visualLevelNumber) +
                          "_Attempt:" + std::to_string(g.LevelAttempts()));
}

// The magnet pulls now if play runs, else from the start of play.
void LevelPowerups::ShowMagnet() {
    GameManager* g = gm.get();
    if (!g) return;
    PlayerController* p = g->pc.get();
    if (g->run.started && p)
        p->isMagnetActive = true;
    else
        g->run.canEnableMagnet = true;
    // The visual comes on straight away in both cases, even when the pull itself has to wait for
    // play.
    if (p) SetActive(p->magnetVFX, true);
}

void LevelPowerups::Powerup_Timer() {
    GameManager* g = gm.get();
    if (!g) return;
    // The other two flags are passed through unchanged, so picking one powerup keeps those picked
    // before it.
    UpdatePowerupStatus(true, _powerupStatus.isMagnetActive, _powerupStatus.isSpeedActive);
    timerPowerupTaken = true;
    AddTime(static_cast<float>(g->timerPowerupValue), true);
    ShowGain();
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Upgrade_Timer);
    ReportBooster(*g, "Timer");
    // Has to follow the taken flag set above, otherwise the third powerup taken would leave the
    // popup open.
    CheckPowerupPanel();
}

void LevelPowerups::Powerup_Magnet() {
    GameManager* g = gm.get();
    if (!g) return;
    UpdatePowerupStatus(_powerupStatus.isTimerActive, true, _powerupStatus.isSpeedActive);
    magnetPowerupTaken = true;
    ShowMagnet();
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Powerup_Magnet);
    ReportBooster(*g, "Magnet");
    CheckPowerupPanel();
}

// The multiplier is assigned and not accumulated, so calling this twice gives the same speed.
// AddTime, by contrast, adds up on each call.
void LevelPowerups::ShowSpeed() {
    GameManager* g = gm.get();
    if (!g) return;
    if (PlayerController* p = g->pc.get()) p->speedMultiplier = g->speedPowerupValue;
    if (SpeedTrail* trail = g->powerups.speedPowerupVFX.get()) trail->on = true;
}

void LevelPowerups::Powerup_Speed() {
    GameManager* g = gm.get();
    if (!g) return;
    UpdatePowerupStatus(_powerupStatus.isTimerActive, _powerupStatus.isMagnetActive, true);
    speedPowerupTaken = true;
    ShowSpeed();
    // The label pops in from zero scale and is hidden 2 seconds later. The delayed call keeps a
    // Ref and not the raw pointer, since the label may be gone by then.
    if (GameObject* label = g->powerups.speedPowerupText.get()) {
        label->SetActive(true);
        label->transform.SetLocalScale(glm::vec3(0));
        DOScale(label->transform, 1.0f, 0.3f).SetEase(Ease::OutBack);
        Ref<GameObject> ref = label;
        Invoke("HideSpeedText", 2.0f, [ref] { SetActive(ref, false); });
    }
    ReportBooster(*g, "Speed");
    CheckPowerupPanel();
}

// Replays a saved timer pick. The time is added without animation, sound, report or another save,
// and the button is then switched to its used state through EnableInstantly.
void LevelPowerups::Powerup_Timer_Instant() {
    GameManager* g = gm.get();
    if (!g) return;
    timerPowerupTaken = true;
    AddTime(static_cast<float>(g->timerPowerupValue), false);
    CheckPowerupPanel();
    if (Powerup* b = g->powerups.timerPowerup.get()) b->EnableInstantly();
}

void LevelPowerups::Powerup_Magnet_Instant() {
    GameManager* g = gm.get();
    if (!g) return;
    magnetPowerupTaken = true;
    ShowMagnet();
    CheckPowerupPanel();
    if (Powerup* b = g->powerups.magnetPowerup.get()) b->EnableInstantly();
}

void LevelPowerups::Powerup_Speed_Instant() {
    GameManager* g = gm.get();
    if (!g) return;
    speedPowerupTaken = true;
    ShowSpeed();
    CheckPowerupPanel();
    if (Powerup* b = g->powerups.speedPowerup.get()) b->EnableInstantly();
}

// ---------------------------------------------------- saved selection

void LevelPowerups::CheckPowerupStatus() {
    // Each saved flag is replayed by its Instant variant, and none of those writes the save, so
    // the selection stays stored until it is updated or reset.
    _powerupStatus = ParseStatus(SaveManager::LoadString(GameManager::KEY_POWERUP_STATUS, ""));
    if (_powerupStatus.isTimerActive) Powerup_Timer_Instant();
    if (_powerupStatus.isMagnetActive) Powerup_Magnet_Instant();
    if (_powerupStatus.isSpeedActive) Powerup_Speed_Instant();
}

// Once play has started, neither the memory copy nor the save changes. A powerup taken in the
// middle of a run therefore works for that run but is not carried over.
void LevelPowerups::UpdatePowerupStatus(bool timerStatus, bool magnetStatus, bool speedStatus) {
    GameManager* g = gm.get();
    if (!g || g->run.started) return;
    _powerupStatus = {timerStatus, magnetStatus, speedStatus};
    SaveManager::SaveString(GameManager::KEY_POWERUP_STATUS, StatusJson(_powerupStatus));
}

void LevelPowerups::ResetPowerupStatus() {
    _powerupStatus = {};
    SaveManager::SaveString(GameManager::KEY_POWERUP_STATUS, "");
}

void LevelPowerups::OnPlay() {
    GameManager* g = gm.get();
    if (!g) return;
    if (g->run.canEnableMagnet)
        if (PlayerController* p = g->pc.get()) SetActive(p->magnetVFX, true);
}

void LevelPowerups::CheckPowerupPanel() {
    GameManager* g = gm.get();
    // Only the popup layout closes itself. With the other layout the panel is left alone even when
    // all three are taken.
    if (!g || !g->run.powerupsAsPopup) return;
    if (timerPowerupTaken && magnetPowerupTaken && speedPowerupTaken) SetActive(g->powerupPopup, false);
}

// ------------------------------------------------------------- combo

void LevelPowerups::CheckForPowerupCombo(int) {
    GameManager* g = gm.get();
    if (!g || g->run.isLevel0 || g->run.isBonusLevel || !ABTest::Get().can_show_powerup_combo) return;
    LevelManager* lm = g->levelManager.get();
    // Without a level manager the requirement for level 1 is used.
    combo_minAttemptsRequired = ComboAttemptsRequired(lm ? lm->levelIndex : 1);
    const int attempts = SaveManager::LoadInt(GameManager::KEY_COMBO_ATTEMPTS, 0);
    // The test is for equality, and the counter is moved past the requirement once the offer
    // shows. With 5 required, the offer appears at 5 and saves 6, so the next call at that
    // requirement stays silent.
    if (attempts != combo_minAttemptsRequired) return;
    if (UIScreen* s = g->powerups.comboScreen.get()) {
        // The close button starts hidden and is brought back by the delayed call below, after the
        // tuned number of seconds.
        SetActive(g->powerups.powerupComboCloseButton, false);
        s->gameObject()->SetActive(true);
    }
    if (GameObject* popup = g->powerups.powerupComboPopup.get()) {
        popup->transform.SetLocalScale(glm::vec3(0));
        DOScale(popup->transform, 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
    GameAnalytics::RewardedVideoSuggested("LevelSkipCombo");
    Ref<GameObject> close = g->powerups.powerupComboCloseButton;
    Invoke("EnablePowerupComboCloseButton", static_cast<float>(ABTest::Get().iap_close_button_delay),
           [close] { SetActive(close, true); });
    SetActive(g->powerupPopup, false);
    SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, attempts + 1);
}

void LevelPowerups::Powerup_Combo() {
    GameManager* g = gm.get();
    if (!g) return;
    // The video can outlast this component, so the callback holds a Ref and checks it before
    // paying out.
    Ref<LevelPowerups> self = this;
    g->ShowRV(
        [self] {
            if (LevelPowerups* p = self.get()) p->PowerupComboSuccess();
        },
        "LevelSkipCombo");
}

void LevelPowerups::PowerupComboClosed() {
    GameManager* g = gm.get();
    if (!g) return;
    // Without this, the pending call could show the close button again on a popup that is already
    // shrinking. The panel itself is switched off only when the shrink ends.
    CancelInvoke("EnablePowerupComboCloseButton");
    Ref<GameObject> panel = g->powerups.powerupComboPanel;
    if (GameObject* popup = g->powerups.powerupComboPopup.get())
        DOScale(popup->transform, 0.0f, 0.15f).SetEase(Ease::InBack).OnComplete([panel] { SetActive(panel, false); });
    else
        SetActive(panel, false);
}

void LevelPowerups::PowerupComboSuccess() {
    GameManager* g = gm.get();
    if (!g) return;
    PowerupComboClosed();
    // A powerup already taken (carried over, or bought before) is not granted twice.
    for (Powerup* b : {g->powerups.timerPowerup.get(), g->powerups.magnetPowerup.get(), g->powerups.speedPowerup.get()})
        if (b && !b->isUpgradeUsed) b->RVCallback();
}

}  // namespace gp
