/*
 * Turns touches into hue, saturation and value, and those into the current colour. A press or drag
 * goes through pick, which updates the stored components, and then apply, which converts them and
 * fires the event. setCurrentColor goes the other way, from a colour to the components. The
 * components are stored besides the colour because greys and black cannot give back a hue, and
 * draw places its markers from them.
 */
#include "platform/ui/ColorPicker.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shares of the width: the square ends at 0.8 and the bar starts at 0.85, leaving a gap that
// belongs to neither.
constexpr float squareShare = 0.8f;
constexpr float barStart = 0.85f;

Vector3 mix(const Vector3& a, const Vector3& b, float t)
{
    return a + (b - a) * t;
}

} // namespace

Color ColorPicker::fromHsv(float hue, float saturation, float value, float alpha)
{
    const float h = (hue - std::floor(hue)) * 6.0f;
    // A tiny negative hue can round up to a full turn, making h 6; the remainder brings it back to
    // sector 0.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    // Hue 0.25 at full saturation and value gives h 1.5, so sector 1 with f 0.5; q is 0.5 and the
    // colour is (0.5, 1, 0).
    const float p = value * (1.0f - saturation), q = value * (1.0f - saturation * f),
                t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
    case 0:
        return {value, t, p, alpha};
    case 1:
        return {q, value, p, alpha};
    case 2:
        return {p, value, t, alpha};
    case 3:
        return {p, q, value, alpha};
    case 4:
        return {t, p, value, alpha};
    default:
        return {value, p, q, alpha};
    }
}

void ColorPicker::toHsv(const Color& c, float& hue, float& saturation, float& value)
{
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    value = hi;
    // Black has no largest component to divide by, so its saturation is set to 0.
    saturation = hi > 0.0f ? d / hi : 0.0f;
    // For a grey the hue is left unwritten, so the caller must pass a variable that already holds
    // a usable one.
    if (d <= 0.0f)
        return;
    // The largest component picks the sector. For (1, 0, 0.5) this gives -0.5, which becomes
    // -0.083 and then wraps to 0.917.
    float h = hi == c.r ? (c.g - c.b) / d : hi == c.g ? 2.0f + (c.b - c.r) / d : 4.0f + (c.r - c.g) / d;
    h /= 6.0f;
    hue = h < 0.0f ? h + 1.0f : h;
}

void ColorPicker::setCurrentColor(const Color& c)
{
    // A grey keeps the hue the player chose, so the hue bar does not jump.
    toHsv(c, hue_, saturation_, value_);
    // Alpha is compared on its own so that a change of alpha alone also fires the event.
    const Color before = current_;
    current_ = c;
    if (!(before == c) || before.a != c.a)
        onColorChanged.invoke(current_);
}

void ColorPicker::apply()
{
    // At value 0 a new hue or saturation still gives black, so no event fires, but the stored
    // components keep the player's choice.
    const Color next = fromHsv(hue_, saturation_, value_, current_.a);
    const bool changed = !(next == current_);
    current_ = next;
    if (changed)
        onColorChanged.invoke(current_);
}

void ColorPicker::pick(const Vector2& point, bool pressing)
{
    RectTransform* r = rectTransform();
    Vector2 f;
    if (!r || !r->screenToFraction(point, f))
        return;
    const float u = f.x, v = math::clamp01(f.y);
    // The part is chosen on the press only, so a drag that strays over the other part keeps
    // changing the first. A press in the gap makes the whole drag do nothing.
    if (pressing)
        dragging_ = u < squareShare ? Part::Square : u >= barStart ? Part::HueBar : Part::None;
    if (dragging_ == Part::Square) {
        // u 0.4 gives saturation 0.5; beyond the square's right edge it stays at 1.
        saturation_ = math::clamp01(u / squareShare);
        value_ = v;
    } else if (dragging_ == Part::HueBar) {
        // Held just below 1 because fromHsv wraps a hue of 1 back to 0.
        hue_ = std::min(v, 0.9999f);
    } else {
        return;
    }
    apply();
}

void ColorPicker::onPointerDown(const PointerEventData& e)
{
    pick(e.position, true);
}

void ColorPicker::onDrag(const PointerEventData& e)
{
    pick(e.position, false);
}

void ColorPicker::draw(UiPainter& painter)
{
    RectTransform* r = rectTransform();
    if (!r)
        return;
    const auto c = r->worldCorners();
    const float fade = CanvasGroup::alphaOf(*gameObject()) * Graphic::color.a;
    const auto faded = [fade](Color k) {
        k.a *= fade;
        return k;
    };
    // The square: white to the pure hue across, black at the bottom.
    const std::array<Vector3, 4> square = {c[0], c[1], mix(c[1], c[2], squareShare), mix(c[0], c[3], squareShare)};
    painter.gradientQuad(square, {faded(Color::black()), faded(Color::white()), faded(fromHsv(hue_, 1.0f, 1.0f)),
                                  faded(Color::black())});
    // The hue bar in six bands.
    const Vector3 bl = mix(c[0], c[3], barStart), br = c[3], up = c[1] - c[0];
    // Between neighbouring sixths of the hue circle only one component changes, and it does so
    // linearly, so six plain gradients match fromHsv.
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) / 6.0f, b = static_cast<float>(i + 1) / 6.0f;
        const Color lo = faded(fromHsv(a, 1.0f, 1.0f)), hi = faded(fromHsv(b, 1.0f, 1.0f));
        painter.gradientQuad({bl + up * a, bl + up * b, br + up * b, br + up * a}, {lo, hi, hi, lo});
    }
    // Markers: the chosen point in the square and the chosen hue on the bar.
    const Vector3 at =
        mix(mix(c[0], c[3], squareShare * saturation_), mix(c[1], c[2], squareShare * saturation_), value_);
    // Black on bright colours and white on dark ones keeps the marker visible.
    const Color ring = value_ > 0.5f ? Color::black() : Color::white();
    painter.quad({at + Vector3(-3, -3, 0), at + Vector3(-3, 3, 0), at + Vector3(3, 3, 0), at + Vector3(3, -3, 0)},
                 faded(ring));
    const Vector3 h0 = bl + up * hue_, h1 = br + up * hue_;
    painter.quad(
        {h0 + Vector3(0, -1.5f, 0), h0 + Vector3(0, 1.5f, 0), h1 + Vector3(0, 1.5f, 0), h1 + Vector3(0, -1.5f, 0)},
        faded(Color::white()));
}

} // namespace engine
