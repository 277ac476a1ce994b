#pragma once
// Plays a booted game in a window: pumps the window's events into Input and
// the game's pause and quit, runs one Game::Frame per Step and presents it.
// Step is the whole frame, so a browser build can call it from its own loop.
#include <memory>
#include <string>

namespace gp {

class Game;
class Renderer;
class Window;

class WindowHost {
public:
    explicit WindowHost(Game& game);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Window, GL context and renderer; registers the render hook. False and
    // a one-line reason when no window or context can be made.
    bool Open(std::string& error);
    // One frame; false once the game is done or the window was closed.
    bool Step();
    // Writes the --screenshot file, if one was asked for, from the last frame.
    bool WriteScreenshot();
    // A browser page that is hidden gets no frames: it pauses (and saves) at once.
    void SetPageVisible(bool visible);

private:
    void PumpEvents();
    void FocusChanged(bool focused);
    float NextDelta();

    Game& _game;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    unsigned long long _lastTicks = 0;
    bool _closed = false;
    bool _paused = false;
};

}  // namespace gp
