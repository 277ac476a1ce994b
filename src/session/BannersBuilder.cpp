/*
 * Builds the boss and bonus banners on the HUD canvas and returns references to their moving
 * parts. Both come from one routine that differs only in name prefix, text keys and the top
 * strip's colour. Each banner is left inactive, with its strips already at their starting places,
 * for the code that animates it to switch on.
 */
#include "session/BannersBuilder.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"

namespace gp {

namespace {
using namespace uibuild;

// A full-canvas banner: two bars off the top and bottom edges, two text
// strips off the sides (narrow enough to hide at ±1000); the sequence brings
// them in and takes them out.
BannerRefs BuildBanner(const std::string& prefix, RectTransform* canvas, const std::string& topKey,
                       const std::string& bottomKey, glm::vec4 colour) {
    BannerRefs b;
    RectTransform* main = UI::CreateElement(prefix + "mainPanel", canvas, {1080, 1920});
    b.mainPanel = main->gameObject();
    const glm::vec4 bar{0.03f, 0.04f, 0.1f, 0.85f};
    // With centred pivots the bars sit flush with the canvas edges: 830 + 130 = 960, half of 1920.
    b.topPanel = RectOf(Quiet(Panel(prefix + "topPanel", main, {1080, 260}, bar, {0.5f, 0.5f}, {0, 830})));
    b.bottomPanel = RectOf(Quiet(Panel(prefix + "bottomPanel", main, {1080, 260}, bar, {0.5f, 0.5f}, {0, -830})));
    // The canvas reaches 540 to each side. This strip's right edge is at -1000 + 450 = -550, and
    // the lower strip's left edge at 1000 - 430 = 570, so both start out of view.
    Image* topStrip = Quiet(Panel(prefix + "topText", main, {900, 170}, colour, {0.5f, 0.5f}, {-1000, 110}));
    topStrip->sprite = "card";
    LabelKey(prefix + "topTextLabel", RectOf(topStrip), topKey, {900, 170}, 104, {0.5f, 0.5f}, {0, 0});
    Image* bottomStrip =
        Quiet(Panel(prefix + "bottomText", main, {860, 120}, {1, 1, 1, 0.95f}, {0.5f, 0.5f}, {1000, -90}));
    bottomStrip->sprite = "card";
    Text* sub =
        LabelKey(prefix + "bottomTextLabel", RectOf(bottomStrip), bottomKey, {860, 120}, 70, {0.5f, 0.5f}, {0, 0});
    sub->color = {0.12f, 0.14f, 0.3f, 1};
    b.topText = RectOf(topStrip);
    b.bottomText = RectOf(bottomStrip);
    main->gameObject()->SetActive(false);
    return b;
}

}  // namespace

BannersRefs BuildBanners(RectTransform* hudCanvas) {
    BannersRefs refs;
    refs.boss = BuildBanner("boss_", hudCanvas, "banner.boss_fight", "banner.get_ready", {0.9f, 0.2f, 0.25f, 0.95f});
    refs.bonus = BuildBanner("bonus_", hudCanvas, "level.bonus", "banner.swallow_it_all", {1, 0.72f, 0.1f, 0.95f});
    return refs;
}

}  // namespace gp
