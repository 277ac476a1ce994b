// The settings panel's layout: a gear at the top right, and a card sliding in
// from the left edge with three switches, the privacy and link buttons and
// the language list (made last so its open list draws over the buttons).
// In a right-to-left language all of it is mirrored: gear top left, the card
// from the right edge.
#include "session/SettingsPanelBuilder.h"

#include "menus/SettingsPanel.h"
#include "platform/core/GameObject.h"
#include "platform/publisher/Privacy.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;

constexpr float kPanelWidth = 760, kPanelHeight = 1000;

// A label on the left of a row and a switch on its right (the other way
// round in a right-to-left language); the switch is a button whose knob slides.
Button* SwitchRow(const std::string& name, RectTransform* panel, const std::string& key, float y, Ref<Image>& bg,
                  Ref<RectTransform>& knob) {
    Text* label = LabelKey(name + "Label", panel, key, {420, 90}, 48, {0, 1}, {250, y});
    label->alignment = TextAlignment::Left;
    Button* b = MakeButton(name, panel, {170, 84}, kGreen, "", {1, 1}, {-130, y});
    b->GetComponent<Image>()->sprite = kRounded;
    bg = b->GetComponent<Image>();
    Image* k = Panel(name + "Handle", RectOf(b), {70, 70}, kInk, {0.5f, 0.5f}, {40, 0});
    k->sprite = "knob";
    k->raycastTarget = false;
    knob = RectOf(k);
    return b;
}

}  // namespace

SettingsPanel* BuildSettingsPanel(GameManager& gm, RectTransform* canvas) {
    RectTransform* holder = UI::CreateElement("settingsMenu", canvas, {1080, 1920});
    holder->StretchToParent();
    auto* settings = holder->gameObject()->AddComponent<SettingsPanel>();
    gm.settingsButton = holder->gameObject();

    // The gear on a round light button; it turns as the panel moves.
    // Top right, where the in-run restart button sits once play starts.
    Button* gear = MakeButton("settingsButton", holder, {120, 120}, {0.92f, 0.94f, 1, 0.95f}, "", {1, 1}, {-90, -330});
    gear->GetComponent<Image>()->sprite = "circle";
    Pictogram("settingsButtonMark", RectOf(gear), "icon_settings", {84, 84}, {0.15f, 0.2f, 0.35f, 1}, {0.5f, 0.5f},
              {0, 0});
    gear->onClick.Add(settings, [settings] { settings->ToggleSettingsPanel(); });
    settings->_settingsButton = RectOf(gear);

    Image* card = Card("settingsPanel", holder, {kPanelWidth, kPanelHeight}, kCard, {0, 1}, {0, -1100}, 0);
    RectTransform* panel = RectOf(card);
    settings->_panel = panel;
    settings->_panelEndPos = 40 + kPanelWidth / 2;
    settings->_panelStartPos = -kPanelWidth;
    panel->anchoredPosition.x = settings->_panelStartPos;
    LabelKey("settingsTitle", panel, "settings.title", {560, 100}, 64, {0.5f, 1}, {-40, -75});
    Button* close = MakeButton("settingsCloseButton", panel, {96, 96}, {0.95f, 0.3f, 0.35f, 1}, "", {1, 1}, {-65, -70});
    close->GetComponent<Image>()->sprite = "circle";
    Pictogram("settingsCloseButtonMark", RectOf(close), "icon_close", {52, 52}, kInk, {0.5f, 0.5f}, {0, 0});
    close->onClick.Add(settings, [settings] { settings->ToggleSettingsPanel(); });

    SwitchRow("soundToggle", panel, "settings.sound", -200, settings->_soundBg, settings->_soundToggleHandle)
        ->onClick.Add(settings, [settings] { settings->ToggleSound(); });
    SwitchRow("musicToggle", panel, "settings.music", -320, settings->_musicBg, settings->_musicToggleHandle)
        ->onClick.Add(settings, [settings] { settings->ToggleMusic(); });
    SwitchRow("hapticToggle", panel, "settings.vibration", -440, settings->_hapticBg, settings->_hapticToggleHandle)
        ->onClick.Add(settings, [settings] { settings->ToggleHaptics(); });

    Button* privacy =
        CardButtonKey("privacyButton", panel, {600, 100}, kRibbon, "settings.privacy", {0.5f, 1}, {0, -720}, 44, 0);
    privacy->onClick.Add(settings, [settings] { settings->ShowGDPR(); });
    settings->_gdprButton = privacy->gameObject();
    Button* link = CardButtonKey("linkButton", panel, {600, 100}, {0.3f, 0.55f, 0.95f, 1}, "settings.terms", {0.5f, 1},
                                 {0, -850}, 44, 0);
    link->onClick.Add(settings, [settings] { settings->OpenChineseButtonLink(); });

    Text* languageLabel = LabelKey("languageLabel", panel, "settings.language", {300, 90}, 44, {0, 1}, {190, -570});
    languageLabel->alignment = TextAlignment::Left;
    Image* box = Panel("languageDropdown", panel, {380, 90}, kInk, {1, 1}, {-230, -570});
    box->sprite = kRounded;
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    dropdown->itemHeight = 76;
    dropdown->maxVisibleItems = 6;
    dropdown->itemFontSize = 38;
    dropdown->itemTextColor = {0.1f, 0.12f, 0.25f, 1};
    Text* caption = Label("languageDropdownLabel", RectOf(box), "", {340, 90}, 40, {0.5f, 0.5f}, {0, 0});
    caption->color = dropdown->itemTextColor;
    dropdown->captionText = caption;
    box->gameObject()->AddComponent<AutoscrollDropdown>()->target = dropdown;
    settings->_languageDropdown = dropdown;
    card->gameObject()->SetActive(false);

    // The publisher's privacy settings, drawn over everything of the home screen.
    Image* shade = Panel("privacyScreen", holder, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.75f}, {0.5f, 0.5f}, {0, 0});
    RectOf(shade)->StretchToParent();
    Image* sheet = Card("privacySheet", RectOf(shade), {860, 640}, kCard, {0.5f, 0.5f}, {0, 0}, 0);
    LabelKey("privacyTitle", RectOf(sheet), "settings.privacy", {780, 110}, 60, {0.5f, 1}, {0, -90});
    LabelKey("privacyText", RectOf(sheet), "privacy.text", {760, 240}, 42, {0.5f, 0.5f}, {0, 20});
    Button* ok =
        CardButtonKey("privacyCloseButton", RectOf(sheet), {420, 130}, kGreen, "common.ok", {0.5f, 0}, {0, 120}, 56, 0);
    GameObject* shadeGo = shade->gameObject();
    ok->onClick.Add(settings, [shadeGo] {
        if (Privacy::current) Privacy::current->ClosePrivacySettings();
        shadeGo->SetActive(false);
    });
    UIScreen* privacyScreen = MakeScreen(shadeGo, ScreenSlot::Privacy, true);
    privacyScreen->content = sheet->gameObject();
    privacyScreen->defaultButton = "privacyCloseButton";
    shadeGo->SetActive(false);
    settings->_privacyScreen = shadeGo;

    // Its buttons are the home screen's own: a tap on them never starts the run.
    UIScreen* screen = MakeScreen(holder->gameObject(), ScreenSlot::Settings, false);
    screen->buttons = {"settingsButton", "settingsPanel"};
    screen->declineButton = "settingsCloseButton";
    return settings;
}

}  // namespace gp
