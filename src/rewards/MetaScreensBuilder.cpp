/*
 * Builds the daily calendar, the fortune wheel and the treasure chest in code and connects them to
 * their handlers. Each builder fills the handler's data first, because the loops take their counts
 * from it, then creates the popup, wires taps to handler methods and hands over references to the
 * parts the handler changes later. The calendar and chest need a handler already present in the
 * game manager and build nothing without it, while the wheel creates its own. Screens refer to
 * buttons by name, so a renamed element must be renamed in the screen setup too. Each popup ends
 * up inactive, ready for its handler to open.
 */
#include "rewards/MetaScreensBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIScreen.h"
#include "rewards/ChestRewardHandler.h"
#include "rewards/DailyRewardsHandler.h"
#include "rewards/PickerWheel.h"
#include "rewards/TreasureChestAnimator.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "util/ButtonAnimator.h"
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;

// A start-screen button with its badge; both hidden until the level start shows them.
Button* HomeButton(const std::string& name, RectTransform* canvas, const std::string& key, const char* pictogram,
                   glm::vec4 colour, glm::vec2 anchor, glm::vec2 offset, Ref<GameObject>* badgeOut) {
    Button* b = MakeButtonKey(name, canvas, {150, 150}, colour, key, anchor, offset);
    b->GetComponent<Image>()->sprite = "card";
    PictureOnButton(b, pictogram, kInk);
    // A null badgeOut leaves the badge out. The badge is a child of the button, so it can show
    // only while the button does, yet it has its own switch for the handler to use.
    if (badgeOut) {
        Image* badge = Quiet(Panel(name + "Alert", RectOf(b), {44, 44}, {0.95f, 0.2f, 0.3f, 1}, {1, 1}, {-8, -8}));
        badge->sprite = "circle";
        LabelKey(name + "AlertLabel", RectOf(badge), "common.alert", {44, 44}, 30, {0.5f, 0.5f}, {0, 0});
        badge->gameObject()->SetActive(false);
        *badgeOut = badge->gameObject();
    }
    b->gameObject()->SetActive(false);
    return b;
}

// A tap on a start-screen button is the start screen's, not the first touch of play.
void JoinStartScreen(GameManager& gm, const std::string& name) {
    // Without a start panel, or a UIScreen on it, the name is not registered and the button itself
    // still works.
    if (GameObject* sp = gm.startScreen.startPanel.get())
        if (UIScreen* s = sp->GetComponent<UIScreen>()) s->buttons.push_back(name);
}

// A full-screen popup: dimmer, card and title; returns the card.
RectTransform* Popup(const std::string& name, ScreenSlot slot, const std::string& titleKey, glm::vec2 size,
                     RectTransform** canvasOut) {
    // The canvas is what gets shown and hidden, and the card is the parent for the content, so
    // callers need both; canvasOut must not be null.
    RectTransform* canvas = UI::CreateCanvas(name, SortingOrder(slot));
    // A deep dimmer: the popup, not the street behind it, holds the eye.
    Panel(name + "Backdrop", canvas, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.86f}, {0.5f, 0.5f}, {0, 0});
    Image* card = Quiet(Card(name + "Card", canvas, size, kCard, {0.5f, 0.5f}, {0, 0}));
    RectTransform* rt = RectOf(card);
    Text* title = LabelKey(name + "Title", rt, titleKey, {size.x - 60, 120}, 72, {0.5f, 1}, {0, -80});
    title->color = kGold;
    *canvasOut = canvas;
    return rt;
}
}  // namespace

