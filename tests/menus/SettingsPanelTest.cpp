// The settings panel in a booted game, driven by named taps as a player would.
#include <gtest/gtest.h>

#include <string>

#include "menus/LocalizationManager.h"
#include "menus/SettingsPanel.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/publisher/Haptics.h"
#include "platform/publisher/Privacy.h"
#include "platform/text/TextTable.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFind.h"
#include "platform/ui/UIScreen.h"
#include "services/AudioManager.h"
#include "services/SaveManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

SettingsPanel* Panel(GameHarness& h) {
    GameObject* go = h.Find("settingsMenu");
    return go ? go->GetComponent<SettingsPanel>() : nullptr;
}

// Declines whatever the level opens with (the boss offer) as a player would.
void DeclinePopups(GameHarness& h) {
    h.StepUntil(
        [&] {
            UIScreen* top = ScreenStack::Top();
            if (!top) return true;
            if (top->ShownButton(top->declineButton)) h.Tap(top->declineButton);
            return false;
        },
        10);
    h.StepSeconds(0.5);
}

bool OpenPanel(GameHarness& h) {
    DeclinePopups(h);
    if (!h.Tap("settingsButton")) return false;
    h.StepSeconds(0.6);
    return h.IsShown("settingsPanel") && h.IsShown("soundToggle");
}

// Every keyed label of the level scene shows its key's text in `table`.
void ExpectEveryLabelIn(const TextTable& table, const char* language) {
    size_t checked = 0;
    for (const auto& scene : Engine::current->scenes().loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            for (gp::Text* t : root->GetComponentsInChildren<gp::Text>(true)) {
                if (t->key().empty() || !table.Find(t->key())) continue;
                ++checked;
                EXPECT_EQ(t->text, Texts::Format(table.Get(t->key()), t->keyArgs()))
                    << language << ": " << t->gameObject()->name;
            }
    EXPECT_GT(checked, 30u);
}

TextTable Table(const std::string& file) {
    TextTable t;
    EXPECT_TRUE(t.Parse(ReadFile(std::string(GULPORA_ASSET_DIR) + "/lang/" + file)));
    return t;
}

// Swipes the open language list, a finger's stroke at a time (dy > 0 pulls
// it down), until the finger can land on `item`: its centre inside the list.
bool SwipeListTo(GameHarness& h, Dropdown* d, const std::string& item, float dy) {
    for (int stroke = 0; stroke < 8; ++stroke) {
        GameObject* go = h.Find(item);
        if (!go) return false;
        if (d->scrollView()->GetComponent<RectTransform>()->ContainsScreenPoint(
                go->GetComponent<RectTransform>()->ScreenCenter()))
            return true;
        if (!h.Drag("Viewport", 0, dy)) return false;
        h.StepSeconds(0.5);  // the list coasts to a stop
    }
    return false;
}

// Past the tutorial and the upgrade lessons, whose screens cover the home screen.
void PastTheTutorial(GameHarness& h) {
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
}

}  // namespace

TEST(SettingsPanel, AFreshInstallHasEverythingOnAndTheFirstLanguage) {
    GameHarness h;
    PastTheTutorial(h);
    ASSERT_TRUE(h.BootToStartScreen());
    SettingsPanel* p = Panel(h);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->_isSoundActive && p->_isMusicActive && p->_isHapticActive);
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::English);
    EXPECT_FALSE(h.IsShown("settingsPanel"));
    DeclinePopups(h);
    // Two taps on the gear within the slide move the panel once.
    ASSERT_TRUE(h.Tap("settingsButton"));
    h.Step(2);
    h.Tap("settingsButton");
    h.StepSeconds(0.6);
    EXPECT_TRUE(p->_isPanelOpen);
    EXPECT_TRUE(h.IsShown("settingsPanel"));
    EXPECT_TRUE(h.AtStartScreen());  // taps on the panel never start the run
}

