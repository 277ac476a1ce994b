#pragma once
// Application settings the game sets at boot; the window host reads them.
#include "platform/core/Event.h"

namespace gp {

struct Application {
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 1;
    static inline bool multiTouchEnabled = true;
    static inline bool neverSleep = false;
    static inline bool isPlaying = true;
    static void Reset() {
        targetFrameRate = -1;
        vSyncCount = 1;
        multiTouchEnabled = true;
        neverSleep = false;
    }
};

}  // namespace gp
