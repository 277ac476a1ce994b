#pragma once
// Every screen's and popup's place in the game, bottom to top. A slot gives
// the stack's order and the sorting order of the canvas it is drawn on;
// screens drawn on another screen's canvas share that canvas's order and
// keep their place in this list.
#include "platform/core/GameObject.h"
#include "platform/ui/UIScreen.h"

namespace gp {

enum class ScreenSlot {
    Joystick,
    Hud,
    StartScreen,         // on the HUD canvas
    UpgradePanel,        // on the HUD canvas
    HoleSkinShop,        // on the HUD canvas
    HoleSkinSingleView,  // on the HUD canvas
    WeaponShop,          // on the HUD canvas
    GemsOffer,           // on the HUD canvas
    Settings,            // on the HUD canvas
    Privacy,             // on the HUD canvas
    FooterMenu,
    March,
    BossFight,
    BossWeaponUnlock,
    Result,
    ResultSkinOffer,  // on the result canvas
    BossOffer,
    TrialSkinOffer,
    Rating,
    FirstTutorial,
    Revive,
    PowerupCombo,
    LevelMenu,
    DailyRewards,
    FortuneWheel,
    ChestPanel,
    NoInternet,
    Advert,
};

struct ScreenSlotRow {
    ScreenSlot slot;
    int sortingOrder;
};

inline constexpr ScreenSlotRow kScreenSlots[] = {
    {ScreenSlot::Joystick, 5},      {ScreenSlot::Hud, 10},
    {ScreenSlot::StartScreen, 10},  {ScreenSlot::UpgradePanel, 10},
    {ScreenSlot::HoleSkinShop, 10}, {ScreenSlot::HoleSkinSingleView, 10},
    {ScreenSlot::WeaponShop, 10},   {ScreenSlot::GemsOffer, 10},
    {ScreenSlot::Settings, 10},     {ScreenSlot::Privacy, 10},
    {ScreenSlot::FooterMenu, 11},   {ScreenSlot::March, 12},
    {ScreenSlot::BossFight, 20},    {ScreenSlot::BossWeaponUnlock, 25},
    {ScreenSlot::Result, 30},       {ScreenSlot::ResultSkinOffer, 30},
    {ScreenSlot::BossOffer, 35},    {ScreenSlot::TrialSkinOffer, 36},
    {ScreenSlot::Rating, 39},       {ScreenSlot::FirstTutorial, 40},
    {ScreenSlot::Revive, 37},       {ScreenSlot::PowerupCombo, 38},
    {ScreenSlot::LevelMenu, 50},    {ScreenSlot::DailyRewards, 52},
    {ScreenSlot::FortuneWheel, 54}, {ScreenSlot::ChestPanel, 56},
    {ScreenSlot::NoInternet, 60},   {ScreenSlot::Advert, 1000},
};

// The canvas sorting order of a slot.
constexpr int SortingOrder(ScreenSlot s) {
    return kScreenSlots[static_cast<int>(s)].sortingOrder;
}
// The slot's place in the stack.
constexpr int StackOrder(ScreenSlot s) {
    return static_cast<int>(s);
}

constexpr bool SlotsInOrder() {
    int i = 0;
    for (const ScreenSlotRow& r : kScreenSlots)
        if (static_cast<int>(r.slot) != i++) return false;
    return i == static_cast<int>(ScreenSlot::Advert) + 1;
}
static_assert(SlotsInOrder(), "one row per slot, in the enum's order");

// Gives `go` the screen contract at `slot`.
inline UIScreen* MakeScreen(GameObject* go, ScreenSlot slot, bool modal) {
    auto* s = go->AddComponent<UIScreen>();
    s->slot = StackOrder(slot);
    s->modal = modal;
    return s;
}

}  // namespace gp
