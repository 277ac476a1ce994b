#pragma once
// The boot scene: loads the level scene in the background and lets it in once
// the publisher's services are ready, or after a time-out.
#include "platform/core/Component.h"

namespace gp {

class BootGame : public Component {
public:
    float timeout = 5.0f;  // unscaled seconds
    void Start() override;

private:
    Routine BootRoutine();
};

}  // namespace gp
