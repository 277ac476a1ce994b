/*
 * Turns script text into time-ordered events and replays them into the current Input. Load reads
 * the file and hands its text to Parse, which strips comments line by line, lets ParseLine fill
 * one event, then sorts by time. A player owns the resulting list and a cursor into it; each Feed
 * queues the events that have come due, so Feed must run before the BeginFrame that should apply
 * them. Positions stay normalised until Feed, where they are scaled by the screen size of that
 * moment.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/SafeFile.h"
#include "platform/ui/UIFind.h"

namespace gp {

namespace {

// Accepts a word only if the whole of it is one finite number: "0.5" passes, "0.5s" fails because
// a character is left over.
bool ParseNumber(const std::string& word, double& out) {
    std::istringstream in(word);
    // The classic locale keeps "." as the decimal point whatever global locale the host has set.
    in.imbue(std::locale::classic());
    in >> out;
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The same blanks Words() splits on, so a line of form feeds counts as blank.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\f\v");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\f\v");
    return s.substr(a, b - a + 1);
}

// A word of the script as an error quotes it: escaped and cut short.
std::string Shown(const std::string& word) {
    return safefile::LogSafe(word, 40);
}

// Parses one non-empty line; returns the problem, or "" when it is good.
std::string ParseLine(const std::string& line, InputEvent& ev) {
    // The line is already trimmed and non-empty, so w[0] exists; later words need the size checks
    // first.
    std::vector<std::string> w = Words(line);
    if (!ParseNumber(w[0], ev.time) || ev.time < 0)
        return "bad time '" + Shown(w[0]) + "' (expected seconds, a number >= 0)";
    if (w.size() < 2) return "missing action after the time (expected down, move, up, key or tap)";
    const std::string& action = w[1];
    if (action == "down" || action == "move" || action == "up") {
        ev.type = action == "down" ? InputEvent::Type::Down
                  : action == "move" ? InputEvent::Type::Move
                                     : InputEvent::Type::Up;
        if (w.size() != 4) return "'" + Shown(action) + "' needs X and Y (two numbers in 0..1)";
        double x, y;
        if (!ParseNumber(w[2], x) || x < 0 || x > 1) return "bad X '" + Shown(w[2]) + "' (expected a number in 0..1)";
        if (!ParseNumber(w[3], y) || y < 0 || y > 1) return "bad Y '" + Shown(w[3]) + "' (expected a number in 0..1)";
        ev.x = static_cast<float>(x);
        ev.y = static_cast<float>(y);
        return "";
    }
    if (action == "key") {
        ev.type = InputEvent::Type::Key;
        if (w.size() != 4) return "'key' needs a key name and down or up";
        ev.key = KeyFromName(w[2]);
        if (ev.key == Key::None) return "unknown key '" + Shown(w[2]) + "'";
        if (w[3] != "down" && w[3] != "up") return "bad key state '" + Shown(w[3]) + "' (expected down or up)";
        ev.keyDown = w[3] == "down";
        return "";
    }
    if (action == "tap") {
        ev.type = InputEvent::Type::Tap;
        // The name is the rest of the line: object names may hold spaces.
        size_t at = line.find("tap");
        // The first "tap" in the line is the action itself, because the word before it has parsed
        // as a number. "2 tap Play Button" gives the name "Play Button".
        ev.name = Trim(line.substr(at + 3));
        if (ev.name.empty()) return "'tap' needs the name of a UI object";
        return "";
    }
    return "unknown action '" + Shown(action) + "' (expected down, move, up, key or tap)";
}

}  // namespace

InputScriptResult InputScript::Parse(const std::string& text, const std::string& fileName) {
    InputScriptResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Cutting at '#' comes before any parsing, so a tap name cannot contain that character.
        // With no '#', find returns npos and substr keeps the whole line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        InputEvent ev;
        ev.line = lineNo;
        std::string problem = ParseLine(line, ev);
        if (!problem.empty()) {
            // Events from earlier good lines are dropped too, so a caller gets a complete script
            // or none of it.
            result.events.clear();
            result.error = fileName + ":" + std::to_string(lineNo) + ": " + problem;
            return result;
        }
        result.events.push_back(ev);
    }
    // Feed stops at the first event that is not yet due, so the list must be in time order. The
    // stable sort keeps a down written before an up at the same time in that order.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return result;
}

InputScriptResult InputScript::Load(const std::string& path) {
    std::string text, why;
    if (safefile::ReadRegular(path, kMaxBytes, text, why) != safefile::ReadStatus::Ok) {
        InputScriptResult r;
        r.error = safefile::LogSafe(path, 200) + ": cannot be used as an input script: " + why;
        return r;
    }
    return Parse(text, safefile::LogSafe(path, 200));
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputEvent> events) : _events(std::move(events)) {}

// Without a current Input this returns before touching the cursor, so due events wait for a later
// call. After a long frame, one call queues the whole backlog.
void InputScriptPlayer::Feed() {
    Input* in = Input::current;
    if (!in) return;
    double now = Time::realtimeSinceStartup();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The small tolerance lets an event fire on the frame whose clock falls short of it by
    // rounding alone.
    while (_next < _events.size() && _events[_next].time <= now + 1e-9) {
        // The cursor advances before the event is handled, so a refused tap is not retried and
        // still counts in played().
        const InputEvent& e = _events[_next++];
        // Script space is top-left 0..1; Input wants bottom-left pixels.
        float px = e.x * w, py = (1.0f - e.y) * h;
        // For example, y = 0.25 on a 1920-pixel-high screen becomes (1 - 0.25) * 1920 = 1440
        // pixels from the bottom.
        switch (e.type) {
        case InputEvent::Type::Down: in->QueuePointerDown(px, py); break;
        case InputEvent::Type::Move: in->QueuePointerMove(px, py); break;
        case InputEvent::Type::Up: in->QueuePointerUp(px, py); break;
        case InputEvent::Type::Key: in->QueueKey(e.key, e.keyDown); break;
        case InputEvent::Type::Tap: {
            // A player cannot press what is hidden or under a popup, so
            // neither does the script: it says so and presses nothing.
            std::string why = UIFind::WhyNotTappable(e.name);
            if (!why.empty()) {
                Log::Warning("input script line " + std::to_string(e.line) + ": tap: " + safefile::LogSafe(why, 200));
                break;
            }
            UIElement el = UIFind::ByName(e.name);
            in->QueuePointerDown(el.screenCenter.x, el.screenCenter.y);
            in->QueuePointerUp(el.screenCenter.x, el.screenCenter.y);
            break;
        }
        }
    }
}

}  // namespace gp
