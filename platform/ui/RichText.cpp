/*
 * Splits marked-up text into runs of one style each. parse() walks the text once, gathering
 * characters in pending and flushing them as a run just before the style changes. Each opening tag
 * stores the style that was in force before it, and its end tag takes back only the property it
 * governs, so tags may overlap. Tags left open last to the end of the text. strip() joins the runs
 * of the same parser, so both agree on what counts as markup.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cmath>
#include <map>

namespace engine::RichText {

namespace {

// The caller must make sure that two characters exist at this position. Both must be used up: "80"
// gives 128 / 255, about 0.5, while "8g" stops after one digit and fails.
bool hexByte(const std::string& s, size_t at, float& out)
{
    int value = 0;
    const auto [end, error] = std::from_chars(s.data() + at, s.data() + at + 2, value, 16);
    if (error != std::errc() || end != s.data() + at + 2)
        return false;
    out = static_cast<float>(value) / 255.0f;
    return true;
}

enum class Kind
{
    Bold,
    Italic,
    Color,
    Size
};

} // namespace

bool parseColor(const std::string& value, Color& out)
{
    static const std::map<std::string, Color> names = {
        {"black", Color::black()},
        {"white", Color::white()},
        {"red", Color::red()},
        {"green", Color(0.0f, 0.5f, 0.0f)},
        {"blue", Color::blue()},
        {"yellow", Color(1.0f, 1.0f, 0.0f)},
        {"cyan", Color::cyan()},
        {"magenta", Color::magenta()},
        {"grey", Color::grey()},
        {"gray", Color::grey()},
        {"orange", Color(1.0f, 0.647f, 0.0f)},
        {"lime", Color::green()},
    };
    // Names match in lower case only. Here "green" is the half-bright one and "lime" the full one.
    if (const auto it = names.find(value); it != names.end()) {
        out = it->second;
        return true;
    }
    // One '#' plus six or eight digits. This check also keeps the fixed positions read below
    // inside the string.
    if (value.size() != 7 && value.size() != 9)
        return false;
    if (value[0] != '#')
        return false;
    Color c;
    if (!hexByte(value, 1, c.r) || !hexByte(value, 3, c.g) || !hexByte(value, 5, c.b))
        return false;
    c.a = 1.0f;
    if (value.size() == 9 && !hexByte(value, 7, c.a))
        return false;
    // Written only after every part has parsed, so a failure leaves the caller's colour unchanged.
    out = c;
    return true;
}

std::vector<TextRun> parse(const std::string& text, const TextRun& base)
{
    std::vector<TextRun> runs;
    // Tags still open, oldest first, each with the whole style from before it.
    std::vector<std::pair<Kind, TextRun>> open;
    TextRun style = base;
    style.text.clear();
    std::string pending;
    // Empty text makes no run, so "<b></b>" yields nothing.
    const auto flush = [&] {
        if (!pending.empty()) {
            TextRun run = style;
            run.text = std::move(pending);
            runs.push_back(std::move(run));
            pending.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        // A '<' with no '>' anywhere after it is ordinary text.
        const size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            pending += text[i++];
            continue;
        }
        const std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        // Changes go into a copy, which is dropped if the tag turns out to be invalid.
        TextRun next = style;
        Kind kind = Kind::Bold;
        bool closing = !tag.empty() && tag[0] == '/';
        const std::string name = closing ? tag.substr(1) : tag;
        if (!closing && name == "b")
            next.bold = true;
        else if (!closing && name == "i") {
            next.italic = true;
            kind = Kind::Italic;
        } else if (!closing && name.rfind("color=", 0) == 0) {
            std::string value = name.substr(6);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            known = parseColor(value, next.color);
            kind = Kind::Color;
        } else if (!closing && name.rfind("size=", 0) == 0) {
            float size = 0.0f;
            const std::string value = name.substr(5);
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
            // The number reader also takes "inf": a size must be a positive, finite number.
            known = error == std::errc() && end == value.data() + value.size() && size > 0.0f && std::isfinite(size);
            next.size = size;
            kind = Kind::Size;
        } else if (closing) {
            // Any other name falls through to Size here and is rejected by the check that follows.
            const Kind wanted = name == "b"       ? Kind::Bold
                                : name == "i"     ? Kind::Italic
                                : name == "color" ? Kind::Color
                                                  : Kind::Size;
            known = name == "b" || name == "i" || name == "color" || name == "size";
            if (known) {
                // Searches from the newest tag back, so an end tag closes the nearest open one of
                // its kind. In "<b>x<i>y</b>z</i>", </b> passes over the italic entry: x is bold,
                // y bold and italic, z italic only.
                auto it = open.rbegin();
                while (it != open.rend() && it->first != wanted)
                    ++it;
                known = it != open.rend();
                if (known) {
                    flush();
                    // Restores the style from before that tag opened; styles opened after it stay open.
                    const TextRun before = it->second;
                    // A reverse iterator's base() points one element past it, so stepping on once
                    // first yields the matched element itself. The style was copied out beforehand
                    // because this destroys it.
                    open.erase(std::next(it).base());
                    if (wanted == Kind::Bold)
                        style.bold = before.bold;
                    else if (wanted == Kind::Italic)
                        style.italic = before.italic;
                    else if (wanted == Kind::Color)
                        style.color = before.color;
                    else
                        style.size = before.size;
                }
            }
            if (known) {
                i = close + 1;
                continue;
            }
        } else {
            known = false;
        }
        if (!known) {
            // The rejected tag joins the pending text without a flush, so it does not split the
            // run.
            pending += text.substr(i, close - i + 1);
            i = close + 1;
            continue;
        }
        flush();
        open.emplace_back(kind, style);
        style = next;
        i = close + 1;
    }
    flush();
    return runs;
}

std::string strip(const std::string& text)
{
    std::string result;
    for (const TextRun& run : parse(text, TextRun{}))
        result += run.text;
    return result;
}

} // namespace engine::RichText
