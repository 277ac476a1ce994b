#pragma once
// Pointer, touch and key state of the running game. Events are queued from
// outside (the window, an input script, the bot) and applied in BeginFrame(),
// which the host calls first thing in each frame:
//     engine.preFrame.push_back([&] { input.BeginFrame(); });
// "Down this frame" and "up this frame" flags last exactly one frame. When a
// queued event would undo a change already made this frame (a press and a
// release queued together), it and everything after it wait for the next
// frame, so a quick tap is seen as down on one frame and up on the next.
// Positions are pixels with the origin at the bottom-left of the screen.
#include <array>
#include <deque>
#include <string>

#include <glm/glm.hpp>

namespace gp {

enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "R", "Space", "Escape", "Return", "UpArrow", "F5", "Alpha3"; single digits
// ("3"), "Up"/"Down"/"Left"/"Right", "Enter", "Esc" and "Back" (the phone's
// back key, which is Escape) are accepted too.
// Case-insensitive; Key::None when unknown.
Key KeyFromName(const std::string& name);
std::string KeyName(Key key);

// Size of the screen in pixels; portrait 1080x1920 until the host says otherwise.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);  // refuses sizes below 1 pixel
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    static Input* current;

    // Queries read the current instance; with none they report nothing pressed.
    // The primary pointer is mouse button 0 and touch 0 at once.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);  // a default touch for a bad index
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();

    void QueuePointerDown(float x, float y);
    void QueuePointerMove(float x, float y);
    void QueuePointerUp(float x, float y);
    void QueueKey(Key key, bool down);
    size_t QueuedCount() const { return _queue.size(); }

    void BeginFrame();

private:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp };
    struct Pending {
        Kind kind;
        glm::vec2 pos{0.0f};
        Key key = Key::None;
    };
    bool Apply(const Pending& e);  // false: must wait for the next frame

    std::deque<Pending> _queue;
    glm::vec2 _pointer{0.0f};
    glm::vec2 _framePointerStart{0.0f};
    bool _held = false;
    bool _down = false;
    bool _up = false;
    bool _moved = false;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> _keyHeld{};
    std::array<bool, kKeys> _keyDown{};
    std::array<bool, kKeys> _keyUp{};
};

}  // namespace gp
