#include "app/Game.h"

#include <csignal>
#include <cstdio>

#include "app/Bot.h"
#include "app/PageHost.h"
#include "app/StateHash.h"
#include "app/Version.h"
#include "app/WindowHost.h"
#include "menus/LocalizationManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/publisher/Ads.h"
#include "platform/publisher/Analytics.h"
#include "platform/publisher/Haptics.h"
#include "platform/publisher/Privacy.h"
#include "platform/publisher/PublisherServices.h"
#include "platform/publisher/RemoteConfig.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SafeFile.h"
#include "platform/storage/SaveDir.h"
#include "platform/storage/SaveFile.h"
#include "platform/text/Language.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayerMask.h"
#include "services/AdvertOverlay.h"
#include "services/DVR.h"
#include "session/Scenes.h"

namespace gp {

Game::Game(GameConfig config) : _config(std::move(config)) {}

Game::~Game() { Quit(); }

BootStatus Game::Boot(std::string& error) {
    std::string why;
    if (!_config.logFile.empty() && !safefile::OpensWithoutBlocking(_config.logFile, why)) {
        error = "--log: " + safefile::LogSafe(_config.logFile, 200) + ": " + why;
        return BootStatus::BadUsage;
    }
    if (!_config.eventsFile.empty() && !safefile::OpensWithoutBlocking(_config.eventsFile, why)) {
        error = "--events: " + safefile::LogSafe(_config.eventsFile, 200) + ": " + why;
        return BootStatus::BadUsage;
    }
    if (!_config.logFile.empty() && !Log::OpenFile(_config.logFile)) {
        error = "cannot open the log file '" + _config.logFile + "'";
        return BootStatus::BadUsage;
    }
    Log::SetClock([] { return Time::realtimeSinceStartup(); });
    if (_config.now) {
        // A set "now" moves on with the game's own clock, so a scripted run
        // plays the same day after day and a cooldown still runs out.
        const DateTime start = *_config.now;
        WallClock::SetNow([start] {
            return start + std::chrono::floor<Ticks>(std::chrono::duration<double>(Time::realtimeSinceStartup()));
        });
        _ownsClock = true;
    }

    // Bad usage is told before the save directory is touched.
    std::vector<InputEvent> script;
    if (!_config.inputFile.empty()) {
        InputScriptResult loaded = InputScript::Load(_config.inputFile);
        if (!loaded.error.empty()) {
            error = "--input: " + loaded.error;
            return BootStatus::BadUsage;
        }
        script = std::move(loaded.events);
    }

    _saveDir = _config.saveDir.empty() ? SaveDir::DefaultPath() : _config.saveDir;
    if (_saveDir.empty()) {
        error = "no save directory: set HOME or XDG_DATA_HOME, or pass --save-dir DIR";
        return BootStatus::Fatal;
    }
    if (!SaveDir::Ensure(_saveDir, error)) return BootStatus::Fatal;
    _lock = SaveDirLock::Acquire(_saveDir, error);
    if (!_lock) return BootStatus::Fatal;

    Random::InitState(static_cast<uint32_t>(_config.seed ^ (_config.seed >> 32)));
    Random::SetRunSeed(_config.seed);
    _prefs = std::make_unique<PrefStore>(SaveDir::Join(_saveDir, PrefStore::kFileName));
    _save = std::make_unique<SaveFile>(SaveDir::Join(_saveDir, SaveFile::kFileName));

    std::optional<float> readyAfter;
    if (_config.servicesReadyAfter) readyAfter = static_cast<float>(*_config.servicesReadyAfter);
    _services = std::make_unique<PublisherServices>(readyAfter);
    PublisherServices* services = _services.get();
    _remote = std::make_unique<RemoteConfig>([services] { return services->IsRemoteConfigReady(); });
    _remote->SetKnownKeys(DVR::Keys());
    if (!_config.tuningFile.empty() && !_remote->LoadFile(_config.tuningFile, error)) {
        error = "--tuning: " + error;
        return BootStatus::BadUsage;
    }

    _analytics = std::make_unique<Analytics>([] { return Time::realtimeSinceStartup(); });
    if (!_config.eventsFile.empty() && !_analytics->OpenFile(_config.eventsFile)) {
        error = "cannot write the events file '" + _config.eventsFile + "'";
        return BootStatus::BadUsage;
    }
    if (!_config.untilPrefix.empty()) {
        _analytics->OnEvent.Add([this](const AnalyticsEvent& e) {
            if (e.name.rfind(_config.untilPrefix, 0) == 0) _untilHit = true;
        });
    }
    AdsSettings ads;
    ads.fill = _config.adsFill ? AdFill::Fill : AdFill::NoFill;
    _ads = std::make_unique<Ads>(ads);
    _privacy = std::make_unique<Privacy>();
    _haptics = std::make_unique<Haptics>();
    _tweens = std::make_unique<TweenManager>();
    _audio = std::make_unique<AudioDevice>();
    _audio->Open(_config.headless);

    Application::Reset();
    LocalizationManager::startLanguage.reset();
    if (const LanguageInfo* language = LookupLanguage(_config.lang))
        LocalizationManager::startLanguage = language->code;
    _engine = std::make_unique<Engine>();
    _physics = std::make_unique<PhysicsWorld>();
    _engine->physicsStep.push_back([this](float dt) { _physics->Step(dt); });
    _input = std::make_unique<Input>();
    _eventSystem = std::make_unique<EventSystem>();
    if (!_config.inputFile.empty()) _script = std::make_unique<InputScriptPlayer>(std::move(script));
    if (_config.bot) _bot = std::make_unique<Bot>(*_input);
    LayerMask::SetLayerName(6, "WokenItem");
    if (_config.offlineSeconds) Application::internetReachability = NetworkReachability::NotReachable;
    _engine->preFrame.push_back([this, pressOnAdvert = false]() mutable {
        float dt = Time::unscaledDeltaTime();
        if (_config.offlineSeconds && *_config.offlineSeconds > 0 &&
            Time::realtimeSinceStartup() >= *_config.offlineSeconds)
            Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        _services->Update(dt);
        _ads->Update(dt);
        _audio->Update(dt);
        if (_script) _script->Feed();
        if (_bot) _bot->Feed();
        Input::current = _input.get();
        _input->BeginFrame();
        _eventSystem->Process();
        // Adverts are modal: an open one takes every touch and key, and a
        // touch that lands on the banner is the banner's until released. The
        // overlay's controls had their events above; the game, which also
        // reads the pointer and keys directly, hears nothing of them.
        if (Input::GetMouseButtonDown(0))
            pressOnAdvert = AdvertOverlay::instance && AdvertOverlay::instance->TakesPoint(Input::mousePosition());
        bool mute = pressOnAdvert || _ads->IsAdvertOpen();
        if (!Input::GetMouseButton(0)) pressOnAdvert = false;
        if (mute) Input::current = nullptr;
    });
    _engine->tweenUpdate.push_back([this](float scaled, float unscaled) { _tweens->Update(scaled, unscaled); });
    // Saves go to disk when something changed, at most once a wall-clock
    // second (a kill loses no more than that second), and at once after a
    // level ends or coins are spent; pause, focus loss, a scene change and
    // quit flush on their own. Headless, where a level passes in a fraction
    // of a second, those moments wait for the next second too; quit still
    // writes at once. A failing disk is retried with a back-off.
    _analytics->OnEvent.Add([this](const AnalyticsEvent& e) {
        if (_config.headless) return;
        if (e.type == "level_completed" || e.type == "level_failed" ||
            (e.type == "resource" && e.fields.value("flow", std::string()) == "Sink"))
            _flushSoon = true;
    });
    // Boot counts as a write: the keys a first launch sets wait out the first
    // second like any change, so a short run writes each file once, at quit.
    _lastFlush = std::chrono::steady_clock::now();
    _engine->endOfFrame.push_back([this] {
        if (!(_save && _save->Dirty()) && !(_prefs && _prefs->Dirty())) return;
        auto now = std::chrono::steady_clock::now();
        if (!_flushSoon && now - _lastFlush < std::chrono::seconds(1)) return;
        _flushSoon = false;
        _lastFlush = now;
        if (_save) _save->FlushWhenDue();
        if (_prefs) _prefs->FlushWhenDue();
        SaveDir::Persist();
    });
    _engine->beforeSceneActivation.Add([this] {
        if (!_config.headless) FlushStores();
    });

    Assets::SetOverlay(_config.extraAssetsDir);
    RegisterGameScenes(_engine->scenes());
    _engine->scenes().LoadScene(kBootScene);
    _booted = true;
    Log::Info(std::string(VersionString()) + " started; save directory " + _saveDir);
    return BootStatus::Ok;
}

void Game::FlushStores() {
    const bool dirty = (_save && _save->Dirty()) || (_prefs && _prefs->Dirty());
    if (_save) _save->FlushIfDirty();
    if (_prefs) _prefs->FlushIfDirty();
    if (dirty) SaveDir::Persist();
}

void Game::Frame(float unscaledDt) {
    if (!_booted || _quit) return;
    _engine->Frame(unscaledDt);
    ++_frames;
}

bool Game::Done() const {
    if (_stopRequested || _quit) return true;
    if (Application::quitStatus >= 0) return true;
    if (_untilHit) return true;
    if (_config.frames && _frames >= *_config.frames) return true;
    if (_config.seconds && Time::realtimeSinceStartup() >= *_config.seconds - 1e-9) return true;
    return false;
}

void Game::Pause(bool paused) {
    if (!_booted || _quit) return;
    _engine->ApplicationPause(paused);
    FlushStores();
}

void Game::Focus(bool focused) {
    if (!_booted || _quit) return;
    _engine->ApplicationFocus(focused);
    if (!focused) FlushStores();
}

void Game::Quit() {
    if (_quit) return;
    _quit = true;
    if (_engine) {
        _engine->ApplicationFocus(false);  // a closing app loses focus first
        _engine->ApplicationQuit();
        FlushStores();
        _engine.reset();  // OnDestroy hooks may still save
    }
    _physics.reset();
    Assets::SetOverlay("");  // the next game reads its own content
    _script.reset();
    _bot.reset();
    _eventSystem.reset();
    _input.reset();
    FlushStores();
    _tweens.reset();
    _audio.reset();  // after the engine: its sources stop their voices on the way out
    _ads.reset();
    _haptics.reset();
    _privacy.reset();
    _analytics.reset();
    _remote.reset();
    _services.reset();
    _save.reset();
    _prefs.reset();
    _lock.reset();
    Log::SetClock(nullptr);
    Log::CloseFile();
    if (_ownsClock) WallClock::SetNow(nullptr);
    _ownsClock = false;
}

namespace {
#ifndef __EMSCRIPTEN__
volatile std::sig_atomic_t g_signalled = 0;
void OnSignal(int) { g_signalled = 1; }

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
#else
constexpr int g_signalled = 0;  // a page has no signals: closing it is the quit
#endif
}  // namespace

int RunGame(int argc, const char* const* argv) {
    ParseResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "gulpora: %s\n", parsed.error.c_str());
        return 2;
    }
    const GameConfig& config = parsed.config;
    if (config.showHelp) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (config.showVersion) {
        std::printf("%s\n", VersionString());
        return 0;
    }
