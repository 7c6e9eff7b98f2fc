/*
 * Checks the part price list, the lookup of a single part's row and the parsing of hex colours.
 * The list is first counted as a whole, so a row that is added, dropped or made free shows up
 * there. The lookup tests then ask GetPart for single names and expect a row, a default row or
 * null. The colour tests compare channels through expectColour, and the last one also captures the
 * log, because malformed text must be reported as well as survived.
 */
#include "vehicle/catalogue/VehicleParts.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

using CustomVP::VehicleType;

TEST(VehiclePartsTest, PriceListHasItsRowsAndFreeParts)
{
    // operator[] makes an entry only when a row is counted, so a kind without rows is missing from
    // the map rather than present with zero.
    std::map<PartType, int> rowsPerType;
    std::set<std::string> free;
    for (const BodyPart& row : VehicleParts::Parts()) {
        EXPECT_EQ(row.vehicleType, VehicleType::Any) << row.partName;
        ++rowsPerType[row.partType];
        if (row.partCost == 0)
            free.insert(row.partName);
    }
    EXPECT_EQ(VehicleParts::Parts().size(), 104u);
    // The counts add up to the 104 rows checked above: five kinds with 5 rows, then 20 + 53 + 5 +
    // 1. A new row needs both its own count and the total changed.
    const std::map<PartType, int> expectedRows{
        {PartType::FrontBumper, 5}, {PartType::RearBumper, 5}, {PartType::RunningBoard, 5},
        {PartType::Cage, 5},        {PartType::RoofLight, 5},  {PartType::Wheel, 20},
        {PartType::Other, 53},      {PartType::Headlights, 5}, {PartType::GunRack, 1},
    };
    EXPECT_EQ(rowsPerType, expectedRows);
    const std::set<std::string> expectedFree{"FrontBumper1", "RearBumper1",  "RunningBoard1", "Cage1",
                                             "RoofLights1",  "Rim0",         "Tire0",         "HeadlightsYellow",
                                             "Frame0",       "Hood0",        "BedType0",      "MudGuard0",
                                             "Shield",       "ExhaustPipe0", "BodyType0"};
    // A set hides order and duplicates; a free part listed twice is caught by the row counts
    // instead.
    EXPECT_EQ(free, expectedFree);
}

// One lookup and the row it must give. rowName differs from name only where the wheel default
// steps in.
struct Price
{
    VehicleType vehicle;
    PartType type;
    const char* name;
    const char* rowName;
    int cost;
};

TEST(VehiclePartsTest, PartsFindTheirPriceOrTheFirstDefault)
{
    // A wheel name without a row of its own gets the DEFAULT row at 1000: Tire8 is still found,
    // Tire9 is not, and even a bumper name asked for as a wheel ends there. The vehicle does not
    // narrow the search in these cases, as the rows are all marked Any.
    const Price cases[] = {
        {VehicleType::Truck, PartType::Wheel, "Rim3", "Rim3", 4000},
        {VehicleType::Truck, PartType::Wheel, "Tire3", "Tire3", 2500},
        {VehicleType::Truck, PartType::Wheel, "Rim0", "Rim0", 0},
        {VehicleType::Truck, PartType::Wheel, "Tire8", "Tire8", 2500},
        {VehicleType::Truck, PartType::Wheel, "Tire9", "DEFAULT", 1000},
        {VehicleType::ATV, PartType::Wheel, "Rim12", "DEFAULT", 1000},
        {VehicleType::Truck, PartType::Wheel, "FrontBumper2", "DEFAULT", 1000},
        {VehicleType::Any, PartType::Other, "BeadlockPaint", "BeadlockPaint", 500},
        {VehicleType::Truck, PartType::Other, "RimPaint", "RimPaint", 2000},
        {VehicleType::Crawler, PartType::Cage, "Cage5", "Cage5", 3000},
        {VehicleType::Truck, PartType::RoofLight, "RoofLights4", "RoofLights4", 4000},
        {VehicleType::Truck, PartType::RunningBoard, "RunningBoard5", "RunningBoard5", 1000},
        {VehicleType::SideBySide, PartType::Headlights, "HeadlightsMagenta", "HeadlightsMagenta", 1000},
        {VehicleType::Truck, PartType::Other, "BedType10", "BedType10", 2000},
        {VehicleType::Truck, PartType::Other, "Grill0", "Grill0", 2000},
        {VehicleType::Truck, PartType::Other, "ProtectionPlates_Level1", "ProtectionPlates_Level1", 1000},
        {VehicleType::Truck, PartType::GunRack, "GunRack", "GunRack", 2000},
        {VehicleType::Bike, PartType::Other, "Deflector", "Deflector", 2000},
    };
    for (const Price& c : cases) {
        const BodyPart* row = VehicleParts::GetPart(c.vehicle, c.type, c.name);
        // Stops the test here on a miss, since the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->partType, c.type) << c.name;
        EXPECT_EQ(row->partName, c.rowName) << c.name;
        EXPECT_EQ(row->partCost, c.cost) << c.name;
    }
}

