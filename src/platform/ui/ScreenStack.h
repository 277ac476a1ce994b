#pragma once
// The open screens, bottom to top by slot. A screen is open while its object
// is active; builders may show and hide them either way.
#include <glm/glm.hpp>
#include <vector>

namespace gp {

class UIScreen;

class ScreenStack {
public:
    // Open screens, lowest slot first.
    static std::vector<UIScreen*> Open();
    // The topmost open modal screen, or null.
    static UIScreen* TopModal();
    // The popup to answer: the topmost open modal screen, or a higher one
    // that shows an answer button. Null when none.
    static UIScreen* Top();
    // A touch at this point belongs to the screens: a modal screen is open, or
    // the touch lands on a named button of an open screen.
    static bool TakesTouch(glm::vec2 screenPx);
    // The back key: the topmost open screen that can be closed presses its
    // decline. False when none could.
    static bool Back();

private:
    friend class UIScreen;
    static void Add(UIScreen* s);
    static void Remove(UIScreen* s);
};

}  // namespace gp
