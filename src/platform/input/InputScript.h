#pragma once
// Scripted input for headless runs, one event a line:
//     SECONDS down|move|up X Y     X, Y in 0..1 of the screen, origin top-left
//     SECONDS key NAME down|up
//     SECONDS tap NAME             press and release the centre of the active
//                                  UI element whose object is named NAME;
//                                  hidden or covered, it is a warning instead
// '#' starts a comment; blank lines are skipped. SECONDS are unscaled seconds
// since the game started. Events keep file order among equal times.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace gp {

struct InputEvent {
    enum class Type { Down, Move, Up, Key, Tap };
    double time = 0;
    Type type = Type::Down;
    float x = 0, y = 0;  // 0..1, origin top-left
    Key key = Key::None;
    bool keyDown = false;
    std::string name;    // tap target
    int line = 0;
};

struct InputScriptResult {
    std::vector<InputEvent> events;
    std::string error;  // "FILE:LINE: problem"; empty when the script is good
    bool ok() const { return error.empty(); }
};

class InputScript {
public:
    // Stops at the first bad line.
    static InputScriptResult Parse(const std::string& text, const std::string& fileName);
    // Far more than hours of scripted play; a bigger file is refused.
    static constexpr size_t kMaxBytes = 16u << 20;
    // Parse() of a file; a file that is missing, not a regular file (a pipe,
    // a device, a directory) or over kMaxBytes is an error naming it.
    static InputScriptResult Load(const std::string& path);
};

// Feeds the events whose time has come into Input::current. Run it in the
// pre-frame step just before Input::BeginFrame:
//     engine.preFrame.push_back([&] { player.Feed(); });
//     engine.preFrame.push_back([&] { input.BeginFrame(); });
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(std::vector<InputEvent> events);
    void Feed();
    bool finished() const { return _next >= _events.size(); }
    size_t played() const { return _next; }

private:
    std::vector<InputEvent> _events;
    size_t _next = 0;
};

}  // namespace gp
