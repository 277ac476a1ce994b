#pragma once
// The master volume of everything that plays, 0..1. Adverts set it to 0
// while they are open. Read by the mixer thread, hence atomic. Back to 1 when
// a game shuts down.
#include <atomic>

namespace gp {

class AudioListener {
public:
    AudioListener() = delete;
    static std::atomic<float> volume;
};

}  // namespace gp
