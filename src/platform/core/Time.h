#pragma once
// Frame clock of the running game. All values are advanced by the engine from
// the delta the host passes in; nothing here reads the wall clock.
#include <cstdint>

namespace gp {

class Engine;

class Time {
public:
    // Seconds of scaled time of this frame (the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    // Scaled seconds since the game started, at the start of this frame.
    static double time();
    static double unscaledTime();
    static double timeSinceLevelLoad();
    // Unscaled seconds since start (virtual in headless runs).
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static bool inFixedTimeStep();
    // A frame never advances scaled time by more than this (a long stall must
    // not turn into one giant step).
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

private:
    friend class Engine;
    friend class SceneManager;
    static void Reset();
    // Starts a frame of `unscaledDt` seconds; returns the scaled delta.
    static float BeginFrame(float unscaledDt);
    static void SetInFixedStep(bool inFixed);
    static void MarkLevelLoad();
};

}  // namespace gp
