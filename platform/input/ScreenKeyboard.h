#pragma once

#include <memory>
#include <string>

namespace engine {

// The on-screen keyboard stand-in: one is open at a time; what the player types (window text input, or a script)
// goes into it until Return finishes it or Escape cancels it. The game polls the handle each frame.
class ScreenKeyboard
{
public:
    // Opens a keyboard holding the text; the previously open one is closed, cancelled.
    static std::shared_ptr<ScreenKeyboard> open(const std::string& text);
    // The keyboard being typed into, or none.
    static std::shared_ptr<ScreenKeyboard> active();
    static bool visible() { return active() != nullptr; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    bool done() const { return done_; }
    bool canceled() const { return canceled_; }
    bool isOpen() const { return !done_ && !canceled_; }

    // Typed text; backspace drops the last whole character (UTF-8 aware).
    void type(const std::string& text);
    void backspace();
    void finish();
    void cancel();

    explicit ScreenKeyboard(std::string text) : text_(std::move(text)) {}

private:
    std::string text_;
    bool done_ = false;
    bool canceled_ = false;
};

} // namespace engine
