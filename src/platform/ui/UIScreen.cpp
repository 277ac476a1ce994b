/*
 * Keeps one list of the screens that exist and one of those now enabled, and answers from them
 * which screen is on top, whether a touch belongs to a screen and what the back key presses.
 * Enabling a screen adds it to the open list; disabling or destroying it takes it out. Questions
 * about buttons go through one cached walk of the screen's tree, matched by name and then checked
 * for being shown and pressable. Stack queries sort a copy by slot and read it from the top down.
 */
#include "platform/ui/UIScreen.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScreenStack.h"

namespace gp {

namespace {
// In the order of opening, not of slot. Neither list owns its screens, so a screen must be taken
// out of both before it is gone.
std::vector<UIScreen*> g_open;
std::vector<UIScreen*> g_all;  // built, open or not
GP_ON_SHUTDOWN({
    g_open.clear();
    g_all.clear();
});

// Parent before children, in child order, which decides who is first when two buttons share a
// name. Hidden buttons are collected too; Usable sorts them out when an answer is wanted.
void CollectButtonNodes(Transform& t, std::vector<Button*>& out) {
    if (Button* b = t.gameObject()->GetComponent<Button>()) out.push_back(b);
    for (Transform* c : t.children()) CollectButtonNodes(*c, out);
}

bool Usable(const Button* b) {
    return b && b->gameObject()->activeInHierarchy() && b->interactable;
}
}  // namespace

// --------------------------------------------------------------- UIScreen

const std::vector<Button*>& UIScreen::ButtonNodes() const {
    uint64_t version = gameObject()->transform.shapeVersion();
    // The stored version starts at all ones, so the first call walks the tree.
    if (_buttonNodesVersion != version) {
        _buttonNodes.clear();
        CollectButtonNodes(gameObject()->transform, _buttonNodes);
        _buttonNodesVersion = version;
    }
    return _buttonNodes;
}

// The first node (depth first) of each wanted name that holds a button; a
// null or empty name is not looked for. Names are read as they are now.
void UIScreen::FindButtons(const std::string* const* names, Button** found, size_t n) const {
    size_t left = 0;
    for (size_t i = 0; i < n; ++i) left += names[i] && !names[i]->empty() ? 1 : 0;
    for (Button* b : ButtonNodes()) {
        if (left == 0) return;
        const std::string& name = b->gameObject()->name;
        // No break after a match: if two wanted names are equal, the same button fills both
        // entries and `left` is counted down for each.
        for (size_t i = 0; i < n; ++i)
            if (!found[i] && names[i] && !names[i]->empty() && name == *names[i]) {
                found[i] = b;
                --left;
            }
    }
}

UIScreen::UIScreen() {
    g_all.push_back(this);
}

UIScreen::~UIScreen() {
    g_all.erase(std::remove(g_all.begin(), g_all.end(), this), g_all.end());
    ScreenStack::Remove(this);
}

UIScreen* UIScreen::Find(const std::string& name) {
    for (UIScreen* s : g_all)
        if (s->gameObject() && !s->gameObject()->IsDestroyed() && s->gameObject()->name == name) return s;
    return nullptr;
}

void UIScreen::Open() {
    GameObject* pop = content ? content.get() : gameObject();
    gameObject()->SetActive(true);
    // Without a tween manager the screen appears at its present scale; setting it to zero first
    // would leave it invisible.
    if (!pop || !TweenManager::current) return;
    pop->transform.SetLocalScale(glm::vec3(0));
    DOScale(pop->transform, glm::vec3(1), kOpenSeconds).SetEase(Ease::OutBack);
}

void UIScreen::Close(std::function<void()> done) {
    // The tween ends after this call has returned, when the object may be gone, so a Ref is held
    // and tested; `done` runs in both cases.
    Ref<GameObject> self = gameObject();
    auto hide = [self, done] {
        if (GameObject* g = self.get()) g->SetActive(false);
        if (done) done();
    };
    GameObject* pop = content ? content.get() : gameObject();
    if (!pop || !TweenManager::current || !IsOpen()) {
        hide();
        return;
    }
    Ref<GameObject> popRef = pop;
    DOScale(pop->transform, glm::vec3(0), kCloseSeconds).SetEase(Ease::InBack).OnComplete([hide, popRef] {
        // Back to full scale before hiding, so a later opening without a pop-in is not shown at
        // size zero.
        if (GameObject* p = popRef.get()) p->transform.SetLocalScale(glm::vec3(1));
        hide();
    });
}

Button* UIScreen::ShownButton(const std::string& name) const {
    if (name.empty() || !gameObject()) return nullptr;
    const std::string* names[] = {&name};
    Button* found[] = {nullptr};
    FindButtons(names, found, 1);
    return Usable(found[0]) ? found[0] : nullptr;
}

std::string UIScreen::DefaultAnswer(bool videosFill, bool videoTried) const {
    if (ready && !ready()) return {};
    if (!gameObject()) return {};
    // The bot asks every frame: one walk of the tree for the three names.
    const std::string* names[] = {videosFill && !videoTried ? &videoButton : nullptr, &defaultButton, &declineButton};
    Button* found[] = {nullptr, nullptr, nullptr};
    FindButtons(names, found, 3);
    // The array's order is the preference: with the video button hidden and the default one shown,
    // found[0] is not usable and the default name is returned. A null name leaves its entry null,
    // so names[i] is not read for it.
    for (size_t i = 0; i < 3; ++i)
        if (Usable(found[i])) return *names[i];
    return {};
}

bool UIScreen::ShowsAnswer() const {
    if (!gameObject()) return false;
    const std::string* names[] = {&videoButton, &defaultButton, &declineButton};
    Button* found[] = {nullptr, nullptr, nullptr};
    FindButtons(names, found, 3);
    return Usable(found[0]) || Usable(found[1]) || Usable(found[2]);
}

bool UIScreen::IsOnButton(const GameObject* go) const {
    for (const Transform* t = go ? &go->transform : nullptr; t; t = t->parent()) {
        const std::string& n = t->gameObject()->name;
        // An unset button name is empty and would equal the name of an unnamed object, hence the
        // test on n.
        if (n == videoButton || n == defaultButton || n == declineButton) return !n.empty();
        if (std::find(buttons.begin(), buttons.end(), n) != buttons.end()) return true;
        if (t->gameObject() == gameObject()) break;
    }
    return false;
}

bool UIScreen::PressDecline() {
    Button* b = ShownButton(declineButton);
    if (!b) return false;
    b->onClick.Invoke();
    return true;
}

void UIScreen::OnEnable() {
    ++_openings;
    ScreenStack::Add(this);
}

void UIScreen::OnDisable() {
    ScreenStack::Remove(this);
}

void UIScreen::OnDestroy() {
    ScreenStack::Remove(this);
}

// ------------------------------------------------------------ ScreenStack

void ScreenStack::Add(UIScreen* s) {
    // Taken out first, so a screen is listed once at most and enabling it again moves it above
    // others of its slot.
    Remove(s);
    g_open.push_back(s);
}

void ScreenStack::Remove(UIScreen* s) {
    g_open.erase(std::remove(g_open.begin(), g_open.end(), s), g_open.end());
}

// Sorted when asked: a slot may be set after the screen went live. Among
// equal slots the later opened sits on top.
std::vector<UIScreen*> ScreenStack::Open() {
    std::vector<UIScreen*> open = g_open;
    // Screens with slots 2, 1, 2, opened in that order, come out as second, first, third.
    std::stable_sort(open.begin(), open.end(), [](const UIScreen* a, const UIScreen* b) { return a->slot < b->slot; });
    return open;
}

UIScreen* ScreenStack::TopModal() {
    std::vector<UIScreen*> open = Open();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->modal) return *it;
    return nullptr;
}

UIScreen* ScreenStack::Top() {
    std::vector<UIScreen*> open = Open();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->modal || (*it)->ShowsAnswer()) return *it;
    return nullptr;
}

bool ScreenStack::TakesTouch(glm::vec2 screenPx) {
    if (TopModal()) return true;
    // Every object hit at the point counts, not just the front one, so a picture drawn over a
    // button does not hide it here.
    for (const RaycastResult& hit : EventSystem::RaycastAll(screenPx))
        for (const UIScreen* s : g_open)
            if (s->IsOnButton(hit.gameObject)) return true;
    return false;
}

bool ScreenStack::Back() {
    // A copy: pressing may close screens.
    std::vector<UIScreen*> open = Open();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->PressDecline()) return true;
        if ((*it)->modal) return false;  // what lies under a modal screen cannot be reached
    }
    return false;
}

}  // namespace gp