void BuildDailyRewards(GameManager& gm, RectTransform* hudCanvas) {
    GameObject* host = gm.dailyRewardHandler ? gm.dailyRewardHandler->gameObject() : nullptr;
    if (!host) return;
    DailyRewardsHandler* h = gm.dailyRewardHandler.get();
    // Assigned before the loop, which stores each card's references inside these items. Replacing
    // the list later would lose them and leave Refresh with nothing to draw on.
    h->_rewardItems = DailyRewardsHandler::DefaultDays();

    Ref<GameObject> alert;
    Button* open = HomeButton("dailyRewardButton", hudCanvas, "daily.button", "icon_calendar", {1, 0.55f, 0.25f, 1},
                              {0, 0.5f}, {110, 440}, &alert);
    open->onClick.Add(h, [h] { h->OnOpenRewardPanelButtonClicked(); });
    h->openButton = open->gameObject();
    h->_newRewardAlert = alert;
    gm.objectsToDisable.push_back(open->gameObject());
    JoinStartScreen(gm, "dailyRewardButton");

    RectTransform* canvas = nullptr;
    RectTransform* card = Popup("dailyRewardsPanel", ScreenSlot::DailyRewards, "daily.title", {960, 1260}, &canvas);
    std::vector<std::string> names;
    const int n = static_cast<int>(h->_rewardItems.size());
    for (int i = 0; i < n; ++i) {
        // Four days on the first row, the rest (the big last day among them) below.
        const int row = i < 4 ? 0 : 1 + (i - 4) / 3;
        // Day index 5 gives row 1 + 1 / 3 = 1 and column 1, the middle of the second row.
        const int col = i < 4 ? i : (i - 4) % 3;
        const int perRow = i < 4 ? 4 : 3;
        const float w = 200, gap = 20;
        // Centres the row on the card: four days stand at -330, -110, 110 and 330, three at -220,
        // 0 and 220.
        const float x = (static_cast<float>(col) - (static_cast<float>(perRow) - 1) / 2) * (w + gap);
        // Rows stand at 330 and 30; an eighth day would start a third one at -270.
        const float y = 330 - static_cast<float>(row) * 300;
        const std::string name = "dailyRewardDay" + std::to_string(i);
        Button* day = MakeButton(name, card, {w, 260}, {0.93f, 0.93f, 0.97f, 1}, "", {0.5f, 0.5f}, {x, y});
        day->GetComponent<Image>()->sprite = "card";
        // ToggleRewardInteractability looks for this component on the card to switch its taps on
        // and off.
        day->gameObject()->AddComponent<ButtonAnimator>()->RegisterWithButton();
        RectTransform* rt = RectOf(day);
        // The glow is 16 units larger than the card each way, so a rim of 8 shows around it.
        Image* glow = Quiet(Panel(name + "Active", rt, {w + 16, 276}, {1, 0.9f, 0.3f, 0.5f}, {0.5f, 0.5f}, {0, 0}));
        glow->sprite = "card";
        glow->gameObject()->SetActive(false);
        Text* label = LabelKey(name + "Label", rt, "daily.day", {w, 50}, 34, {0.5f, 1}, {0, -32});
        // Names and indices count from 0, the day the player reads counts from 1.
        label->SetKey("daily.day", {std::to_string(i + 1)});
        label->color = {0.2f, 0.22f, 0.35f, 1};
        Image* icon = Quiet(Panel(name + "Icon", rt, {110, 110}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0}));
        icon->sprite = "circle";
        Text* amount = Label(name + "Amount", rt, "", {w, 50}, 38, {0.5f, 0}, {0, 36});
        amount->color = {0.2f, 0.22f, 0.35f, 1};
        Image* tick = Quiet(Panel(name + "Tick", rt, {56, 56}, kGreen, {1, 1}, {-30, -30}));
        tick->sprite = "circle";
        Quiet(Panel(name + "TickMark", RectOf(tick), {34, 34}, kInk, {0.5f, 0.5f}, {0, 0}))->sprite = "icon_check";
        tick->gameObject()->SetActive(false);
        // The list does not grow inside this loop, so the reference stays valid while the parts
        // are stored.
        DailyRewardItem& item = h->_rewardItems[static_cast<size_t>(i)];
        item.card = day->gameObject();
        item._activeImage = glow->gameObject();
        item._tick = tick->gameObject();
        item._icon = icon;
        item._amountText = amount;
        // Every card is wired, locked or not; RewardClicked ignores a tap on a day that is not
        // open.
        day->onClick.Add(h, [h, i] { h->RewardClicked(i); });
        names.push_back(name);
    }
    Button* claim =
        CardButtonKey("dailyClaimButton", card, {480, 150}, kGreen, "common.claim", {0.5f, 0}, {0, 250}, 60, 0);
    claim->onClick.Add(h, [h] { h->ClaimCurrentReward(); });
    // Stands where the claim button does; SetClaimed shows one and hides the other.
    Text* claimed = LabelKey("dailyClaimedText", card, "daily.claimed", {800, 100}, 50, {0.5f, 0}, {0, 250});
    claimed->gameObject()->SetActive(false);
    Button* close =
        MakeButtonKey("dailyCloseButton", card, {300, 100}, {0, 0, 0, 0}, "common.close", {0.5f, 0}, {0, 90});
    Ref<GameObject> panel = canvas->gameObject();
    // The same toggle as the start-screen button: the panel is active whenever this button can be
    // tapped, so it takes the closing branch.
    close->onClick.Add(h, [h] { h->OnOpenRewardPanelButtonClicked(); });
    h->_claimRewardButton = claim;
    h->_claimedText = claimed->gameObject();
    h->_rewardsPanel = panel;

    // The screen sits on the canvas object stored as _rewardsPanel, where the toggle looks for it;
    // if it were elsewhere, the panel would be switched on and off without it.
    UIScreen* screen = MakeScreen(canvas->gameObject(), ScreenSlot::DailyRewards, true);
    screen->defaultButton = "dailyClaimButton";
    screen->declineButton = "dailyCloseButton";
    screen->buttons = names;
    screen->content = card->gameObject();
    canvas->gameObject()->SetActive(false);
}

