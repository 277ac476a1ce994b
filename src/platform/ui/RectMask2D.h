#pragma once
// Clips its subtree to its own rectangle: nothing outside is drawn or hit
// (the viewport of a scroll view).
#include "platform/core/Component.h"

namespace gp {

class RectMask2D : public Component {};

}  // namespace gp
