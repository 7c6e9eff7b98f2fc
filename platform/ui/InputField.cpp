/*
 * Runs the edit of a text box against the on-screen keyboard. activate opens the keyboard and
 * lists the field; updateFocused then polls each listed field, whose updateFromKeyboard takes the
 * text, restores it on cancel or ends the edit. All text passes through set, which filters it,
 * updates the widgets and notifies. Holding a keyboard is what makes a field focused.
 */
#include "platform/ui/InputField.h"

#include "platform/input/ScreenKeyboard.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <vector>

namespace engine {

namespace {

std::vector<Ref<InputField>>& focusedFields()
{
    static std::vector<Ref<InputField>> list;
    return list;
}

} // namespace

void InputField::updateFocused()
{
    // A copy is walked because a listener may activate another field during the loop, which would
    // grow the shared list.
    const std::vector<Ref<InputField>> fields = focusedFields();
    for (const Ref<InputField>& f : fields)
        if (InputField* field = f.get())
            field->updateFromKeyboard();
    // Fields whose edit has ended leave the list here, not at the moment they end.
    std::erase_if(focusedFields(), [](const Ref<InputField>& f) { return !f || !f->isFocused(); });
}

std::string InputField::filtered(const std::string& text) const
{
    std::string out;
    int characters = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Whole UTF-8 characters only.
        size_t len = 1;
        // Plain char may be signed, and a negative lead byte would fail the comparisons below.
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // A character cut short at the end of the text is dropped.
        if (i + len > text.size())
            break;
        const std::string ch = text.substr(i, len);
        i += len;
        if (contentType == InputContentType::IntegerNumber) {
            const bool digit = len == 1 && ch[0] >= '0' && ch[0] <= '9';
            // Tested against the output, so a minus counts as leading even after rejected
            // characters: "a-5" gives "-5", while "1-5" gives "15".
            const bool minus = len == 1 && ch[0] == '-' && out.empty();
            if (!digit && !minus)
                continue;
        }
        // Rejected characters do not use up the limit: with a limit of 3, "1a2b3" as an integer
        // gives "123".
        if (characterLimit > 0 && characters >= characterLimit)
            break;
        out += ch;
        ++characters;
    }
    return out;
}

void InputField::set(const std::string& text, bool notify)
{
    const std::string value = filtered(text);
    // Nothing fires when the filtered text is unchanged, so a listener that sets the same text
    // again does not loop.
    if (value == text_)
        return;
    text_ = value;
    if (keyboard_)
        keyboard_->setText(text_);
    refreshShown();
    if (notify)
        onValueChanged.invoke(text_);
}

void InputField::setText(const std::string& text)
{
    set(text, true);
}

void InputField::setTextWithoutNotify(const std::string& text)
{
    set(text, false);
}

void InputField::refreshShown()
{
    if (Text* t = textComponent.get())
        t->text = text_;
    if (Graphic* p = placeholder.get())
        p->setEnabled(text_.empty());
}

void InputField::activate()
{
    // A tap during an edit is ignored, which keeps the text saved for a cancel.
    if (readOnly || !isActiveAndEnabled() || !isInteractable() || keyboard_)
        return;
    textBeforeEdit_ = text_;
    keyboard_ = ScreenKeyboard::open(text_);
    focusedFields().emplace_back(this);
}

void InputField::deactivate()
{
    if (keyboard_)
        keyboard_->finish();
    // Takes the keyboard's last text now rather than at the next frame's update.
    updateFromKeyboard();
}

void InputField::endEdit()
{
    // Dropped before the event, so a listener sees the field unfocused and can activate it again.
    keyboard_.reset();
    onEndEdit.invoke(text_);
}

void InputField::updateFromKeyboard()
{
    if (!keyboard_)
        return;
    if (keyboard_->canceled()) {
        // Released first so that set does not write the restored text into the cancelled keyboard.
        // The end-edit event fires on a cancel too.
        keyboard_.reset();
        set(textBeforeEdit_, true);
        onEndEdit.invoke(text_);
        return;
    }
    set(keyboard_->text(), true);
    // The keyboard keeps only what the field accepts, so backspace works on what the player sees.
    if (keyboard_ && keyboard_->text() != text_)
        keyboard_->setText(text_);
    if (keyboard_->done())
        endEdit();
}

void InputField::onDisable()
{
    Selectable::onDisable();
    // Disabling closes the keyboard without taking its pending text or firing the end-edit event.
    if (keyboard_) {
        keyboard_->finish();
        keyboard_.reset();
    }
}

} // namespace engine
