// The pictures that stand where words used to: each weapon's picture on its
// button drawn from the weapon's 3D parts, and the drawn pictograms, each a
// shape of its own rather than a filled square or nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hole/WeaponKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"
#include "support/OffscreenGl.h"

using namespace gp;

namespace {

constexpr int kW = 540, kH = 960;

struct Shot {
    std::vector<uint8_t> rgba;
    glm::ivec4 At(int x, int yFromBottom) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(kH - 1 - yFromBottom) * kW + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Pixels of the element's rectangle that differ from `plain` (a colour, or
// the same pixel of another shot) by more than a little.
double ShareDiffering(const Shot& s, RectTransform* rt, glm::ivec3 plain, const Shot* other = nullptr) {
    Rect r = rt->rect();
    glm::vec2 lo = rt->LocalToScreen(r.min()), hi = rt->LocalToScreen(r.max());
    int differing = 0, all = 0;
    for (int y = static_cast<int>(lo.y) + 1; y < static_cast<int>(hi.y) - 1; ++y)
        for (int x = static_cast<int>(lo.x) + 1; x < static_cast<int>(hi.x) - 1; ++x) {
            ++all;
            glm::ivec3 c(s.At(x, y));
            glm::ivec3 base = other ? glm::ivec3(other->At(x, y)) : plain;
            differing += glm::any(glm::greaterThan(glm::abs(c - base), glm::ivec3(30)));
        }
    return all ? static_cast<double>(differing) / all : 0.0;
}

}  // namespace

TEST(Pictures, WeaponsShowTheirModelsAndPictogramsTheirShapes) {
    Log::SetQuiet(true);
    std::string reason;
    auto gl = rendertest::MakeOffscreenGl(kW, kH, reason);
    if (!gl) GTEST_SKIP() << "no GL context: " << reason;
    GameHarness h;
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    Screen::SetSize(kW, kH);
    GameManager* gm = GameManager::gm;
    const std::vector<std::string> icons = {
        "icon_restart", "icon_video",    "icon_settings", "icon_shop",     "icon_lock",  "icon_key",
        "icon_chest",   "icon_gem",      "icon_coin",     "icon_zoom",     "icon_close", "icon_size",
        "icon_time",    "icon_power",    "icon_next",     "icon_previous", "icon_timer", "icon_magnet",
        "icon_speed",   "icon_wheel",    "icon_calendar", "icon_levels",   "icon_hand",  "icon_check",
        "icon_heart"};
    // The weapon bar over everything, and a strip of every pictogram on black.
    RectTransform* strip = UI::CreateCanvas("pictogramStrip", 30000);
    gm->weaponsPanel->transform.SetParent(&strip->transform(), false);
    gm->weaponsPanel->SetActive(true);
    for (auto& b : gm->weaponButtons) b->gameObject()->SetActive(true);  // kinds not reached yet hide theirs
    std::vector<RectTransform*> marks;
    for (size_t i = 0; i < icons.size(); ++i) {
        Image* back = UI::Create<Image>("pictogramBack" + std::to_string(i), strip, {96, 96});
        back->color = {0, 0, 0, 1};
        back->rectTransform()->anchoredPosition = {-450.0f + 100.0f * static_cast<float>(i % 10),
                                                   500.0f - 110.0f * static_cast<float>(i / 10)};
        Image* mark = UI::Create<Image>("pictogram" + std::to_string(i), back->rectTransform(), {96, 96});
        mark->sprite = icons[i];
        marks.push_back(mark->rectTransform());
    }
    Renderer renderer;
    ASSERT_TRUE(renderer.Init());
    Shot shot;
    for (int i = 0; i < 2; ++i) {  // the first frame asks for the pictures, the second shows them
        h.Step();
        gl->target->Bind();
        renderer.Render(kW, kH);
        shot.rgba = PngWriter::ReadFramebuffer(kW, kH);
    }
    if (const char* out = std::getenv("GULPORA_PICTURES_SHOT")) PngWriter::Write(out, kW, kH, shot.rgba);

    // Against the same frame without the pictures: the disc alone.
    std::vector<GameObject*> pictures;
    for (int i = 0; i < WeaponKinds::Count(); ++i) {
        GameObject* picture = nullptr;
        for (Transform* c : gm->weaponButtonIcons[static_cast<size_t>(i)]->gameObject()->transform.children())
            if (c->gameObject()->name == "iconPicture") picture = c->gameObject();
        ASSERT_NE(picture, nullptr) << WeaponKinds::Row(i).name << " has a picture";
        pictures.push_back(picture);
        picture->SetActive(false);
    }
    gl->target->Bind();
    renderer.Render(kW, kH);
    Shot plain{PngWriter::ReadFramebuffer(kW, kH)};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const double share = ShareDiffering(shot, pictures[i]->GetComponent<RectTransform>(), {}, &plain);
        EXPECT_GT(share, 0.08) << WeaponKinds::Row(static_cast<int>(i)).name << ": its model shows on its disc";
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        const double share = ShareDiffering(shot, marks[i], {0, 0, 0});
        EXPECT_GT(share, 0.12) << icons[i] << " draws something";
        EXPECT_LT(share, 0.85) << icons[i] << " is a shape, not a filled square";
    }
}
