/*
 * Turns events queued by the host into input state that holds still for a whole frame. The Queue
 * functions validate and append; BeginFrame clears the one-frame flags and feeds the queue to
 * Apply until an event has to wait for the next frame. The static getters read the current Input
 * and report nothing pressed when there is none. The screen size is kept apart from it, in
 * file-level variables with their own shutdown reset.
 */
#include "platform/input/Input.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"

namespace gp {

Input* Input::current = nullptr;

namespace {

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;
int g_width = kDefaultWidth;
int g_height = kDefaultHeight;

GP_ON_SHUTDOWN({
    g_width = kDefaultWidth;
    g_height = kDefaultHeight;
});

std::string Lower(const std::string& s) {
    std::string out = s;
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

size_t Index(Key k) { return static_cast<size_t>(k); }

// Guards the per-key arrays: the getters and QueueKey check this before a key is used as an index,
// so Apply can index queued keys without checking again.
bool ValidKey(Key k) { return k != Key::None && k < Key::Count; }

}  // namespace

// Letters, digits and function keys are named by their offset from the first of the group, so each
// group must stay contiguous in the enum. For example, Alpha0 + 7 gives "Alpha7" and F1 + 4 gives
// "F5".
std::string KeyName(Key key) {
    int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('A' + (k - static_cast<int>(Key::A))));
    if (key >= Key::Alpha0 && key <= Key::Alpha9) return "Alpha" + std::to_string(k - static_cast<int>(Key::Alpha0));
    if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(k - static_cast<int>(Key::F1) + 1);
    switch (key) {
    case Key::Space: return "Space";
    case Key::Escape: return "Escape";
    case Key::Return: return "Return";
    case Key::UpArrow: return "UpArrow";
    case Key::DownArrow: return "DownArrow";
    case Key::LeftArrow: return "LeftArrow";
    case Key::RightArrow: return "RightArrow";
    default: return "None";
    }
}

// Ignores case and tries single characters, then aliases, then the names KeyName produces. "7" and
// "alpha7" both give Alpha7, the latter through the final scan; an unrecognised name falls through
// to Key::None.
Key KeyFromName(const std::string& name) {
    std::string n = Lower(name);
    if (n.empty()) return Key::None;
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (n[0] - '0'));
    static const std::pair<const char*, Key> aliases[] = {
        {"up", Key::UpArrow},   {"down", Key::DownArrow}, {"left", Key::LeftArrow}, {"right", Key::RightArrow},
        {"enter", Key::Return}, {"esc", Key::Escape},     {"back", Key::Escape},  // the phone's back key
    };
    for (auto& [alias, key] : aliases)
        if (n == alias) return key;
    for (int k = static_cast<int>(Key::A); k < static_cast<int>(Key::Count); ++k)
        if (Lower(KeyName(static_cast<Key>(k))) == n) return static_cast<Key>(k);
    return Key::None;
}

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
    // A refused size leaves the previous one in place, so both dimensions stay at least 1.
    if (width < 1 || height < 1) {
        Log::Warning("Screen: refused size " + std::to_string(width) + "x" + std::to_string(height) +
                     "; keeping " + std::to_string(g_width) + "x" + std::to_string(g_height));
        return;
    }
    g_width = width;
    g_height = height;
}

Input::Input() {
    GP_ASSERT(!current, "one Input per game");
    current = this;
}

Input::~Input() {
    // Clears the pointer only if it still refers to this object, so another Input that has become
    // current is not unset.
    if (current == this) current = nullptr;
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && current && current->_down; }
bool Input::GetMouseButton(int button) { return button == 0 && current && current->_held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && current && current->_up; }
glm::vec2 Input::mousePosition() { return current ? current->_pointer : glm::vec2(0.0f); }

// The release frame still counts as a touch although _held is already false; otherwise GetTouch
// could never report Ended.
int Input::touchCount() {
    if (!current) return 0;
    return (current->_held || current->_up) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    Touch t;
    if (!current || index != 0 || touchCount() == 0) return t;
    const Input& in = *current;
    t.position = in._pointer;
    // Covers all movement of the frame, not just the last event: starting at (100, 200), moves to
    // (110, 200) and (130, 200) give (30, 0).
    t.deltaPosition = in._pointer - in._framePointerStart;
    // Began and Ended win over Moved, so a press or release that also moved is not hidden. _down
    // and _up are never both set, because Apply puts off the second of the two to the next frame.
    if (in._down) t.phase = TouchPhase::Began;
    else if (in._up) t.phase = TouchPhase::Ended;
    else if (in._moved) t.phase = TouchPhase::Moved;
    else t.phase = TouchPhase::Stationary;
    return t;
}

