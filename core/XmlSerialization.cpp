/*
 * Builds record text piece by piece and reads it back through pugixml, with limits on both sides.
 * parseDocument checks size, UTF-8 and references on the raw text, parses it, walks the tree for
 * document types and depth, and only then lets the callback fill the record from Elements. Writing
 * runs from beginDocument through TextWriter to endDocument, which applies the same size and UTF-8
 * limits. The count of non-finite numbers is kept per thread, from its reset in parseDocument to
 * the warning there.
 */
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

// Quotes stay as they are, since this serves element text and not attribute values. A nested
// record text such as "<A>" becomes "&lt;A&gt;" and so stays plain text of the outer record.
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

// Covers the entity names and both forms of character reference; at any other byte the scan in
// referencesAreKnown stops and demands a ';'.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// The characters an XML 1.0 document may hold: no NUL or other C0 control but tab, line feed and carriage return,
// no surrogate, nothing past U+10FFFF, and not the two non-characters U+FFFE and U+FFFF.
bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The value of a character reference's name ("#65" or "#x41"); false when it does not read or is not a character
// XML allows.
bool isAllowedCharReference(std::string_view name)
{
    // The caller guarantees the leading '#'. Only a lower-case 'x' marks hexadecimal: in "#X41"
    // the 'X' is taken for a decimal digit and fails.
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checked after each digit so that the 32-bit value cannot wrap: the largest value let
        // through, 0x10FFFF, gives at most 0x10FFFFF after one more hexadecimal digit.
        if (value > 0x10FFFF)
            return false;
    }
    return isXmlChar(value);
}

// Only the five predefined entities and references to characters XML allows may appear: a record text never
// declares entities, a reference to an undeclared one is not XML, and "&#0;" would cut a text short.
bool referencesAreKnown(std::string_view text)
{
    static constexpr std::string_view known[] = {"amp", "lt", "gt", "quot", "apos"};
    // The scan knows no markup, so an '&' inside a CDATA section or a comment must start a known
    // reference too.
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        if (end >= text.size() || text[end] != ';')
            return false;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        if (!name.empty() && name.front() == '#') {
            if (!isAllowedCharReference(name))
                return false;
            continue;
        }
        bool found = false;
        for (const std::string_view k : known)
            found = found || name == k;
        if (!found)
            return false;
    }
    return true;
}

// Well-formed UTF-8 without a NUL: shortest forms only, no surrogates, nothing past U+10FFFF. Records go on into
// JSON bodies and other players' games, which take nothing else.
bool isSoundUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            if (lead == 0)
                return false;
            ++p;
            continue;
        }
        int length;
        std::uint32_t c;
        // Leads 0xC0 and 0xC1 are left out because they could only begin an overlong form of an
        // ASCII character.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
        } else
            return false;
        // Must come before the loop below, which reads p[1] up to p[length - 1].
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3Fu);
        }
        // Overlong three- and four-byte forms show only after decoding: E0 80 80 gives 0, below
        // 0x800. Two bytes need no test, as the lowest lead 0xC2 already gives 0x80.
        const bool shortest = (length == 3 && c >= 0x800) || (length == 4 && c >= 0x10000) || length == 2;
        if (!shortest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        p += length;
    }
    return true;
}

// Refuses document types anywhere and elements nested deeper than the cap; walks without recursion so no input can
// exhaust the stack.
bool shapeIsAcceptable(const pugi::xml_document& document)
{
    // The document node has depth 0 and the root element 1. Text nodes count as a level as well,
    // so text inside an element at depth 64 lies at 65 and is refused.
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

// Numbers of the document being read that were not finite.
thread_local int nonFiniteNumbers = 0;

} // namespace

// Has external linkage because the header's readsAsMissing calls it, while the counter stays
// private to this file.
void noteNonFinite()
{
    ++nonFiniteNumbers;
}

// Holds back the '>' so that attributes can still follow and end() can tell whether the element
// got any content.
void TextWriter::begin(std::string_view name)
{
    closeStartTag();
    out_ += '<';
    out_ += name;
    startTagOpen_ = true;
}

// Valid only between begin() and the first content, while the start tag is open. The value is not
// escaped, so it must hold no '"', '&' or '<'.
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
    // An empty string must not close the start tag; it is then written as "<Note />", the same as
    // an empty list.
    if (value.empty())
        return;
    closeStartTag();
    appendEscaped(out_, value);
}

// An open start tag means no content came: begin and end of "A" give "<A />", with text "x"
// between them "<A>x</A>". A child's begin() has already closed its parent's tag, so the parent
// gets a full end tag.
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

// An empty Element holds a null node, which pugixml treats as having no children, so the search
// simply finds nothing.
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

// Character data may be split over several nodes: "a<![CDATA[b]]>c" is three of them and reads as
// "abc". Text inside child elements is not included.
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
    // The size is tested before anything scans or parses the text, so an oversized one costs no
    // work.
    if (!text || text->size() > XmlSerialization::kMaxTextBytes)
        return fail();
    const std::string_view body = engine::text::stripUtf8Bom(*text);
    // pugixml neither validates UTF-8 nor rejects unknown entities, so both have to be refused
    // before it parses.
    if (!isSoundUtf8(body) || !referencesAreKnown(body))
        return fail();
    pugi::xml_document document;
    // parse_doctype keeps a document type as a node; without it pugixml would skip it and
    // shapeIsAcceptable would never see it. parse_ws_pcdata keeps strings made only of white
    // space.
    const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata | pugi::parse_doctype;
    const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size(), flags, pugi::encoding_utf8);
    if (!parsed || !shapeIsAcceptable(document))
        return fail();
    const pugi::xml_node root = document.document_element();
    // Missing elements keep their defaults, so without the name test another record's text could
    // read as a record full of defaults.
    if (!root || rootName != root.name())
        return fail();
    // The count outlives a document whose read failed midway, so it starts afresh for each one.
    nonFiniteNumbers = 0;
    // Elements point into the local document and must not be kept after the callback. A failed
    // read can leave the record partly filled, so the caller has to discard it.
    if (!read(Element(root.internal_object()), record))
        return fail();
    if (nonFiniteNumbers > 0)
        engine::Log::warning("Record " + std::string(rootName) + " held " + std::to_string(nonFiniteNumbers) +
                             " numbers that are not finite; they keep their defaults");
    return true;
}

// Leaves the root's start tag open: the attributes need that, and a record that writes no field
// then ends as a single empty element.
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
    std::string text = out.take();
    // Counts the byte-order mark, as parseDocument does, so both sides agree on the limit: a text
    // of exactly 16,777,216 bytes is written and can be read.
    if (text.size() > XmlSerialization::kMaxTextBytes) {
        engine::Log::error("Record " + std::string(rootName) + " not written: its text of " +
                           std::to_string(text.size()) + " bytes is longer than a record may be");
        return std::string();
    }
    if (!isSoundUtf8(engine::text::stripUtf8Bom(text))) {
        engine::Log::error("Record " + std::string(rootName) + " not written: it holds text that is not UTF-8");
        return std::string();
    }
    return text;
}

} // namespace xml_detail

namespace XmlSerialization {

// Copies byte for byte without a check; bytes that are not UTF-8 are refused only if the text is
// later read as a record.
std::string UTF8ToString(std::span<const std::uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> StringToUTF8(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace XmlSerialization
