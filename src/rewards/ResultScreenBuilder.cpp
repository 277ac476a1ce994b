// The result screen and its multiplier dial. Elements that pop in start
// scaled down; names are the owners' field names so scripts can press them.
#include "rewards/ResultScreenBuilder.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ConfettiBurst.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/WinPanel.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;

// The needle's stops are the segments' edges, left to right: on its way to
// a stop it crosses exactly one segment, and the value shown on the way is
// that segment's (the stop's clockwise value heading right, its
// counter-clockwise value heading left).
const std::vector<float> kStops = {90, 54, 18, -18, -54, -90};
constexpr float kDialRadius = 330;
const std::vector<float> kNormalSegments = {2, 3, 5, 3, 2};
const std::vector<float> kSuperSegments = {3, 5, 10, 5, 3};

// Values per stop of a dial whose segment k lies between stops k and k+1.
std::vector<float> ClockwiseValues(const std::vector<float>& segments) {
    std::vector<float> v{segments.front()};  // at rest on the first edge
    v.insert(v.end(), segments.begin(), segments.end());
    return v;
}
std::vector<float> CounterClockwiseValues(const std::vector<float>& segments) {
    std::vector<float> v(segments);
    v.push_back(segments.back());
    return v;
}

glm::vec4 SegmentColour(float value, float top) {
    if (value >= top) return {1.0f, 0.36f, 0.22f, 1};
    if (value >= top * 0.6f) return {0.25f, 0.82f, 0.42f, 1};
    return {0.22f, 0.58f, 1.0f, 1};
}

// A dial's multiplier as the dial shows it: whole, or with one decimal.
std::string DialNumber(float v) {
    float r = std::round(v);
    if (std::fabs(v - r) < 0.01f) return std::to_string(static_cast<int>(r));
    std::string s = std::to_string(v);
    return s.substr(0, s.find('.') + 2);
}

// A disc drawn from its left edge clockwise over the top: `share` 0.5 is
// the upper half, smaller shares the left part of it.
Image* UpperSlice(const std::string& name, RectTransform* parent, float diameter, glm::vec4 colour, float share) {
    Image* i = Panel(name, parent, glm::vec2(diameter), colour, {0.5f, 0.5f}, {0, 0});
    i->sprite = "circle";
    i->type = Image::Type::Filled;
    i->fillMethod = Image::FillMethod::Radial360;
    i->fillOrigin = 3;
    i->SetFillAmount(share);
    i->raycastTarget = false;
    return i;
}

// A half ring of coloured segments with their multipliers written on them.
GameObject* BuildDial(const std::string& name, RectTransform* parent, const std::vector<float>& values, glm::vec4 rim) {
    RectTransform* root = Place(UI::CreateElement(name, parent, {2 * kDialRadius, kDialRadius}), {0.5f, 0.5f}, {0, 0});
    float top = 0;
    for (float v : values) top = std::max(top, v);
    UpperSlice(name + "Rim", root, 2 * kDialRadius + 36, rim, 0.5f);
    const int n = static_cast<int>(values.size());
    // Widest first: each later slice leaves the one before it its own segment.
    for (int k = n - 1; k >= 0; --k) {
        glm::vec4 colour = SegmentColour(values[static_cast<size_t>(k)], top);
        if (k % 2 == 1) colour *= glm::vec4(0.88f, 0.88f, 0.88f, 1);  // neighbours never blend into one
        UpperSlice(name + "Segment" + std::to_string(k), root, 2 * kDialRadius, colour,
                   0.5f * static_cast<float>(k + 1) / static_cast<float>(n));
    }
    UpperSlice(name + "Hub", root, 220, {0.1f, 0.12f, 0.24f, 1}, 0.5f);
    for (int k = 0; k < n; ++k) {
        // Mid-segment: segment k spans the k-th n-th of the half disc from the left.
        float a = glm::radians(180.0f - 180.0f * (static_cast<float>(k) + 0.5f) / static_cast<float>(n));
        float r = kDialRadius * 0.7f;
        LabelKey(name + "Value" + std::to_string(k), root, "reward.multiplier", {140, 80}, 52, {0.5f, 0.5f},
                 {r * std::cos(a), r * std::sin(a)})
            ->SetKey("reward.multiplier", {DialNumber(values[static_cast<size_t>(k)])});
    }
    return root->gameObject();
}
}  // namespace

