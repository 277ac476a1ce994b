#include "services/AdvertOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/publisher/Ads.h"
#include "platform/text/TextTable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ScreenSlots.h"

namespace gp {

AdvertOverlay* AdvertOverlay::instance = nullptr;
GP_ON_SHUTDOWN({ AdvertOverlay::instance = nullptr; });

namespace {

using namespace uibuild;

const glm::vec4 kBackdrop{0.035f, 0.04f, 0.07f, 1.0f};
const glm::vec4 kBadge{1.0f, 0.8f, 0.12f, 1.0f};
const glm::vec4 kMuted{0.72f, 0.75f, 0.82f, 1.0f};
const glm::vec4 kInk{0.1f, 0.11f, 0.14f, 1.0f};
const glm::vec4 kIcon{1.0f, 0.48f, 0.2f, 1.0f};
const glm::vec4 kGreen{0.18f, 0.78f, 0.36f, 1.0f};

// The ground line of the video, in its own units from the bottom.
constexpr float kGroundTop = 130.0f;
// Animate adds half of this, so that the ball's underside and not its centre meets the ground.
constexpr float kBallSize = 110.0f;

// A panel with rounded corners (a sprite name the renderer rounds) or a
// circle ("circle").
Image* Shape(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour, glm::vec2 anchor,
             glm::vec2 offset, const char* sprite = "panel") {
    Image* i = Panel(name, parent, size, colour, anchor, offset);
    i->sprite = sprite;
    return i;
}

// The offset places the middle of the box, not the start of the text: a box 600 wide at x 505
// begins at 205.
Text* LeftLabel(const std::string& name, RectTransform* parent, const std::string& key, glm::vec2 size, float fontSize,
                glm::vec2 anchor, glm::vec2 offset, glm::vec4 colour) {
    Text* t = LabelKey(name, parent, key, size, fontSize, anchor, offset);
    t->alignment = TextAlignment::Left;
    t->color = colour;
    return t;
}

// The invented app the stand-in advertises: an icon with a star.
void AppIcon(const std::string& name, RectTransform* parent, float size, glm::vec2 anchor, glm::vec2 offset) {
    // The star is sized from the icon, so one function serves both the 150-unit card icon and the
    // 80-unit banner icon.
    Image* icon = Shape(name, parent, {size, size}, kIcon, anchor, offset);
    Shape(name + "Star", RectOf(icon), {size * 0.62f, size * 0.62f}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0}, "star");
}

// A reference whose object is gone is skipped, so the animation can run with parts missing.
void SetAnchored(const Ref<GameObject>& g, glm::vec2 position) {
    if (GameObject* o = g.get())
        if (auto* rt = o->GetComponent<RectTransform>()) rt->anchoredPosition = position;
}

void SetScale(const Ref<GameObject>& g, glm::vec2 scale) {
    if (GameObject* o = g.get()) o->transform.SetLocalScale({scale.x, scale.y, 1.0f});
}

// x wrapped into [-span, span).
float Wrap(float x, float span) {
    // fmod keeps the sign of its input, hence the correction below. For x = -650 and span 620 the
    // remainder is -30, which becomes 1210 and returns 590: what leaves on the left comes back on
    // the right.
    float w = std::fmod(x + span, 2.0f * span);
    if (w < 0) w += 2.0f * span;
    return w - span;
}

// A flat base with two puffs on top; `size` 1 is 230 units wide.
GameObject* Cloud(const std::string& name, RectTransform* parent, float size, glm::vec2 anchor, glm::vec2 offset) {
    const glm::vec4 white{1, 1, 1, 0.95f};
    Image* base = Shape(name, parent, glm::vec2(230, 70) * size, white, anchor, offset);
    // The puffs are children of the base, so moving the base moves the whole cloud.
    RectTransform* b = RectOf(base);
    Shape(name + "Puff", b, glm::vec2(100) * size, white, {0.5f, 0.5f}, glm::vec2(-40, 30) * size, "circle");
    Shape(name + "Puff", b, glm::vec2(120) * size, white, {0.5f, 0.5f}, glm::vec2(30, 38) * size, "circle");
    return base->gameObject();
}

bool IsRewarded(AdKind kind) { return kind == AdKind::RewardedVideo || kind == AdKind::HighValueRewardedVideo; }

GameObject* BuildVideo(AdvertOverlay& o, RectTransform* panel) {
    // A dark bezel around the picture, as a player's frame.
    Shape("videoBezel", panel, {984, 564}, {1, 1, 1, 0.08f}, {0.5f, 0.5f}, {0, 170});
    Image* video = Panel("advertVideo", panel, {960, 540}, {0.42f, 0.72f, 0.98f, 1}, {0.5f, 0.5f}, {0, 170});
    // Cuts off whatever reaches past the picture: the hills are wider than their place in it, and
    // the clouds drift out at the side.
    video->gameObject()->AddComponent<RectMask2D>();
    RectTransform* v = RectOf(video);
    // Creation order is drawing order from here on: haze, sun, clouds, hills, ground, and last the
    // shadow and the ball.
    Panel("videoHaze", v, {960, 230}, {0.64f, 0.85f, 1.0f, 1}, {0.5f, 0}, {0, 240});
    Image* glow = Shape("videoSunGlow", v, {240, 240}, {1.0f, 0.95f, 0.6f, 0.35f}, {0.8f, 0.76f}, {0, 0}, "circle");
    Shape("videoSunCore", RectOf(glow), {150, 150}, {1.0f, 0.85f, 0.28f, 1}, {0.5f, 0.5f}, {0, 0}, "circle");
    o.videoSun = glow->gameObject();
    o.videoCloudA = Cloud("videoCloudA", v, 1.0f, {0.5f, 0.8f}, {-200, 0});
    o.videoCloudB = Cloud("videoCloudB", v, 0.75f, {0.5f, 0.62f}, {260, 0});
    Shape("videoHillBack", v, {720, 380}, {0.38f, 0.72f, 0.42f, 1}, {0.25f, 0}, {0, 120}, "circle");
    Shape("videoHillFront", v, {820, 400}, {0.3f, 0.62f, 0.34f, 1}, {0.82f, 0}, {0, 80}, "circle");
    Panel("videoGround", v, {960, kGroundTop}, {0.47f, 0.8f, 0.33f, 1}, {0.5f, 0}, {0, kGroundTop * 0.5f});
    Panel("videoPath", v, {960, 26}, {0.86f, 0.78f, 0.52f, 1}, {0.5f, 0}, {0, kGroundTop - 40});
    o.videoShadow = Shape("videoShadow", v, {120, 28}, {0, 0, 0, 0.22f}, {0.5f, 0}, {0, kGroundTop}, "circle")
                        ->gameObject();
    // The star of the clip: a hopping ball with eyes.
    Image* ball = Shape("videoBall", v, {kBallSize, kBallSize}, {1.0f, 0.4f, 0.32f, 1}, {0.5f, 0}, {0, 0}, "circle");
    RectTransform* b = RectOf(ball);
    // The eyes are children of the ball, so its hops and squashes carry them along.
    for (float side : {-1.0f, 1.0f}) {
        Image* eye = Shape("eye", b, {30, 30}, {1, 1, 1, 1}, {0.5f, 0.5f}, {side * 20.0f, 16}, "circle");
        Shape("pupil", RectOf(eye), {14, 14}, kInk, {0.5f, 0.5f}, {4, -2}, "circle");
    }
    o.videoBall = ball->gameObject();
    return video->gameObject();
}

void BuildAppCard(AdvertOverlay& o, RectTransform* panel) {
    Image* card = Shape("advertAppCard", panel, {960, 210}, {1, 1, 1, 0.07f}, {0.5f, 0.5f}, {0, -330});
    RectTransform* c = RectOf(card);
    AppIcon("advertAppIcon", c, 150, {0, 0.5f}, {105, 0});
    LeftLabel("advertAppName", c, "advert.app_name", {600, 64}, 48, {0, 0.5f}, {505, 36}, {1, 1, 1, 1});
    // Star centres run from 225 to 401, so the last star ends at 420, clear of the rating text
    // that begins at 450.
    for (int i = 0; i < 5; ++i)
        Shape("advertAppStar", c, {38, 38}, kBadge, {0, 0.5f}, {225.0f + 44.0f * static_cast<float>(i), -32}, "star");
    LeftLabel("advertAppRating", c, "advert.app_rating", {300, 50}, 34, {0, 0.5f}, {600, -32}, kMuted);
    Button* install =
        MakeButton("advertInstallButton", panel, {720, 150}, kGreen, "", {0.5f, 0}, {0, 330});
    install->GetComponent<Image>()->sprite = "panel";
    LabelKey("advertInstallLabel", RectOf(install), "advert.install", {720, 150}, 58, {0.5f, 0.5f}, {0, 0});
    // The handler keeps a reference to the overlay, which is valid because the button sits below
    // the overlay's own object.
    install->onClick.Add(&o, [&o] { o.InstallClicked(); });
    LabelKey("advertFooter", panel, "advert.footer", {1000, 50}, 30, {0.5f, 0}, {0, 180})->color = {0.5f, 0.53f, 0.6f,
                                                                                                    1};
    o.advertInstallButton = install->gameObject();
}

void BuildTopBar(AdvertOverlay& o, RectTransform* panel) {
    // Wide enough for the word in every language, clear of the countdown.
    Image* badge = Shape("advertBadge", panel, {180, 66}, kBadge, {0, 1}, {125, -110});
    LabelKey("advertBadgeLabel", RectOf(badge), "advert.badge", {180, 66}, 38, {0.5f, 0.5f}, {0, 0})->color = kInk;
    // Spans 225 to 665, while the badge ends at 215; widening either one needs the other moved.
    Image* pill = Shape("advertCountdownPill", panel, {440, 80}, {1, 1, 1, 0.13f}, {0, 1}, {445, -110});
    o.advertCountdown = Label("advertCountdown", RectOf(pill), "", {440, 80}, 40, {0.5f, 0.5f}, {0, 0});
    // Title and subtitle stay empty here, because their words depend on the advert's kind, which
    // Refresh knows only when one opens.
    o.advertTitle = Label("advertTitle", panel, "", {1000, 90}, 66, {0.5f, 1}, {0, -270});
    o.advertSubtitle = Label("advertSubtitle", panel, "", {1000, 60}, 38, {0.5f, 1}, {0, -350});
    o.advertSubtitle->color = kMuted;

    // Last child: on top of everything it overlaps for touches.
    Button* close = MakeButton("advertCloseButton", panel, {112, 112}, {0, 0, 0, 0.55f}, "", {1, 1}, {-100, -110});
    close->GetComponent<Image>()->sprite = "circle";
    // The ring and the bars ignore touches, so a tap on the drawn cross reaches the button beneath
    // them.
    Shape("advertCloseRing", RectOf(close), {112, 112}, {1, 1, 1, 0.18f}, {0.5f, 0.5f}, {0, 0}, "circle")
        ->raycastTarget = false;
    for (float turn : {45.0f, -45.0f}) {
        Image* bar = Shape("advertCloseBar", RectOf(close), {54, 9}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
        bar->raycastTarget = false;
        bar->gameObject()->transform.SetLocalEulerAngles({0, 0, turn});
    }
    close->onClick.Add(&o, [&o] { o.CloseClicked(); });
    o.advertCloseButton = close->gameObject();
}

GameObject* BuildBanner(RectTransform* canvas) {
    Image* banner = UI::Create<Image>("advertBanner", canvas, {0, 112});
    banner->color = {0.97f, 0.97f, 0.98f, 1};
    RectTransform* rt = RectOf(banner);
    // The anchors span the full canvas width, which is why the banner is created with width 0; the
    // pivot at the bottom makes its 112 units grow upward from the screen edge.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 0};
    Image* edge = UI::Create<Image>("advertBannerEdge", rt, {0, 3});
    edge->color = {0.78f, 0.8f, 0.84f, 1};
    RectTransform* e = RectOf(edge);
    e->anchorMin = {0, 1};
    e->anchorMax = {1, 1};
    e->anchoredPosition = {0, 0};
    AppIcon("advertBannerIcon", rt, 80, {0, 0.5f}, {70, 0});
    // The "Ad" mark sits in front of the name, as banners label themselves.
    Image* badge = Shape("advertBannerBadge", rt, {92, 32}, kBadge, {0, 0.5f}, {176, 18});
    LabelKey("advertBannerBadgeLabel", RectOf(badge), "advert.badge", {92, 32}, 20, {0.5f, 0.5f}, {0, 0})->color = kInk;
    // The box begins at 224, just past the mark, which ends at 222.
    LeftLabel("advertBannerName", rt, "advert.app_name", {520, 44}, 34, {0, 0.5f}, {484, 18}, kInk);
    LeftLabel("advertBannerLine", rt, "advert.banner_line", {520, 40}, 28, {0, 0.5f}, {390, -22},
              {0.4f, 0.42f, 0.48f, 1});
    Image* open = Shape("advertBannerOpen", rt, {190, 72}, {0.16f, 0.45f, 0.98f, 1}, {1, 0.5f}, {-125, 0});
    LabelKey("advertBannerOpenLabel", RectOf(open), "advert.open", {190, 72}, 32, {0.5f, 0.5f}, {0, 0});
    return banner->gameObject();
}

}  // namespace

AdvertOverlay* AdvertOverlay::Create() {
    RectTransform* canvas = UI::CreateCanvas("AdvertOverlay", SortingOrder(ScreenSlot::Advert));
    GameObject* root = canvas->gameObject();
    // Awake has to run inside this call: it claims the registration or destroys a duplicate, and
    // the next line tests the result.
    auto* overlay = root->AddComponent<AdvertOverlay>();
    if (overlay->gameObject()->IsDestroyed()) return nullptr;  // a second one: the first stays

    AdvertOverlay& o = *overlay;
    // Built before the advert panel, so the panel covers it.
    o.advertBanner = BuildBanner(canvas);
    // The backdrop spans the whole canvas and takes every touch that misses
    // a control of the advert.
    Image* backdrop = UI::Create<Image>("advertPanel", canvas, {0, 0});
    backdrop->color = kBackdrop;
    RectTransform* panel = RectOf(backdrop);
    panel->StretchToParent();
    BuildVideo(o, panel);
    Shape("advertProgressTrack", panel, {960, 14}, {1, 1, 1, 0.18f}, {0.5f, 0.5f}, {0, -136});
    // Lies exactly over the track; only its filled share changes, never its size.
    Image* progress = Shape("advertProgress", panel, {960, 14}, kBadge, {0.5f, 0.5f}, {0, -136});
    progress->type = Image::Type::Filled;
    progress->fillMethod = Image::FillMethod::Horizontal;
    progress->SetFillAmount(0);
    o.advertProgress = progress;
    Text* time = Label("advertTime", panel, "", {400, 50}, 32, {0.5f, 0.5f}, {280, -180});
    time->alignment = TextAlignment::Right;
    time->color = kMuted;
    o.advertTime = time;
    BuildAppCard(o, panel);
    BuildTopBar(o, panel);
    o.advertPanel = backdrop->gameObject();
    // Over every popup, modal, with no answer: the advert runs its course.
    MakeScreen(backdrop->gameObject(), ScreenSlot::Advert, true);
    // Settles what is visible at once, as the panel would otherwise stand there with empty texts
    // until the first LateUpdate.
    o.Refresh();
    return overlay;
}

void AdvertOverlay::Awake() {
    if (!ClaimPersistentInstance(instance, this)) return;
}

void AdvertOverlay::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// After Update: an advert opened by a game script this frame is covered
// before the frame is drawn.
void AdvertOverlay::LateUpdate() {
    // The game's time is stopped while an advert is open; the video is not.
    if (_wasOpen) _clock += Time::unscaledDeltaTime();
    // Comes after the clock step, so an advert found open for the first time is drawn at clock 0.
    Refresh();
}

// Also false when the panel has not been built or is already gone.
bool AdvertOverlay::IsAdvertShown() const {
    GameObject* p = advertPanel.get();
    return p && p->activeSelf();
}

bool AdvertOverlay::IsBannerShown() const {
    GameObject* b = advertBanner.get();
    return b && b->activeSelf();
}

bool AdvertOverlay::TakesPoint(glm::vec2 screenPx) const {
    // Only the first hit decides, so a point where another canvas is hit first does not count as
    // taken.
    std::vector<RaycastResult> hits = EventSystem::RaycastAll(screenPx);
    return !hits.empty() && hits.front().canvas == gameObject()->GetComponent<Canvas>();
}

void AdvertOverlay::Refresh() {
    Ads* ads = Ads::current;
    std::optional<OpenAdvert> open = ads ? ads->CurrentAdvert() : std::nullopt;
    // Only the step from closed to open restarts the clip and picks the titles; the updates
    // further down run on every call while it is open.
    if (open && !_wasOpen) {
        _clock = 0.0f;
        if (Text* t = advertTitle.get()) t->SetKey(TitleKey(open->kind));
        if (Text* t = advertSubtitle.get()) t->SetKey(SubtitleKey(open->kind));
    }
    // Stored before the early return, so closing is remembered and the next advert counts as new.
    _wasOpen = open.has_value();
    SetActive(advertPanel, _wasOpen);
    // Under a full-screen advert the banner would be hidden anyway.
    SetActive(advertBanner, !_wasOpen && ads && ads->IsBannerVisible());
    if (!open) return;

    SetActive(advertCloseButton, open->canClose);
    if (Text* t = advertCountdown.get())
        t->SetKey(CountdownKey(open->kind), {CountdownSeconds(open->remainingSeconds)});
    // The mediation cannot be null here, since an open advert was only obtained through it.
    float total = ads->Settings().showSeconds;
    // With 15 s in total and 10 s remaining this is 5, a third of the bar. More time remaining
    // than the total gives 0 instead of a negative fill.
    float elapsed = std::max(0.0f, total - open->remainingSeconds);
    // A total of zero shows a full bar and avoids the division.
    if (Image* p = advertProgress.get()) p->SetFillAmount(total > 0.0f ? elapsed / total : 1.0f);
    if (Text* t = advertTime.get()) t->text = TimeText(elapsed, total);
    Animate(_clock);
}

// Each pose is worked out from t alone and nothing accumulates, so a long frame cannot pull the
// ball and its shadow apart.
void AdvertOverlay::Animate(float t) {
    // A hop every ~1 s while drifting side to side; the shadow shrinks as the
    // ball rises and the ball squashes as it lands.
    float x = 320.0f * std::sin(0.9f * t);
    // The absolute value folds the sine into bounces: 0 on the ground, 1 at the top, each lasting
    // pi / 3.1, about 1.01 s.
    float hop = std::fabs(std::sin(3.1f * t));
    // The ball's centre runs from 130 - 8 + 55 = 177 on the ground to 367 at the top.
    SetAnchored(videoBall, {x, kGroundTop - 8.0f + kBallSize * 0.5f + 190.0f * hop});
    // Acts only in the lowest quarter of the hop: at 0 the ball is 1.1 wide and 0.9 high, at 0.125
    // it is 1.05 by 0.95, and from 0.25 up it is round.
    float squash = 0.1f * std::max(0.0f, 1.0f - hop * 4.0f);
    SetScale(videoBall, {1.0f + squash, 1.0f - squash});
    SetAnchored(videoShadow, {x, kGroundTop - 8.0f});
    SetScale(videoShadow, glm::vec2(1.0f - 0.55f * hop));
    SetScale(videoSun, glm::vec2(1.0f + 0.07f * std::sin(2.4f * t)));
    // At t = 0 this equals the position given in BuildVideo. The jump at 620 stays out of sight,
    // because half the picture and half the cloud make 480 + 115 = 595; a wider cloud or picture
    // needs a larger span.
    SetAnchored(videoCloudA, {Wrap(-200.0f - 45.0f * t, 620.0f), 0});
    SetAnchored(videoCloudB, {Wrap(260.0f - 70.0f * t, 620.0f), 0});
    SetScale(advertInstallButton, glm::vec2(1.0f + 0.035f * std::sin(5.0f * t)));
}

void AdvertOverlay::CloseClicked() {
    Ads* ads = Ads::current;
    std::optional<OpenAdvert> open = ads ? ads->CurrentAdvert() : std::nullopt;
    // CloseEarly may refuse, and then nothing is logged or changed.
    if (!open || !ads->CloseEarly()) return;
    // The advert's details were fetched before it was closed, so they can still be named here.
    Log::Info(std::string("Advert: the player closed ") + Ads::KindName(open->kind) + " \"" + open->placement +
              "\" early" + (IsRewarded(open->kind) ? "; no reward" : ""));
    // Hides the panel at once instead of at the next LateUpdate.
    Refresh();
}

void AdvertOverlay::InstallClicked() { Log::Info("Advert: install tapped; the store stand-in opens nothing"); }

const char* AdvertOverlay::TitleKey(AdKind kind) {
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. Banner ends up at the neutral title below.
    switch (kind) {
        case AdKind::RewardedVideo:
        case AdKind::HighValueRewardedVideo:
            return "advert.title.rewarded";
        case AdKind::Interstitial:
        case AdKind::HighValueInterstitial:
            return "advert.title.interstitial";
        case AdKind::Banner: break;
    }
    return "advert.title.other";
}

const char* AdvertOverlay::SubtitleKey(AdKind kind) {
    // Must come before the IsRewarded test, which accepts this kind as well.
    if (kind == AdKind::HighValueRewardedVideo) return "advert.subtitle.bonus";
    if (IsRewarded(kind)) return "advert.subtitle.reward";
    return "advert.subtitle.goes_on";
}

const char* AdvertOverlay::CountdownKey(AdKind kind) {
    return IsRewarded(kind) ? "advert.countdown.reward" : "advert.countdown.ends";
}

std::string AdvertOverlay::CountdownSeconds(float remainingSeconds) {
    // Infinity and not-a-number count as 0, since converting either to int is undefined.
    float r = std::isfinite(remainingSeconds) ? std::max(0.0f, remainingSeconds) : 0.0f;
    // Rounds up, so 4.2 shows 5 and 0 appears only when the time is practically over. The small
    // subtraction keeps a float error such as 5.00005 from showing 6.
    return std::to_string(static_cast<int>(std::ceil(r - 1e-4f)));
}

// Gives the same wording as the label Refresh fills, as finished text.
std::string AdvertOverlay::CountdownText(AdKind kind, float remainingSeconds) {
    return Texts::Shown(CountdownKey(kind), {CountdownSeconds(remainingSeconds)});
}

std::string AdvertOverlay::TimeText(float elapsedSeconds, float totalSeconds) {
    auto clock = [](float s) {
        // Negative and non-finite times read 0:00.
        int whole = std::isfinite(s) && s > 0.0f ? static_cast<int>(s) : 0;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
        return std::string(buf);
    };
    // Elapsed time is cut to whole seconds and the total rounded up: 5.9 of 14.5 reads "0:05 /
    // 0:15".
    return clock(elapsedSeconds) + " / " + clock(std::ceil(totalSeconds));
}

}  // namespace gp
