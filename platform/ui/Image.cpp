/*
 * Draws a sprite or flat colour as a quad, a cut quad or a fan of triangles. draw first settles
 * the corners and the texture area, then shrinks the corners if the aspect is to be kept, and last
 * applies the fill, so a filled image is cut from the fitted shape. Corners run bottom left, top
 * left, top right, bottom right throughout.
 */
#include "platform/ui/Image.h"

#include "platform/core/MathUtil.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"

#include <cmath>

namespace engine {

namespace {

Vector3 mix(const Vector3& a, const Vector3& b, float t)
{
    return a + (b - a) * t;
}

} // namespace

void Image::setFillAmount(float amount)
{
    fillAmount_ = math::clamp01(amount);
}

void Image::setNativeSize()
{
    if (sprite)
        if (RectTransform* r = rectTransform())
            r->setSize(sprite->rect.size());
}

void Image::draw(UiPainter& painter)
{
    RectTransform* r = rectTransform();
    if (!r)
        return;
    std::array<Vector3, 4> c = r->worldCorners();
    const Texture2D* texture = sprite ? sprite->texture.get() : nullptr;
    Rect uv(0.0f, 0.0f, 1.0f, 1.0f);
    // An empty texture keeps the full 0..1 area, which avoids dividing by zero.
    if (texture && texture->width() > 0 && texture->height() > 0) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // Pixels become fractions of the texture: x 64 and width 128 in a 256 wide texture give
        // 0.25 and 0.5.
        uv = Rect(sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h);
    }
    if (preserveAspect && sprite && sprite->rect.width > 0.0f && sprite->rect.height > 0.0f) {
        // Lengths are measured along the edges, so a rotated rectangle is fitted correctly too.
        const float rw = (c[3] - c[0]).magnitude(), rh = (c[1] - c[0]).magnitude();
        const float aspect = sprite->rect.width / sprite->rect.height;
        // The largest size of the sprite's shape that fits: a square sprite in 200 by 100 becomes
        // 100 by 100, moved in by 50 on the left.
        const float fitW = std::min(rw, rh * aspect), fitH = fitW / aspect;
        // A collapsed edge gets a zero direction instead of a division by zero.
        const Vector3 right = rw > 0.0f ? (c[3] - c[0]) / rw : Vector3(),
                      up = rh > 0.0f ? (c[1] - c[0]) / rh : Vector3();
        const Vector3 origin = c[0] + right * ((rw - fitW) * 0.5f) + up * ((rh - fitH) * 0.5f);
        c = {origin, origin + up * fitH, origin + up * fitH + right * fitW, origin + right * fitW};
    }
    const Color col = drawnColor();
    // A full fill takes the plain path whatever the method, so the code below deals only with
    // partial fills.
    if (type == ImageType::Simple || fillAmount_ >= 1.0f) {
        painter.quad(c, col, texture, uv);
        return;
    }
    if (fillAmount_ <= 0.0f)
        return;
    const float f = fillAmount_;
    if (fillMethod == FillMethod::Horizontal) {
        const bool fromRight = fillOrigin == 1;
        // A quarter filled from the right runs from 0.75 to 1. Corners and texture area are cut by
        // the same fractions, so the picture is uncovered rather than squeezed.
        const float a = fromRight ? 1.0f - f : 0.0f, b = fromRight ? 1.0f : f;
        painter.quad({mix(c[0], c[3], a), mix(c[1], c[2], a), mix(c[1], c[2], b), mix(c[0], c[3], b)}, col, texture,
                     Rect(uv.x + uv.width * a, uv.y, uv.width * (b - a), uv.height));
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        const bool fromTop = fillOrigin == 1;
        const float a = fromTop ? 1.0f - f : 0.0f, b = fromTop ? 1.0f : f;
        painter.quad({mix(c[0], c[1], a), mix(c[0], c[1], b), mix(c[3], c[2], b), mix(c[3], c[2], a)}, col, texture,
                     Rect(uv.x, uv.y + uv.height * a, uv.width, uv.height * (b - a)));
        return;
    }
    // Radial: a fan from the centre, swept from the origin's edge midpoint by fillAmount of a full turn.
    const Vector3 centre = (c[0] + c[2]) * 0.5f;
    const Vector3 halfRight = (c[3] - c[0]) * 0.5f, halfUp = (c[1] - c[0]) * 0.5f;
    // Each origin is a quarter turn clockwise from the top; values outside 0..3 are clamped.
    const float start = static_cast<float>(math::clamp(fillOrigin, 0, 3)) * 90.0f;
    // Slices are spread at 64 to a full turn, with at least two: a fill of 0.25 gets 16.
    const int steps = std::max(2, static_cast<int>(std::ceil(f * 64.0f)));
    std::vector<Vector2> points{{centre.x, centre.y}};
    std::vector<Vector2> uvs{{uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f}};
    for (int i = 0; i <= steps; ++i) {
        // The angle runs clockwise from straight up, which is why x takes the sine and y the
        // cosine below. Origin 0 with a fill of 0.25 sweeps from 0 to 90 degrees.
        const float turn = start + (fillClockwise ? 1.0f : -1.0f) * 360.0f * f * static_cast<float>(i) / steps;
        const float rad = turn * math::deg2Rad;
        // On the square: scale the direction so its larger component reaches the edge.
        float sx = std::sin(rad), sy = std::cos(rad);
        // Sine and cosine are never both zero, so m cannot be 0. At 45 degrees both components
        // become 1, which is the corner.
        const float m = std::max(std::fabs(sx), std::fabs(sy));
        sx /= m;
        sy /= m;
        const Vector3 p = centre + halfRight * sx + halfUp * sy;
        points.push_back({p.x, p.y});
        // The edge position from -1 to 1 is mapped to 0..1 of the sprite's area, with the centre
        // at 0.5.
        uvs.push_back({uv.x + uv.width * (0.5f + 0.5f * sx), uv.y + uv.height * (0.5f + 0.5f * sy)});
    }
    // The fan is convex only up to half a turn; draw it as slices.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        painter.polygon({points[0], points[i], points[i + 1]}, {uvs[0], uvs[i], uvs[i + 1]}, col, texture);
}

} // namespace engine