TEST(SettingsPanel, SwitchesTakeEffectAtOnceAndSurviveARelaunchWithNothingHeard) {
    GameHarness h;
    PastTheTutorial(h);
    ASSERT_TRUE(h.BootToStartScreen());
    ASSERT_TRUE(OpenPanel(h));
    for (const char* name : {"soundToggle", "musicToggle", "hapticToggle"}) {
        ASSERT_TRUE(h.Tap(name)) << name;
        h.Step(2);
    }
    EXPECT_FALSE(AudioManager::instance->IsSoundEnabled());
    EXPECT_FALSE(AudioManager::instance->IsMusicEnabled());
    EXPECT_FALSE(AudioManager::instance->bgMusicSource->isPlaying());
    EXPECT_FALSE(Haptics::IsEnabled());
    for (const char* key :
         {SettingsPanel::KEY_SOUND_STATUS, SettingsPanel::KEY_MUSIC_STATUS, SettingsPanel::KEY_HAPTIC_STATUS})
        EXPECT_EQ(SaveManager::LoadInt(key, 1), 0) << key;
    ASSERT_TRUE(h.Tap("settingsCloseButton"));
    h.StepSeconds(0.6);
    EXPECT_FALSE(h.IsShown("settingsPanel"));

    ASSERT_TRUE(h.BootToStartScreen());  // a relaunch on the same save
    SettingsPanel* p = Panel(h);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->_isSoundActive || p->_isMusicActive || p->_isHapticActive);
    EXPECT_FALSE(Haptics::IsEnabled());
    EXPECT_FLOAT_EQ(p->_soundToggleHandle->anchoredPosition.x, p->_offPosition);
    // A round played with everything off: the device plays no voice at all.
    DeclinePopups(h);
    h.TapScreen(0.5f, 0.7f);
    h.Step(3);
    EXPECT_FALSE(h.IsShown("startPanel"));
    size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        h.Step();
        most = std::max(most, AudioDevice::current->ActiveVoiceCount());
    }
    EXPECT_EQ(most, 0u);
}

// Every button press clicks, the moment the finger lands; with the sound
// switched off no press makes a sound.
TEST(SettingsPanel, EveryButtonPressClicksUntilTheSoundIsSwitchedOff) {
    GameHarness h;
    PastTheTutorial(h);
    ASSERT_TRUE(h.BootToStartScreen());
    DeclinePopups(h);
    auto press = [&h](const std::string& name) {
        UIElement e = UIFind::ByName(name);
        h.game().input()->QueuePointerDown(e.screenCenter.x, e.screenCenter.y);
        h.Step();
        GameObject* emitter = h.Find("UiClickEmitter");
        const bool clicked = emitter && emitter->GetComponent<AudioSource>()->isPlaying();
        h.game().input()->QueuePointerUp(e.screenCenter.x, e.screenCenter.y);
        h.StepSeconds(0.6);
        return clicked;
    };
    EXPECT_TRUE(press("settingsButton"));
    ASSERT_TRUE(h.IsShown("soundToggle"));
    EXPECT_TRUE(press("soundToggle"));  // still on as the finger lands
    ASSERT_FALSE(AudioManager::instance->IsSoundEnabled());
    EXPECT_FALSE(press("musicToggle"));
    EXPECT_FALSE(press("settingsCloseButton"));
}

