/*
 * Pins the table of suspension control limits, in which a row gives one setting of one rig its
 * range, its stock value and whether the player may change it. The first three tests walk the
 * whole table through controlLimits() for totals, consistency and order, and the later ones go
 * through getLimit() to compare chosen rows with literals. The tests share no state and can run in
 * any order. A deliberate change to the table has to be carried into the totals, the exceptions
 * and the sample rows here, because these are written out by hand.
 */
#include "vehicle/catalogue/SuspensionControlLimits.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using Limits = SuspensionControlLimits;

TEST(SuspensionControlLimitsTest, TableHasEveryRigValuePairOnce)
{
    const auto& rows = Limits::controlLimits();
    // A set drops duplicates, so pairs.size() equals rows.size() only if no rig lists the same
    // value twice. It doesn't mean that each rig has each value: 52 rigs times 33 names would be
    // 1716 rows, not 682.
    std::set<std::pair<std::string, std::string>> pairs;
    std::set<std::string> rigs;
    std::set<std::string> values;
    int modifiable = 0;
    for (const SuspensionControlLimit& row : rows) {
        pairs.emplace(row.SuspensionName, row.ValueName);
        rigs.insert(row.SuspensionName);
        values.insert(row.ValueName);
        modifiable += row.ModifiableByPlayer ? 1 : 0;
    }
    EXPECT_EQ(rows.size(), 682u);
    EXPECT_EQ(pairs.size(), rows.size());
    EXPECT_EQ(rigs.size(), 52u);
    EXPECT_EQ(values.size(), 33u);
    EXPECT_EQ(modifiable, 540);
}

TEST(SuspensionControlLimitsTest, RowsUseOneTripleAndOnlyFiveFixedStocksLeaveTheirRange)
{
    std::set<std::pair<std::string, std::string>> outOfRange;
    for (const SuspensionControlLimit& row : Limits::controlLimits()) {
        // A row carries either whole numbers or floats, and the triple that isn't used stays all
        // zero, so one non-zero member is enough to tell the kind. Rim with 0, 3, 0 counts as
        // whole numbers through iMax alone.
        const bool usesInt = row.iMin != 0 || row.iMax != 0 || row.iDef != 0;
        const bool usesFloat = row.fMin != 0.0f || row.fMax != 0.0f || row.fDef != 0.0f;
        EXPECT_FALSE(usesInt && usesFloat) << row.SuspensionName << " " << row.ValueName;
        // A row whose six numbers are all zero falls to the float branch and passes as 0 <= 0 <=
        // 0. DirtBikeFrontSuspension Stiffness runs from 12000 to 33000 with stock 40000, so it
        // lands in outOfRange.
        const bool inside =
            usesInt ? row.iMin <= row.iDef && row.iDef <= row.iMax : row.fMin <= row.fDef && row.fDef <= row.fMax;
        if (!inside) {
            // A stock value outside its range is tolerated just where the player can't move the
            // setting.
            EXPECT_FALSE(row.ModifiableByPlayer) << row.SuspensionName << " " << row.ValueName;
            outOfRange.emplace(row.SuspensionName, row.ValueName);
        }
    }
    // Comparing whole sets works both ways: a new row out of range fails, and so does a listed row
    // that has been brought back into range.
    const std::set<std::pair<std::string, std::string>> expected{{"DirtBikeFrontSuspension", "Stiffness"},
                                                                 {"DirtBikeRearSuspension", "Stiffness"},
                                                                 {"SnowBikeFrontSuspension", "Stiffness"},
                                                                 {"SnowBikeRearSuspension", "Stiffness"},
                                                                 {"SnowBikeFrontSuspension", "Travel"}};
    EXPECT_EQ(outOfRange, expected);
}