bool Input::GetKey(Key key) { return current && ValidKey(key) && current->_keyHeld[Index(key)]; }
bool Input::GetKeyDown(Key key) { return current && ValidKey(key) && current->_keyDown[Index(key)]; }
bool Input::GetKeyUp(Key key) { return current && ValidKey(key) && current->_keyUp[Index(key)]; }
// A pointer press counts as a key here too.
bool Input::anyKeyDown() {
    if (!current) return false;
    if (current->_down) return true;
    for (bool d : current->_keyDown)
        if (d) return true;
    return false;
}

namespace {
// A NaN stored in _pointer would carry over into the positions and deltas read from it.
bool FinitePoint(float x, float y, const char* what) {
    if (std::isfinite(x) && std::isfinite(y)) return true;
    Log::Warning(std::string("Input: ignored pointer ") + what + " at a non-finite position");
    return false;
}
}  // namespace

void Input::QueuePointerDown(float x, float y) {
    if (FinitePoint(x, y, "down")) _queue.push_back({Kind::Down, {x, y}});
}
void Input::QueuePointerMove(float x, float y) {
    if (FinitePoint(x, y, "move")) _queue.push_back({Kind::Move, {x, y}});
}
void Input::QueuePointerUp(float x, float y) {
    if (FinitePoint(x, y, "up")) _queue.push_back({Kind::Up, {x, y}});
}
void Input::QueueKey(Key key, bool down) {
    if (!ValidKey(key)) {
        Log::Warning("Input: ignored an event for an unknown key");
        return;
    }
    _queue.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, key});
}

// A put-off event also holds back everything queued behind it, which preserves the order of
// events. Down, Up, Down arriving together spread over three frames: pressed, released, pressed
// again, so a quick tap is not lost.
void Input::BeginFrame() {
    _down = _up = _moved = false;
    _keyDown.fill(false);
    _keyUp.fill(false);
    // Taken before any event is applied, as the base for this frame's deltaPosition.
    _framePointerStart = _pointer;
    while (!_queue.empty()) {
        if (!Apply(_queue.front())) break;
        _queue.pop_front();
    }
}

// Returns true when the event is used up, including when it is ignored, and false when it must
// stay queued because the opposite change already happened this frame.
bool Input::Apply(const Pending& e) {
    switch (e.kind) {
    case Kind::Down:
        if (_held) {  // a second press without a release: read it as a move
            _moved = _moved || e.pos != _pointer;
            _pointer = e.pos;
            return true;
        }
        if (_up) return false;
        _held = _down = true;
        _pointer = e.pos;
        return true;
    // Applies whether or not the pointer is held, so the position also follows movement without a
    // press.
    case Kind::Move:
        _moved = _moved || e.pos != _pointer;
        _pointer = e.pos;
        return true;
    case Kind::Up:
        // A release with no press before it is dropped without moving the pointer.
        if (!_held) return true;
        if (_down) return false;
        _held = false;
        _up = true;
        _moved = _moved || e.pos != _pointer;
        _pointer = e.pos;
        return true;
    case Kind::KeyDown: {
        size_t i = Index(e.key);
        if (_keyHeld[i]) return true;  // auto-repeat
        // Released earlier in this frame: the new press waits, so that both changes can be seen.
        // This is tracked per key, so one key's release does not delay another key's press.
        if (_keyUp[i]) return false;
        _keyHeld[i] = _keyDown[i] = true;
        return true;
    }
    case Kind::KeyUp: {
        size_t i = Index(e.key);
        // A release for a key that is not held is dropped, so GetKeyUp reports only keys that were
        // seen going down.
        if (!_keyHeld[i]) return true;
        if (_keyDown[i]) return false;
        _keyHeld[i] = false;
        _keyUp[i] = true;
        return true;
    }
    }
    return true;
}

}  // namespace gp
