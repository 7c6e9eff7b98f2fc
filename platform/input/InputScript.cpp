/*
 * Turns a written script into input events and hands them to an InputSystem frame by frame. parse
 * reads the text line by line, has readEvent build each event, and sorts the resulting steps by
 * frame; load does the same from a file. play then looks up the steps of one frame and queues
 * them, so they travel the same path as events from the window. Quit lines queue nothing and only
 * set the frame after which the run ends.
 */
#include "platform/input/InputScript.h"

#include "platform/core/TextFormat.h"
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {

namespace {

struct KeyName
{
    const char* name;
    KeyCode key;
};

// Names as KeyCode spells them; letters and digits are added in code.
constexpr std::array<KeyName, 28> namedKeys = {{
    {"Space", KeyCode::Space},
    {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Delete", KeyCode::Delete},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"F12", KeyCode::F12},
}};

// Leaves key untouched when nothing matches. Matching is case-sensitive, so "w" is no key.
bool keyNamed(const std::string& name, KeyCode& key)
{
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        // Needs the letters to be consecutive in KeyCode: "D" becomes A + 3.
        key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
        return true;
    }
    if (name.size() == 6 && name.rfind("Alpha", 0) == 0 && name[5] >= '0' && name[5] <= '9') {
        // The digits must be consecutive too: "Alpha7" becomes Alpha0 + 7.
        key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
        return true;
    }
    for (const KeyName& k : namedKeys)
        if (name == k.name) {
            key = k.key;
            return true;
        }
    return false;
}

// An infinite or NaN coordinate would spread into the deltas computed from it. It is already in
// value when this returns false, so callers must drop the event.
bool finiteNumber(const std::string& word, float& value)
{
    return text::parseFloat(word, value) && std::isfinite(value);
}

// One line's event; an empty error means it read.
std::string readEvent(const std::string& kind, std::istringstream& words, InputEvent& event)
{
    if (kind == "key") {
        std::string name, state;
        // A missing word leaves its string empty and fails a check below, so "key W" alone is
        // reported as an error.
        words >> name >> state;
        KeyEvent key;
        if (!keyNamed(name, key.key))
            return "no key named '" + name + "'";
        if (state != "down" && state != "up")
            return "a key goes down or up, not '" + state + "'";
        key.down = state == "down";
        event = key;
        return {};
    }
    if (kind == "touch") {
        std::string finger, state, x, y;
        words >> finger >> state >> x >> y;
        TouchEvent touch;
        // Negative ids are refused because InputSystem uses -1 for events that belong to no
        // finger. Finger 0 is also the one the left mouse button drives, so a script using both
        // moves the same touch.
        if (!text::parseInt(finger, touch.fingerId) || touch.fingerId < 0)
            return "a touch needs a finger number of 0 or more, not '" + finger + "'";
        if (state == "down")
            touch.kind = TouchEvent::Kind::Down;
        else if (state == "move")
            touch.kind = TouchEvent::Kind::Move;
        else if (state == "up")
            touch.kind = TouchEvent::Kind::Up;
        else
            return "a touch goes down, moves or goes up, not '" + state + "'";
        if (!finiteNumber(x, touch.position.x) || !finiteNumber(y, touch.position.y))
            return "a touch needs its x and y in pixels";
        event = touch;
        return {};
    }
    if (kind == "mouse") {
        std::string what, state;
        // Only one word is read here, since what follows depends on it: coordinates after "move",
        // a state after a button number.
        words >> what;
        if (what == "move") {
            std::string x, y;
            words >> x >> y;
            MouseMoveEvent move;
            if (!finiteNumber(x, move.position.x) || !finiteNumber(y, move.position.y))
                return "a mouse move needs its x and y in pixels";
            event = move;
            return {};
        }
        words >> state;
        MouseButtonEvent button;
        if (!text::parseInt(what, button.button) || button.button < 0 || button.button > 2)
            return "a mouse moves or has button 0, 1 or 2, not '" + what + "'";
        if (state != "down" && state != "up")
            return "a mouse button goes down or up, not '" + state + "'";
        button.down = state == "down";
        event = button;
        return {};
    }
    return "no event called '" + kind + "' (key, touch, mouse or quit)";
}

} // namespace

// The old script is cleared first. On failure steps_ holds the lines read so far, still unsorted,
// so play needs a parse that returned true.
bool InputScript::parse(const std::string& text, std::string& error)
{
    steps_.clear();
    quitFrame_ = 0;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        // Blank and comment-only lines still advance number, so errors name the line as an editor
        // counts it.
        if (!(words >> first))
            continue;
        Step step;
        if (!text::parseInt(first, step.frame) || step.frame < 1) {
            error = "line " + std::to_string(number) + ": a step starts with its frame number (1 or more)";
            return false;
        }
        std::string kind;
        words >> kind;
        // A quit line ends the run after its frame; the earliest one counts.
        const bool quits = kind == "quit";
        const std::string problem = quits ? std::string() : readEvent(kind, words, step.event);
        std::string extra;
        // Looks for leftovers only once the event has read well, so the first problem is the one
        // reported: "10 key W down now" complains about 'now'. Quit lines pass through the same
        // check.
        if (problem.empty() && (words >> extra)) {
            error = "line " + std::to_string(number) + ": '" + extra + "' after the event";
            return false;
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        // 0 stands for no quit yet and needs its own case, as min would keep it. Quits at 900 and
        // then 300 give 300.
        if (quits)
            quitFrame_ = quitFrame_ == 0 ? step.frame : std::min(quitFrame_, step.frame);
        else
            steps_.push_back(std::move(step));
    }
    // Frames in order; steps of one frame keep the order written.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return true;
}

// A file that cannot be opened leaves the present script as it was; once open, parse replaces it.
bool InputScript::load(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    return parse(std::string(std::istreambuf_iterator<char>(file), {}), error);
}

void InputScript::play(int frame, InputSystem& input) const
{
    // The binary search relies on the order parse leaves. With steps at 10, 10 and 20, frame 10
    // finds the first and the loop stops at 20. No position is kept, so playing a frame twice
    // queues its events twice.
    const auto first =
        std::lower_bound(steps_.begin(), steps_.end(), frame, [](const Step& s, int f) { return s.frame < f; });
    for (auto step = first; step != steps_.end() && step->frame == frame; ++step)
        input.queue(step->event);
}

} // namespace engine
