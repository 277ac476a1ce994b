#pragma once
// The contract every screen and popup keeps: where it sorts, whether it takes
// every touch, how it pops in and out, its named buttons and the answer a
// player taking the defaults gives it. Open screens form the ScreenStack,
// which the run-start touch, the back key and the bot consult.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class Button;

class UIScreen : public Component {
public:
    // Position in the game's slot list: higher is on top.
    int slot = 0;
    // A modal screen takes every touch: nothing under it starts or steers.
    bool modal = false;
    // The buttons by object name. Any of them may be missing or hidden.
    std::string videoButton;    // asks for a rewarded video
    std::string defaultButton;  // the plain answer: OK, a free claim
    std::string declineButton;  // no thanks or close; the back key presses it
    // Further buttons of the screen; a touch on any named button is the screen's.
    std::vector<std::string> buttons;
    // While this says no, the screen is still settling and gets no answer.
    std::function<bool()> ready;
    // The part that pops in and out; the screen's own object when unset.
    Ref<GameObject> content;

    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kCloseSeconds = 0.2f;
    // Shows the screen with a pop-in (overshooting) and joins the stack.
    void Open();
    // Pops out, then hides the screen and runs `done`.
    void Close(std::function<void()> done = {});

    // The screen whose object has that name, open or not; null when none.
    static UIScreen* Find(const std::string& name);
    // Opens the screen of that name, first building it with `build` (which
    // returns its UIScreen) when there is none yet: one line where a popup opens.
    template <class Build>
    static UIScreen* Show(const std::string& name, Build build) {
        UIScreen* s = Find(name);
        if (!s) s = build();
        if (s) s->Open();
        return s;
    }

    bool IsOpen() const { return isActiveAndEnabled(); }
    // Counts openings, so an answer can be remembered per opening.
    uint64_t openings() const { return _openings; }

    // The button a player taking the defaults presses now, or empty to wait:
    // the video while videos fill (once per opening, `videoTried` says whether
    // it was), else the plain answer, else the decline.
    std::string DefaultAnswer(bool videosFill, bool videoTried) const;
    // The shown, pressable button of that name under this screen.
    Button* ShownButton(const std::string& name) const;
    // True when `go` is one of the named buttons or inside one.
    bool IsOnButton(const GameObject* go) const;
    // One of the answer buttons is shown.
    bool ShowsAnswer() const;
    // Presses the decline when it is shown; false when the screen cannot be closed now.
    bool PressDecline();

    UIScreen();
    ~UIScreen() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    uint64_t _openings = 0;
    // The nodes under this screen that hold a button, depth first, as of
    // the tree's shape version beside them: the bot asks every frame.
    mutable std::vector<Button*> _buttonNodes;
    mutable uint64_t _buttonNodesVersion = ~uint64_t{0};
    const std::vector<Button*>& ButtonNodes() const;
    void FindButtons(const std::string* const* names, Button** found, size_t n) const;
};

}  // namespace gp
