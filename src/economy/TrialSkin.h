#pragma once
// The trial-skin pickup placed in a level: swallowing it lends the hole the
// shop's trial candidate for one run. It shows only when the level offers
// one, dressed in that skin's colour.
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class TrialSkin : public Component {
public:
    TrialSkin();
    ~TrialSkin() override;
    // Every live pickup, oldest first: finding the level's one needs no walk of the scene.
    static const std::vector<TrialSkin*>& Live();

    // Shown in the colour of the shop's trial candidate; hidden when there is none.
    void EnableTrialSkin();

private:
    Ref<GameObject> _model;
};

}  // namespace gp