TEST(SuspensionControlLimitsTest, RowsAreAppendedRigByRigHeadsFirst)
{
    const auto& rows = Limits::controlLimits();
    std::map<std::string, int> rowsPerRig;
    for (const SuspensionControlLimit& row : rows)
        ++rowsPerRig[row.SuspensionName];
    const std::map<std::string, int> sample{
        {"AssetFrontSuspension", 17},         {"MonsterRearSuspension", 12}, {"SolidAxleRearSuspension", 19},
        {"IndependentFrontSuspension", 14},   {"DragATVRearSuspension", 13}, {"YamahaATVRearSuspension", 14},
        {"DirtBikeFrontSuspension", 10},      {"SnowBikeRearSuspension", 3}, {"Crawler4TrophyFrontSuspension", 13},
        {"DoubleSolidAxleRearSuspension", 17}};
    // operator[] gives 0 for a rig that isn't in the table, so a missing rig shows up as a wrong
    // count instead of ending the test.
    for (const auto& [rig, count] : sample)
        EXPECT_EQ(rowsPerRig[rig], count) << rig;

    // Index 17 is the highest one read below, so 18 rows must exist before the checks go on.
    ASSERT_GE(rows.size(), 18u);
    EXPECT_EQ(rows[0].SuspensionName, "AssetFrontSuspension");
    EXPECT_EQ(rows[0].ValueName, "Axis width");
    EXPECT_EQ(rows[6].ValueName, "Show arms");
    EXPECT_EQ(rows[7].ValueName, "Stiffness");
    EXPECT_EQ(rows[16].ValueName, "Wheels width");
    // AssetFrontSuspension has 17 rows, indices 0 to 16, so the next rig starts at 17.
    EXPECT_EQ(rows[17].SuspensionName, "MonsterFrontSuspension");
    EXPECT_EQ(rows.back().SuspensionName, "SnowBikeRearSuspension");
    EXPECT_EQ(rows.back().ValueName, "Travel");
}

// One expected float row; rig and value are the two lookup keys, and stock is compared with fDef.
struct FloatRow
{
    const char* rig;
    const char* value;
    float min;
    float max;
    float stock;
    bool modifiable;
};

TEST(SuspensionControlLimitsTest, FloatRowsMatchTheirRigLines)
{
    const FloatRow cases[] = {
        {"SolidAxleRearSuspension", "Shocks offset", -0.2f, 0.2f, 0.0f, false},
        {"AssetRearSuspension", "Shocks offset", -0.1f, 0.1f, 0.0f, false},
        {"ShamanFrontSuspension", "Axis width", 0.03f, 0.1f, 0.05f, true},
        {"ShamanRearSuspension", "Axis width", 0.03f, 0.1f, 0.05f, true},
        {"DirtBikeFrontSuspension", "Stiffness", 12000.0f, 33000.0f, 40000.0f, false},
        {"DirtBikeFrontSuspension", "Travel", 0.1f, 0.5f, 0.4f, true},
        {"DirtBikeRearSuspension", "Rim size", 0.5f, 1.1f, 1.0f, true},
        {"SnowBikeFrontSuspension", "Travel", 0.3f, 0.4f, 0.5f, false},
        {"SnowBikeRearSuspension", "Stiffness", 1000.0f, 33000.0f, 40000.0f, false},
        {"AssetFrontSuspension", "Stiffness", 12000.0f, 33000.0f, 15000.0f, true},
        {"AssetFrontSuspension", "Damping", 100.0f, 10000.0f, 2000.0f, true},
        {"AssetFrontSuspension", "Rim size", 0.5f, 1.1f, 1.0f, true},
        {"AssetRearSuspension", "Stiffness", 12000.0f, 33000.0f, 20000.0f, true},
        {"MonsterFrontSuspension", "Travel", 0.5f, 1.1f, 0.5f, true},
        {"MonsterRearSuspension", "Wheels radius", 0.5f, 1.5f, 1.0f, true},
        {"MonsterRearSuspension", "Shocks size", 1.0f, 2.0f, 1.0f, true},
        {"FordAFrontSuspension", "Travel", 0.1f, 0.41f, 0.3f, true},
        {"FordAFrontSuspension", "Axis width", 0.0f, 1.0f, 0.0f, true},
        {"DragATVFrontSuspension", "Travel", 0.1f, 0.4f, 0.2f, true},
        {"DragATVRearSuspension", "Rear axle offset", -0.5f, 0.5f, 0.0f, true},
        {"BugRearSuspension", "Travel", 0.1f, 0.4f, 0.3f, true},
        {"ATV5RearSuspension", "Travel", 0.1f, 0.3f, 0.2f, true},
        {"PolarisUTVRearSuspension", "Rim size", 0.5f, 1.5f, 1.0f, false},
        {"ATV1RearSuspension", "Shock ups offset", -0.1f, 0.1f, 0.0f, false},
        {"IndependentFrontSuspension", "Perch width", -0.03f, 0.1f, 0.0f, false},
        {"TrophyRearSuspension", "Shocks height", -0.05f, 0.05f, 0.0f, false},
        {"SolidAxleFrontSuspension", "Leaf spring mount height", -0.02f, 0.02f, 0.0f, true},
        {"CrawlerSolidAxleFrontSuspension", "Rear steering", 0.0f, 1.0f, 0.0f, false},
        {"CrawlerSolidAxleRearSuspension", "Rear steering", 0.0f, 1.0f, 0.0f, true},
        {"Crawler5SolidAxleRearSuspension", "Axis width", 0.0f, 0.3f, 0.0f, true},
    };
    for (const FloatRow& c : cases) {
        const SuspensionControlLimit* row = Limits::getLimit(c.rig, c.value);
        // Stops the whole test at the first missing row, since the checks after it read through
        // the pointer.
        ASSERT_NE(row, nullptr) << c.rig << " " << c.value;
        EXPECT_EQ(row->SuspensionName, c.rig);
        EXPECT_EQ(row->ValueName, c.value);
        EXPECT_FLOAT_EQ(row->fMin, c.min) << c.rig << " " << c.value;
        EXPECT_FLOAT_EQ(row->fMax, c.max) << c.rig << " " << c.value;
        EXPECT_FLOAT_EQ(row->fDef, c.stock) << c.rig << " " << c.value;
        // iMax at zero shows that the range was put into the float triple and not into the
        // whole-number one.
        EXPECT_EQ(row->iMax, 0) << c.rig << " " << c.value;
        EXPECT_EQ(row->ModifiableByPlayer, c.modifiable) << c.rig << " " << c.value;
    }
}