// A hole skin's picture: its colour on a disc with a white rim and the dark
// opening in the middle. `picture` receives the colour; layers between the
// picture and the opening are the caller's.
struct SkinDisc {
    Image* picture;
    RectTransform* root;
};
SkinDisc BuildSkinDisc(const std::string& name, RectTransform* parent, float diameter, glm::vec2 at) {
    RectTransform* root = Place(UI::CreateElement(name, parent, glm::vec2(diameter)), {0.5f, 0.5f}, at);
    Image* rim = Panel(name + "Rim", root, glm::vec2(diameter + 14), {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    rim->sprite = "circle";
    rim->raycastTarget = false;
    Image* picture = Panel(name + "Picture", root, glm::vec2(diameter), {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    picture->sprite = "circle";
    picture->raycastTarget = false;
    return {picture, root};
}
void AddOpening(const std::string& name, RectTransform* disc, float diameter) {
    Image* opening = Panel(name, disc, glm::vec2(diameter * 0.46f), {0.03f, 0.03f, 0.08f, 0.92f}, {0.5f, 0.5f}, {0, 0});
    opening->sprite = "circle";
    opening->raycastTarget = false;
}

// The progress toward the next skin won by plays: a compact pill between the
// earnings and the dial, its skin disc filling from the bottom.
void BuildSkinCard(WinPanel& win, RectTransform* screen) {
    RectTransform* root = Place(UI::CreateElement("skinUnlockPanel", screen, {560, 100}), {0.5f, 0.5f}, {0, 40});
    Card("skinUnlockBg", root, {560, 100}, {0.1f, 0.13f, 0.3f, 0.92f}, {0.5f, 0.5f}, {0, 0}, 6)->raycastTarget = false;
    const glm::vec2 iconAt{-205, 0};
    constexpr float kIcon = 116;
    Image* glow = Panel("skinUnlockGlow", root, glm::vec2(kIcon + 40), kGold, {0.5f, 0.5f}, iconAt);
    glow->sprite = "circle";
    glow->raycastTarget = false;
    glow->gameObject()->SetActive(false);
    win.skinUnlockGlow = glow->gameObject();
    SkinDisc disc = BuildSkinDisc("skinIcon", root, kIcon, iconAt);
    win.currentSkinImage = disc.picture;
    // The part still to win shows dark; the fill brings the colour up over it.
    Image* shade =
        Panel("skinIconShade", disc.root, glm::vec2(kIcon), {0.02f, 0.03f, 0.1f, 0.62f}, {0.5f, 0.5f}, {0, 0});
    shade->sprite = "circle";
    shade->raycastTarget = false;
    Image* fill = Panel("currentSkinFill", disc.root, glm::vec2(kIcon), {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    fill->sprite = "circle";
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Vertical;
    fill->fillOrigin = 0;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    win.currentSkinFill = fill;
    AddOpening("skinIconOpening", disc.root, kIcon);
    win.skinUnlockText = LabelKey("skinUnlockText", root, "skin.progress_new", {250, 90}, 46, {0.5f, 0.5f}, {-10, 0});
    Text* percent = Label("currentSkinFillLabel", root, "", {160, 90}, 60, {0.5f, 0.5f}, {190, 0});
    percent->color = kGold;
    win.currentSkinFillLabel = percent;
    root->gameObject()->SetActive(false);
    win.skinUnlockPanel = root->gameObject();
}

// The offer to claim the skin this win completed, over the whole result
// screen; answered, the skin flies into the shop button in the corner.
void BuildSkinClaimPanel(WinPanel& win, RectTransform* screen) {
    WinPanel* w = &win;
    RectTransform* panel = UI::CreateElement("claimPanel", screen, {1080, 1920});
    win.claimPanelCanvasGroup = panel->gameObject()->AddComponent<CanvasGroup>();
    Panel("claimPanelBackground", panel, {1080, 1920}, {0.01f, 0.02f, 0.06f, 0.8f}, {0.5f, 0.5f}, {0, 0});
    Image* popupBg = Card("claimPopup", panel, {860, 860}, {0.16f, 0.2f, 0.42f, 0.98f}, {0.5f, 0.5f}, {0, 60}, 14);
    popupBg->raycastTarget = false;
    RectTransform* popup = RectOf(popupBg);
    Image* header = Card("claimPopupHeader", popup, {700, 130}, kRibbon, {0.5f, 1}, {0, -20}, 0);
    header->raycastTarget = false;
    LabelKey("claimPopupTitle", RectOf(header), "skin.claim_title", {700, 130}, 80, {0.5f, 0.5f}, {0, 0});
    LabelKey("claimPopupHint", popup, "skin.claim_hint", {700, 70}, 44, {0.5f, 1}, {0, -175})->color = {1, 1, 1, 0.7f};

    // The picture that flies to the shop; its glow goes with it.
    RectTransform* container = Place(UI::CreateElement("skinContainer", popup, {420, 420}), {0.5f, 0.5f}, {0, 20});
    const float halos[][2] = {{440, 0.08f}, {380, 0.16f}};  // diameter, alpha
    for (const auto& h : halos) {
        Image* halo = Panel("skinContainerGlow", container, glm::vec2(h[0]), {1, 1, 1, h[1]}, {0.5f, 0.5f}, {0, 0});
        halo->sprite = "circle";
        halo->raycastTarget = false;
    }
    constexpr float kDisc = 300;
    SkinDisc disc = BuildSkinDisc("claimSkin", container, kDisc, {0, 0});
    disc.picture->gameObject()->name = "claimSkinIcon";
    AddOpening("claimSkinOpening", disc.root, kDisc);
    win.claimSkinIcon = disc.picture;
    win.skinContainer = container;

    Button* claim =
        VideoButtonKey("skinClaimButton", popup, {560, 170}, kGreen, "common.claim", {0.5f, 0}, {0, 125}, 68);
    claim->onClick.Add(w, [w] { w->Skin_ClaimClicked(); });
    CoverWhileNoVideo(claim);
    claim->gameObject()->SetActive(false);
    win.skinClaimButton = claim->gameObject();
    Button* noThanks = MakeButton("skinNoThanksButton", panel, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -470});
    LabelKey("skinNoThanksLabel", RectOf(noThanks), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})->color = {
        1, 1, 1, 0.7f};
    noThanks->onClick.Add(w, [w] { w->Skin_NoThanksClicked(); });
    noThanks->gameObject()->SetActive(false);
    win.skinNoThanksButton = noThanks->gameObject();

    // Where the skins live, shown once the offer is answered.
    Image* shop = Card("shopButton", panel, {150, 150}, {0.55f, 0.3f, 1, 1}, {0, 1}, {110, -110}, 0);
    shop->raycastTarget = false;
    RectTransform* shopRt = RectOf(shop);
    SkinDisc mark = BuildSkinDisc("shopButtonIcon", shopRt, 70, {0, 14});
    mark.picture->color = {0.08f, 0.08f, 0.12f, 1};
    LabelKey("shopButtonLabel", shopRt, "skin.shop", {150, 46}, 34, {0.5f, 0}, {0, 24});
    win.skinContainerTarget = Place(UI::CreateElement("skinContainerTarget", shopRt, {10, 10}), {0.5f, 0.5f}, {0, 14});
    shop->gameObject()->SetActive(false);
    win.shopButton = shopRt;

    UIScreen* offer = MakeScreen(panel->gameObject(), ScreenSlot::ResultSkinOffer, true);
    offer->videoButton = "skinClaimButton";
    offer->declineButton = "skinNoThanksButton";
    panel->gameObject()->SetActive(false);
    win.claimPanel = panel->gameObject();
}

// The wallet over the result screen, where the HUD's sits: a bright pill
// with a gold (or cyan) rim that the burst flies into. Its label counts with
// the HUD's; the pill pulses as each coin lands.
void BuildWallet(const std::string& name, RectTransform* card, glm::vec2 at, glm::vec4 rim, const char* back,
                 const char* icon, CurrencyManager* currency) {
    constexpr glm::vec2 kSize{270, 96};
    RectTransform* root = Place(UI::CreateElement(name, card, kSize), {1, 1}, at);
    Card(name + "Rim", root, kSize + glm::vec2(10), rim, {0.5f, 0.5f}, {0, 0}, 8)->raycastTarget = false;
    Card(name + "Back", root, kSize, {0.12f, 0.15f, 0.34f, 1}, {0.5f, 0.5f}, {0, 0}, 0)->raycastTarget = false;
    Image* disc = Panel(name + "Icon", root, {72, 72}, glm::vec4(glm::vec3(rim) * 0.62f, 1), {0, 0.5f}, {48, 0});
    disc->sprite = back;
    disc->raycastTarget = false;
    Image* face = Panel(name + "IconFace", RectOf(disc), {58, 58}, rim, {0.5f, 0.5f}, {0, 0});
    face->sprite = icon;
    face->raycastTarget = false;
    Text* label = Label(name + "Text", root, "0", {170, 90}, 56, {1, 0.5f}, {-100, 0});
    label->alignment = TextAlignment::Right;
    if (currency) currency->SetOverlayWallet({card, root, label, root->gameObject()});
}

ResultScreenRefs BuildResultScreen(CurrencyManager* coins, CurrencyManager* gems) {
    ResultScreenRefs refs;
    RectTransform* result = UI::CreateCanvas("winCanvas", SortingOrder(ScreenSlot::Result));
    refs.winCanvas = result->gameObject();
    auto* win = result->gameObject()->AddComponent<WinPanel>();
    RectTransform* card = UI::CreateElement("panel", result, {1080, 1920});
    win->rootCanvasGroup = card->gameObject()->AddComponent<CanvasGroup>();
    Panel("resultBackground", card, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.86f}, {0.5f, 0.5f}, {0, 0});

    // The outcome on a ribbon near the top.
    Image* ribbon = Card("banner", card, {960, 240}, kRibbon, {0.5f, 0.5f}, {0, 700}, 14);
    ribbon->raycastTarget = false;
    win->bannerText = Label("bannerText", RectOf(ribbon), "", {940, 230}, 88, {0.5f, 0.5f}, {0, 0});

    // The level's base reward on a dark pill; a bonus level writes its name here.
    // A bonus level moves the badge to (0, 105) of its slot: the multiplier's
    // place, empty there, and clear of the earnings and the skin card.
    RectTransform* bonusSlot = Place(UI::CreateElement("levelBonusSlot", card, {440, 100}), {0.5f, 0.5f}, {0, 240});
    RectTransform* bonusBadge =
        Place(UI::CreateElement("levelBonusTransform", bonusSlot, {440, 100}), {0.5f, 0.5f}, {0, 265});
    bonusBadge->transform().SetLocalScale(glm::vec3(0));
    Card("levelBonusBg", bonusBadge, {440, 100}, kPill, {0.5f, 0.5f}, {0, 0}, 0)->raycastTarget = false;
    win->levelBonusTransform = bonusBadge;
    win->levelBonusText = Label("levelBonusText", bonusBadge, "", {440, 100}, 60, {0.5f, 0.5f}, {0, 0});

    // The star row shares the badge's place when the star system is on.
    RectTransform* stars = Place(UI::CreateElement("_starsHolder", card, {600, 140}), {0.5f, 0.5f}, {0, 505});
    for (int i = 0; i < 3; ++i) {
        float x = -160.0f + 160.0f * static_cast<float>(i);
        float y = i == 1 ? 20.0f : 0.0f;
        Image* slot =
            Panel("starSlot" + std::to_string(i + 1), stars, {130, 130}, {0.2f, 0.22f, 0.35f, 1}, {0.5f, 0.5f}, {x, y});
        slot->sprite = "star";
        slot->raycastTarget = false;
        Image* star = Panel("star" + std::to_string(i + 1), stars, {130, 130}, kGold, {0.5f, 0.5f}, {x, y});
        star->sprite = "star";
        star->raycastTarget = false;
        star->gameObject()->SetActive(false);
        win->_stars.push_back(star->gameObject());
    }
    stars->gameObject()->SetActive(false);
    win->_starsHolder = stars->gameObject();
    win->_coinsHolder = bonusBadge->gameObject();

    // The march's multiplier, or the share of the boss's health taken.
    RectTransform* multParent = Place(UI::CreateElement("multiplierParent", card, {500, 150}), {0.5f, 0.5f}, {0, 345});
    multParent->transform().SetLocalScale(glm::vec3(0));
    win->multiplierParent = multParent;
    win->multiplierText = Label("multiplierText", multParent, "", {500, 150}, 120, {0.5f, 0.5f}, {0, 0});
    win->multiplierText->color = kGold;
    RectTransform* dmgParent = Place(UI::CreateElement("bossDamageParent", card, {500, 150}), {0.5f, 0.5f}, {0, 345});
    dmgParent->transform().SetLocalScale(glm::vec3(0));
    win->bossDamageParent = dmgParent;
    LabelKey("bossDamageCaption", dmgParent, "result.damage", {500, 50}, 40, {0.5f, 1}, {0, -5})->color = {1, 1, 1,
                                                                                                           0.75f};
    win->bossDamageText = Label("bossDamageText", dmgParent, "", {500, 150}, 110, {0.5f, 0.5f}, {0, -25});
    win->bossDamageText->color = kGold;

    // Coins (and gems) of the run.
    Image* earningsBg = Card("earningsBg", card, {620, 120}, {1, 1, 1, 0.14f}, {0.5f, 0.5f}, {0, 195}, 0);
    earningsBg->raycastTarget = false;
    RectTransform* earnings = RectOf(earningsBg);
    earnings->transform().SetLocalScale(glm::vec3(0));
    win->earningsBg = earnings;
    win->moneyEarnedTransform = earnings;
    win->moneyEarnedText = Label("moneyEarnedText", earnings, "", {600, 90}, 66, {0.5f, 0.5f}, {0, 0});
    win->gemsEarnedText = Label("gemsEarnedText", earnings, "", {600, 90}, 66, {0.5f, 0.5f}, {0, -40});
    win->gemsEarnedText->spriteAsset = "gems";
    win->gemsEarnedText->gameObject()->SetActive(false);
    BuildSkinCard(*win, card);
    GameObject* confetti = UI::CreateElement("confettiFx", result, {10, 10})->gameObject();
    confetti->AddComponent<ConfettiBurst>();
    confetti->SetActive(false);
    refs.confettiFx = confetti;

    // The reward multiplier: a needle over a dial, claim (video) and no thanks.
    RectTransform* barRoot = Place(UI::CreateElement("rewardMultiplier", card, {1000, 900}), {0.5f, 0.5f}, {0, -450});
    auto* bar = barRoot->gameObject()->AddComponent<RewardMultiplier>();
    bar->wayPoints = kStops;
    bar->multiplierValues_clockwise = ClockwiseValues(kNormalSegments);
    bar->multiplierValues_counterClockwise = CounterClockwiseValues(kNormalSegments);
    bar->superMultiplierWayPoints = kStops;
    bar->superMultiplierValues_clockwise = ClockwiseValues(kSuperSegments);
    bar->superMultiplierValues_counterClockwise = CounterClockwiseValues(kSuperSegments);
    RectTransform* dial =
        Place(UI::CreateElement("dial", barRoot, {2 * kDialRadius, kDialRadius}), {0.5f, 1}, {0, -kDialRadius - 60});
    bar->normalMultiplierUIElements.push_back(BuildDial("normalDial", dial, kNormalSegments, {1, 1, 1, 0.9f}));
    GameObject* superDial = BuildDial("superDial", dial, kSuperSegments, kGold);
    superDial->SetActive(false);
    bar->superMultiplierUIElements.push_back(superDial);
    // Astride the dial's crest, clear of the skin card above and the values below.
    Image* superTag = Card("superMultiplierUI", barRoot, {380, 90}, {0.85f, 0.25f, 0.8f, 1}, {0.5f, 1}, {0, -75}, 0);
    superTag->raycastTarget = false;
    LabelKey("superMultiplierLabel", RectOf(superTag), "result.super_bonus", {380, 90}, 52, {0.5f, 0.5f}, {0, 0});
    superTag->gameObject()->SetActive(false);
    bar->superMultiplierUI = superTag->gameObject();
    // The needle turns about its foot at the dial's centre.
    Image* needle = Panel("hand", dial, {18, kDialRadius - 30}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    needle->sprite = kRounded;
    needle->raycastTarget = false;
    RectTransform* handRt = RectOf(needle);
    handRt->pivot = {0.5f, 0};
    handRt->transform().SetLocalEulerAngles({0, 0, kStops.front()});  // rests on the first stop
    bar->hand = handRt;
    Image* knob = Panel("handKnob", dial, {60, 60}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    knob->sprite = "knob";
    knob->raycastTarget = false;

    Image* valuePill = Card("rewardValueBg", barRoot, {420, 100}, kPill, {0.5f, 0.5f}, {0, -20}, 0);
    valuePill->raycastTarget = false;
    bar->rewardValue = Label("rewardValue", RectOf(valuePill), "", {420, 100}, 64, {0.5f, 0.5f}, {0, 0});
    GameObject* gemBadge =
        Label("gemReward", barRoot, "+1 <sprite=0>", {200, 80}, 52, {0.5f, 0.5f}, {300, -20})->gameObject();
    gemBadge->GetComponent<Text>()->spriteAsset = "gems";
    gemBadge->SetActive(false);
    bar->gemReward = gemBadge;
    Button* claim =
        VideoButtonKey("claimButton", barRoot, {560, 170}, kGreen, "common.claim", {0.5f, 0.5f}, {0, -190}, 68);
    RewardMultiplier* b = bar;
    claim->onClick.Add(b, [b] { b->ClaimClicked(); });
    bar->claimButton = claim->gameObject();
    CoverWhileNoVideo(claim);
    Button* noThanks = MakeButton("noThanksButton", barRoot, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -360});
    LabelKey("noThanksLabel", RectOf(noThanks), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})->color = {
        1, 1, 1, 0.7f};
    noThanks->onClick.Add(b, [b] { b->NoThanksClicked(); });
    noThanks->gameObject()->SetActive(false);
    bar->noThanksButton = noThanks->gameObject();
    Image* blocker = Panel("touchBlocker", card, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    blocker->gameObject()->SetActive(false);
    bar->touchBlocker = blocker->gameObject();
    barRoot->gameObject()->SetActive(false);
    BuildSkinClaimPanel(*win, card);
    BuildWallet("resultCoinWallet", card, {-160, -80}, kGold, "circle", "icon_coin", coins);
    BuildWallet("resultGemWallet", card, {-450, -80}, {0.35f, 0.85f, 1, 1}, "gem", "gem", gems);
    win->rewardMultiplier = bar;
    UIScreen* screen = MakeScreen(card->gameObject(), ScreenSlot::Result, true);
    screen->videoButton = "claimButton";
    screen->declineButton = "noThanksButton";
    // Answered while the multiplier runs; once it paid the screen closes itself.
    Ref<RewardMultiplier> barRef = bar;
    screen->ready = [barRef] {
        RewardMultiplier* m = barRef.get();
        return m && m->gameObject()->activeInHierarchy() && !m->Granted();
    };
    card->gameObject()->SetActive(false);
    win->panel = card->gameObject();
    refs.winPanel = win;
    return refs;
}

}  // namespace gp
