#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <memory>
#include <string>

namespace engine {

class Graphic;
class ScreenKeyboard;
class Text;

enum class InputContentType
{
    Standard,
    // Digits, with one leading minus sign.
    IntegerNumber
};

// A text box. A tap opens the on-screen keyboard with its text; what the player types shows as it is typed (the
// change event fires), Return ends the edit (the end-edit event fires), and cancelling the keyboard puts the text
// back as it was before the edit. Text set by code is kept to the character limit and content type too.
class InputField : public Selectable
{
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // Characters (not bytes) at most; 0 for no limit.
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    bool readOnly = false;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void setTextWithoutNotify(const std::string& text);
    bool isFocused() const { return keyboard_ != nullptr; }
    // Opens the keyboard (as a tap does); nothing when read-only or not interactable.
    void activate();
    // Ends the edit as Return does.
    void deactivate();

    // Takes what was typed into the keyboard this frame.
    void updateFromKeyboard();
    // Every field being edited takes its keyboard's text (the UI calls it each frame before touches).
    static void updateFocused();

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickKind; }
    void onPointerClick(const PointerEventData&) override { activate(); }
    void onEnable() override { refreshShown(); }
    void onDisable() override;

private:
    std::string filtered(const std::string& text) const;
    void set(const std::string& text, bool notify);
    void refreshShown();
    void endEdit();

    std::string text_;
    std::string textBeforeEdit_;
    std::shared_ptr<ScreenKeyboard> keyboard_;
};

} // namespace engine
