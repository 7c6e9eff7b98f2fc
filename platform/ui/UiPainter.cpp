/*
 * Turns UI drawing calls into ImGui draw-list commands. Callers pass points with y growing
 * upwards, while ImGui's grows downwards, so points are subtracted from the screen height on the
 * way in. Solid shapes and textured ones share the same list; a texture is used only when the
 * lookup returns an id for it. Clips nest and must be popped in step with their pushes.
 */
#include "platform/ui/UiPainter.h"

#include "platform/core/MathUtil.h"

#include <imgui.h>

namespace engine {

namespace {

ImU32 pack(const Color& c)
{
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128.
    const auto byte = [](float v) { return static_cast<int>(math::clamp01(v) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

} // namespace

UiPainter::UiPainter(ImDrawList& list, float screenHeight, ImFont* regular, ImFont* bold, TextureLookup textures)
    : list_(list), height_(screenHeight), regular_(regular), bold_(bold ? bold : regular),
      textures_(std::move(textures))
{
}

// Corners run bottom-left, top-left, top-right, bottom-right, which is the order the uv corners
// are given in.
void UiPainter::quad(const std::array<Vector3, 4>& c, const Color& color, const Texture2D* texture, const Rect& uv)
{
    if (color.a <= 0.0f)
        return;
    const auto at = [&](const Vector3& p) { return ImVec2(p.x, height_ - p.y); };
    void* id = texture && textures_ ? textures_(*texture) : nullptr;
    if (!id) {
        list_.AddQuadFilled(at(c[0]), at(c[1]), at(c[2]), at(c[3]), pack(color));
        return;
    }
    // Textures are stored bottom row first, so v grows upwards as in the game's uv.
    list_.AddImageQuad(id, at(c[0]), at(c[1]), at(c[2]), at(c[3]), ImVec2(uv.xMin(), uv.yMin()),
                       ImVec2(uv.xMin(), uv.yMax()), ImVec2(uv.xMax(), uv.yMax()), ImVec2(uv.xMax(), uv.yMin()),
                       pack(color));
}

// Draws a fan from point 0, which fits convex outlines. With a texture found, uvs needs an entry
// for each point.
void UiPainter::polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, const Color& color,
                        const Texture2D* texture)
{
    if (points.size() < 3 || color.a <= 0.0f)
        return;
    void* id = texture && textures_ ? textures_(*texture) : nullptr;
    const ImU32 col = pack(color);
    // A white texel of the font atlas lets the vertex colour show unchanged in untextured shapes.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    if (id)
        list_.PushTextureID(id);
    const int n = static_cast<int>(points.size());
    // The reserved counts must match what is written: five points take five vertices and nine
    // indices.
    list_.PrimReserve((n - 2) * 3, n);
    // Read before the vertices are written, since each write advances this counter.
    const auto base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
    for (int i = 0; i < n; ++i) {
        const ImVec2 uv = id ? ImVec2(uvs[static_cast<size_t>(i)].x, uvs[static_cast<size_t>(i)].y) : white;
        list_.PrimWriteVtx(ImVec2(points[static_cast<size_t>(i)].x, height_ - points[static_cast<size_t>(i)].y), uv,
                           col);
    }
    for (int i = 1; i + 1 < n; ++i) {
        list_.PrimWriteIdx(base);
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (id)
        list_.PopTextureID();
}

void UiPainter::gradientQuad(const std::array<Vector3, 4>& c, const std::array<Color, 4>& colors)
{
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    list_.PrimReserve(6, 4);
    const auto base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
    for (size_t i = 0; i < 4; ++i)
        list_.PrimWriteVtx(ImVec2(c[i].x, height_ - c[i].y), white, pack(colors[i]));
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (const int i : {0, 1, 2, 0, 2, 3})
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void UiPainter::polyline(const std::vector<Vector2>& points, const Color& color, float thickness)
{
    if (points.size() < 2 || color.a <= 0.0f)
        return;
    std::vector<ImVec2> at;
    at.reserve(points.size());
    for (const Vector2& p : points)
        at.emplace_back(p.x, height_ - p.y);
    list_.AddPolyline(at.data(), static_cast<int>(at.size()), pack(color), 0, thickness);
}

void UiPainter::text(const std::string& text, const Vector2& topLeft, float size, bool bold, const Color& color)
{
    if (!regular_ || text.empty() || color.a <= 0.0f)
        return;
    list_.AddText(bold ? bold_ : regular_, size, ImVec2(topLeft.x, height_ - topLeft.y), pack(color), text.c_str(),
                  text.c_str() + text.size());
}

float UiPainter::textWidth(const std::string& text, float size, bool bold) const
{
    if (!regular_ || text.empty())
        return 0.0f;
    // The huge limit and zero wrap width measure the text without wrapping it.
    return (bold ? bold_ : regular_)->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str(), text.c_str() + text.size()).x;
}

void UiPainter::pushClip(const Rect& r)
{
    // Flipping swaps the edges: on a screen 600 high, y 100 to 200 becomes 400 to 500. The last
    // argument intersects the rectangle with the clip already in force.
    list_.PushClipRect(ImVec2(r.xMin(), height_ - r.yMax()), ImVec2(r.xMax(), height_ - r.yMin()), true);
}

void UiPainter::popClip()
{
    list_.PopClipRect();
}

} // namespace engine
