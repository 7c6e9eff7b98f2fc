/*
 * Builds the keys as child objects once, then shows or hides them on each update according to
 * whether a ScreenKeyboard is active. A tap runs press() with the key's label, which acts on the
 * active keyboard, so no typed text is edited here. onUpdate() reads the text back from that
 * keyboard and copies it to the typed line.
 */
#include "platform/ui/OnScreenKeyboard.h"

#include "platform/core/GameObject.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

constexpr float kKey = 104.0f;
constexpr float kGap = 10.0f;

// One point serves as both anchor and pivot, so offset runs from that point of the parent to the
// same point of the new rectangle: {0, 1} with {20, -108} puts its top-left corner 20 right of and
// 108 below the parent's. With both anchors equal, the size delta is the whole size.
RectTransform* rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setSizeDelta(size);
    r->setAnchoredPosition(offset);
    return r;
}

Text* caption(RectTransform* r, const std::string& text, int size, const Color& color)
{
    auto* label = GameObject::create("Label", r->transform())->addComponent<RectTransform>();
    label->setAnchors({0, 0}, {1, 1});
    label->setSizeDelta({0, 0});
    auto* t = label->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = FontStyle::Bold;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

void key(Transform* parent, const std::string& label, Vector2 at, float width, const Color& color)
{
    RectTransform* r = rect(label, parent, {0, 1}, at, {width, kKey});
    r->gameObject()->addComponent<Image>()->color = color;
    // The label is captured by value because the listener outlives this call and its reference
    // parameter.
    r->gameObject()->addComponent<Button>()->onClick.addListener([label] { OnScreenKeyboard::press(label); });
    caption(r, label, label.size() == 1 ? 44 : 28, Color(0.95f, 0.95f, 0.95f));
}

} // namespace

void OnScreenKeyboard::press(const std::string& label)
{
    const auto keyboard = ScreenKeyboard::active();
    if (!keyboard)
        return;
    // The action labels are upper case words while kRows holds single digits and lower case
    // letters, so a character key never matches one and types its own label.
    if (label == "DEL")
        keyboard->backspace();
    else if (label == "DONE")
        keyboard->finish();
    else if (label == "CANCEL")
        keyboard->cancel();
    else if (label == "SPACE")
        keyboard->type(" ");
    else
        keyboard->type(label);
}

void OnScreenKeyboard::onCreate()
{
    const Color keyColor(0.22f, 0.24f, 0.27f, 1.0f);
    const Color actionColor(0.93f, 0.45f, 0.12f, 1.0f);
    // A dark band across the bottom half of the screen holds the keys; the typed line sits on top of it.
    RectTransform* band = rect("Keys", transform(), {0.5f, 0}, {0, 0}, {1180, 640});
    band->gameObject()->addComponent<Image>()->color = Color(0.08f, 0.09f, 0.1f, 0.96f);
    RectTransform* line = rect("Typed", band->transform(), {0.5f, 1}, {0, -14}, {1140, 80});
    line->gameObject()->addComponent<Image>()->color = Color(0.16f, 0.17f, 0.2f, 1.0f);
    typed = caption(line, "", 48, Color(0.98f, 0.76f, 0.18f));
    float y = -108.0f;
    for (const char* row : kRows) {
        const std::string letters = row;
        const float width = static_cast<float>(letters.size()) * (kKey + kGap) - kGap;
        // Centres the row in the 1180 wide band: ten keys take 10 * 114 - 10 = 1130 and start at
        // 25, seven take 788 and start at 196.
        float x = (1180.0f - width) / 2.0f;
        for (char c : letters) {
            key(band->transform(), std::string(1, c), {x, y}, kKey, keyColor);
            x += kKey + kGap;
        }
        y -= kKey + kGap;
    }
    key(band->transform(), "CANCEL", {20, y}, 220, keyColor);
    key(band->transform(), "SPACE", {250, y}, 450, keyColor);
    key(band->transform(), "DEL", {710, y}, 210, keyColor);
    key(band->transform(), "DONE", {930, y}, 230, actionColor);
    keys = band->gameObject();
    keys->setActive(false);
}

void OnScreenKeyboard::onUpdate()
{
    const auto keyboard = ScreenKeyboard::active();
    // Only the child object is switched off; this component's own object stays as it is and can
    // notice the next keyboard.
    if (keys)
        keys->setActive(keyboard != nullptr);
    if (keyboard && typed)
        typed->text = keyboard->text() + "_";
}

} // namespace engine