// One expected whole-number row. It has no stock field because the loop expects iDef to be 0 in
// each of them.
struct IntRow
{
    const char* rig;
    const char* value;
    int min;
    int max;
    bool modifiable;
};

TEST(SuspensionControlLimitsTest, IntegerRowsMatchTheirRigLines)
{
    const IntRow cases[] = {
        {"ATV3RearSuspension", "Rim", 0, 3, true},
        {"ATV3RearSuspension", "Tire", 0, 7, true},
        {"ATV2RearSuspension", "Rim", 0, 3, false},
        {"ATV2RearSuspension", "Tire", 0, 7, false},
        {"SolidAxleFrontSuspension", "Rim", 0, 8, true},
        {"SolidAxleFrontSuspension", "Tire", 0, 7, true},
        {"SolidAxleFrontSuspension", "Spring brackets upper mount", 0, 1, true},
        {"SolidAxleRearSuspension", "Shocks", 0, 2, true},
        {"DirtBikeRearSuspension", "Shocks", 0, 2, false},
        {"DirtBikeRearSuspension", "Rim", 0, 2, true},
        {"AssetRearSuspension", "Show arms", 0, 1, false},
        {"AssetRearSuspension", "Brake type", 0, 1, true},
        {"IndependentFrontSuspension", "AWD", 0, 1, true},
        {"Crawler2SolidAxleFrontSuspension", "Axle type", 0, 1, true},
    };
    for (const IntRow& c : cases) {
        const SuspensionControlLimit* row = Limits::getLimit(c.rig, c.value);
        ASSERT_NE(row, nullptr) << c.rig << " " << c.value;
        EXPECT_EQ(row->iMin, c.min) << c.rig << " " << c.value;
        EXPECT_EQ(row->iMax, c.max) << c.rig << " " << c.value;
        EXPECT_EQ(row->iDef, 0) << c.rig << " " << c.value;
        EXPECT_EQ(row->fMax, 0.0f) << c.rig << " " << c.value;
        EXPECT_EQ(row->ModifiableByPlayer, c.modifiable) << c.rig << " " << c.value;
    }
}

// A miss gives a null pointer, so callers have to test the result before reading it. The match is
// exact: a different first letter or a trailing space is a miss, and so is a known rig asked for a
// value it has no row for, as SnowBikeFrontSuspension with Rim.
TEST(SuspensionControlLimitsTest, LookupMissesGiveNone)
{
    const std::pair<const char*, const char*> misses[] = {
        {"SnowBikeFrontSuspension", "Rim"},
        {"RipsawFrontSuspension", "Travel"},
        {"RipsawRearSuspension", "Stiffness"},
        {"YamahaATVFrontSuspension", "Perch width"},
        {"SolidAxleFrontSuspension", "travel"},
        {"SolidAxleFrontSuspension ", "Travel"},
        {"solidAxleFrontSuspension", "Travel"},
        {"SolidAxleFrontSuspension", "Travel "},
        {"", ""},
    };
    for (const auto& [rig, value] : misses)
        EXPECT_EQ(Limits::getLimit(rig, value), nullptr) << "'" << rig << "' '" << value << "'";
}

} // namespace