TEST(VehiclePartsTest, PartsOfAnotherKindOrWithoutRowGiveNone)
{
    // In contrast to wheels, these kinds have no default to fall back on, and the name DEFAULT
    // cannot be asked for under Other. The match is exact: a small first letter or a trailing
    // space is a miss. Snorkel has no row in the counts above.
    const std::tuple<VehicleType, PartType, const char*> misses[] = {
        {VehicleType::Truck, PartType::FrontBumper, "Hood1"}, {VehicleType::Truck, PartType::Other, "Hood4"},
        {VehicleType::Truck, PartType::Other, "DEFAULT"},     {VehicleType::Truck, PartType::Snorkel, "Snorkel1"},
        {VehicleType::Truck, PartType::Cage, "cage2"},        {VehicleType::Truck, PartType::Cage, "Cage2 "},
    };
    for (const auto& [vehicle, type, name] : misses)
        EXPECT_EQ(VehicleParts::GetPart(vehicle, type, name), nullptr) << name;
}

// The tolerance covers expected values rounded to six decimals. Alpha is compared exactly, because
// it must be 1 whatever alpha the text carried.
void expectColour(const engine::Color& colour, float r, float g, float b)
{
    EXPECT_NEAR(colour.r, r, 1e-6f);
    EXPECT_NEAR(colour.g, g, 1e-6f);
    EXPECT_NEAR(colour.b, b, 1e-6f);
    EXPECT_EQ(colour.a, 1.0f);
}

TEST(VehiclePartsTest, HexColoursDropPrefixesAndAlpha)
{
    // Seven spellings of one colour. FD, C5 and 72 are 253, 197 and 114, and divided by 255 they
    // give 0.992157, 0.772549 and 0.447059. The one ending in 00 shows that a written alpha of
    // zero is dropped, not applied.
    const char* dryMud[] = {"FDC572FF", "FDC572", "#FDC572", "0xFDC572", "fdc572ff", "#FDC57200", "0x#FDC572"};
    for (const char* text : dryMud) {
        SCOPED_TRACE(text);
        expectColour(VehicleParts::hexToColor(text), 0.992157f, 0.772549f, 0.447059f);
    }
    expectColour(VehicleParts::DryMudColor(), 0.992157f, 0.772549f, 0.447059f);
    expectColour(VehicleParts::WetMudColor(), 0.309804f, 0.180392f, 0.047059f);
    expectColour(VehicleParts::hexToColor("000000"), 0.0f, 0.0f, 0.0f);
    expectColour(VehicleParts::hexToColor("FFFFFF"), 1.0f, 1.0f, 1.0f);
}

// A pair that is absent or not hex leaves its channel at 0, and the pairs that do read are kept:
// FF80 gives 255 and 128 with no blue. Each of the three calls logs one warning, the empty text
// included, so the capture has to exist before the first call.
TEST(VehiclePartsTest, MalformedHexColourReadsOnlyItsGoodPairsAndIsLogged)
{
    engine::LogCapture capture;
    expectColour(VehicleParts::hexToColor("FF80"), 1.0f, 128.0f / 255.0f, 0.0f);
    expectColour(VehicleParts::hexToColor("FFZZ00"), 1.0f, 0.0f, 0.0f);
    expectColour(VehicleParts::hexToColor(""), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 3);
    EXPECT_TRUE(capture.contains("FFZZ00"));
}

} // namespace
