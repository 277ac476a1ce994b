/*
 * Plays the demonstration round after round and keeps the hand on the pointer. Loop only slides
 * the hole and resets the scene; Update notices each weapon the hole comes near and passes it to
 * WeaponEntered, which drops it and schedules SpawnText to raise the counter and the bar.
 * `_fallen` and the saved poses tie these together.
 */
#include "hole/Tutorial.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBuild.h"

namespace gp {

void Tutorial::OnEnable() {
    ShowTutorial();
}

void Tutorial::OnDisable() {
    if (_running) StopRoutine(_loop);
    _running = false;
}

void Tutorial::ShowTutorial() {
    // Showing it again replaces the running loop, so two loops never push the same hole.
    if (_running) StopRoutine(_loop);
    ResetRound();
    _running = true;
    _loop = StartRoutine(Loop());
}

void Tutorial::InitWeapons() {
    weaponTransforms.clear();
    for (const Ref<RectTransform>& w : weapons) {
        Pose p;
        if (RectTransform* rt = w.get()) {
            p.position = rt->anchoredPosition;
            p.rotation = rt->transform().localEulerAngles().z;
        }
        weaponTransforms.push_back(p);
    }
    _fallen.assign(weapons.size(), false);
}

// Tweens are killed before values are written, or one still running would overwrite the restored
// pose on its next step.
void Tutorial::ResetRound() {
    if (RectTransform* h = hole.get()) {
        DOKill(h->transform());
        DOKill(*h);
        h->anchoredPosition.x = 0;
    }
    // No poses are saved before the first InitWeapons, so this bound leaves the weapons where they
    // were built.
    for (size_t i = 0; i < weapons.size() && i < weaponTransforms.size(); ++i)
        if (RectTransform* w = weapons[i].get()) {
            DOKill(w->transform());
            DOKill(*w);
            w->anchoredPosition = weaponTransforms[i].position;
            w->transform().SetLocalEulerAngles({0, 0, weaponTransforms[i].rotation});
            w->transform().SetLocalScale(glm::vec3(1));
        }
    _fallen.assign(weapons.size(), false);
    if (Text* t = progressBarText.get()) t->text = "0";
    if (Slider* s = progressBar.get()) {
        DOKill(*s);
        s->SetValue(0);
    }
}

Routine Tutorial::Loop() {
    if (weaponTransforms.size() != weapons.size()) InitWeapons();
    for (;;) {
        co_await Seconds(1);
        // Read while the weapons are at rest, before the slide, so a half-fallen pose is not saved
        // as the start.
        InitWeapons();
        if (RectTransform* h = hole.get()) DOAnchorPosX(*h, travel, 1.5f).SetEase(Ease::InOutSine);
        // The slide takes 1.5 of these seconds; the last one lets the final fall, its text and the
        // bar finish before the reset.
        co_await Seconds(2.5);
        ResetRound();
        co_await NextFrame();
    }
}

void Tutorial::Update() {
    // The hole's touch: a weapon it passes over falls in, once a round.
    RectTransform* h = hole.get();
    if (!h || !_running) return;
    for (size_t i = 0; i < weapons.size() && i < _fallen.size(); ++i) {
        RectTransform* w = weapons[i].get();
        if (!w || _fallen[i]) continue;
        // Only x counts. In the built scene the weapons sit at -90, -170 and -250, so with a reach
        // of 60 they fall as the hole passes -30, -110 and -190, and none falls while it rests at
        // 0.
        if (std::abs(w->anchoredPosition.x - h->anchoredPosition.x) <= reach) WeaponEntered(static_cast<int>(i));
    }
}

void Tutorial::WeaponEntered(int i) {
    if (i < 0 || static_cast<size_t>(i) >= weapons.size()) return;
    // Marked at once, since the hole stays within reach for many frames and would start the fall
    // again.
    if (static_cast<size_t>(i) < _fallen.size()) _fallen[static_cast<size_t>(i)] = true;
    // Falls into the hole: down under its rim, shrinking.
    if (RectTransform* w = weapons[static_cast<size_t>(i)].get()) {
        DOAnchorPosY(*w, w->anchoredPosition.y - 50, 0.3f).SetEase(Ease::InQuad);
        DOScale(w->transform(), 0.0f, 0.3f).SetEase(Ease::InQuad);
    }
    // A weapon that enters within 0.1 s of the last one still falls but brings no text and no
    // progress.
    if (!canSpawn) return;
    canSpawn = false;
    Invoke("SpawnText", 0.15f, [this] { SpawnText(); });
    Invoke("CanSpawnAgain", 0.1f, [this] { canSpawn = true; });
}

void Tutorial::SpawnText() {
    index += 1;
    Text* tmpl = textVFX.get();
    Slider* bar = progressBar.get();
    // With three weapons the bar goes 1, 2, then 2 + 3 = 5, which is the maximum the builder gives
    // it.
    const bool last = index == static_cast<int>(weapons.size());
    const float add = last ? 3.0f : 1.0f;
    if (last) index = 0;
    if (tmpl) {
        RectTransform* parent = uibuild::RectOf(tmpl)->parentRect();
        RectTransform* from = uibuild::RectOf(tmpl);
        Text* copy = uibuild::Label(tmpl->gameObject()->name + "Copy", parent, last ? "+3" : "+1", from->sizeDelta,
                                    tmpl->fontSize, {0.5f, 0.5f}, from->anchoredPosition);
        copy->color = tmpl->color;
        RectTransform* rt = uibuild::RectOf(copy);
        if (RectTransform* h = hole.get()) rt->anchoredPosition.x = h->anchoredPosition.x;
        DOAnchorPosY(*rt, rt->anchoredPosition.y + 45, 1.2f).SetEase(Ease::OutQuad);
        DOFade(*copy, 0, 0.6f).SetDelay(1.2f);
        // Outlives the rise of 1.2 s and the fade, which ends at 1.2 + 0.6 = 1.8 s.
        GameObject::Destroy(copy->gameObject(), 2.0f);
    }
    if (bar) {
        const float v = bar->value() + add;
        // Rounded up because the bar may still be gliding to its last value: read at 0.9, it gives
        // 1.9 and shows 2.
        if (Text* t = progressBarText.get()) t->text = std::to_string(static_cast<int>(std::ceil(v)));
        auto tw = DOValue(*bar, v, 0.1f);
        if (last) tw.SetEase(Ease::Linear);
    }
}

void HandFollow::Update() {
    RectTransform* h = hand.get();
    if (!h) return;
    const bool down = Input::GetMouseButton(0);
    // The builder puts this component on the canvas root, so hiding the hand does not switch off
    // the object that must show it again.
    h->gameObject()->SetActive(down);
    if (!down) return;
    RectTransform* parent = h->parentRect();
    glm::vec2 local;
    h->followsLayoutDirection = false;  // it is where the finger is
    // When the point cannot be converted, the hand keeps its last place.
    if (parent && parent->ScreenToLocal(Input::mousePosition(), local)) h->anchoredPosition = local;
}

}  // namespace gp
