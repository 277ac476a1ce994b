// The result screen and its multiplier dial. Elements that pop in start
// scaled down; names are the owners' field names so scripts can press them.
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/WinPanel.h"
#include "services/RVLoadingOverlay.h"
#include "session/GameManager.h"
#include "session/HudBuilder.h"

namespace gp {

namespace {
using namespace uibuild;
const glm::vec4 kGreen{0.22f, 0.8f, 0.35f, 1};
const glm::vec4 kGold{1, 0.8f, 0.18f, 1};
const glm::vec4 kRibbon{0.98f, 0.5f, 0.16f, 1};
const glm::vec4 kPill{0.08f, 0.1f, 0.2f, 0.8f};

// Stop angles of the needle, left to right; each segment is centred on one.
const std::vector<float> kStops = {72, 36, 0, -36, -72};
// Segments, rim, needle and value labels all take their size or place from this radius; the hub
// has a fixed size, so changing the radius alters the width of the visible ring.
constexpr float kDialRadius = 330;

// Colours a segment by its share of the dial's best value: red for the best, green from 60 percent
// up, blue below. With a top of 5 the limit is 3, so the 3s are green and the 2s blue; with a top
// of 10 it is 6, so both 5 and 3 are blue.
glm::vec4 SegmentColour(float value, float top) {
    if (value >= top) return {1.0f, 0.36f, 0.22f, 1};
    if (value >= top * 0.6f) return {0.25f, 0.82f, 0.42f, 1};
    return {0.22f, 0.58f, 1.0f, 1};
}

std::string Times(float v) {
    float r = std::round(v);
    // Values within 0.01 of a whole number print without decimals, so 2.995 gives "x3".
    if (std::fabs(v - r) < 0.01f) return "x" + std::to_string(static_cast<int>(r));
    // Otherwise the text is cut after one decimal, not rounded: 2.5 becomes "2.500000" and then
    // "x2.5", while 2.98 gives "x2.9".
    std::string s = std::to_string(v);
    return "x" + s.substr(0, s.find('.') + 2);
}

// A half ring of five coloured segments with their multipliers written on
// them. Each segment is a half disc filled clockwise from the left; drawing
// the widest first leaves every later one its own 36 degrees.
GameObject* BuildDial(const std::string& name, RectTransform* parent, const std::vector<float>& values, glm::vec4 rim) {
    // The discs are centred on this element and only their upper halves are filled, so its centre
    // is the middle of the dial's flat base, not of the visible arc.
    RectTransform* root = Place(UI::CreateElement(name, parent, {2 * kDialRadius, kDialRadius}), {0.5f, 0.5f}, {0, 0});
    // The best value decides the colours. An empty list leaves it at 0 and skips both loops below,
    // so nothing is divided by the count.
    float top = 0;
    for (float v : values) top = std::max(top, v);
    // Being 36 wider than the segments, the rim shows as an 18-unit border around the arc.
    Image* edge = Panel(name + "Rim", root, glm::vec2(2 * kDialRadius + 36), rim, {0.5f, 0.5f}, {0, 0});
    edge->sprite = "circle";
    edge->type = Image::Type::Filled;
    edge->fillMethod = Image::FillMethod::Radial360;
    edge->fillOrigin = 3;
    edge->SetFillAmount(0.5f);
    edge->raycastTarget = false;
    const int n = static_cast<int>(values.size());
    // Has to run from the last segment to the first: each later disc is narrower and covers the
    // left part of those before it. Counting upwards would let the widest disc cover all the
    // others.
    for (int k = n - 1; k >= 0; --k) {
        Image* seg = Panel(name + "Segment" + std::to_string(k), root, glm::vec2(2 * kDialRadius),
                           SegmentColour(values[static_cast<size_t>(k)], top), {0.5f, 0.5f}, {0, 0});
        seg->sprite = "circle";
        seg->type = Image::Type::Filled;
        seg->fillMethod = Image::FillMethod::Radial360;
        seg->fillOrigin = 3;
        // Half a circle is the full dial. With five values, k = 4 fills 0.5, or 180 degrees, and k
        // = 0 fills 0.1, or 36 degrees.
        seg->SetFillAmount(0.5f * static_cast<float>(k + 1) / static_cast<float>(n));
        seg->raycastTarget = false;
        // A darker seam on the right edge of every segment but the last.
        seg->color *= (k % 2 == 0) ? glm::vec4(1) : glm::vec4(0.88f, 0.88f, 0.88f, 1);
    }
    // Covers the inner 110 units of the segments, turning the half discs into a half ring.
    Image* hub = Panel(name + "Hub", root, {220, 220}, {0.1f, 0.12f, 0.24f, 1}, {0.5f, 0.5f}, {0, 0});
    hub->sprite = "circle";
    hub->type = Image::Type::Filled;
    hub->fillMethod = Image::FillMethod::Radial360;
    hub->fillOrigin = 3;
    hub->SetFillAmount(0.5f);
    hub->raycastTarget = false;
    // Bounded by both lists, since each label needs a stop angle; a value beyond the five stops
    // would get a segment but no label.
    for (int k = 0; k < n && k < static_cast<int>(kStops.size()); ++k) {
        // Stops are measured from straight up, while cosine and sine count from the right, hence
        // the added 90. The first stop, 72, becomes 162 degrees, the middle of the leftmost
        // segment's 144 to 180.
        float a = glm::radians(90.0f + kStops[static_cast<size_t>(k)]);
        // This gives 231, close to the middle of the visible ring between 110 and 330; the first
        // label lands at about (-220, 71).
        float r = kDialRadius * 0.7f;
        Label(name + "Value" + std::to_string(k), root, Times(values[static_cast<size_t>(k)]), {140, 80}, 52,
              {0.5f, 0.5f}, {r * std::cos(a), r * std::sin(a)});
    }
    return root->gameObject();
}
}  // namespace

// Builds the whole result tree once and fills in the references of WinPanel and RewardMultiplier;
// texts that depend on the run start empty. The manager receives the canvas, the confetti and the
// win panel.
WinPanel* BuildResultScreen(GameManager& gm) {
    RectTransform* result = UI::CreateCanvas("winCanvas", 30);
    gm.winCanvas = result->gameObject();
    auto* win = result->gameObject()->AddComponent<WinPanel>();
    RectTransform* card = UI::CreateElement("panel", result, {1080, 1920});
    win->rootCanvasGroup = card->gameObject()->AddComponent<CanvasGroup>();
    Panel("resultBackground", card, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.86f}, {0.5f, 0.5f}, {0, 0});

