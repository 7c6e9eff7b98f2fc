/*
 * Checks how a set of five wheel options is listed, filled by name, copied, reset to stock and
 * drawn at random. The first four tests work on the options alone. The random tests also need a
 * rig, because its object name selects the limits row that SetRandom draws from. Stage then
 * decides how much of that row a draw may use. Expected numbers are tied to the standard wheel
 * rows, so a change to those rows has to be matched here.
 */
#include "vehicle/suspension/WheelsControls.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "vehicle/suspension/PlainSuspension.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class WheelsControlsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this is constructed before a test body can
    // call rig().
    Runtime runtime;

    // A rig object named as a row of the tuning-limits table.
    static Suspension& rig(const char* name) { return *GameObject::create(name)->addComponent<PlainSuspension>(); }
};

TEST_F(WheelsControlsTest, ValuesHaveTheirNamesTypesAndOrder)
{
    WheelsControls options;
    const std::vector<SuspensionValue*> values = options.GetAllValues();
    // ASSERT rather than EXPECT, because the loop below indexes five entries and must not run on a
    // shorter list.
    ASSERT_EQ(values.size(), 5u);
    const char* names[] = {"Rim", "Tire", "Rim size", "Wheels radius", "Wheels width"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i]->ValueName, names[i]);
        EXPECT_EQ(values[i]->valueType, i < 2 ? ValueType::Int : ValueType::Float);
    }
    // Live: writing through the list changes the options.
    values[3]->FloatValue = 1.05f;
    EXPECT_EQ(options.WheelsRadius.FloatValue, 1.05f);
}

TEST_F(WheelsControlsTest, SetAllValuesTakesByNameAndTheLastNamesakeWins)
{
    WheelsControls options;
    // Entries match by name, and the type they carry does not replace the option's own. The width
    // entry is tagged Int, yet its 0.8 lands in FloatValue and the option stays Float. Of the two
    // Tire entries the later one decides, giving 5 and not 3.
    options.SetAllValues({{"Tire", ValueType::Float, 9.0f, 3},
                          {"Unknown", ValueType::Int, 0.0f, 7},
                          {"Tire", ValueType::Int, 0.0f, 5},
                          {"Wheels width", ValueType::Int, 0.8f, 0}});
    EXPECT_EQ(options.Tire.IntValue, 5);
    EXPECT_EQ(options.Tire.valueType, ValueType::Int);
    EXPECT_EQ(options.WheelsWidth.FloatValue, 0.8f);
    EXPECT_EQ(options.WheelsWidth.valueType, ValueType::Float);
    EXPECT_EQ(options.Rim.IntValue, 0);
    // An empty list is no reset: Tire keeps the 5 from the call before.
    options.SetAllValues({});
    EXPECT_EQ(options.Tire.IntValue, 5);
}

TEST_F(WheelsControlsTest, DeepCopyKeepsTheFiveValuesAndIsIndependent)
{
    WheelsControls options;
    options.DefaultWheelColliderRadius = 0.55f;
    options.duallyTires = true;
    options.TankTracks = true;
    options.Stage = 3;
    options.Rim.IntValue = 4;
    options.RimSize.FloatValue = 1.2f;
    // The collider radius travels with the five values, while both flags and Stage come back at
    // their defaults. They were set to other values above so that a plain member copy would fail
    // here.
    WheelsControls copy = options.DeepCopy();
    EXPECT_EQ(copy.DefaultWheelColliderRadius, 0.55f);
    EXPECT_FALSE(copy.duallyTires);
    EXPECT_FALSE(copy.TankTracks);
    EXPECT_EQ(copy.Stage, 0);
    EXPECT_EQ(copy.Rim.IntValue, 4);
    EXPECT_EQ(copy.RimSize.FloatValue, 1.2f);
    copy.Rim.IntValue = 1;
    EXPECT_EQ(options.Rim.IntValue, 4);
}

