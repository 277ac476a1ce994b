#pragma once
// Shortcuts the screen builders share: place an element at an anchor of its
// parent, and make labelled panels and buttons in one line.
#include <string>

#include <glm/glm.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gp::uibuild {

// Anchored at a point of the parent (0..1), offset in canvas units, in the
// left-to-right sense: in a right-to-left language the element is laid out
// mirrored (see RectTransform::followsLayoutDirection).
RectTransform* Place(RectTransform* rt, glm::vec2 anchor, glm::vec2 offset);
RectTransform* RectOf(Component* c);
// A centred label that never takes a touch.
Text* Label(const std::string& name, RectTransform* parent, const std::string& text, glm::vec2 size, float fontSize,
            glm::vec2 anchor, glm::vec2 offset);
// The same showing the text of `key`, in every language (see Text::SetKey;
// a text with numbers in it: LabelKey(…)->SetKey(key, {number})).
Text* LabelKey(const std::string& name, RectTransform* parent, const std::string& key, glm::vec2 size, float fontSize,
               glm::vec2 anchor, glm::vec2 offset);
Image* Panel(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour, glm::vec2 anchor,
             glm::vec2 offset);
// A coloured panel with a button and, unless `caption` is empty, a label.
// Each button with a caption has a keyed form (…Key) taking a text key.
Button* MakeButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                   const std::string& caption, glm::vec2 anchor, glm::vec2 offset);
Button* MakeButtonKey(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                      const std::string& key, glm::vec2 anchor, glm::vec2 offset);

// Puts `go` and everything under it on `layer`; a modal panel on the layer
// the game ignores for its own touches keeps taps on it from leaking through.
void SetLayerRecursively(GameObject* go, int layer);
// Rounded corners come with a sprite name; "card" is a plain rounded rectangle.
inline const char* kRounded = "card";
// A rounded panel with a soft shadow under it; the shadow is a sibling made
// first so it draws behind, and it never takes a touch.
// An image that lets touches through to what lies under it.
Image* Quiet(Image* image);
Image* Card(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour, glm::vec2 anchor,
            glm::vec2 offset, float lift = 10);
// `lift` 0 for buttons that hide on their own: a shadow sibling would stay.
Button* CardButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                   const std::string& caption, glm::vec2 anchor, glm::vec2 offset, float fontSize = 60,
                   float lift = 10);
Button* CardButtonKey(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                      const std::string& key, glm::vec2 anchor, glm::vec2 offset, float fontSize = 60, float lift = 10);
// The mark of a rewarded video: a disc of `disc` with the video pictogram on
// it in `ink`, named `name` (the pictogram `name`+"Mark"); returns the disc.
Image* VideoMark(const std::string& name, RectTransform* parent, float size, glm::vec4 disc, glm::vec4 ink,
                 glm::vec2 anchor, glm::vec2 offset);
// A drawn picture ("icon_*", "model:NAME") that never takes a touch.
Image* Pictogram(const std::string& name, RectTransform* parent, const std::string& sprite, glm::vec2 size,
                 glm::vec4 ink, glm::vec2 anchor, glm::vec2 offset);
// A button that plays a rewarded video: the caption beside a round play mark.
Button* VideoButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                    const std::string& caption, glm::vec2 anchor, glm::vec2 offset, float fontSize = 64);
Button* VideoButtonKey(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                       const std::string& key, glm::vec2 anchor, glm::vec2 offset, float fontSize = 64);
// A square button's picture: the pictogram `sprite` in `ink` fills its upper
// part and its caption (named its name + "Label") moves small to the bottom.
Image* PictureOnButton(Button* button, const std::string& sprite, glm::vec4 ink);

}  // namespace gp::uibuild
