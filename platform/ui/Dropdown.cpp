/*
 * Keeps the chosen index, the caption and the open list of a drop-down in step. Both value setters
 * go through set, which clamps, refreshes the caption and then notifies if asked. touchList and
 * drawList take their rectangles from itemScreenRect, so an item is hit where it is drawn. Code
 * that edits options directly must call refreshShownValue for the caption to follow.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"

#include <algorithm>

namespace engine {

namespace {

// Shared by all drop-downs and changed only through OpenFlag::set.
int openLists = 0;

} // namespace

void Dropdown::OpenFlag::set(bool open)
{
    // Only a real change is counted, so a hide followed by onDisable and the destructor takes the
    // list off the count once.
    if (open != open_)
        openLists += open ? 1 : -1;
    open_ = open;
}

bool Dropdown::anyExpanded()
{
    return openLists > 0;
}

void Dropdown::set(int value, bool notify)
{
    // With three options 7 becomes 2 and -1 becomes 0. An empty list has no last index to clamp
    // to, so it gives 0.
    const int clamped = options.empty() ? 0 : math::clamp(value, 0, static_cast<int>(options.size()) - 1);
    // The same index may name a different option after the list was edited, so the caption is
    // refreshed even though no event fires.
    if (clamped == value_) {
        refreshShownValue();
        return;
    }
    value_ = clamped;
    refreshShownValue();
    if (notify)
        onValueChanged.invoke(value_);
}

void Dropdown::setValue(int value)
{
    set(value, true);
}

void Dropdown::setValueWithoutNotify(int value)
{
    set(value, false);
}

void Dropdown::addOptions(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        options.push_back(OptionData{t, nullptr});
    refreshShownValue();
}

void Dropdown::clearOptions()
{
    options.clear();
    // The value returns to 0 without firing the change event.
    value_ = 0;
    refreshShownValue();
}

void Dropdown::refreshShownValue()
{
    // An index outside the options gives no choice, which blanks the caption instead of reading
    // past the list.
    const OptionData* chosen =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
    if (Text* caption = captionText.get())
        caption->text = chosen ? chosen->text : std::string();
    if (Image* image = captionImage.get()) {
        image->sprite = chosen ? chosen->image : nullptr;
        // Disabled when the option has no image, since an Image without a sprite would draw a flat
        // coloured box.
        image->setEnabled(chosen && chosen->image);
    }
}

void Dropdown::show()
{
    if (isActiveAndEnabled() && isInteractable() && !options.empty())
        expanded_.set(true);
}

void Dropdown::hide()
{
    expanded_.set(false);
}

void Dropdown::onDisable()
{
    Selectable::onDisable();
    expanded_.set(false);
}

void Dropdown::onPointerClick(const PointerEventData&)
{
    if (expanded_.isOpen())
        hide();
    else
        show();
}

Rect Dropdown::itemScreenRect(int index)
{
    RectTransform* r = rectTransform();
    if (!r)
        return {};
    const auto c = r->worldCorners();
    // Opposite corners are sorted so that a mirrored rectangle still gives a positive width and
    // height.
    const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
    const float bottom = std::min(c[0].y, c[2].y), top = std::max(c[0].y, c[2].y);
    // Screen size per UI unit: a rectangle 200 wide that covers 300 on screen gives 1.5, so an
    // item height of 40 becomes 60.
    const float scale = r->rect().width > 0.0f ? (right - left) / r->rect().width : 1.0f;
    const float h = itemHeight * scale;
    // A list that would run off the bottom of the screen opens upwards, first item nearest the caption.
    if (bottom - h * static_cast<float>(options.size()) < 0.0f)
        return Rect(left, top + h * static_cast<float>(index), right - left, h);
    // The rectangle starts at its lower edge, hence index + 1: with bottom 300 and h 60, item 0
    // spans 240 to 300, right under the caption.
    return Rect(left, bottom - h * static_cast<float>(index + 1), right - left, h);
}

bool Dropdown::touchList(const Vector2& point)
{
    if (!expanded_.isOpen())
        return false;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (itemScreenRect(i).contains(point)) {
            // Closed before the value is set, so change listeners already see the list as closed.
            hide();
            setValue(i);
            return true;
        }
    }
    hide();
    return false;
}

void Dropdown::drawList(UiPainter& painter)
{
    if (!expanded_.isOpen())
        return;
    const float fade = CanvasGroup::alphaOf(*gameObject());
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const Rect r = itemScreenRect(i);
        Color back = listColor;
        back.a *= fade;
        painter.quad({Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
                      Vector3(r.xMax(), r.yMin(), 0)},
                     back);
        Color ink = i == value_ ? chosenItemColor : itemTextColor;
        ink.a *= fade;
        const float scale = r.height / itemHeight;
        // The font grows with the item, and half the height left over goes above the text: height
        // 60 and size 30 leave 15.
        const float size = static_cast<float>(itemFontSize) * scale;
        painter.text(options[static_cast<size_t>(i)].text,
                     {r.xMin() + 10.0f * scale, r.yMax() - (r.height - size) * 0.5f}, size, false, ink);
    }
}

} // namespace engine