#ifndef __EMSCRIPTEN__
    if (!config.headless) {
        if (!HasDisplay()) {
            std::fprintf(stderr,
                         "gulpora: no display found; use --headless to play without a window, or run under "
                         "xvfb-run\n");
            return 1;
        }
    }
#endif

    // On the heap: in a browser page the game outlives this function.
    auto owned = std::make_unique<Game>(config);
    Game& game = *owned;
    std::string error;
    BootStatus status = game.Boot(error);
    if (status != BootStatus::Ok) {
        std::fprintf(stderr, "gulpora: %s\n", error.c_str());
        return status == BootStatus::BadUsage ? 2 : 1;
    }
#ifdef __EMSCRIPTEN__
    if (!config.headless) return PlayInPage(std::move(owned));
#else
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#endif
    if (!config.headless) {
        WindowHost host(game);
        if (!host.Open(error)) {
            std::fprintf(stderr, "gulpora: %s; use --headless to play without a window\n", error.c_str());
            game.Quit();
            return 1;
        }
        while (!g_signalled && host.Step()) {
        }
        bool shot = host.WriteScreenshot();
        int windowStatus = Application::quitStatus >= 0 ? Application::quitStatus : (shot ? 0 : 1);
        std::string windowReason = Application::quitReason;
        game.Quit();
        if (Application::quitStatus > 0 || !windowReason.empty())
            std::fprintf(stderr, "gulpora: %s\n", windowReason.c_str());
        return windowStatus;
    }
    const float dt = 1.0f / 60.0f;
    while (!game.Done()) {
        if (g_signalled) break;
        game.Frame(dt);
    }
    int exitStatus = Application::quitStatus >= 0 ? Application::quitStatus : 0;
    std::string reason = Application::quitReason;
    // Read before the quit: quitting writes the logout time and tears the world down.
    if (config.printStateHash) std::printf("state hash %s\n", StateHashText(GameStateHash(game)).c_str());
    game.Quit();
    if (exitStatus != 0) std::fprintf(stderr, "gulpora: %s\n", reason.c_str());
    return exitStatus;
}

}  // namespace gp