    // The outcome on a ribbon near the top.
    Image* ribbon = Card("banner", card, {960, 250}, kRibbon, {0.5f, 0.5f}, {0, 640}, 14);
    ribbon->raycastTarget = false;
    win->bannerText = Label("bannerText", RectOf(ribbon), "", {940, 240}, 88, {0.5f, 0.5f}, {0, 0});

    // The level's base reward on a dark pill; a bonus level writes its name here.
    RectTransform* bonusBadge = Place(UI::CreateElement("levelBonusTransform", card, {440, 100}), {0.5f, 0.5f}, {0, 450});
    // At scale zero the badge is active but can't be seen, so showing it means scaling it up, not
    // activating it. The multiplier, boss damage and earnings blocks below work the same way.
    bonusBadge->transform().localScale = glm::vec3(0);
    Card("levelBonusBg", bonusBadge, {440, 100}, kPill, {0.5f, 0.5f}, {0, 0}, 0)->raycastTarget = false;
    win->levelBonusTransform = bonusBadge;
    win->levelBonusText = Label("levelBonusText", bonusBadge, "", {440, 100}, 60, {0.5f, 0.5f}, {0, 0});

    // The star row shares the badge's place when the star system is on.
    RectTransform* stars = Place(UI::CreateElement("_starsHolder", card, {600, 140}), {0.5f, 0.5f}, {0, 450});
    // Stars stand at x -160, 0 and 160, the middle one 20 higher. Each gold star lies exactly over
    // a dark slot that stays visible until the star is switched on, and they are stored from left
    // to right.
    for (int i = 0; i < 3; ++i) {
        float x = -160.0f + 160.0f * static_cast<float>(i);
        float y = i == 1 ? 20.0f : 0.0f;
        Image* slot = Panel("starSlot" + std::to_string(i + 1), stars, {130, 130}, {0.2f, 0.22f, 0.35f, 1}, {0.5f, 0.5f},
                            {x, y});
        slot->sprite = "star";
        slot->raycastTarget = false;
        Image* star = Panel("star" + std::to_string(i + 1), stars, {130, 130}, kGold, {0.5f, 0.5f}, {x, y});
        star->sprite = "star";
        star->raycastTarget = false;
        star->gameObject()->SetActive(false);
        win->_stars.push_back(star->gameObject());
    }
    // The row and the bonus badge lie at the same spot, so only one of the two holders should be
    // showing; the badge's holder is the one left active.
    stars->gameObject()->SetActive(false);
    win->_starsHolder = stars->gameObject();
    win->_coinsHolder = bonusBadge->gameObject();

