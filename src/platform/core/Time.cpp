/*
 * Holds the clock in one process-wide struct. BeginFrame moves it on, and the getters only read
 * it; the fixed-step flag changes nothing but which step deltaTime() reports.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Log.h"

namespace gp {
namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, scale = 1, fixedStep = 0.02f;
    double time = 0, unscaledTime = 0, levelLoadTime = 0;
    int64_t frame = 0;
    bool inFixed = false;
};
TimeState g;
}  // namespace

float Time::deltaTime() { return g.inFixed ? g.fixedStep : g.delta; }
float Time::unscaledDeltaTime() { return g.unscaledDelta; }
float Time::timeScale() { return g.scale; }
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Warning("Time scale must be a finite value >= 0; ignored");
        return;
    }
    g.scale = scale;
}
float Time::fixedDeltaTime() { return g.fixedStep; }
void Time::SetFixedDeltaTime(float step) {
    // Other values are dropped silently and the previous step stays, which keeps the step above
    // zero.
    if (std::isfinite(step) && step > 0.0001f) g.fixedStep = step;
}
double Time::time() { return g.time; }
double Time::unscaledTime() { return g.unscaledTime; }
double Time::timeSinceLevelLoad() { return g.time - g.levelLoadTime; }
double Time::realtimeSinceStartup() { return g.unscaledTime; }
int64_t Time::frameCount() { return g.frame; }
bool Time::inFixedTimeStep() { return g.inFixed; }
void Time::Reset() { g = TimeState{}; }

float Time::BeginFrame(float unscaledDt) {
    g.unscaledDelta = unscaledDt;
    // The cap applies before the scale: a 2 second stall at scale 0.5 advances scaled time by
    // about 0.167, while unscaled time still gains the full 2 seconds.
    g.delta = std::fmin(unscaledDt, maximumDeltaTime) * g.scale;
    g.time += g.delta;
    g.unscaledTime += unscaledDt;
    ++g.frame;
    return g.delta;
}
void Time::SetInFixedStep(bool inFixed) { g.inFixed = inFixed; }
void Time::MarkLevelLoad() { g.levelLoadTime = g.time; }

}  // namespace gp
