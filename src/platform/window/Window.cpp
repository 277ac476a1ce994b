/*
 * Opens an SDL window with a GL context, turns SDL's events into engine events and reports the
 * window's sizes, calling SDL through its loaded function table. Open loads the table, starts SDL
 * video and tries two kinds of context in turn; the destructor undoes the steps that succeeded.
 * PollEvent passes each raw event through TranslateSdlEvent with the current sizes, and the
 * followed finger is the only state carried from one event to the next.
 */
#include "platform/window/Window.h"

#include "platform/render/GlApi.h"
#include "platform/window/SdlLibrary.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace gp {

namespace {

// Mesa's software driver keeps allocations for the life of the process. If
// it is unloaded before exit, LeakSanitizer reports them (as an unknown
// module, so they cannot be suppressed); pinned, they stay reachable.
void PinGlDriverForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    const char* paths[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                           "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"};
    // The first path that loads ends the search. The handle is not kept: RTLD_NODELETE alone
    // leaves the driver mapped.
    for (const char* p : paths)
        if (dlopen(p, RTLD_NOW | RTLD_NODELETE)) return;
#endif
}

glm::vec2 ToDrawable(float x, float y, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // A window of 540 by 960 with a drawable of 1080 by 1920 scales by 2, so the point (100, 200)
    // becomes (200, 1520); y is turned over because SDL counts from the top. The lower limit of 1
    // avoids dividing by zero for an empty window.
    float sx = static_cast<float>(drawableSize.x) / static_cast<float>(std::max(windowSize.x, 1));
    float sy = static_cast<float>(drawableSize.y) / static_cast<float>(std::max(windowSize.y, 1));
    return {x * sx, static_cast<float>(drawableSize.y) - y * sy};
}

}  // namespace

// Letters, digits and F1 to F12 are mapped by offset: SDLK_c is 2 past SDLK_a and gives Key::A
// plus 2. This holds only while each of these runs of Key values stays unbroken and in SDL's
// order.
Key KeyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    default: return Key::None;
    }
}

WindowEvent TranslateSdlEvent(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize,
                              long long& activeFinger) {
    // Starts as None; a case that breaks early leaves it so, and PollEvent then moves on to the
    // next event.
    WindowEvent out;
    switch (e.type) {
    case SDL_QUIT: out.type = WindowEventType::Close; break;
    case SDL_WINDOWEVENT:
        // SDL sends SIZE_CHANGED for changes made by the program as well as by the user, so one
        // case covers both.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.type = WindowEventType::FocusLost;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.type = WindowEventType::FocusGained;
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.type = WindowEventType::Resized;
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.type = WindowEventType::Close;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp;
        out.position = ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize,
                                  drawableSize);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.type = WindowEventType::PointerMove;
        out.position = ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), windowSize,
                                  drawableSize);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // activeFinger is -1 while no finger is followed. If finger 7 is down and finger 9 joins,
        // the events of 9 are ignored; after 7 lifts, 9 stays ignored until it is put down again.
        long long finger = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            if (activeFinger != -1) break;  // single touch: later fingers are ignored
            activeFinger = finger;
            out.type = WindowEventType::PointerDown;
        } else {
            if (finger != activeFinger) break;
            out.type = e.type == SDL_FINGERUP ? WindowEventType::PointerUp : WindowEventType::PointerMove;
            if (e.type == SDL_FINGERUP) activeFinger = -1;
        }
        // Finger positions are 0..1 of the window, top-left origin.
        out.position = {e.tfinger.x * static_cast<float>(drawableSize.x),
                        (1.0f - e.tfinger.y) * static_cast<float>(drawableSize.y)};
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        // Tested before KeyFromSdl, whose F1 to F12 range would turn F11 into an ordinary key. Its
        // release reports nothing.
        if (e.key.keysym.sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN) out.type = WindowEventType::ToggleFullscreen;
            break;
        }
        Key k = KeyFromSdl(e.key.keysym.sym);
        if (k == Key::None) break;
        out.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        out.key = k;
        break;
    }
    default: break;
    }
    return out;
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    std::string why;
    const sdl::Api* sdl = sdl::Load(why);
    if (!sdl) {
        error = "cannot start SDL video: " + why;
        return nullptr;
    }
    PinGlDriverForLeakChecks();
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + sdl->SDL_GetError();
        return nullptr;
    }
    // Made only once the subsystem has started: from here on each return on failure runs the
    // destructor and its matching SDL_QuitSubSystem, while the two returns above have nothing to
    // shut down.
    std::unique_ptr<Window> w(new Window(*sdl));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"}};
    std::string failures;
    for (const Attempt& a : attempts) {
        // SDL chooses the window's pixel format from these attributes, so they are set before
        // SDL_CreateWindow and each attempt makes its own window. The reset clears what the
        // attempt before asked for.
        sdl->SDL_GL_ResetAttributes();
        sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        sdl->SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        sdl->SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        sdl->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        w->_window = sdl->SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           settings.width, settings.height, flags);
        if (w->_window) w->_context = sdl->SDL_GL_CreateContext(w->_window);
        if (w->_context) break;
        // The error is read before SDL_DestroyWindow, as a later SDL call may replace it.
        failures += std::string(failures.empty() ? "" : "; ") + a.name + ": " + sdl->SDL_GetError();
        if (w->_window) sdl->SDL_DestroyWindow(w->_window);
        // Cleared so that the destructor does not destroy the same window again.
        w->_window = nullptr;
    }
    if (!w->_context) {
        error = "cannot create an OpenGL context (" + failures + ")";
        return nullptr;  // the destructor shuts SDL video down again
    }
    sdl->SDL_GL_MakeCurrent(w->_window, w->_context);
    sdl->SDL_GL_SetSwapInterval(1);  // vsync where the driver has it
    // glGetString needs the context made current above; a null answer is shown as a question mark.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->_glDescription = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    return w;
}

Window::~Window() {
    // Context, window, subsystem: the reverse of their making. Either pointer may be null after a
    // failed Open.
    if (_context) _sdl.SDL_GL_DeleteContext(_context);
    if (_window) _sdl.SDL_DestroyWindow(_window);
    _sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PollEvent(WindowEvent& out) {
    SDL_Event e;
    // Ignored events are skipped inside the loop, so they do not end the caller's polling early.
    while (_sdl.SDL_PollEvent(&e)) {
        out = TranslateSdlEvent(e, windowSize(), drawableSize(), _activeFinger);
        if (out.type != WindowEventType::None) return true;
    }
    return false;
}

void Window::Swap() {
    _sdl.SDL_GL_SwapWindow(_window);
}

void Window::ToggleFullscreen() {
    _fullscreen = !_fullscreen;
    // The desktop kind of fullscreen keeps the desktop's video mode; zero goes back to a window.
    _sdl.SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// In pixels, while windowSize is in the units of SDL's mouse events; the two can differ on
// high-density screens.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    _sdl.SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    _sdl.SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

}  // namespace gp
