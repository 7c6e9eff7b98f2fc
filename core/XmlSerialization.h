#pragma once

// Records as XML text: the one text form of every saved and sent record.
//
// A record is a plain struct with public fields and their defaults, a static kRecordName (the root element, and the
// item element when the record sits in a list) and one static member template that names its fields in declaration
// order. The writer and the reader both walk that list, so a record's text follows from its declaration alone:
//
//     struct StatsData
//     {
//         int Money = 0;
//         std::optional<std::string> Note;
//         std::optional<std::vector<std::string>> Tags;
//
//         static constexpr std::string_view kRecordName = "StatsData";
//         template <class Self, class Fields> static void fields(Self& self, Fields& field)
//         {
//             field("Money", self.Money);
//             field("Note", self.Note);
//             field("Tags", self.Tags);
//         }
//     };
//
//     std::string text = XmlSerialization::SerializeData(stats);
//     std::optional<StatsData> back = XmlSerialization::DeserializeData<StatsData>(text);
//
// Field kinds: bool, int, std::int64_t, float, double, std::string, enums with an XmlEnumNames entry (written by
// name), nested records, std::vector of any of these (a wrapper element around "string", "int", "float", ... or
// record-name items), and std::optional of any of these: an empty optional writes no element and a missing element
// leaves the field as the constructor set it. Use std::optional wherever the record may hold "no value" (a string
// or list that is null), plain types where a value is always written.
//
// The reader takes text from other players and from the cloud, so it refuses document types, entity references,
// characters XML forbids (a "&#0;", a surrogate, raw bytes that are not UTF-8), caps the text size and the nesting
// depth, and answers every failure with the log line "Error while deserialization" and no record. A number that is
// not finite reads as missing, with one warning line for the document.

#include "platform/core/TextFormat.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

// Names of an enum's values in record text. Declare one next to the enum:
//     template <> struct XmlEnumNames<GameMode>
//     {
//         static constexpr std::string_view kTypeName = "GameMode";
//         static constexpr std::pair<GameMode, std::string_view> kNames[] = {{GameMode::None, "None"}, ...};
//     };
template <class E> struct XmlEnumNames;

namespace xml_detail {

template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};
template <class T> struct IsVector : std::false_type
{
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
{
};
template <class T>
concept Record = requires
{
    T::kRecordName;
};
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires
{
    XmlEnumNames<T>::kNames;
};

// Appends elements with exact control over the text: no white space, "<A />" for an element without content, only
// '&', '<' and '>' escaped in text.
class TextWriter
{
public:
    // Appends text that is already markup, as it stands.
    void markup(std::string_view text);
    void begin(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    void text(std::string_view value);
    void end(std::string_view name);
    std::string take() { return std::move(out_); }

private:
    void closeStartTag();

    std::string out_;
    bool startTagOpen_ = false;
};

// A read-only view of one parsed element.
class Element
{
public:
    explicit Element(pugi::xml_node_struct* node = nullptr) : node_(node) {}
    explicit operator bool() const { return node_ != nullptr; }
    // The first child element of that name, or none.
    Element child(std::string_view name) const;
    // Every child element of that name, in document order.
    std::vector<Element> children(std::string_view name) const;
    // All character data directly inside the element, joined.
    std::string text() const;

private:
    pugi::xml_node_struct* node_;
};

std::string formatFloat(float value);
std::string formatDouble(double value);
bool parseFloat(std::string_view text, float& value);
bool parseDouble(std::string_view text, double& value);
bool parseBool(std::string_view text, bool& value);

template <class T> std::string_view itemName()
{
    if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "long";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (NamedEnum<T>)
        return XmlEnumNames<T>::kTypeName;
    else
        return T::kRecordName;
}

template <class T> void writeValue(TextWriter& out, std::string_view name, const T& value);

class FieldWriter
{
public:
    explicit FieldWriter(TextWriter& out) : out_(out) {}
    template <class T> void operator()(std::string_view name, const T& value) { writeValue(out_, name, value); }

private:
    TextWriter& out_;
};

template <class T> void writeValue(TextWriter& out, std::string_view name, const T& value)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            writeValue(out, name, *value);
        return;
    } else {
        out.begin(name);
        if constexpr (IsVector<T>::value) {
            for (const auto& item : value)
                writeValue(out, itemName<typename T::value_type>(), item);
        } else if constexpr (Record<T>) {
            FieldWriter fields(out);
            T::fields(value, fields);
        } else if constexpr (std::is_same_v<T, std::string>)
            out.text(value);
        else if constexpr (std::is_same_v<T, bool>)
            out.text(value ? "true" : "false");
        else if constexpr (std::is_same_v<T, float>)
            out.text(formatFloat(value));
        else if constexpr (std::is_same_v<T, double>)
            out.text(formatDouble(value));
        else if constexpr (NamedEnum<T>) {
            for (const auto& [item, itemText] : XmlEnumNames<T>::kNames)
                if (item == value)
                    out.text(itemText);
        } else {
            static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>, "field kind has no text form");
            out.text(std::to_string(value));
        }
        out.end(name);
    }
}

