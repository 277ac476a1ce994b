#pragma once
// Boots the real game headless, the same way `gulpora --headless` does, with a
// temporary save directory, a tuning map and service settings. Steps frames
// or seconds of the virtual clock, presses UI by name, and reads events,
// save entries and the scene.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "platform/publisher/Analytics.h"

namespace gp {

class GameObject;
class SaveFile;

struct HarnessOptions {
    nlohmann::json tuning = nlohmann::json::object();  // remote variables
    std::optional<double> servicesReadyAfter = 0.0;   // nullopt: never
    bool adsFill = true;
    unsigned long long seed = 0;
    std::string saveDir;  // empty: a fresh temporary directory
    std::string lang;
    bool bot = false;
    std::string inputScript;  // text of an --input file
    std::string extraAssetsDir;  // content searched before assets/
};

class GameHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();  // quits the game and removes a temporary save directory

    // Boots a game on the save directory; fails the test on a boot error.
    void Boot();
    // Quit and boot again on the same save directory: a relaunch.
    void Relaunch();
    // Boot, then wait (at most `maxSeconds` of game time) for the start
    // screen to be ready for the first touch; false when it never is.
    bool BootToStartScreen(double maxSeconds = 5);
    void Quit();

    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // Steps until pred() holds; false when maxSeconds of game time pass first.
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds);
    bool StepUntilEvent(const std::string& namePrefix, double maxSeconds);

    // Press and release the centre of the active UI element named `name`
    // (down now, up on the next frame); false when nothing has that name.
    bool Tap(const std::string& name);
    // Press and release a screen point, x and y in 0..1 from the top-left.
    void TapScreen(float x, float y);

    const std::vector<AnalyticsEvent>& Events() const;
    const AnalyticsEvent* FindEvent(const std::string& namePrefix) const;
    std::vector<std::string> EventNames() const;

    SaveFile& Save() const;
    GameObject* Find(const std::string& name) const;
    std::string ActiveSceneName() const;
    Game& game() const { return *_game; }
    const std::string& saveDir() const { return _saveDir; }
    std::string SavePath(const std::string& file) const;
    // Writes save.json with these entries before a boot: a player who has
    // already come this far.
    void PresetSave(const nlohmann::json& entries) const;
    HarnessOptions& options() { return _options; }

private:
    GameConfig MakeConfig() const;
    HarnessOptions _options;
    std::string _saveDir;
    bool _ownsDir = false;
    std::unique_ptr<Game> _game;
};

// A fresh directory under the system's temporary directory.
std::string MakeTempDir(const std::string& prefix);
void RemoveTree(const std::string& dir);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace gp
