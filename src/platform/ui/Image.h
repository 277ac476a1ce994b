#pragma once
// A sprite (by name) tinted by colour; Filled images show fillAmount of it.
#include <string>

#include "platform/ui/Graphic.h"

namespace gp {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // which edge or corner the fill grows from
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0

private:
    float _fillAmount = 1.0f;
};

}  // namespace gp
