#include "core/XmlSerialization.h"

#include "platform/core/Log.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

namespace xml_detail {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::string_view kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view kReadError = "Error while deserialization";

void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// Only the five predefined entities and character references may appear: a record text never declares entities,
// and a reference to an undeclared one is not XML.
bool referencesAreKnown(std::string_view text)
{
    static constexpr std::string_view known[] = {"amp", "lt", "gt", "quot", "apos"};
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        if (end >= text.size() || text[end] != ';')
            return false;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        if (name.size() >= 2 && name.front() == '#')
            continue;
        bool found = false;
        for (const std::string_view k : known)
            found = found || name == k;
        if (!found)
            return false;
    }
    return true;
}

// Refuses document types anywhere and elements nested deeper than the cap; walks without recursion so no input can
// exhaust the stack.
bool shapeIsAcceptable(const pugi::xml_document& document)
{
    std::vector<std::pair<pugi::xml_node, int>> pending{{document, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (node.type() == pugi::node_doctype)
            return false;
        if (depth > XmlSerialization::kMaxDepth)
            return false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            pending.emplace_back(child, depth + 1);
    }
    return true;
}

bool fail()
{
    engine::Log::error(kReadError);
    return false;
}

} // namespace

void TextWriter::begin(std::string_view name)
{
    closeStartTag();
    out_ += '<';
    out_ += name;
    startTagOpen_ = true;
}

void TextWriter::attribute(std::string_view name, std::string_view value)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += value;
    out_ += '"';
}

void TextWriter::markup(std::string_view text)
{
    closeStartTag();
    out_ += text;
}

void TextWriter::text(std::string_view value)
{
    if (value.empty())
        return;
    closeStartTag();
    appendEscaped(out_, value);
}

void TextWriter::end(std::string_view name)
{
    if (startTagOpen_) {
        out_ += " />";
        startTagOpen_ = false;
        return;
    }
    out_ += "</";
    out_ += name;
    out_ += '>';
}

void TextWriter::closeStartTag()
{
    if (!startTagOpen_)
        return;
    out_ += '>';
    startTagOpen_ = false;
}

Element Element::child(std::string_view name) const
{
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name())
            return Element(c.internal_object());
    return Element();
}

std::vector<Element> Element::children(std::string_view name) const
{
    std::vector<Element> found;
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name())
            found.emplace_back(c.internal_object());
    return found;
}

std::string Element::text() const
{
    std::string joined;
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            joined += c.value();
    return joined;
}

// XML Schema spells the infinities INF and -INF; everything else is the shortest round-trip form.
std::string formatFloat(float value)
{
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    return engine::text::formatRoundTrip(value);
}

std::string formatDouble(double value)
{
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    return engine::text::formatRoundTrip(value);
}

bool parseFloat(std::string_view text, float& value)
{
    return engine::text::parseFloat(text, value);
}

bool parseDouble(std::string_view text, double& value)
{
    return engine::text::parseDouble(text, value);
}

// The schema's forms "true", "false", "1" and "0", and the "True"/"False" of older records.
bool parseBool(std::string_view text, bool& value)
{
    const std::string_view trimmed = engine::text::trim(text);
    if (trimmed == "1" || trimmed == "0") {
        value = trimmed == "1";
        return true;
    }
    return engine::text::parseBool(trimmed, value);
}

bool parseDocument(std::optional<std::string_view> text, std::string_view rootName, bool (*read)(const Element&, void*),
                   void* record)
{
    if (!text || text->size() > XmlSerialization::kMaxTextBytes)
        return fail();
    const std::string_view body = engine::text::stripUtf8Bom(*text);
    if (!referencesAreKnown(body))
        return fail();
    pugi::xml_document document;
    const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata | pugi::parse_doctype;
    const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size(), flags, pugi::encoding_utf8);
    if (!parsed || !shapeIsAcceptable(document))
        return fail();
    const pugi::xml_node root = document.document_element();
    if (!root || rootName != root.name())
        return fail();
    if (!read(Element(root.internal_object()), record))
        return fail();
    return true;
}

void beginDocument(TextWriter& out, std::string_view rootName)
{
    out.markup(engine::text::kUtf8Bom);
    out.markup(kDeclaration);
    out.begin(rootName);
    out.attribute("xmlns:xsi", kInstanceNamespace);
    out.attribute("xmlns:xsd", kSchemaNamespace);
}

std::string endDocument(TextWriter& out, std::string_view rootName)
{
    out.end(rootName);
    return out.take();
}

} // namespace xml_detail

namespace XmlSerialization {

std::string UTF8ToString(std::span<const std::uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> StringToUTF8(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace XmlSerialization
