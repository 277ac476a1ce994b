#pragma once
// Boots the real game headless, the same way `gulpora --headless` does, with a
// temporary save directory, a tuning map and service settings. Steps frames
// or seconds of the virtual clock, presses UI by name as a finger would, and
// reads what a player has: the screen (texts, what is shown), the events,
// the save entries, and a hash of the whole state of play.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/publisher/Analytics.h"
#include "platform/storage/DateTime.h"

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
    std::optional<double> offlineSeconds;  // see --offline
    bool bot = false;
    std::string inputScript;  // text of an --input file
    std::string extraAssetsDir;  // content searched before assets/
    std::optional<DateTime> now;  // --now: the wall clock starts here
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
    // (down now, up on the next frame), as a player's finger would. False
    // when nothing has that name; false with a test failure that says why
    // when the element is not shown or something else (a popup's backdrop)
    // takes a press at its centre first. Either way nothing is pressed.
    bool Tap(const std::string& name);
    // What a player reads on the element of that name (its label or the
    // first label inside it); empty when it is not there.
    std::string Text(const std::string& name) const;
    // The element of that name is active on an enabled canvas, not faded
    // out by a canvas group, and on the screen.
    bool IsShown(const std::string& name) const;
    // The state hash of the running game (see app/StateHash.h).
    uint64_t StateHash() const;
    // Press and release a screen point, x and y in 0..1 from the top-left.
    void TapScreen(float x, float y);
    // A finger put down on the centre of the element `name`, moved by
    // (dx, dy) in fractions of the screen (dy > 0 is down) over `frames`
    // frames, and lifted there: a drag or a swipe through the same input
    // path as a tap. False, as for Tap, when the element cannot take the
    // finger; then nothing is pressed.
    bool Drag(const std::string& name, float dx, float dy, int frames = 12);
    // The same from a screen point (0..1 from the top-left).
    void DragScreen(float x, float y, float dx, float dy, int frames = 12);

    const std::vector<AnalyticsEvent>& Events() const;
    const AnalyticsEvent* FindEvent(const std::string& namePrefix) const;
    std::vector<std::string> EventNames() const;
    // An event of this type ("level_completed", "level_failed", …) was sent.
    bool HasEventOfType(const std::string& type) const;

    // The start screen takes the first touch: the level is set up and a tap
    // away from play.
    bool AtStartScreen() const;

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
