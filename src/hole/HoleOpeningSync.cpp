/*
 * Pulls the radius from the player controller; a missing reference leaves the opening unchanged.
 */
#include "hole/HoleOpeningSync.h"

#include "hole/PlayerController.h"
#include "platform/render/HoleOpening.h"

namespace gp {

void HoleOpeningSync::LateUpdate() {
    PlayerController* p = pc.get();
    HoleOpening* h = opening.get();
    if (p && h) h->radius = p->OpeningRadius();
}

}  // namespace gp
