#pragma once
// One game: the engine and every service it stands on, wired together. The
// headless run, the window and the test harness all boot the game through
// this class, so they play the very same code.
#include <chrono>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace gp {

class Engine;
class SaveFile;
class PrefStore;
class SaveDirLock;
class PublisherServices;
class RemoteConfig;
class Analytics;
class Ads;
class Privacy;
class Haptics;
class TweenManager;
class Input;
class EventSystem;
class InputScriptPlayer;
class Bot;
class PhysicsWorld;
class AudioDevice;

enum class BootStatus { Ok, BadUsage, Fatal };

class Game {
public:
    explicit Game(GameConfig config);
    ~Game();  // quits in order if still running
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Opens the save directory, stores, services and engine, then loads the
    // boot scene. On failure `error` holds a one-line reason.
    BootStatus Boot(std::string& error);
    void Frame(float unscaledDt);
    // A stop condition of the command line (frames, seconds, --until) was met.
    bool Done() const;
    void RequestStop() { _stopRequested = true; }
    void Pause(bool paused);
    void Focus(bool focused);
    // Application quit: quit hooks, final flush, engine shut down.
    void Quit();

    const GameConfig& config() const { return _config; }
    long long frames() const { return _frames; }
    const std::string& saveDir() const { return _saveDir; }
    Engine* engine() const { return _engine.get(); }
    Analytics* analytics() const { return _analytics.get(); }
    SaveFile* save() const { return _save.get(); }
    PrefStore* prefs() const { return _prefs.get(); }
    Ads* ads() const { return _ads.get(); }
    Input* input() const { return _input.get(); }

private:
    void FlushStores();
    GameConfig _config;
    std::string _saveDir;
    std::unique_ptr<SaveDirLock> _lock;
    std::unique_ptr<PrefStore> _prefs;
    std::unique_ptr<SaveFile> _save;
    std::unique_ptr<PublisherServices> _services;
    std::unique_ptr<RemoteConfig> _remote;
    std::unique_ptr<Analytics> _analytics;
    std::unique_ptr<Ads> _ads;
    std::unique_ptr<Privacy> _privacy;
    std::unique_ptr<Haptics> _haptics;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<AudioDevice> _audio;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<Input> _input;
    std::unique_ptr<EventSystem> _eventSystem;
    std::unique_ptr<InputScriptPlayer> _script;
    std::unique_ptr<Bot> _bot;
    long long _frames = 0;
    bool _booted = false;
    bool _quit = false;
    bool _ownsClock = false;  // --now set the wall clock; Quit gives it back
    bool _untilHit = false;
    bool _stopRequested = false;
    // Save batching: the last write, and a moment that wants the next one now.
    std::chrono::steady_clock::time_point _lastFlush{};
    bool _flushSoon = false;
};

// The whole program: parse, boot, run, quit. Returns the exit status.
int RunGame(int argc, const char* const* argv);

}  // namespace gp
