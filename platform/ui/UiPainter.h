#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace engine {

class Texture2D;

// Draws UI shapes given in screen pixels (y up) into a Dear ImGui draw list (y down).
class UiPainter
{
public:
    using TextureLookup = std::function<void*(const Texture2D&)>;

    UiPainter(ImDrawList& list, float screenHeight, ImFont* regular, ImFont* bold, TextureLookup textures);

    // Corners bottom-left, top-left, top-right, bottom-right; uv as a rectangle of the texture in 0..1, v up.
    void quad(const std::array<Vector3, 4>& corners, const Color& color, const Texture2D* texture = nullptr,
              const Rect& uv = Rect(0.0f, 0.0f, 1.0f, 1.0f));
    // A convex polygon (screen points with their uv), filled.
    void polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, const Color& color,
                 const Texture2D* texture);
    // A quad with a colour per corner (same order), blended across it.
    void gradientQuad(const std::array<Vector3, 4>& corners, const std::array<Color, 4>& colors);
    // An open line through screen points.
    void polyline(const std::vector<Vector2>& points, const Color& color, float thickness);
    // Text of one style at a screen point (the top-left of the line, y up).
    void text(const std::string& text, const Vector2& topLeft, float size, bool bold, const Color& color);
    // Width of a text in pixels; 0 without fonts.
    float textWidth(const std::string& text, float size, bool bold) const;
    bool hasFonts() const { return regular_ != nullptr; }

    void pushClip(const Rect& screenRect);
    void popClip();

private:
    ImDrawList& list_;
    float height_;
    ImFont* regular_;
    ImFont* bold_;
    TextureLookup textures_;
};

} // namespace engine
