/*
 * Assembles labels, panels, cards and buttons from a few small makers. Panel and Label create the
 * element and hand it to Place; the richer makers add a Button, a caption, a shadow or a pictogram
 * on top. Plain and keyed forms share one helper each, which receives the caption as a Caption and
 * chooses between Label and LabelKey at the end. Captions are named after their button plus
 * "Label", and PictureOnButton relies on that name to find them.
 */
#include "platform/ui/UIBuild.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

namespace gp::uibuild {

// Both anchors take the same point, so the element hangs from a point of its parent rather than
// from a stretch of it. Panel and Label both pass through here, which is how everything built from
// them comes to follow the layout direction.
RectTransform* Place(RectTransform* rt, glm::vec2 anchor, glm::vec2 offset) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = offset;
    rt->followsLayoutDirection = true;
    return rt;
}

RectTransform* RectOf(Component* c) { return c->gameObject()->GetComponent<RectTransform>(); }

namespace {

// A caption is a key in the keyed forms and a literal text in the others.
struct Caption {
    // A reference, not a copy: a Caption must not outlive the string it was made from. The makers
    // build it in a call's arguments, where the string lasts until the call returns.
    const std::string& value;
    bool isKey;
    bool empty() const { return value.empty(); }
};

Text* CaptionLabel(const std::string& name, RectTransform* parent, Caption caption, glm::vec2 size, float fontSize,
                   glm::vec2 anchor, glm::vec2 offset) {
    return caption.isKey ? LabelKey(name, parent, caption.value, size, fontSize, anchor, offset)
                         : Label(name, parent, caption.value, size, fontSize, anchor, offset);
}

Button* MakeButtonWith(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                       Caption caption, glm::vec2 anchor, glm::vec2 offset) {
    Image* bg = Panel(name, parent, size, colour, anchor, offset);
    Button* b = bg->gameObject()->AddComponent<Button>();
    // The label covers the whole button and is centred on it. Keep the "Label" suffix in step with
    // the lookup in PictureOnButton. An empty caption makes no label object at all.
    if (!caption.empty()) CaptionLabel(name + "Label", RectOf(bg), caption, size, 44, {0.5f, 0.5f}, {0, 0});
    return b;
}

Button* CardButtonWith(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                       Caption caption, glm::vec2 anchor, glm::vec2 offset, float fontSize, float lift) {
    Image* bg = Card(name, parent, size, colour, anchor, offset, lift);
    Button* b = bg->gameObject()->AddComponent<Button>();
    if (!caption.empty()) CaptionLabel(name + "Label", RectOf(bg), caption, size, fontSize, {0.5f, 0.5f}, {0, 0});
    return b;
}

Button* VideoButtonWith(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                        Caption caption, glm::vec2 anchor, glm::vec2 offset, float fontSize) {
    // The empty caption stops CardButton from making its full-width label, as a narrower one
    // follows; the final 0 is the lift, so there is no shadow.
    Button* b = CardButton(name, parent, size, colour, "", anchor, offset, fontSize, 0);
    RectTransform* rt = RectOf(b);
    // The caption gives up 140 units of width and moves 40 to the right to leave room for the
    // mark. On a 500 by 120 button it is 360 wide, and the disc is min(80, 60) = 60 across. This
    // label is made even when the caption is empty.
    CaptionLabel(name + "Label", rt, caption, {size.x - 140, size.y}, fontSize, {0.5f, 0.5f}, {40, 0});
    // The button's own colour serves as the ink, so the pictogram looks cut out of the white disc.
    VideoMark(name + "Video", rt, std::min(80.0f, size.y * 0.5f), {1, 1, 1, 1}, colour, {0, 0.5f}, {90, 0});
    return b;
}

}  // namespace

Image* VideoMark(const std::string& name, RectTransform* parent, float size, glm::vec4 disc, glm::vec4 ink,
                 glm::vec2 anchor, glm::vec2 offset) {
    Image* play = Panel(name, parent, {size, size}, disc, anchor, offset);
    play->sprite = "circle";
    // The disc and its pictogram both let touches through, so a tap on the mark reaches the button
    // beneath.
    play->raycastTarget = false;
    // The pictogram is 62% of the disc, 49.6 units on a disc of 80, and sits 2 units right of its
    // centre.
    Image* camera = Panel(name + "Mark", RectOf(play), glm::vec2(size * 0.62f), ink, {0.5f, 0.5f}, {2, 0});
    camera->sprite = "icon_video";
    camera->raycastTarget = false;
    return play;
}

Image* Pictogram(const std::string& name, RectTransform* parent, const std::string& sprite, glm::vec2 size,
                 glm::vec4 ink, glm::vec2 anchor, glm::vec2 offset) {
    Image* i = Panel(name, parent, size, ink, anchor, offset);
    i->sprite = sprite;
    i->raycastTarget = false;
    return i;
}

