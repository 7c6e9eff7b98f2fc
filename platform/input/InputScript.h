#pragma once

#include "platform/input/InputEvent.h"

#include <string>
#include <vector>

namespace engine {

class InputSystem;

// Input written down ahead of a run, one event a line, each queued just before its frame:
//
//     # frame  event
//     10  key W down
//     10  touch 0 down 1192 133     finger, then x and y in screen pixels from the bottom-left corner
//     20  touch 0 move 1180 140
//     250 touch 0 up 1180 140
//     300 key W up
//     320 mouse move 640 300          the pointer, in screen pixels from the bottom-left corner
//     320 mouse 1 down                button 0 left, 1 right, 2 middle, at the pointer
//     322 mouse 1 up
//     900 quit                      the run stops after this frame, as when the window is closed
//
// Keys take the names of KeyCode (W, Space, LeftShift, UpArrow, Alpha2, F11, ...). Blank lines and text after '#'
// are skipped.
class InputScript
{
public:
    struct Step
    {
        int frame = 0;
        InputEvent event;
    };

    // False (with the line and what is wrong with it) on the first line that is not an event.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    // Queues the events of this frame, in the order the script gives them.
    void play(int frame, InputSystem& input) const;
    const std::vector<Step>& steps() const { return steps_; }
    // The frame after which the script ends the run (the earliest quit line); 0 when it never does.
    int quitFrame() const { return quitFrame_; }
    bool quitsAfter(int frame) const { return quitFrame_ > 0 && frame >= quitFrame_; }

private:
    std::vector<Step> steps_;
    int quitFrame_ = 0;
};

} // namespace engine
