#pragma once
// The SDL window and its GL context (SDL itself is loaded by the first Open),
// and the translation of SDL's events into the engine's terms: pointer positions in drawable pixels with the
// origin at the bottom-left (as Input wants them), keys as Key values.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/input/Input.h"

union SDL_Event;
struct SDL_Window;

namespace gp {

namespace sdl {
struct Api;
}

enum class WindowEventType {
    None, PointerDown, PointerMove, PointerUp, KeyDown, KeyUp,
    FocusLost, FocusGained, Resized, Close, ToggleFullscreen
};

struct WindowEvent {
    WindowEventType type = WindowEventType::None;
    glm::vec2 position{0.0f};  // drawable pixels, origin bottom-left
    Key key = Key::None;
};

// Pure: one SDL event to one of ours (None for those we ignore). Touch
// follows its first finger only; the mouse events SDL makes up from touches
// are dropped so a tap is not seen twice.
WindowEvent TranslateSdlEvent(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize,
                              long long& activeFinger);
Key KeyFromSdl(int sdlKeycode);

struct WindowSettings {
    int width = 540;
    int height = 960;
    std::string title = "Gulpora";
    bool hidden = false;  // tests and benchmarks
};

class Window {
public:
    // GL ES 3.0 first, then 3.3 core. Null and a one-line reason on failure
    // (no SDL library, no display, no context).
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool PollEvent(WindowEvent& out);  // false once the queue is empty
    void Swap();
    void ToggleFullscreen();
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    const std::string& glDescription() const { return _glDescription; }

private:
    explicit Window(const sdl::Api& sdl) : _sdl(sdl) {}
    const sdl::Api& _sdl;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _glDescription;
    long long _activeFinger = -1;
    bool _fullscreen = false;
};

}  // namespace gp