Text* Label(const std::string& name, RectTransform* parent, const std::string& text, glm::vec2 size, float fontSize,
            glm::vec2 anchor, glm::vec2 offset) {
    Text* t = UI::Create<Text>(name, parent, size);
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAlignment::Center;
    // A label lying over a button would otherwise take the touch meant for it.
    t->raycastTarget = false;
    Place(RectOf(t), anchor, offset);
    return t;
}

Image* Panel(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour, glm::vec2 anchor,
             glm::vec2 offset) {
    Image* i = UI::Create<Image>(name, parent, size);
    i->color = colour;
    Place(RectOf(i), anchor, offset);
    return i;
}

Text* LabelKey(const std::string& name, RectTransform* parent, const std::string& key, glm::vec2 size, float fontSize,
               glm::vec2 anchor, glm::vec2 offset) {
    // Starts out empty because SetKey writes the text itself. With an empty key the label stays
    // blank and is not registered for language changes.
    Text* t = Label(name, parent, "", size, fontSize, anchor, offset);
    t->SetKey(key);
    return t;
}

Button* MakeButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                   const std::string& caption, glm::vec2 anchor, glm::vec2 offset) {
    return MakeButtonWith(name, parent, size, colour, {caption, false}, anchor, offset);
}

Button* MakeButtonKey(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                      const std::string& key, glm::vec2 anchor, glm::vec2 offset) {
    return MakeButtonWith(name, parent, size, colour, {key, true}, anchor, offset);
}

// Reaches only the children present now. Elements made later through UI::CreateElement copy the
// layer of their parent.
void SetLayerRecursively(GameObject* go, int layer) {
    go->layer = layer;
    for (Transform* c : go->transform.children()) SetLayerRecursively(c->gameObject(), layer);
}

// Works from sizeDelta, so the button needs its final size first. For 200 by 200 the font is
// capped at 34, the caption becomes 192 by 60 placed 34 above the bottom edge, and the picture is
// 112 square placed 56 + 16 = 72 below the top. Each call adds another picture.
Image* PictureOnButton(Button* button, const std::string& sprite, glm::vec4 ink) {
    RectTransform* rt = RectOf(button);
    const glm::vec2 size = rt->sizeDelta;
    const std::string name = button->gameObject()->name;
    // A button without a caption skips this step and still gets its picture.
    if (Transform* t = button->gameObject()->transform.Find(name + "Label")) {
        if (Text* label = t->gameObject()->GetComponent<Text>()) {
            // The minimum can only shrink the font; a caption that is already smaller keeps its
            // size.
            label->fontSize = std::min(label->fontSize, size.y * 0.17f);
            RectTransform* lr = RectOf(label);
            lr->sizeDelta = {size.x - 8, size.y * 0.3f};
            Place(lr, {0.5f, 0}, {0, size.y * 0.17f});
        }
    }
    const float side = std::min(size.x, size.y) * 0.56f;
    Image* mark = Quiet(Panel(name + "Picture", rt, {side, side}, ink, {0.5f, 1}, {0, -side * 0.5f - size.y * 0.08f}));
    mark->sprite = sprite;
    return mark;
}

Image* Quiet(Image* image) {
    image->raycastTarget = false;
    return image;
}

Image* Card(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour, glm::vec2 anchor,
            glm::vec2 offset, float lift) {
    if (lift > 0) {
        // The shadow has the card's size and anchor but sits `lift` lower, so a strip of that
        // height shows below the card: offset {0, 50} with lift 10 puts it at {0, 40}.
        Image* shadow = Panel(name + "Shadow", parent, size, {0.02f, 0.03f, 0.1f, 0.35f}, anchor, offset + glm::vec2(0, -lift));
        shadow->sprite = kRounded;
        shadow->raycastTarget = false;
    }
    Image* i = Panel(name, parent, size, colour, anchor, offset);
    i->sprite = kRounded;
    return i;
}

Button* CardButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                   const std::string& caption, glm::vec2 anchor, glm::vec2 offset, float fontSize, float lift) {
    return CardButtonWith(name, parent, size, colour, {caption, false}, anchor, offset, fontSize, lift);
}

Button* CardButtonKey(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                      const std::string& key, glm::vec2 anchor, glm::vec2 offset, float fontSize, float lift) {
    return CardButtonWith(name, parent, size, colour, {key, true}, anchor, offset, fontSize, lift);
}

Button* VideoButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                    const std::string& caption, glm::vec2 anchor, glm::vec2 offset, float fontSize) {
    return VideoButtonWith(name, parent, size, colour, {caption, false}, anchor, offset, fontSize);
}

Button* VideoButtonKey(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                       const std::string& key, glm::vec2 anchor, glm::vec2 offset, float fontSize) {
    return VideoButtonWith(name, parent, size, colour, {key, true}, anchor, offset, fontSize);
}

}  // namespace gp::uibuild
