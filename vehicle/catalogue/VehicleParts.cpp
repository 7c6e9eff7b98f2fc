/*
 * Keeps the garage's price list, answers price lookups from it and turns hexadecimal text into
 * colours. A local builder fills the list on the first call of Parts(), and it stays fixed after
 * that, so the row pointers GetPart hands out remain valid while the program runs. A lookup scans
 * the rows in order, trying the asked name before the fallback name, and the given vehicle type
 * before the rows for any vehicle. The two mud colours are parsed once, on first use.
 */
#include "vehicle/catalogue/VehicleParts.h"

#include "platform/core/Log.h"

#include <charconv>
#include <string>
#include <utility>

using CustomVP::VehicleType;

BodyPart::BodyPart(VehicleType vehicleType, PartType partType, std::string partName, int partCost)
    : vehicleType(vehicleType), partType(partType), partName(std::move(partName)), partCost(partCost)
{
}

namespace {

constexpr std::string_view kDefaultName = "DEFAULT";

// The search resumes at the index just cleared, because the rest of the text has moved down to it.
// The part must not be empty: an empty one matches everywhere and erases nothing, so the loop
// would not end.
void eraseAll(std::string& text, std::string_view part)
{
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// A channel from two hexadecimal digits at `at`; false when they are missing or not hexadecimal.
bool readChannel(const std::string& digits, std::size_t at, float& channel)
{
    if (digits.size() < at + 2)
        return false;
    unsigned byte = 0;
    const char* first = digits.data() + at;
    // from_chars stops at the first character that is no digit, so "7G" parses as 7 without an
    // error; comparing the end pointer rejects it. A good pair such as "FD" gives 253, and the
    // channel becomes 253 / 255, about 0.992.
    const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
    if (error != std::errc() || end != first + 2)
        return false;
    channel = static_cast<float>(byte) / 255.0f;
    return true;
}

class PriceList
{
public:
    void add(PartType type, std::string name, int cost)
    {
        // Rows go in for any vehicle, so GetPart reaches them on its second round when asked for a
        // specific type.
        rows_.emplace_back(VehicleType::Any, type, std::move(name), cost);
    }

    // prefix + first .. prefix + last, all at one price.
    void addNumbered(PartType type, const std::string& prefix, int first, int last, int cost)
    {
        // Both ends are included: 2 to 5 adds four rows. A first number above the last adds none.
        for (int n = first; n <= last; ++n)
            add(type, prefix + std::to_string(n), cost);
    }

    // Leaves the builder empty. The explicit move is needed because a returned member would
    // otherwise be copied.
    std::vector<BodyPart> take() { return std::move(rows_); }

private:
    std::vector<BodyPart> rows_;
};

std::vector<BodyPart> buildParts()
{
    PriceList list;
    list.add(PartType::FrontBumper, "FrontBumper1", 0);
    list.addNumbered(PartType::FrontBumper, "FrontBumper", 2, 5, 2000);
    list.add(PartType::RearBumper, "RearBumper1", 0);
    list.addNumbered(PartType::RearBumper, "RearBumper", 2, 5, 2000);
    list.add(PartType::RunningBoard, "RunningBoard1", 0);
    list.addNumbered(PartType::RunningBoard, "RunningBoard", 2, 5, 1000);
    list.add(PartType::Cage, "Cage1", 0);
    list.add(PartType::Cage, "Cage2", 1000);
    list.add(PartType::Cage, "Cage3", 2000);
    list.addNumbered(PartType::Cage, "Cage", 4, 5, 3000);
    list.add(PartType::RoofLight, "RoofLights1", 0);
    list.add(PartType::RoofLight, "RoofLights2", 2000);
    list.add(PartType::RoofLight, "RoofLights3", 3000);
    list.add(PartType::RoofLight, "RoofLights4", 4000);
    list.add(PartType::RoofLight, "RoofLights5", 5000);

    // Two wheel "DEFAULT" rows: a wheel name without a row of its own always costs the first one.
    list.add(PartType::Wheel, "DEFAULT", 1000);
    list.add(PartType::Wheel, "Rim0", 0);
    list.addNumbered(PartType::Wheel, "Rim", 1, 8, 4000);
    list.add(PartType::Wheel, "DEFAULT", 2500);
    list.add(PartType::Wheel, "Tire0", 0);
    list.addNumbered(PartType::Wheel, "Tire", 1, 8, 2500);

    list.add(PartType::Other, "ProtectionPlates_Level1", 1000);
    list.add(PartType::Other, "ProtectionPlates_Level2", 2000);
    list.add(PartType::Other, "ProtectionPlates_Level3", 3000);

    list.add(PartType::Headlights, "HeadlightsYellow", 0);
    for (const char* colour : {"HeadlightsWhite", "HeadlightsBlue", "HeadlightsGreen", "HeadlightsMagenta"})
        list.add(PartType::Headlights, colour, 1000);

    list.add(PartType::Other, "Frame0", 0);
    list.addNumbered(PartType::Other, "Frame", 1, 4, 1000);
    list.addNumbered(PartType::Other, "Grill", 0, 1, 2000);
    list.add(PartType::Other, "Hood0", 0);
    list.addNumbered(PartType::Other, "Hood", 1, 3, 2000);
    list.add(PartType::Other, "BedType0", 0);
    list.addNumbered(PartType::Other, "BedType", 1, 10, 2000);
    list.addNumbered(PartType::Other, "Spoiler", 0, 2, 2000);

    list.add(PartType::GunRack, "GunRack", 2000);

    list.add(PartType::Other, "BodyPartPaint", 2000);
    list.add(PartType::Other, "RimPaint", 2000);
    list.add(PartType::Other, "BeadlockPaint", 500);
    list.add(PartType::Other, "RepairPack", 2000);
    list.add(PartType::Other, "MudGuard0", 0);
    list.addNumbered(PartType::Other, "MudGuard", 1, 2, 2000);
    list.add(PartType::Other, "Light", 2000);
    list.add(PartType::Other, "Shield", 0);
    list.add(PartType::Other, "Skull", 2000);
    list.add(PartType::Other, "ExhaustPipe0", 0);
    list.addNumbered(PartType::Other, "ExhaustPipe", 1, 4, 2000);
    list.add(PartType::Other, "BodyType0", 0);
    list.addNumbered(PartType::Other, "BodyType", 1, 7, 2000);
    list.add(PartType::Other, "RoofWing", 2000);
    list.add(PartType::Other, "Deflector", 2000);
    return list.take();
}

// The first matching row wins, so the order in buildParts() decides between rows with the same
// type and name.
const BodyPart* findPart(VehicleType vehicleType, PartType partType, std::string_view partName)
{
    for (const BodyPart& row : VehicleParts::Parts()) {
        if (row.partType == partType && row.vehicleType == vehicleType && row.partName == partName)
            return &row;
    }
    return nullptr;
}

} // namespace

const engine::Color& VehicleParts::DryMudColor()
{
    static const engine::Color colour = hexToColor("FDC572FF");
    return colour;
}

const engine::Color& VehicleParts::WetMudColor()
{
    static const engine::Color colour = hexToColor("4F2E0CFF");
    return colour;
}

engine::Color VehicleParts::hexToColor(std::string_view hex)
{
    std::string digits(hex);
    eraseAll(digits, "0x");
    eraseAll(digits, "#");
    // Black and opaque to start with: readChannel writes only on success, so a bad pair leaves its
    // channel at 0.
    engine::Color colour(0.0f, 0.0f, 0.0f, 1.0f);
    // The three results are stored before they are tested, so a bad red pair does not stop green
    // and blue from being read. "4F2E" keeps its red and green, gets blue 0 and logs one warning.
    const bool red = readChannel(digits, 0, colour.r);
    const bool green = readChannel(digits, 2, colour.g);
    const bool blue = readChannel(digits, 4, colour.b);
    if (!(red && green && blue))
        engine::Log::warning("Not a hexadecimal colour: " + std::string(hex));
    return colour;
}

const std::vector<BodyPart>& VehicleParts::Parts()
{
    static const std::vector<BodyPart> rows = buildParts();
    return rows;
}

const BodyPart* VehicleParts::GetPart(VehicleType _vehicleType, PartType _partType, std::string_view _partName)
{
    // The type is the outer loop, so a "DEFAULT" row of the vehicle's own type beats an exact name
    // listed for any vehicle. Wheel "Rim9" has no row, so it ends at the first wheel "DEFAULT" and
    // costs 1000. "Cage9" gives nullptr, since cages have no "DEFAULT" row.
    for (VehicleType type : {_vehicleType, VehicleType::Any}) {
        for (std::string_view name : {_partName, kDefaultName}) {
            if (const BodyPart* row = findPart(type, _partType, name))
                return row;
        }
    }
    return nullptr;
}
