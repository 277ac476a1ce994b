/*
 * Drives a real headless game from a test: options become a config, Boot starts the game on a save
 * directory, and the stepping methods run frames of fixed length until a time or a condition is
 * reached. Presses are queued on the game's input and take effect only as frames are stepped, so
 * every gesture here also steps. Most methods use the running game without checking for it, so a
 * boot has to come first. The save directory outlives each game, which is what lets a relaunch
 * find the earlier progress.
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/StateHash.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/UIFind.h"
#include "session/GameManager.h"

namespace gp {

// Returns an empty string when the directory cannot be made.
std::string MakeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer that ends in
    // a zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

// Errors go into a code that is dropped, because the destructor calls this and an exception
// leaving it would end the whole test program.
void RemoveTree(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

GameHarness::GameHarness(HarnessOptions options) : _options(std::move(options)) {
    // Logging is quiet unless the variable is set; any value counts, even an empty one.
    Log::SetQuiet(std::getenv("GULPORA_TEST_LOG") == nullptr);
    if (_options.saveDir.empty()) {
        _saveDir = MakeTempDir("gulpora-test");
        _ownsDir = true;
    } else {
        _saveDir = _options.saveDir;
    }
}

GameHarness::~GameHarness() {
    // The game is shut down before its directory goes. A directory named in the options belongs to
    // the caller and stays.
    Quit();
    if (_ownsDir) RemoveTree(_saveDir);
}

// Runs at each boot, so a change made through options() takes effect at the next Boot or Relaunch.
GameConfig GameHarness::MakeConfig() const {
    GameConfig c;
    c.headless = true;
    c.saveDir = _saveDir;
    c.servicesReadyAfter = _options.servicesReadyAfter;
    c.adsFill = _options.adsFill;
    c.seed = _options.seed;
    c.lang = _options.lang;
    c.offlineSeconds = _options.offlineSeconds;
    c.bot = _options.bot;
    c.extraAssetsDir = _options.extraAssetsDir;
    c.now = _options.now;
    // The game takes tuning and input as files, so the text is written into the save directory
    // first. With nothing to write, the config keeps its own default.
    if (!_options.tuning.empty()) {
        c.tuningFile = SavePath("harness-tuning.json");
        WriteFile(c.tuningFile, _options.tuning.dump());
    }
    if (!_options.inputScript.empty()) {
        c.inputFile = SavePath("harness-input.txt");
        WriteFile(c.inputFile, _options.inputScript);
    }
    return c;
}

void GameHarness::Boot() {
    Quit();
    _game = std::make_unique<Game>(MakeConfig());
    std::string error;
    BootStatus status = _game->Boot(error);
    ASSERT_EQ(status, BootStatus::Ok) << error;
}

void GameHarness::Relaunch() {
    Quit();
    Boot();
}

// A second call does nothing, since the pointer is already empty; Relaunch and Boot rely on this.
void GameHarness::Quit() {
    if (_game) _game->Quit();
    _game.reset();
}

void GameHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) _game->Frame(kFrame);
}

void GameHarness::StepSeconds(double seconds) {
    // The small amount taken off keeps rounding in the summed clock from costing one frame too
    // many: half a second should be 30 frames, not 31.
    double end = Time::realtimeSinceStartup() + seconds - 1e-9;
    while (Time::realtimeSinceStartup() < end) _game->Frame(kFrame);
}

bool GameHarness::StepUntil(const std::function<bool()>& pred, double maxSeconds) {
    double end = Time::realtimeSinceStartup() + maxSeconds;
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // that comes true on the last frame still counts.
    while (!pred()) {
        if (Time::realtimeSinceStartup() >= end) return false;
        _game->Frame(kFrame);
    }
    return true;
}

// Looks through the whole list, so an event that was sent before the call ends the wait at once.
bool GameHarness::StepUntilEvent(const std::string& prefix, double maxSeconds) {
    return StepUntil([&] { return FindEvent(prefix) != nullptr; }, maxSeconds);
}

bool GameHarness::Tap(const std::string& name) {
    if (!UIFind::ByName(name)) return false;  // callers try one name, then another
    std::string why = UIFind::WhyNotTappable(name);
    if (!why.empty()) {
        ADD_FAILURE() << "Tap(\"" << name << "\"): " << why;
        return false;
    }
    UIElement e = UIFind::ByName(name);
    _game->input()->QueuePointerDown(e.screenCenter.x, e.screenCenter.y);
    _game->input()->QueuePointerUp(e.screenCenter.x, e.screenCenter.y);
    // One frame for the press and one for the release.
    Step(2);
    return true;
}

std::string GameHarness::Text(const std::string& name) const {
    return UIFind::TextOf(UIFind::ByName(name));
}

bool GameHarness::IsShown(const std::string& name) const {
    return UIFind::IsShown(UIFind::ByName(name));
}

uint64_t GameHarness::StateHash() const {
    return GameStateHash(*_game);
}

void GameHarness::TapScreen(float x, float y) {
    float px = x * static_cast<float>(Screen::width());
    // Callers measure y from the top, the input from the bottom: 0.25 on a screen 1000 high
    // becomes 750.
    float py = (1.0f - y) * static_cast<float>(Screen::height());
    _game->input()->QueuePointerDown(px, py);
    _game->input()->QueuePointerUp(px, py);
    Step(2);
}

bool GameHarness::Drag(const std::string& name, float dx, float dy, int frames) {
    if (!UIFind::ByName(name)) return false;
    std::string why = UIFind::WhyNotTappable(name);
    if (!why.empty()) {
        ADD_FAILURE() << "Drag(\"" << name << "\"): " << why;
        return false;
    }
    glm::vec2 c = UIFind::ByName(name).screenCenter;
    // The centre is turned into fractions from the top-left because DragScreen takes those; it
    // flips y back again.
    DragScreen(c.x / static_cast<float>(Screen::width()), 1.0f - c.y / static_cast<float>(Screen::height()), dx, dy,
               frames);
    return true;
}

void GameHarness::DragScreen(float x, float y, float dx, float dy, int frames) {
    const glm::vec2 size(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const glm::vec2 from(x * size.x, (1.0f - y) * size.y), by(dx * size.x, -dy * size.y);
    Input& input = *_game->input();
    input.QueuePointerDown(from.x, from.y);
    Step();
    // Zero or fewer frames would divide by zero below or skip the moves, so at least one is made.
    frames = std::max(frames, 1);
    for (int i = 1; i <= frames; ++i) {
        // Each position is worked out from the start, not added to the last, so no error builds up
        // and the final move lands where the finger lifts. With 12 frames, the third move is a
        // quarter of the way.
        const glm::vec2 at = from + by * (static_cast<float>(i) / static_cast<float>(frames));
        input.QueuePointerMove(at.x, at.y);
        Step();
    }
    input.QueuePointerUp(from.x + by.x, from.y + by.y);
    Step();
}

const std::vector<AnalyticsEvent>& GameHarness::Events() const { return _game->analytics()->Events(); }

// The first match in sending order, or null. The pointer leads into the list itself, so don't keep
// it across steps that may add events.
const AnalyticsEvent* GameHarness::FindEvent(const std::string& prefix) const {
    for (const auto& e : Events())
        if (e.name.rfind(prefix, 0) == 0) return &e;
    return nullptr;
}

std::vector<std::string> GameHarness::EventNames() const {
    std::vector<std::string> out;
    for (const auto& e : Events()) out.push_back(e.name);
    return out;
}

bool GameHarness::HasEventOfType(const std::string& type) const {
    for (const auto& e : Events())
        if (e.type == type) return true;
    return false;
}

bool GameHarness::AtStartScreen() const {
    // False also while there is no game manager yet.
    return GameManager::gm && GameManager::gm->run.canStartGameplay;
}

SaveFile& GameHarness::Save() const { return *_game->save(); }

GameObject* GameHarness::Find(const std::string& name) const { return GameObject::Find(name); }

std::string GameHarness::ActiveSceneName() const {
    Scene* s = _game->engine()->scenes().activeScene();
    return s ? s->name() : std::string();
}

std::string GameHarness::SavePath(const std::string& file) const { return _saveDir + "/" + file; }

bool GameHarness::BootToStartScreen(double maxSeconds) {
    Boot();
    return StepUntil([this] { return AtStartScreen(); }, maxSeconds);
}

// Replaces the whole save.json, so entries from an earlier run are not merged in.
void GameHarness::PresetSave(const nlohmann::json& entries) const {
    nlohmann::json doc = {{"format", "gulpora-save"}, {"version", 1}, {"entries", entries}};
    WriteFile(SavePath("save.json"), doc.dump());
}

}  // namespace gp