TEST(SettingsPanel, TheLanguageListSwitchesEveryTextInTheNextFrameAndTheChoiceIsKept) {
    GameHarness h;
    PastTheTutorial(h);
    ASSERT_TRUE(h.BootToStartScreen());
    ASSERT_TRUE(OpenPanel(h));
    ASSERT_TRUE(h.Tap("languageDropdown"));
    h.Step(2);
    Dropdown* d = h.Find("languageDropdown")->GetComponent<Dropdown>();
    ASSERT_TRUE(d->IsExpanded());
    ASSERT_EQ(d->options.size(), 17u);
    EXPECT_EQ(d->options[9], "עברית");  // each language by its own name
    ASSERT_NE(d->scrollView(), nullptr);
    // Hebrew is below the fold: the finger scrolls the list there first.
    ASSERT_FALSE(d->scrollView()->GetComponent<RectTransform>()->ContainsScreenPoint(
        h.Find("Item 9: עברית")->GetComponent<RectTransform>()->ScreenCenter()));
    ASSERT_TRUE(SwipeListTo(h, d, "Item 9: עברית", -0.08f));
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::English);  // a drag picks nothing
    ASSERT_TRUE(h.Tap("Item 9: עברית"));
    h.Step(2);  // down, then up: the switch lands on the up frame
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::Hebrew);
    ExpectEveryLabelIn(Table("Hebrew.xml"), "Hebrew");
    EXPECT_EQ(SaveManager::LoadInt(LocalizationManager::KEY_SELECTED_LANGUAGE, 0), 9);
    // The rows read from the right: the label there, the switch on the left.
    gp::Text* soundLabel = h.Find("soundToggleLabel")->GetComponent<gp::Text>();
    RectTransform* soundSwitch = h.Find("soundToggle")->GetComponent<RectTransform>();
    EXPECT_EQ(soundLabel->shownAlignment(), TextAlignment::Right);
    EXPECT_GT(soundLabel->rectTransform()->GetWorldCorners()[0].x, soundSwitch->GetWorldCorners()[2].x);

    // Opened again, the list shows the chosen language.
    ASSERT_TRUE(h.Tap("languageDropdown"));
    h.Step(2);
    ASSERT_NE(d->scrollbar(), nullptr);
    EXPECT_NEAR(d->scrollbar()->value(), 1.0f - 9.0f / 16.0f, 1e-4f);
    ASSERT_TRUE(SwipeListTo(h, d, "Item 4: 日本語", 0.08f));
    ASSERT_TRUE(h.Tap("Item 4: 日本語"));
    h.Step(2);
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::Japanese);
    ExpectEveryLabelIn(Table("Japanese.xml"), "Japanese");
    EXPECT_EQ(soundLabel->shownAlignment(), TextAlignment::Left);
    EXPECT_LT(soundLabel->rectTransform()->GetWorldCorners()[2].x, soundSwitch->GetWorldCorners()[0].x);

    ASSERT_TRUE(h.BootToStartScreen());  // a relaunch on the same save
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::Japanese);
    EXPECT_EQ(h.Text("tapToPlay"), Table("Japanese.xml").Get("start.tap_to_play"));
    EXPECT_EQ(Panel(h)->_languageDropdown->value(), 4);
}

TEST(SettingsPanel, TheCommandLineLanguageIsShownButNotSaved) {
    HarnessOptions o;
    o.lang = "hy";
    GameHarness h(o);
    PastTheTutorial(h);
    ASSERT_TRUE(h.BootToStartScreen());
    EXPECT_EQ(Texts::CurrentLanguage(), LanguageCode::Armenian);
    EXPECT_EQ(Panel(h)->_languageDropdown->value(), 5);
    EXPECT_FALSE(SaveManager::KeyExists(LocalizationManager::KEY_SELECTED_LANGUAGE));
    EXPECT_EQ(h.Text("tapToPlay"), Table("Armenian.xml").Get("start.tap_to_play"));
}

TEST(SettingsPanel, PrivacyOpensThePublishersScreenAndTheLinkOnlyLogsItsAddress) {
    GameHarness h;
    PastTheTutorial(h);
    ASSERT_TRUE(h.BootToStartScreen());
    Log::ClearCaptured();
    ASSERT_TRUE(OpenPanel(h));
    ASSERT_TRUE(h.Tap("privacyButton"));
    h.StepSeconds(0.4);
    EXPECT_TRUE(Privacy::current->IsPrivacyScreenOpen());
    EXPECT_TRUE(h.IsShown("privacyScreen"));
    ASSERT_TRUE(h.Tap("privacyCloseButton"));
    h.Step(2);
    EXPECT_FALSE(Privacy::current->IsPrivacyScreenOpen());
    EXPECT_FALSE(h.IsShown("privacyScreen"));

    ASSERT_TRUE(h.Tap("linkButton"));
    h.Step(2);
    bool logged = false;
    for (const std::string& l : Log::Captured())
        logged = logged || l.find(std::string("OpenURL \"") + SettingsPanel::kLinkAddress) != std::string::npos;
    EXPECT_TRUE(logged);

    // Outside a consent region the privacy button is not offered.
    h.Relaunch();
    Privacy::current->SetConsentRegion(false);
    ASSERT_TRUE(h.StepUntil([&] { return h.AtStartScreen(); }, 5));
    ASSERT_TRUE(Panel(h)->_gdprButton);
    EXPECT_FALSE(Panel(h)->_gdprButton->activeSelf());
}
