#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The kinds of value the key store keeps; the names are also the type words of the cloud dump.
enum class KeyType
{
    String = 0,
    Int = 1,
    Bool = 2,
    Long = 3,
    Float = 4
};

// One record of the key index: a stored-settings key, the kind it was written as, whether its current value is in
// the last cloud upload, and (after Populate) its value.
struct Key
{
    std::string Name;
    KeyType Type = KeyType::String;
    std::int64_t LastRefresh = 0;
    bool Uploaded = false;
    std::int64_t Long = 0;
    int Int = 0;
    std::optional<std::string> String = std::string();
    float Float = 0.0f;
    bool Bool = false;

    static Key MakeKey(const std::string& name, KeyType type);
    static Key MakeKey(const std::string& name, std::int64_t lastRefresh, bool uploaded, KeyType type);

    void Populate();
    // Reads the stored value by the record's kind; a value that is not stored leaves the slot at its empty value.
    void ValueFromStoredSettings();
    // "True"/"False" for Bool, decimal for Int and Long, the general 7-digit form for Float, the empty text for a
    // kind number outside 0..4.
    std::string ValueAsString() const;
};
