/*
 * Looks up the object's RectTransform afresh on each call and logs a warning at Awake when there
 * is none.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace gp {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
    if (!rectTransform())
        Log::Warning("UI: '" + gameObject()->name + "' has a graphic but no RectTransform; it is neither drawn nor hit");
}

}  // namespace gp