// The list order is the order around the wheel. The chances add up to 438, so they are not
// percentages of one spin. For the two skin prizes Amount is not a quantity, and the wheel hides
// it.
std::vector<WheelPiece> DefaultWheelPieces() {
    auto piece = [](const char* label, RewardType t, int amount, float chance) {
        WheelPiece p;
        p.Label = label;
        p.rewardType = t;
        p.Amount = amount;
        p.Chance = chance;
        return p;
    };
    return {piece("prize.coins", RewardType::Coins, 100, 100),
            piece("prize.gems", RewardType::Gems, 5, 60),
            piece("prize.coins", RewardType::Coins, 250, 80),
            piece("prize.magnet", RewardType::MagnetPowerUp, 1, 60),
            piece("prize.coins", RewardType::Coins, 500, 40),
            piece("prize.time", RewardType::TimerPowerUp, 1, 60),
            piece("Skin", RewardType::Skin, 3, 8),
            piece("prize.trial", RewardType::SkinTrial, 1, 30)};
}

void BuildFortuneWheel(GameManager& gm, RectTransform* hudCanvas) {
    GameObject* meta = GameObject::Find("Meta");
    // Without a "Meta" object the host is created with a null parent.
    GameObject* host = GameObject::Create("fortuneWheel", meta ? &meta->transform : nullptr);
    PickerWheel* w = host->AddComponent<PickerWheel>();
    w->wheelPieces = DefaultWheelPieces();
    // Has to come after the pieces are set and before the loop below reads pieceAngle and
    // halfPieceAngle.
    w->BuildWheel();

    Ref<GameObject> alert;
    Button* open = HomeButton("fortuneWheelButton", hudCanvas, "wheel.button", "icon_wheel", {0.6f, 0.35f, 1, 1},
                              {0, 0.5f}, {110, 620}, &alert);
    open->onClick.Add(w, [w] { w->FortuneWheelClicked(); });
    gm.fortuneWheelButton = open->gameObject();
    w->openButton = open->gameObject();
    w->alertIcon = alert;
    JoinStartScreen(gm, "fortuneWheelButton");

    RectTransform* canvas = nullptr;
    RectTransform* card = Popup("fortuneWheelPanel", ScreenSlot::FortuneWheel, "wheel.title", {980, 1400}, &canvas);
    const float radius = 330;
    // With a radius of 330 the rim is 690 across and the disc 660, which leaves a gold border of
    // 15.
    Image* rim = Quiet(Panel("wheelRim", card, {2 * radius + 30, 2 * radius + 30}, kGold, {0.5f, 0.5f}, {0, 110}));
    rim->sprite = "circle";
    Image* disc = Quiet(
        Panel("wheelCircle", RectOf(rim), {2 * radius, 2 * radius}, {0.98f, 0.96f, 0.9f, 1}, {0.5f, 0.5f}, {0, 0}));
    disc->sprite = "circle";
    // Lines and prizes are children of the disc and turn with it; the hub hangs on the rim and the
    // pointer on the card, so they stay still.
    RectTransform* wheel = RectOf(disc);
    const int n = static_cast<int>(w->wheelPieces.size());
    // More pieces give smaller content.
    const float t =
        w->piecesMax == w->piecesMin
            ? 0.0f
            : std::clamp(static_cast<float>(n - w->piecesMin) / static_cast<float>(w->piecesMax - w->piecesMin), 0.0f,
                         1.0f);
    // t runs from 0 at piecesMin, content 144 by 213, to 1 at piecesMax, 81 by 146; halfway gives
    // 112.5 by 179.5. Counts outside the limits are clamped, and equal limits give 0 instead of a
    // division by zero.
    const glm::vec2 minSize{81, 146}, maxSize{144, 213};
    const glm::vec2 content = maxSize + (minSize - maxSize) * t;
    for (int i = 0; i < n; ++i) {
        const WheelPiece& p = w->wheelPieces[static_cast<size_t>(i)];
        const std::string name = "wheelPiece" + std::to_string(i);
        // Slices alternate two tints; each piece's content turns with its place.
        RectTransform* line = UI::CreateElement(name + "Line", wheel, {6, 2 * radius});
        Image* lineImage = Quiet(line->gameObject()->AddComponent<Image>());
        lineImage->color = {0.85f, 0.75f, 0.55f, 1};
        Place(line, {0.5f, 0.5f}, {0, 0});
        line->gameObject()->transform.SetLocalEulerAngles({0, 0, -(w->halfPieceAngle + w->pieceAngle * i)});
        // The pivot sits at the disc's centre and carries the rotation, so the box needs only an
        // offset along the radius, 0.6 * 330 = 198, to land in its slice. Piece 0 is not rotated
        // and starts at the top, under the pointer.
        RectTransform* pivot = UI::CreateElement(name, wheel, {10, 10});
        Place(pivot, {0.5f, 0.5f}, {0, 0});
        pivot->gameObject()->transform.SetLocalEulerAngles({0, 0, -static_cast<float>(w->pieceAngle * i)});
        RectTransform* box = UI::CreateElement(name + "Content", pivot, content);
        Place(box, {0.5f, 0.5f}, {0, radius * 0.6f});
        Image* icon = Quiet(Panel(name + "Icon", box, {content.x * 0.7f, content.x * 0.7f}, {1, 1, 1, 1}, {0.5f, 0.5f},
                                  {0, content.y * 0.18f}));
        ShowPrizeIcon(*icon, {p.rewardType, p.Amount});
        const bool skin = p.rewardType == RewardType::Skin || p.rewardType == RewardType::SkinTrial;
        // Square boxes: a turned text is laid out in the width it covers on screen.
        Text* label = LabelKey(name + "Label", box, p.Label, {170, 170}, 26, {0.5f, 0.5f}, {0, -content.y * 0.2f});
        label->color = {0.25f, 0.2f, 0.35f, 1};
        Text* amount =
            Label(name + "Amount", box, std::to_string(p.Amount), {170, 170}, 32, {0.5f, 0.5f}, {0, content.y * 0.55f});
        amount->color = {0.25f, 0.2f, 0.35f, 1};
        // A skin's number tells which skin it is, not how many, so it is kept off the wheel.
        amount->gameObject()->SetActive(!skin);
    }
    // The wheel's centre is 110 above the card's, so this places the pointer's centre 20 above the
    // disc's top edge; being 90 tall, it reaches over the slices.
    Image* pointer =
        Quiet(Panel("wheelIndicator", card, {60, 90}, {0.95f, 0.25f, 0.3f, 1}, {0.5f, 0.5f}, {0, 110 + radius + 20}));
    pointer->sprite = "card";
    Image* hub = Quiet(Panel("wheelHub", RectOf(rim), {90, 90}, kGold, {0.5f, 0.5f}, {0, 0}));
    hub->sprite = "circle";

    Button* spin = CardButtonKey("wheelSpinButton", card, {440, 150}, kGreen, "wheel.spin", {0.5f, 0}, {0, 200}, 60, 0);
    spin->onClick.Add(w, [w] { w->Spin(); });
    // Takes the same place as the spin button, so the two are meant to be shown in turn; this one
    // starts hidden.
    Button* video =
        VideoButtonKey("wheelVideoSpinButton", card, {480, 150}, kRibbon, "wheel.spin_again", {0.5f, 0}, {0, 200});
    video->onClick.Add(w, [w] { w->FreeSpinClicked(); });
    CoverWhileNoVideo(video);
    video->gameObject()->SetActive(false);
    Text* timer = Label("wheelTimerLabel", card, "", {800, 110}, 40, {0.5f, 0}, {0, 330});
    timer->gameObject()->SetActive(false);
    Text* prize = Label("wheelPrizeLabel", card, "", {800, 90}, 60, {0.5f, 1}, {0, -190});
    prize->color = kGold;
    prize->gameObject()->SetActive(false);
    Button* close =
        MakeButtonKey("wheelCloseButton", card, {300, 100}, {0, 0, 0, 0}, "common.close", {0.5f, 0}, {0, 70});
    close->onClick.Add(w, [w] { w->CloseClicked(); });
    // A clear panel over the full screen, made after the card and under the canvas rather than the
    // card. While it is active the ready test below reports the screen as busy.
    Image* blocker = Panel("wheelTouchBlocker", canvas, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    blocker->gameObject()->SetActive(false);

    // The wheel changes these parts by reference, so a part that is rebuilt must be handed over
    // again.
    w->spinButton = spin->gameObject();
    w->rv_spinButton = video->gameObject();
    w->timerLabel = timer;
    w->prizeLabel = prize;
    w->touchBlocker = blocker->gameObject();
    w->wheelCircle = disc->gameObject();
    w->indicator = pointer->gameObject();
    w->panel = canvas->gameObject();
    w->closeButton = close->gameObject();

    UIScreen* screen = MakeScreen(canvas->gameObject(), ScreenSlot::FortuneWheel, true);
    screen->defaultButton = "wheelSpinButton";
    screen->declineButton = "wheelCloseButton";
    screen->buttons = {"wheelVideoSpinButton"};
    screen->content = card->gameObject();
    // Evaluated at each call, so it follows the current spin and blocker; an unset blocker counts
    // as inactive.
    screen->ready = [w] { return !w->IsSpinning() && !(w->touchBlocker && w->touchBlocker->activeSelf()); };
    canvas->gameObject()->SetActive(false);
    // Runs last, once the wheel holds its buttons, labels and badge.
    w->CheckFreeSpin(true);
}

namespace {
// A row of key slots; each slot's first child is the lit key.
std::vector<ChestKey> KeyRow(const std::string& name, RectTransform* parent, glm::vec2 anchor, glm::vec2 offset,
                             int count, RectTransform** rowOut) {
    // Each slot takes 90 units with 40 to spare: three slots make a row 310 wide.
    RectTransform* row =
        Place(UI::CreateElement(name, parent, {90.0f * static_cast<float>(count) + 40, 110}), anchor, offset);
    std::vector<ChestKey> keys;
    for (int i = 0; i < count; ++i) {
        // Centred on the row: three slots of 80 stand at -90, 0 and 90, leaving gaps of 10.
        Image* slot = Quiet(Panel(name + "Slot" + std::to_string(i), row, {80, 80}, {0.1f, 0.12f, 0.25f, 0.8f},
                                  {0.5f, 0.5f}, {(static_cast<float>(i) - (count - 1) / 2.0f) * 90, 0}));
        slot->sprite = "card";
        // The empty slot shows the key's shadow; a held key lights up over it.
        Quiet(Panel(name + "Empty" + std::to_string(i), RectOf(slot), {60, 60}, {1, 1, 1, 0.18f}, {0.5f, 0.5f}, {0, 0}))
            ->sprite = "icon_key";
        Image* key = Quiet(Panel(name + "Key" + std::to_string(i), RectOf(slot), {64, 64}, {1, 0.82f, 0.15f, 1},
                                 {0.5f, 0.5f}, {0, 0}));
        key->sprite = "icon_key";
        // Key and glow start off and are reached later through the ChestKey, while the shadow has
        // no reference and stays as it is.
        key->gameObject()->SetActive(false);
        Image* glow = Quiet(Panel(name + "Glow" + std::to_string(i), RectOf(slot), {80, 80}, {1, 0.9f, 0.4f, 0.8f},
                                  {0.5f, 0.5f}, {0, 0}));
        glow->sprite = "circle";
        glow->gameObject()->SetActive(false);
        ChestKey k;
        k._activeKeyIcon = key->gameObject();
        k._collectParticle = glow->gameObject();
        keys.push_back(k);
    }
    // A caller that never shows or hides the row by itself passes null.
    if (rowOut) *rowOut = row;
    return keys;
}
}  // namespace

void BuildTreasureChest(GameManager& gm, RectTransform* hudCanvas) {
    ChestRewardHandler* h = gm.chestRewardHandler.get();
    if (!h) return;
    h->_rewardList = ChestRewardHandler::DefaultRewardList();
    h->_rewardListIteration = ChestRewardHandler::DefaultRewardListIteration();

    RectTransform* row = nullptr;
    // Two separate rows are built from the same count: this one is hidden and shown on its own
    // through _visualKeyHolder, the other belongs to the popup's card. _totalKeyCount must have
    // its final value before this point.
    h->_chestKeysWhileCollectingKeys = KeyRow("chestKeyRow", hudCanvas, {0.5f, 1}, {0, -320}, h->_totalKeyCount, &row);
    h->_visualKeyHolder = row->gameObject();
    row->gameObject()->SetActive(false);
    // The chest's opener already belongs to the start screen, so it is only wired here. If it is
    // missing, the popup is still built and can be opened through the handler.
    if (Button* chest =
            gm.startScreen.chestRewardButton ? gm.startScreen.chestRewardButton->GetComponent<Button>() : nullptr) {
        chest->onClick.Add(h, [h] { h->ShowChestRewardPanel(); });
        h->_collectKeyButton = chest->gameObject();
        chest->gameObject()->AddComponent<TreasureChestAnimator>();
    }

    RectTransform* canvas = nullptr;
    RectTransform* card = Popup("chestRewardPanel", ScreenSlot::ChestPanel, "chest.title", {960, 1100}, &canvas);
    LabelKey("chestPickLabel", card, "chest.pick", {800, 80}, 46, {0.5f, 1}, {0, -180});
    h->_chestKeysWhileCollectingRewards =
        KeyRow("chestPanelKeyRow", card, {0.5f, 0}, {0, 300}, h->_totalKeyCount, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < h->_totalKeyCount; ++i) {
        const std::string name = "chestSlot" + std::to_string(i);
        // One chest per key: three stand at -290, 0 and 290, each 250 wide with gaps of 40, which
        // fits the card's 960.
        const float x = (static_cast<float>(i) - (h->_totalKeyCount - 1) / 2.0f) * 290;
        Button* slot = MakeButton(name, card, {250, 300}, {0.24f, 0.3f, 0.58f, 1}, "", {0.5f, 0.5f}, {x, 60});
        slot->GetComponent<Image>()->sprite = "card";
        RectTransform* rt = RectOf(slot);
        // A closed chest: the pictogram in wood on a gold outline, wobbling now and then.
        RectTransform* closed = Place(UI::CreateElement(name + "Closed", rt, {210, 210}), {0.5f, 0.5f}, {0, 0});
        Quiet(Panel(name + "ChestOutline", closed, {210, 210}, kGold, {0.5f, 0.5f}, {0, 0}))->sprite =
            "icon_chest_outline";
        Quiet(Panel(name + "Chest", closed, {210, 210}, {0.62f, 0.36f, 0.16f, 1}, {0.5f, 0.5f}, {0, 0}))->sprite =
            "icon_chest";
        closed->gameObject()->AddComponent<TreasureChestAnimator>();
        // Icon and amount are children of this panel, so switching it on reveals the whole prize
        // at once; they stay blank of any real prize until the handler fills them.
        Image* open = Quiet(Panel(name + "Open", rt, {230, 280}, {0.98f, 0.95f, 0.85f, 1}, {0.5f, 0.5f}, {0, 0}));
        open->sprite = "card";
        Image* icon = Quiet(Panel(name + "Icon", RectOf(open), {130, 130}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 30}));
        icon->sprite = "circle";
        Text* amount = Label(name + "Amount", RectOf(open), "", {220, 60}, 44, {0.5f, 0}, {0, 50});
        amount->color = {0.2f, 0.22f, 0.35f, 1};
        open->gameObject()->SetActive(false);
        ChestRewardItem item;
        item._notCollectedPanel = closed->gameObject();
        item._collectedPanel = open->gameObject();
        item._collectItemIcon = icon;
        item._collectedItemAmountText = amount;
        item.button = slot;
        // Appends rather than replaces, so building twice would leave double the chests. The list
        // may move its items as it grows, which is why the tap below captures the index and not a
        // pointer to the item.
        h->_chestRewardItems.push_back(item);
        // Wired once here: reopening the panel never adds a second listener.
        slot->onClick.Add(h, [h, i] { h->GiveRewardOnClick(i); });
        names.push_back(name);
    }
    Button* close =
        MakeButtonKey("chestCloseButton", card, {300, 100}, {0, 0, 0, 0}, "common.close", {0.5f, 0}, {0, 90});
    close->onClick.Add(h, [h] { h->CloseChestRewardPanel(); });
    h->_closeButton = close->gameObject();
    // Starts inactive; while it is on, the ready test at the end holds the screen back.
    Image* blocker = Panel("chestTouchBlocker", canvas, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    blocker->gameObject()->SetActive(false);
    h->_touchBlocker = blocker->gameObject();
    Image* best = Quiet(Panel("chestBestPrize", card, {120, 120}, {1, 1, 1, 1}, {1, 1}, {-90, -90}));
    best->sprite = "icon_magnet";
    best->gameObject()->SetActive(false);
    // Two references to one object: the first to show or hide it, the second to change its
    // picture.
    h->bestPrizeVisualGo = best->gameObject();
    h->bestPrizeIcon = best;
    h->_chestRewardPanel = canvas->gameObject();

    UIScreen* screen = MakeScreen(canvas->gameObject(), ScreenSlot::ChestPanel, true);
    // This name exists only when there is at least one slot.
    screen->defaultButton = "chestSlot0";
    screen->declineButton = "chestCloseButton";
    screen->buttons = names;
    screen->content = card->gameObject();
    screen->ready = [h] { return !(h->_touchBlocker && h->_touchBlocker->activeSelf()); };
    // Hidden last, with the parts wired and the references stored, so the handler can open it at
    // any time.
    canvas->gameObject()->SetActive(false);
}

}  // namespace gp
