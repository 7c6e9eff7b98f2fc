#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// Picks a colour by hue, saturation and value: a square (saturation across, value up) on the left four fifths of
// its rectangle and a hue bar (red at the bottom, round to red at the top) on the right. Touching or dragging in a
// part sets that part's values; the drag stays with the part it began in. Alpha is kept as set. The change event
// fires on every change of the colour, whether the player or code made it.
class ColorPicker : public Graphic, public PointerHandler
{
public:
    UiEvent<const Color&> onColorChanged;

    const Color& currentColor() const { return current_; }
    void setCurrentColor(const Color& c);
    float hue() const { return hue_; }

    unsigned pointerEvents() const override { return PointerDownKind | DragKind | BeginDragKind; }
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void draw(UiPainter& painter) override;

    static Color fromHsv(float hue, float saturation, float value, float alpha = 1.0f);
    // Hue, saturation and value in 0..1.
    static void toHsv(const Color& c, float& hue, float& saturation, float& value);

private:
    enum class Part
    {
        None,
        Square,
        HueBar
    };
    void pick(const Vector2& point, bool pressing);
    void apply();

    Color current_ = Color::white();
    float hue_ = 0.0f;
    float saturation_ = 0.0f;
    float value_ = 1.0f;
    Part dragging_ = Part::None;
};

} // namespace engine
