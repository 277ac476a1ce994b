#pragma once
// The daily-reward calendar; a level start initialises it.
#include "platform/core/Component.h"

namespace gp {

class DailyRewardsHandler : public Component {
public:
    bool initialised = false;
    void Init(bool /*forceOpen*/, bool /*fromButton*/) { initialised = true; }
};

}  // namespace gp
