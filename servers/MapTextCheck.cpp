/*
 * Checks a map text without building the map, and returns the first problem found or none.
 * mapTextProblem() goes from the encoding to the final line feed, then the 19 header lines by
 * their forms, then five sections that each start with a count. Lines inside a section are counted
 * but not looked into.
 */
#include "servers/MapTextCheck.h"

#include "platform/core/TextFormat.h"

#include <array>
#include <cstdint>
#include <vector>

namespace servers {

namespace {

enum class Form
{
    Text,
    Int,
    Bool,
    Float,
    Slot,
    Ids
};

// Lines 0 to 18 of a map text.
constexpr std::array<Form, 19> headerForms{Form::Text, Form::Text, Form::Int,   Form::Bool,  Form::Text,
                                           Form::Int,  Form::Int,  Form::Float, Form::Bool,  Form::Float,
                                           Form::Bool, Form::Bool, Form::Bool,  Form::Float, Form::Int,
                                           Form::Slot, Form::Slot, Form::Slot,  Form::Ids};

// Mud stamps, terrain stamps, terrain paths, props and player routes.
constexpr int sections = 5;

// The game reads ints and floats of a map in 32 bits.
bool isInt(std::string_view item)
{
    int value = 0;
    return engine::text::parseInt(item, value);
}

bool isFloat(std::string_view item)
{
    float value = 0.0f;
    return engine::text::parseFloat(item, value);
}

bool isBool(std::string_view item)
{
    bool value = false;
    return engine::text::parseBool(item, value);
}

bool holds(Form form, std::string_view line)
{
    switch (form) {
    case Form::Text:
        return true;
    case Form::Int:
        return isInt(line);
    case Form::Bool:
        return isBool(line);
    case Form::Float:
        return isFloat(line);
    case Form::Slot: {
        // Items after the third are allowed and not checked.
        const auto items = engine::text::split(line, '|');
        return items.size() >= 3 && isInt(items[0]) && isFloat(items[1]) && isBool(items[2]);
    }
    case Form::Ids:
        // Empty items pass, so an empty line and "4||7|" are both accepted.
        for (const auto& item : engine::text::split(line, '|'))
            if (!item.empty() && !isInt(item))
                return false;
        return true;
    }
    return false;
}

} // namespace

bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
            // 0x29 = 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // Refuses what the lead byte alone cannot show: E0 80 80 decodes to 0, which needs no
        // three bytes, and F4 90 80 80 decodes to 0x110000, past the last code point. Surrogates
        // are refused too.
        const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

std::optional<std::string> mapTextProblem(std::string_view text)
{
    if (!isUtf8(text))
        return "the text is not UTF-8";
    if (text.empty() || text.back() != '\n')
        return "the last line has no line feed (cut short?)";
    std::vector<std::string_view> lines;
    // Relies on the check above: as the text ends in a line feed, find() always succeeds. Without
    // one, end + 1 would wrap to 0 and the loop would start over.
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t n = 0; n < headerForms.size(); ++n) {
        if (n >= lines.size())
            return "the header ends at line " + std::to_string(n);
        if (!holds(headerForms[n], lines[n]))
            return "line " + std::to_string(n) + " is not in its form";
    }
    std::size_t next = headerForms.size();
    for (int section = 0; section < sections; ++section) {
        if (next >= lines.size())
            return "the count of section " + std::to_string(section + 1) + " is missing";
        int count = 0;
        if (!engine::text::parseInt(lines[next], count) || count < 0)
            return "line " + std::to_string(next) + " is not a count";
        if (static_cast<std::uint64_t>(count) > lines.size() - next - 1)
            return "section " + std::to_string(section + 1) + " has fewer lines than its count";
        // Steps over the count line as well as its lines, onto the next section's count.
        next += static_cast<std::size_t>(count) + 1;
    }
    // Lines left over after the last section are not a problem.
    return std::nullopt;
}

} // namespace servers
