#include "session/WeaponBarBuilder.h"

#include <algorithm>
#include <string>

#include "hole/WeaponKinds.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "session/GameManager.h"
#include "session/WeaponButtonHold.h"
#include "session/WeaponPicture.h"

namespace gp {

using namespace uibuild;

void BuildWeaponBar(GameManager& gm, RectTransform* canvas) {
    // Icon, count, (two spare slots), cover: the finales find the cover as the fifth child.
    // Clear of the banner advert along the bottom edge.
    const int count = WeaponKinds::Count();
    const size_t rows = static_cast<size_t>(count);
    gm.weaponButtons.assign(rows, {});
    gm.weaponCount.assign(rows, {});
    gm.weaponButtonIcons.assign(rows, {});
    // Centred on the screen; more kinds widen the bar.
    const float width = std::max(1060.0f, 96.0f * static_cast<float>(count) + 4.0f);
    RectTransform* weapons = Place(UI::CreateElement("weaponsPanel", canvas, {width, 260}), {0.5f, 0}, {0, 260});
    for (int i = 0; i < count; ++i) {
        const WeaponKind& kind = WeaponKinds::Row(i);
        const size_t r = static_cast<size_t>(i);
        float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 96.0f;
        Button* b = MakeButton("weaponButton_" + kind.name, weapons, {90, 200}, {0.12f, 0.16f, 0.32f, 0.94f}, "",
                               {0.5f, 0.5f}, {x, 0});
        b->GetComponent<Image>()->sprite = kRounded;
        b->interactable = false;
        RectTransform* rt = RectOf(b);
        Image* icon = AddWeaponPicture("icon", rt, kind, {78, 78}, {0, 34});
        gm.weaponButtonIcons[r] = icon;
        gm.weaponCount[r] = Label("count", rt, "0", {90, 50}, 36, {0.5f, 0}, {0, 30});
        // Dark plates: the cards read on the march's white path as on any ground.
        gm.weaponCount[r]->color = {1, 1, 1, 1};
        UI::CreateElement("spare1", rt, {1, 1});
        UI::CreateElement("spare2", rt, {1, 1});
        Image* cover = Panel("cover", rt, {90, 200}, {0, 0, 0, 0.6f}, {0.5f, 0.5f}, {0, 0});
        cover->sprite = kRounded;
        cover->raycastTarget = false;
        b->gameObject()->AddComponent<WeaponButtonHold>()->row = i;
        gm.weaponButtons[r] = b;
    }
    weapons->gameObject()->SetActive(false);
    gm.weaponsPanel = weapons->gameObject();
}

}  // namespace gp