    // The march's multiplier, or the share of the boss's health taken.
    RectTransform* multParent = Place(UI::CreateElement("multiplierParent", card, {500, 150}), {0.5f, 0.5f}, {0, 285});
    multParent->transform().localScale = glm::vec3(0);
    win->multiplierParent = multParent;
    win->multiplierText = Label("multiplierText", multParent, "", {500, 150}, 120, {0.5f, 0.5f}, {0, 0});
    win->multiplierText->color = kGold;
    // Placed exactly where the multiplier is, so just one of the two should be scaled up for a
    // given result.
    RectTransform* dmgParent = Place(UI::CreateElement("bossDamageParent", card, {500, 150}), {0.5f, 0.5f}, {0, 285});
    dmgParent->transform().localScale = glm::vec3(0);
    win->bossDamageParent = dmgParent;
    Label("bossDamageCaption", dmgParent, "DAMAGE", {500, 50}, 40, {0.5f, 1}, {0, -5})->color = {1, 1, 1, 0.75f};
    win->bossDamageText = Label("bossDamageText", dmgParent, "", {500, 150}, 110, {0.5f, 0.5f}, {0, -25});
    win->bossDamageText->color = kGold;

    // Coins (and gems) of the run.
    Image* earningsBg = Card("earningsBg", card, {620, 120}, {1, 1, 1, 0.14f}, {0.5f, 0.5f}, {0, 130}, 0);
    earningsBg->raycastTarget = false;
    RectTransform* earnings = RectOf(earningsBg);
    earnings->transform().localScale = glm::vec3(0);
    // Both fields point at the same element, so scaling or moving one also changes the other.
    win->earningsBg = earnings;
    win->moneyEarnedTransform = earnings;
    win->moneyEarnedText = Label("moneyEarnedText", earnings, "", {600, 90}, 66, {0.5f, 0.5f}, {0, 0});
    win->gemsEarnedText = Label("gemsEarnedText", earnings, "", {600, 90}, 66, {0.5f, 0.5f}, {0, -40});
    win->gemsEarnedText->gameObject()->SetActive(false);
    // An empty element with no graphic; it gives the field a target and draws nothing.
    win->skinUnlockPanel = UI::CreateElement("skinUnlockPanel", card, {10, 10})->gameObject();
    // Attached to the canvas and not to the card, so hiding or fading the card leaves the confetti
    // alone.
    GameObject* confetti = UI::CreateElement("confettiFx", result, {10, 10})->gameObject();
    confetti->SetActive(false);
    gm.confettiFx = confetti;

