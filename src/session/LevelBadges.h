#pragma once
// The number badges at the ends of the power bar: the shown level number
// and the next one, read from GameManager every frame.
#include "platform/core/Component.h"

namespace gp {

class Text;

class LevelBadges : public Component {
public:
    Ref<Text> current, next;

    void LateUpdate() override;
};

}  // namespace gp