TEST_F(WheelsControlsTest, SetStockKeepsFlagsAndStage)
{
    WheelsControls options;
    options.TankTracks = true;
    options.duallyTires = true;
    options.Stage = 2;
    options.Rim.IntValue = 3;
    options.Tire.IntValue = 2;
    options.WheelsRadius.FloatValue = 0.7f;
    // Unlike DeepCopy, this touches only the five values: indices go to 0 and sizes to 1.
    options.SetStock();
    EXPECT_EQ(options.Rim.IntValue, 0);
    EXPECT_EQ(options.Tire.IntValue, 0);
    EXPECT_EQ(options.RimSize.FloatValue, 1.0f);
    EXPECT_EQ(options.WheelsRadius.FloatValue, 1.0f);
    EXPECT_EQ(options.WheelsWidth.FloatValue, 1.0f);
    EXPECT_TRUE(options.TankTracks);
    EXPECT_TRUE(options.duallyTires);
    EXPECT_EQ(options.Stage, 2);
}

TEST_F(WheelsControlsTest, RandomOptionsStayInsideTheStagesBand)
{
    // The standard wheel rows: rim 0..8, tyre 0..7, rim size 0.5..1.5, radius 0.5..1.1, width 0.5..1.
    Suspension& standard = rig("SolidAxleFrontSuspension");
    struct Case
    {
        int stage;
        float rimLo, rimHi, radiusLo, radiusHi, widthLo, widthHi;
    };
    // Rim size may stray from 1 by 0.1 * (stage + 1), so stage 2 gives 0.7..1.3. Radius and width
    // go 1 / (5 - stage) of the way from 1 to their row limit: at stage 2 the lowest radius is 1 -
    // 0.5 / 3, about 0.833. A negative stage counts as 0.
    const Case cases[] = {
        {0, 0.9f, 1.1f, 0.9f, 1.02f, 0.9f, 1.0f},
        {2, 0.7f, 1.3f, 1.0f - 0.5f / 3.0f, 1.0f + 0.1f / 3.0f, 1.0f - 0.5f / 3.0f, 1.0f},
        {4, 0.5f, 1.5f, 0.5f, 1.1f, 0.5f, 1.0f},
        // A stored stage past 4 would divide by zero (5) or turn the band inside out; it counts as 4.
        {5, 0.5f, 1.5f, 0.5f, 1.1f, 0.5f, 1.0f},
        {9, 0.5f, 1.5f, 0.5f, 1.1f, 0.5f, 1.0f},
        {-3, 0.9f, 1.1f, 0.9f, 1.02f, 0.9f, 1.0f},
    };
    // A fixed seed makes the draws repeatable. The cases share one sequence, so adding or
    // reordering cases changes the draws of those after it.
    Random::shared().seed(7);
    for (const Case& c : cases) {
        WheelsControls options;
        options.Stage = c.stage;
        for (int draw = 0; draw < 200; ++draw) {
            options.SetRandom(standard);
            EXPECT_GE(options.Rim.IntValue, 0);
            EXPECT_LT(options.Rim.IntValue, 8) << "the highest rim is never drawn";
            EXPECT_LT(options.Tire.IntValue, 7);
            EXPECT_GE(options.RimSize.FloatValue, c.rimLo - 1e-5f) << c.stage;
            EXPECT_LE(options.RimSize.FloatValue, c.rimHi + 1e-5f) << c.stage;
            EXPECT_GE(options.WheelsRadius.FloatValue, c.radiusLo - 1e-5f) << c.stage;
            EXPECT_LE(options.WheelsRadius.FloatValue, c.radiusHi + 1e-5f) << c.stage;
            EXPECT_GE(options.WheelsWidth.FloatValue, c.widthLo - 1e-5f) << c.stage;
            EXPECT_LE(options.WheelsWidth.FloatValue, c.widthHi + 1e-5f) << c.stage;
        }
    }
}

TEST_F(WheelsControlsTest, RandomLeavesWhatTheRigDoesNotOffer)
{
    // Snow bikes bring no wheels to choose: no rim, tyre or size rows.
    WheelsControls options;
    options.Rim.IntValue = 2;
    options.RimSize.FloatValue = 1.3f;
    options.SetRandom(rig("SnowBikeFrontSuspension"));
    EXPECT_EQ(options.Rim.IntValue, 2);
    EXPECT_EQ(options.RimSize.FloatValue, 1.3f);
    EXPECT_EQ(options.WheelsRadius.FloatValue, 1.0f);

    // This name does offer wheels, as the band test shows, so here it is the flag alone that holds
    // the rim at 2.
    Suspension& noWheels = rig("SolidAxleFrontSuspension");
    noWheels.DontLoadWheels = true;
    options.SetRandom(noWheels);
    EXPECT_EQ(options.Rim.IntValue, 2);
}

} // namespace