    // The reward multiplier: a needle over a dial, claim (video) and no thanks.
    RectTransform* barRoot = Place(UI::CreateElement("rewardMultiplier", card, {1000, 900}), {0.5f, 0.5f}, {0, -430});
    auto* bar = barRoot->gameObject()->AddComponent<RewardMultiplier>();
    // Stops and values are parallel lists: entry i of each value list belongs to stop i, so they
    // must keep the same length and order.
    bar->wayPoints = kStops;
    // These lists read the same from either end, so both directions agree. The dial is drawn from
    // the clockwise list alone; a change to one direction has to be made in the other too, or the
    // printed numbers no longer match both.
    bar->multiplierValues_clockwise = {2, 3, 5, 3, 2};
    bar->multiplierValues_counterClockwise = {2, 3, 5, 3, 2};
    bar->superMultiplierWayPoints = kStops;
    bar->superMultiplierValues_clockwise = {3, 5, 10, 5, 3};
    bar->superMultiplierValues_counterClockwise = {3, 5, 10, 5, 3};
    // The offset puts the dial's centre 390 below the top of the bar, so the arc peaks 60 below it
    // and the rim 42.
    RectTransform* dial = Place(UI::CreateElement("dial", barRoot, {2 * kDialRadius, kDialRadius}), {0.5f, 1},
                                {0, -kDialRadius - 60});
    bar->normalMultiplierUIElements.push_back(
        BuildDial("normalDial", dial, bar->multiplierValues_clockwise, {1, 1, 1, 0.9f}));
    // Built in the same place as the normal dial and hidden, so a switch to the super bonus has to
    // hide one and show the other, along with the tag below.
    GameObject* superDial = BuildDial("superDial", dial, bar->superMultiplierValues_clockwise, kGold);
    superDial->SetActive(false);
    bar->superMultiplierUIElements.push_back(superDial);
    Image* superTag = Card("superMultiplierUI", barRoot, {380, 90}, {0.85f, 0.25f, 0.8f, 1}, {0.5f, 1}, {0, -30}, 0);
    superTag->raycastTarget = false;
    Label("superMultiplierLabel", RectOf(superTag), "SUPER BONUS!", {380, 90}, 52, {0.5f, 0.5f}, {0, 0});
    superTag->gameObject()->SetActive(false);
    bar->superMultiplierUI = superTag->gameObject();
    // The needle turns about its foot at the dial's centre.
    Image* needle = Panel("hand", dial, {18, kDialRadius - 30}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    needle->sprite = kRounded;
    needle->raycastTarget = false;
    RectTransform* handRt = RectOf(needle);
    // With the pivot at the bottom middle, the anchored position places the foot, not the middle,
    // on the dial's centre, and rotation swings the tip along the arc.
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
    gemBadge->SetActive(false);
    bar->gemReward = gemBadge;
    // The button's own text is empty; a separate label is shifted 40 to the right to leave room
    // for the play mark on the left.
    Button* claim = CardButton("claimButton", barRoot, {560, 170}, kGreen, "", {0.5f, 0.5f}, {0, -190}, 64, 0);
    Label("claimButtonLabel", RectOf(claim), "CLAIM", {420, 170}, 68, {0.5f, 0.5f}, {40, 0});
    // A play mark: this claim plays a video.
    Image* play = Panel("claimButtonVideo", RectOf(claim), {80, 80}, {1, 1, 1, 1}, {0, 0.5f}, {90, 0});
    play->sprite = "circle";
    play->raycastTarget = false;
    Label("claimButtonVideoMark", RectOf(play), ">", {80, 80}, 56, {0.5f, 0.5f}, {3, 0})->color = kGreen;
    // The two click handlers copy this plain pointer, so the component must live as long as the
    // buttons; it sits on their parent object.
    RewardMultiplier* b = bar;
    claim->onClick.Add([b] { b->ClaimClicked(); });
    bar->claimButton = claim->gameObject();
    // Only the claim is covered when there is no video, as "No thanks" plays none.
    CoverWhileNoVideo(claim);
    Button* noThanks = MakeButton("noThanksButton", barRoot, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -360});
    Label("noThanksLabel", RectOf(noThanks), "No thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})->color = {1, 1, 1, 0.7f};
    noThanks->onClick.Add([b] { b->NoThanksClicked(); });
    // Starts hidden on its own, so showing the bar doesn't reveal it; it needs a separate step.
    noThanks->gameObject()->SetActive(false);
    bar->noThanksButton = noThanks->gameObject();
    // Invisible, but unlike the decorations it keeps its raycast target. It is the card's last
    // child and covers the full screen, so once active it takes the touches meant for the buttons
    // beneath.
    Image* blocker = Panel("touchBlocker", card, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    blocker->gameObject()->SetActive(false);
    bar->touchBlocker = blocker->gameObject();
    // The bar is hidden apart from the card, so the result can appear first and the multiplier
    // later.
    barRoot->gameObject()->SetActive(false);
    win->rewardMultiplier = bar;
    // Only the card is hidden. The canvas that carries the WinPanel component stays active, so the
    // component sits on an active object while the screen is closed.
    card->gameObject()->SetActive(false);
    win->panel = card->gameObject();
    gm.winPanel = win;
    return win;
}

}  // namespace gp
