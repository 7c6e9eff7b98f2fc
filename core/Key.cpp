/*
 * Turns a key's name and kind into its stored value, and that value into text. MakeKey fills in
 * only the index data; Populate must run before ValueAsString, which otherwise shows the empty
 * value of the slot. Type picks the one slot that both steps use.
 */
#include "core/Key.h"

#include "platform/core/TextFormat.h"
#include "platform/store/StoredSettings.h"

namespace {

// Defaults that no stored value of the game takes, so a read can tell "not stored" apart.
constexpr const char* kNoString = "DIDNOTEXIST";
constexpr int kNoInt = -99999;
// A whole number that a float holds exactly, so the == test after reading is reliable.
constexpr float kNoFloat = -100000.0f;

} // namespace

Key Key::MakeKey(const std::string& name, KeyType type)
{
    Key key;
    key.Name = name;
    key.Type = type;
    return key;
}

Key Key::MakeKey(const std::string& name, std::int64_t lastRefresh, bool uploaded, KeyType type)
{
    Key key = MakeKey(name, type);
    key.LastRefresh = lastRefresh;
    key.Uploaded = uploaded;
    return key;
}

void Key::Populate()
{
    ValueFromStoredSettings();
}

void Key::ValueFromStoredSettings()
{
    const engine::StoredSettings& settings = engine::StoredSettings::current();
    switch (Type) {
    case KeyType::String: {
        std::string value = settings.getString(Name, kNoString);
        // Not stored becomes none, while a stored empty text stays an empty text.
        String = value == kNoString ? std::nullopt : std::optional<std::string>(std::move(value));
        break;
    }
    case KeyType::Int: {
        const int value = settings.getInt(Name, kNoInt);
        Int = value == kNoInt ? 0 : value;
        break;
    }
    case KeyType::Bool:
        // Bools are kept as ints; only 1 is true, so the default for a missing value reads as
        // false.
        Bool = settings.getInt(Name, kNoInt) == 1;
        break;
    case KeyType::Long:
        engine::text::parseLong(settings.getString(Name, kNoString), Long);
        break;
    case KeyType::Float: {
        const float value = settings.getFloat(Name, kNoFloat);
        Float = value == kNoFloat ? 0.0f : value;
        break;
    }
    }
}

std::string Key::ValueAsString() const
{
    switch (Type) {
    case KeyType::String:
        // None and the empty text look the same from here on.
        return String.value_or(std::string());
    case KeyType::Int:
        return std::to_string(Int);
    case KeyType::Bool:
        return engine::text::formatBool(Bool);
    case KeyType::Long:
        return std::to_string(Long);
    case KeyType::Float:
        return engine::text::formatGeneral(Float);
    }
    return {};
}
