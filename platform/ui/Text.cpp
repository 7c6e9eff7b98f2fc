/*
 * Draws a label by turning its string into styled runs, breaking those into lines of measured
 * pieces, and painting the pieces line by line. Markup is parsed only when rich text is on;
 * otherwise the whole string is one run. Sizes are multiplied by the canvas scale before
 * measuring, so wrapping and drawing use the same units. Lines advance downwards from a start
 * height chosen by the alignment, in a space where y grows upwards.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Piece
{
    std::string text;
    // Points into the run list given to layout, which must outlive the lines and not be resized.
    const TextRun* style;
    float x;
    float width;
};

struct Line
{
    std::vector<Piece> pieces;
    float width = 0.0f;
    float height = 0.0f;
};

// Splits runs into words (each keeping its trailing spaces) and lays them into lines no wider than maxWidth.
std::vector<Line> layout(const std::vector<TextRun>& runs, float maxWidth, float scale, const UiPainter& painter)
{
    std::vector<Line> lines(1);
    for (const TextRun& run : runs) {
        const float size = run.size * scale;
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                // Gives an empty line the height of its run, so blank lines still take up space.
                lines.back().height = std::max(lines.back().height, size);
                lines.emplace_back();
                ++i;
                continue;
            }
            // For "ab cd" the first space is at 2 and the next non-space at 3, so the piece is
            // "ab" with its space. A newline stops the search where it stands and is handled on
            // the next pass.
            size_t end = run.text.find_first_of(" \n", i);
            end = end == std::string::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
            end = end == std::string::npos ? run.text.size() : end;
            std::string word = run.text.substr(i, end - i);
            const float w = painter.textWidth(word, size, run.bold);
            Line* line = &lines.back();
            // The line must already hold something: a word wider than the limit then gets a line
            // to itself instead of leaving an empty one before it.
            if (maxWidth > 0.0f && line->width > 0.0f && line->width + w > maxWidth) {
                lines.emplace_back();
                line = &lines.back();
            }
            line->pieces.push_back(Piece{std::move(word), &run, line->width, w});
            line->width += w;
            line->height = std::max(line->height, size);
            i = end;
        }
    }
    return lines;
}

} // namespace

std::string Text::shownText() const
{
    return richText ? RichText::strip(text) : text;
}

void Text::draw(UiPainter& painter)
{
    RectTransform* r = rectTransform();
    if (!r || text.empty() || !painter.hasFonts())
        return;
    const auto c = r->worldCorners();
    const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
    const float bottom = std::min(c[0].y, c[2].y), top = std::max(c[0].y, c[2].y);
    const float rectWidth = right - left;
    const float scale = rectWidth > 0.0f && r->rect().width > 0.0f ? rectWidth / r->rect().width : 1.0f;

    const float fade = CanvasGroup::alphaOf(*gameObject());
    TextRun base;
    base.color = color;
    base.size = static_cast<float>(fontSize);
    base.bold =
        fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic || font.find("Bold") != std::string::npos;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    std::vector<TextRun> runs;
    if (richText) {
        runs = RichText::parse(text, base);
    } else {
        base.text = text;
        runs.push_back(base);
    }
    // Markup colours fade with the canvas groups as the base colour does.
    for (TextRun& run : runs)
        run.color.a *= fade;
    const std::vector<Line> lines = layout(runs, wrap ? rectWidth : 0.0f, scale, painter);
    float total = 0.0f;
    for (const Line& line : lines)
        total += line.height * lineSpacing;

    // The anchors are listed row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    // y is the top of the first line. With top 100, bottom 0 and total 40, a middle row starts at
    // 70 and ends at 30.
    float y = row == 0 ? top : row == 1 ? (top + bottom + total) * 0.5f : bottom + total;
    const Outline* outline = gameObject()->getComponent<Outline>();
    const bool outlined = outline && outline->isActiveAndEnabled();
    for (const Line& line : lines) {
        const float x0 = column == 0 ? left : column == 1 ? (left + right - line.width) * 0.5f : right - line.width;
        for (const Piece& p : line.pieces) {
            const float size = p.style->size * scale;
            // Smaller pieces drop so that the bottoms line up: size 12 in a line of 20 starts 8
            // lower.
            const Vector2 at(x0 + p.x, y - (line.height - size));
            if (outlined) {
                Color oc = outline->effectColor;
                oc.a *= fade;
                const Vector2 d = outline->effectDistance * scale;
                for (const Vector2 offset :
                     {Vector2(d.x, d.y), Vector2(-d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, -d.y)})
                    painter.text(p.text, at + offset, size, p.style->bold, oc);
            }
            painter.text(p.text, at, size, p.style->bold, p.style->color);
        }
        y -= line.height * lineSpacing;
    }
}

} // namespace engine
