#pragma once
// A reward gate across the march path; crossing it sets the march's multiplier.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace gp {

class Text;
class MeshRenderer;

class Multiplier : public Component {
public:
    float multiplierValue = 1;
    bool isUsed = false;
    std::vector<Ref<Text>> multiplierTexts;
    std::vector<Ref<MeshRenderer>> _renderers;
    Material _activeMat;

    void InitMultiplier(float value, const Material& mat);
    void Interact();
};

}  // namespace gp
