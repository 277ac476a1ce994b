/*
 * Connects a Game to a window: events go in, frames come out. Open has to succeed before Step does
 * anything; it makes the window, then the renderer, and adds a drawing callback to the engine's
 * render list. Step pumps events, advances the game by a bounded delta and swaps buffers, leaving
 * the drawing to that callback. Window focus and page visibility both end in FocusChanged, where
 * _paused keeps the game from being told twice.
 */
#include "app/WindowHost.h"

#include <algorithm>
#include <chrono>

#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapedTextDrawer.h"
#include "platform/text/FontLibrary.h"
#include "platform/window/Window.h"

namespace gp {

namespace {
// A steady clock never runs backwards, so the unsigned subtraction in NextDelta cannot wrap.
unsigned long long NowNanoseconds() {
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
// A stall (a dragged window, a debugger) must not become one giant step.
constexpr float kMaxRealDelta = 0.1f;
constexpr float kFixedDelta = 1.0f / 60.0f;
}  // namespace

WindowHost::WindowHost(Game& game) : _game(game) {}

// Defined here because the header only declares Window and Renderer, and unique_ptr needs the full
// types to delete them.
WindowHost::~WindowHost() {
    // GL objects go before their context.
    _renderer.reset();
    _window.reset();
}

bool WindowHost::Open(std::string& error) {
    const GameConfig& config = _game.config();
    WindowSettings settings;
    settings.width = config.windowWidth;
    settings.height = config.windowHeight;
    _window = Window::Open(settings, error);
    if (!_window) return false;
    Log::Info("Window " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + ", " +
              _window->glDescription());
    _renderer = std::make_unique<Renderer>();
    // Shaped text for every language; the Latin-only drawer only when the
    // text stack has no font to shape with.
    if (ShapedTextDrawer::FontsAvailable(FontLibrary::Default())) {
        auto text = std::make_unique<ShapedTextDrawer>();
        if (text->ok()) {
            _renderer->SetTextDrawer(std::move(text));
        }
    } else {
        Log::Warning("The text stack opened no font; labels are drawn Latin-only by the fallback drawer");
    }
    _renderer->Init();  // on failure it logs and the window stays blank; the game still runs
    glm::ivec2 size = _window->drawableSize();
    Screen::SetSize(size.x, size.y);
    if (Engine* engine = _game.engine()) {
        Renderer* renderer = _renderer.get();
        Window* window = _window.get();
        // The callback holds raw pointers to the renderer and the window, so the engine must not
        // render once this host is gone. The size is read anew at each call and so follows a
        // resize.
        engine->render.push_back([renderer, window] {
            glm::ivec2 s = window->drawableSize();
            renderer->Render(s.x, s.y);
        });
    }
    // Taken last, so the time spent opening the window does not count towards the first frame.
    _lastTicks = NowNanoseconds();
    return true;
}

// Drains the whole queue, even past a Close, which only sets a flag for Step to read. Without an
// Input the pointer and key events are dropped, but focus, fullscreen and close still work.
void WindowHost::PumpEvents() {
    Input* input = _game.input();
    WindowEvent e;
    while (_window->PollEvent(e)) {
        switch (e.type) {
        case WindowEventType::PointerDown: if (input) input->QueuePointerDown(e.position.x, e.position.y); break;
        case WindowEventType::PointerMove: if (input) input->QueuePointerMove(e.position.x, e.position.y); break;
        case WindowEventType::PointerUp: if (input) input->QueuePointerUp(e.position.x, e.position.y); break;
        case WindowEventType::KeyDown: if (input) input->QueueKey(e.key, true); break;
        case WindowEventType::KeyUp: if (input) input->QueueKey(e.key, false); break;
        case WindowEventType::FocusLost:
            FocusChanged(false);
            break;
        case WindowEventType::FocusGained:
            FocusChanged(true);
            break;
        case WindowEventType::ToggleFullscreen: _window->ToggleFullscreen(); break;
        case WindowEventType::Close: _closed = true; break;
        // Nothing to do here: the size is read again after the loop on each pump.
        case WindowEventType::Resized:
        case WindowEventType::None: break;
        }
    }
    glm::ivec2 size = _window->drawableSize();
    Screen::SetSize(size.x, size.y);
}

// Losing focus tells Focus, then Pause; gaining it undoes them in reverse. Focus is passed on each
// time, Pause only when _paused changes.
void WindowHost::FocusChanged(bool focused) {
    if (!focused) {
        _game.Focus(false);
        if (!_paused) _game.Pause(true);
        _paused = true;
        return;
    }
    // The first focus of a new window is no resume.
    if (_paused) _game.Pause(false);
    _paused = false;
    _game.Focus(true);
}

void WindowHost::SetPageVisible(bool visible) {
    if (visible == !_paused) return;  // the window's own focus events may have told it already
    FocusChanged(visible);
}

float WindowHost::NextDelta() {
    unsigned long long now = NowNanoseconds();
    // Subtracted as integers before the conversion, so a large clock value costs no precision.
    double real = static_cast<double>(now - _lastTicks) * 1e-9;
    _lastTicks = now;
    if (_game.config().fixedDt) return kFixedDelta;
    // A 250 ms stall becomes 0.1 s and a 16 ms frame passes unchanged; the lower bound keeps the
    // delta above zero.
    return std::clamp(static_cast<float>(real), 1e-4f, kMaxRealDelta);
}

bool WindowHost::Step() {
    if (!_window || _closed || _game.Done()) return false;
    PumpEvents();
    // PumpEvents may just have seen the close; no further frame is run then.
    if (_closed) return false;
    _game.Frame(NextDelta());
    _window->Swap();
    // The frame that finishes the game has been presented by now, so the last picture is shown
    // before Step returns false.
    return !_game.Done();
}

// True also when there was nothing to write, so false means a failed write. The window must still
// be open, as the picture is drawn again.
bool WindowHost::WriteScreenshot() {
    const std::string& path = _game.config().screenshotFile;
    if (path.empty() || !_window || !_renderer) return true;
    // The back buffer is undefined after a swap: draw the same state again.
    glm::ivec2 s = _window->drawableSize();
    _renderer->Render(s.x, s.y);
    bool ok = PngWriter::Write(path, s.x, s.y, PngWriter::ReadFramebuffer(s.x, s.y));
    if (ok) Log::Info("Screenshot written to " + path);
    return ok;
}

}  // namespace gp
