/*
 * Collects helpers for random ids and names, hashing, currency conversion, owned-vehicle lookups,
 * word filtering and XML tag shortening. The random helpers share one generator. The vehicle
 * lookups start from SavedVehiclesList::StoredIDs, and those that need a vehicle's contents go
 * through visitOwnedVehicles, which loads each record from DataStore by its id. The XML helpers
 * share one tag table, used in one direction to shorten and in the other to restore.
 */
#include "core/Utility1.h"

#include "core/DataStore.h"
#include "core/SavedVehiclesList.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Random.h"
#include "platform/core/TextFormat.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kPrefixes[] = {"Trail", "Winch", "Diesel", "Mud",  "Tread", "Rut",   "Dirt", "Bog",
                                     "Gear",  "Fast",  "Quick",  "Rock", "Stone", "Water", "Sand"};
constexpr const char* kSuffixes[] = {"Dog", "Master", "Hawk", "Killer", "Man", "Boss", "Rig", "Smoke", "Dust"};
constexpr int kNameNumbers = 500;
constexpr int kCrateParts = 10;

const char* const kFilterLines[] = {
    "*shit",      "*shitter",    "*fucking", "*fuck",     "*fucka",   "*fucker",   "*damn",         "*bitch",
    "*gay",       "*fag",        "*faggot",  "*crap",     "*piss",    "*dick",     "*pussy",        "*douche",
    "*douchebag", "*douche bag", "*ass",     "*asswhipe", "*asshole", "*slut",     "*bastard",      "*cock",
    "*cunt",      "*lesbo",      "*nigga",   "*nigger",   "*retard",  "*retarded", "*motherfucker", "*mother fucker"};

// Both directions read this table, so changing a short tag leaves text shortened with the old one
// impossible to restore.
const std::pair<std::string_view, std::string_view> kShortTags[] = {
    {"FloatValue", "@F"}, {"IntValue", "@I"}, {"SuspensionValue", "@SV"}, {"ValueName", "@VN"}, {"valueType", "@vT"}};

// Seeded from entropy, so no reseed of the shared generator makes two devices draw the same ids.
engine::Random& idGenerator()
{
    // Created and seeded once, on the first call; later calls continue the same sequence.
    static engine::Random generator = engine::Random::fromEntropy();
    return generator;
}

// The search resumes after the inserted text, so a replacement is never itself replaced. The from
// text must not be empty, since it would match at every position and the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every owned vehicle's record that reads, with its id; stops when `visit` returns true.
template <class Visit> void visitOwnedVehicles(Visit visit)
{
    // Vehicles come in stored order, and an id whose record does not read is skipped without
    // ending the walk.
    for (const std::string& id : SavedVehiclesList::StoredIDs())
        if (const auto vehicle = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(id)))
            if (visit(id, *vehicle))
                return;
}

} // namespace

// Leading zeros can occur, so the result is text and not a number; a length of 0 or less gives an
// empty text.
std::string Utility1::RandomDigits(int length)
{
    std::string digits;
    for (int i = 0; i < length; ++i)
        digits += static_cast<char>('0' + idGenerator().range(0, 10));
    return digits;
}

// Joins a prefix, a suffix and a number, as in "MudHawk217". The 15 prefixes, 9 suffixes and 500
// numbers allow 67,500 combinations, and nothing here checks whether a name is already taken.
std::string Utility1::GenerateName()
{
    engine::Random& random = idGenerator();
    std::string name = kPrefixes[random.range(0, static_cast<int>(std::size(kPrefixes)))];
    name += kSuffixes[random.range(0, static_cast<int>(std::size(kSuffixes)))];
    name += std::to_string(random.range(0, kNameNumbers));
    return name;
}

std::string Utility1::MD5(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase digits, high half first: 0xAF gives "af". The 16 bytes of an
    // MD5 digest make 32 characters.
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// The comparison is exact, so a hash written in uppercase does not match.
bool Utility1::HashMatch(std::string_view check, std::string_view hash)
{
    return MD5(check) == hash;
}

// Rounds up and gives at least 1, even for zero or negative cash. If the ratio were 100, 250 cash
// would give 2.5, rounded up to 3 gold.
int Utility1::CashToGold(int cashAmount)
{
    const float rounded = std::ceil(static_cast<float>(cashAmount) / static_cast<float>(CashToGoldRatio));
    return rounded >= 2.0f ? static_cast<int>(rounded) : 1;
}

// The stored list must hold each number from 0 to 9 as its own item; order and duplicates do not
// matter, and a missing list gives false.
bool Utility1::FoundAllParts(const std::string& id)
{
    const auto items = engine::text::split(DataStore::GetString("FoundPartsFF" + id, ""), ',');
    for (int part = 0; part < kCrateParts; ++part)
        if (std::find(items.begin(), items.end(), std::to_string(part)) == items.end())
            return false;
    return true;
}

bool Utility1::OwnsVehicle(std::string_view name)
{
    const std::string wanted = engine::text::toUpperAscii(name);
    bool owns = false;
    visitOwnedVehicles([&](const std::string&, const VehicleData& vehicle) {
        // The flag is overwritten for each vehicle, so the walk has to stop at the first match or
        // a later vehicle would reset it. A record without a name never matches.
        owns = vehicle.VehicleName && engine::text::toUpperAscii(*vehicle.VehicleName) == wanted;
        return owns;
    });
    return owns;
}

std::string Utility1::EqiuppedTrailer()
{
    std::string trailer;
    // Takes the first vehicle in stored order that has equippedTrailer set; the result stays empty
    // when none has.
    visitOwnedVehicles([&](const std::string& id, const VehicleData& vehicle) {
        if (vehicle.equippedTrailer)
            trailer = id;
        return vehicle.equippedTrailer;
    });
    return trailer;
}

// Looks only at the id list, so an id counts even when its record does not read, unlike in
// OwnsVehicle.
bool Utility1::DoesTruckExist(std::string_view vehicleID)
{
    const auto ids = SavedVehiclesList::StoredIDs();
    return std::find(ids.begin(), ids.end(), vehicleID) != ids.end();
}

WordFilter Utility1::profanityFilter()
{
    return WordFilter(std::vector<std::string>(std::begin(kFilterLines), std::end(kFilterLines)));
}

std::string Utility1::CleanBadWords(std::string_view text)
{
    return profanityFilter().Clean(text);
}

bool Utility1::HasBadWord(std::string_view text)
{
    // Any change made by the filter counts as a hit.
    return CleanBadWords(text) != text;
}

// Replaces the names wherever they occur, in opening and closing tags alike:
// "<IntValue>7</IntValue>" becomes "<@I>7</@I>".
std::string Utility1::CompressXMLData(std::string_view rawXMLData)
{
    std::string text(rawXMLData);
    for (const auto& [longForm, shortForm] : kShortTags)
        text = replaceAll(std::move(text), longForm, shortForm);
    return text;
}

std::string Utility1::DecompressXMLData(std::string_view compressedData)
{
    std::string text(compressedData);
    for (const auto& [longForm, shortForm] : kShortTags)
        text = replaceAll(std::move(text), shortForm, longForm);
    return text;
}

bool Utility1::IsXMLDataCompressed(std::string_view xmlData)
{
    // Every long form is longer than its short tag, so expanding even one makes the text grow; an
    // equal size means no short tag was found.
    return DecompressXMLData(xmlData).size() != xmlData.size();
}