template <class T> bool readValue(const Element& element, T& value);

// Counts a number of the document being read that is not finite.
void noteNonFinite();

// Records feed physics, tuning and colours, and the game never writes a number that is not finite: such a number
// (NaN, INF, -INF) reads as if its element were missing, so the field keeps its default and a list drops the item.
template <class T> bool readsAsMissing(const Element& element)
{
    if constexpr (IsOptional<T>::value)
        return readsAsMissing<typename T::value_type>(element);
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        T number{};
        bool read;
        if constexpr (std::is_same_v<T, float>)
            read = parseFloat(element.text(), number);
        else
            read = parseDouble(element.text(), number);
        if (!read || std::isfinite(number))
            return false;
        noteNonFinite();
        return true;
    } else
        return false;
}

class FieldReader
{
public:
    explicit FieldReader(const Element& parent) : parent_(parent) {}
    template <class T> void operator()(std::string_view name, T& value)
    {
        if (!ok_)
            return;
        if (const Element child = parent_.child(name); child && !readsAsMissing<T>(child))
            ok_ = readValue(child, value);
    }
    bool ok() const { return ok_; }

private:
    const Element& parent_;
    bool ok_ = true;
};

template <class T> bool readValue(const Element& element, T& value)
{
    if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!readValue(element, inner))
            return false;
        value = std::move(inner);
        return true;
    } else if constexpr (IsVector<T>::value) {
        T items;
        for (const Element& child : element.children(itemName<typename T::value_type>())) {
            if (readsAsMissing<typename T::value_type>(child))
                continue;
            typename T::value_type item{};
            if (!readValue(child, item))
                return false;
            items.push_back(std::move(item));
        }
        value = std::move(items);
        return true;
    } else if constexpr (Record<T>) {
        FieldReader fields(element);
        T::fields(value, fields);
        return fields.ok();
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = element.text();
        return true;
    } else if constexpr (std::is_same_v<T, bool>)
        return parseBool(element.text(), value);
    else if constexpr (std::is_same_v<T, int>)
        return engine::text::parseInt(element.text(), value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return engine::text::parseLong(element.text(), value);
    else if constexpr (std::is_same_v<T, float>)
        return parseFloat(element.text(), value);
    else if constexpr (std::is_same_v<T, double>)
        return parseDouble(element.text(), value);
    else {
        static_assert(NamedEnum<T>, "field kind has no text form");
        const std::string text(engine::text::trim(element.text()));
        for (const auto& [item, itemText] : XmlEnumNames<T>::kNames) {
            if (itemText == text) {
                value = item;
                return true;
            }
        }
        return false;
    }
}

// Parses the document and hands its root element (named `rootName`) to `read`; false, with the log line, on any
// failure of either.
bool parseDocument(std::optional<std::string_view> text, std::string_view rootName, bool (*read)(const Element&, void*),
                   void* record);
// The byte-order mark, the declaration and the root with its two namespace declarations around the fields.
void beginDocument(TextWriter& out, std::string_view rootName);
// The finished text; the empty text, with an error line, when it is longer than a reader takes.
std::string endDocument(TextWriter& out, std::string_view rootName);

} // namespace xml_detail

namespace XmlSerialization {

// Longest record text the reader takes, and how deep its elements may nest. The writer keeps to the same length, so
// a record read in can always be written back and read again.
inline constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;
inline constexpr int kMaxDepth = 64;

// The empty text, and an error line, for a record whose text would be longer than kMaxTextBytes or holds a string
// that is not UTF-8 (or holds a NUL): no reader would take it back. Callers that store records leave the stored one
// in place rather than store an empty text.
template <xml_detail::Record T> std::string SerializeData(const T& record)
{
    xml_detail::TextWriter out;
    xml_detail::beginDocument(out, T::kRecordName);
    xml_detail::FieldWriter fields(out);
    T::fields(record, fields);
    return xml_detail::endDocument(out, T::kRecordName);
}

// No record (and the log line "Error while deserialization") for a missing text, a text that is not XML, a root of
// another record, or a value that does not read.
template <xml_detail::Record T> std::optional<T> DeserializeData(std::optional<std::string_view> text)
{
    T record{};
    const auto read = [](const xml_detail::Element& root, void* target) {
        return xml_detail::readValue(root, *static_cast<T*>(target));
    };
    if (!xml_detail::parseDocument(text, T::kRecordName, read, &record))
        return std::nullopt;
    return record;
}

// Text is UTF-8 throughout the game, so both only change the container; a leading byte-order mark stays as the
// character U+FEFF at the start of the text.
std::string UTF8ToString(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> StringToUTF8(std::string_view text);

} // namespace XmlSerialization
