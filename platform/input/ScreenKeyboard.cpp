/*
 * Keeps the one open keyboard in a function-local static, where typing changes the text only until
 * it is finished or cancelled; active() drops a closed one, but handles already given out stay
 * readable.
 */
#include "platform/input/ScreenKeyboard.h"

namespace engine {

namespace {

std::shared_ptr<ScreenKeyboard>& openKeyboard()
{
    static std::shared_ptr<ScreenKeyboard> keyboard;
    return keyboard;
}

} // namespace

std::shared_ptr<ScreenKeyboard> ScreenKeyboard::open(const std::string& text)
{
    if (auto& previous = openKeyboard(); previous && previous->isOpen())
        previous->cancel();
    openKeyboard() = std::make_shared<ScreenKeyboard>(text);
    return openKeyboard();
}

std::shared_ptr<ScreenKeyboard> ScreenKeyboard::active()
{
    auto& keyboard = openKeyboard();
    if (keyboard && !keyboard->isOpen())
        keyboard.reset();
    return keyboard;
}

void ScreenKeyboard::type(const std::string& text)
{
    if (isOpen())
        text_ += text;
}

void ScreenKeyboard::backspace()
{
    if (!isOpen() || text_.empty())
        return;
    size_t end = text_.size() - 1;
    // Steps back over UTF-8 continuation bytes to the character's first byte: with "aé" (3 bytes)
    // end goes from 2 to 1, and erasing from there leaves "a".
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    text_.erase(end);
}

void ScreenKeyboard::finish()
{
    if (isOpen())
        done_ = true;
}

void ScreenKeyboard::cancel()
{
    if (isOpen())
        canceled_ = true;
}

} // namespace engine
