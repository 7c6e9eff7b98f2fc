#pragma once

#include "platform/core/Vector2.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle
{
    Normal,
    Bold,
    Italic,
    BoldAndItalic
};

// A label in its rectangle: DejaVu Sans in the given pixel size (times the canvas scale), aligned in the
// rectangle, wrapped at its width. With richText on, markup (see RichText) styles parts of it; off, the text is
// shown exactly as written, which is how names typed by other players must be shown.
class Text : public Graphic
{
public:
    Text() { raycastTarget = false; }

    std::string text;
    // "DejaVuSans" or "DejaVuSans-Bold"; any other name draws with DejaVu Sans.
    std::string font = "DejaVuSans";
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;
    bool wrap = true;

    // The text as the player reads it (markup taken out when richText is on).
    std::string shownText() const;

    void draw(UiPainter& painter) override;
};

// Draws its text's outline: the text again, shifted by the distance in the four diagonal directions, behind it.
class Outline final : public Component
{
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
};

} // namespace engine
