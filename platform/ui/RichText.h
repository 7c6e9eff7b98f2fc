#pragma once

#include "platform/core/Color.h"

#include <string>
#include <vector>

namespace engine {

// A piece of text of one style.
struct TextRun
{
    std::string text;
    Color color;
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
};

// The markup texts use: <b>, <i>, <color=#rrggbb>, <color=#rrggbbaa> or a colour name, and <size=n>, each closed by
// its end tag. A tag that is not one of these, or an end tag with nothing open, stays in the text as written.
namespace RichText {

std::vector<TextRun> parse(const std::string& text, const TextRun& base);
// The text with the markup taken out.
std::string strip(const std::string& text);
// "#rrggbb", "#rrggbbaa" or a colour name; false when it is none of these.
bool parseColor(const std::string& value, Color& out);

} // namespace RichText

} // namespace engine
