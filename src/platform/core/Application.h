#pragma once
// Application settings the game sets at boot; the window host reads them.
#include <string>

#include "platform/core/Event.h"

namespace gp {

// What the device reports of its internet connection.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Application {
    static inline NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 1;
    static inline bool multiTouchEnabled = true;
    static inline bool neverSleep = false;
    static inline bool isPlaying = true;
    // A fatal condition the game cannot play past (a missing level): the host
    // stops after the frame and exits with `status`, printing `reason`.
    static inline int quitStatus = -1;
    static inline std::string quitReason;
    static void Quit(int status, const std::string& reason) {
        if (quitStatus < 0) {
            quitStatus = status;
            quitReason = reason;
        }
    }
    static void Reset() {
        quitStatus = -1;
        quitReason.clear();
        targetFrameRate = -1;
        vSyncCount = 1;
        multiTouchEnabled = true;
        neverSleep = false;
        internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};

}  // namespace gp
