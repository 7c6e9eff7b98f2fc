/*
 * Checks how a vehicle's saved state travels between the controller and its XML record. One test
 * exports a vehicle and loads the text into another; the rest feed in damaged, incomplete or
 * extreme records and check what the controller makes of them. Loading also recomputes engine
 * power, so torque and gearing are compared along with the stored fields.
 */
#include "CarScene.h"

#include "core/XmlSerialization.h"
#include "platform/core/MathUtil.h"
#include "vehicle/physics/CarControllerData.h"

#include <cmath>
#include <string>
#include <vector>

using CustomVP::CarController1;
using CustomVP::CarControllerData;

namespace {

class CarControllerRecordTest : public CarScene
{
protected:
    CarController1& vehicle()
    {
        CarController1& car = bareVehicle(4);
        frames(1);
        return car;
    }

    // Wraps the given elements in a complete document, so a case spells out just the fields it is
    // about and leaves the others absent.
    static std::string record(const std::string& inner)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><CarControllerData>" + inner + "</CarControllerData>";
    }
};

TEST_F(CarControllerRecordTest, ExportedRecordLoadsIntoAnotherVehicleUnchanged)
{
    CarController1& a = vehicle();
    a.EngineBlockStage = 3;
    a.GripStage = 2;
    a.DurabilityStage = 1;
    a.TurboStage = 2;
    a.DieselStage = 4;
    a.transmissionType = 1;
    a.ManualTransmissionPurchased = true;
    a.rearDuallyPurchased = true;
    a.PurchasedTurboStage = 2;
    a.GearingStage = 1;
    a.Ebrake = 2;
    a.GearRatios = {3.5f, 2.0f, 1.25f, 0.9f, 0.6f};
    a.LowGearRatio = 2.5f;
    a.FuelRatio = -2.5f;
    a.TimingRatio = 4.0f;
    // Both hidden ratios are non-zero and lie on half steps. Loading would round or redraw other
    // values, and the second export would no longer match.
    a.PerfectFuelRatio = 1.5f;
    a.PerfectTimingRatio = -7.0f;
    a.CarHealth = 62.5f;
    // Brings the first vehicle's engine in line with the fields set above; otherwise the power
    // comparison at the end would use outdated values.
    a.ApplySettings();
    const std::string text = a.ExportData();
    EXPECT_NE(text.find("<GearRatios><float>3.5</float>"), std::string::npos) << text;

    CarController1& b = vehicle();
    b.ImportData(text);
    // Comparing whole texts also covers record fields that this test never sets.
    EXPECT_EQ(b.ExportData(), text);
    EXPECT_EQ(b.engine->TopGear, a.engine->TopGear) << "power follows the loaded stages";
    EXPECT_EQ(b.LeveledMaxTorque, a.LeveledMaxTorque);
}

TEST_F(CarControllerRecordTest, HostileOrOldRecordsLoadSaneValues)
{
    struct Case
    {
        const char* name;
        std::string inner;
        float health;
        std::vector<float> ratios;
        float lowRatio;
    };
    const std::vector<float> stock = GearsManager::DefaultGears();
    // Health is limited to 0 to 100, with NaN read as 100. Gear ratios are limited to 0.1 to 4, so
    // -3 and 0 become 0.1 and 99 becomes 4. A NaN among them or a count other than five brings
    // back the whole stock list, and with a wrong count the stored low ratio of 3 gives way to 2
    // as well.
    const Case cases[] = {
        {"no health, no ratios", "<EngineBlockStage>1</EngineBlockStage>", 100.0f, stock, 2.0f},
        {"not a number", "<CarHealth>NaN</CarHealth><FuelRatio>NaN</FuelRatio>", 100.0f, stock, 2.0f},
        {"out of range", "<CarHealth>250</CarHealth>", 100.0f, stock, 2.0f},
        {"negative health", "<CarHealth>-40</CarHealth>", 0.0f, stock, 2.0f},
        {"bad ratios",
         "<GearRatios><float>-3</float><float>0</float><float>99</float><float>0.7</float><float>1</float>"
         "</GearRatios><LowGearRatio>-2</LowGearRatio>",
         100.0f,
         {0.1f, 0.1f, 4.0f, 0.7f, 1.0f},
         0.1f},
        {"ratio not a number",
         "<GearRatios><float>1</float><float>1</float><float>NaN</float><float>1</float><float>1</float></GearRatios>",
         100.0f, stock, 2.0f},
        {"four ratios",
         "<GearRatios><float>1</float><float>1</float><float>1</float><float>1</float></GearRatios>"
         "<LowGearRatio>3</LowGearRatio>",
         100.0f, stock, 2.0f},
        {"six ratios",
         "<GearRatios><float>1</float><float>1</float><float>1</float><float>1</float><float>1</float><float>1</float>"
         "</GearRatios><LowGearRatio>3</LowGearRatio>",
         100.0f, stock, 2.0f},
    };
    for (const Case& c : cases) {
        CarController1& car = vehicle();
        car.ImportData(record(c.inner));
        EXPECT_EQ(car.CarHealth, c.health) << c.name;
        EXPECT_EQ(car.GearRatios, c.ratios) << c.name;
        EXPECT_EQ(car.LowGearRatio, c.lowRatio) << c.name;
        EXPECT_TRUE(std::isfinite(car.LeveledMaxTorque)) << c.name;
        // Holds for the case with health 0 too: a worn-out engine keeps some torque.
        EXPECT_GT(car.LeveledMaxTorque, 0.0f) << c.name;
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

TEST_F(CarControllerRecordTest, UnreadableTextLeavesTheVehicleAlone)
{
    CarController1& car = vehicle();
    // Differs from the 100 that a record without health loads, so an import that fell back to
    // defaults would be noticed.
    car.CarHealth = 40.0f;
    car.ImportData("<CarControllerData><CarHealth>");
    car.ImportData("");
    EXPECT_EQ(car.CarHealth, 40.0f);
}

TEST_F(CarControllerRecordTest, HiddenBestTuningLiesOnHalfStepsAndIsNeverZero)
{
    struct Case
    {
        float stored, loaded;
    };
    // Halves go to the even neighbour: 6.5 -> 6 and -7.5 -> -8 in half steps.
    for (const Case c : {Case{3.3f, 3.5f}, Case{3.25f, 3.0f}, Case{-3.75f, -4.0f}, Case{4.0f, 4.0f}}) {
        CarController1& car = vehicle();
        CarControllerData d;
        d.PerfectFuelRatio = c.stored;
        d.PerfectTimingRatio = c.stored;
        car.SetCarControllerData(d);
        EXPECT_EQ(car.PerfectFuelRatio, c.loaded) << c.stored;
        EXPECT_EQ(car.PerfectTimingRatio, c.loaded) << c.stored;
        engine::GameObject::destroyImmediate(car.gameObject());
    }

    CarController1& car = vehicle();
    bool drawnDiffer = false;
    float first = 0.0f;
    // Half steps from -10 to 10 make 41 values including 0, so 200 draws give a wrongly accepted 0
    // a good chance to turn up, and equal draws throughout would mean nothing is being drawn.
    for (int i = 0; i < 200; ++i) {
        CarControllerData d;
        // Being non-zero, it is kept and not drawn. It also leaves the timing setting away from
        // its best value, so the final check finds less than the full 10 % bonus.
        d.PerfectTimingRatio = 4.0f;
        car.SetCarControllerData(d);
        const float drawn = car.PerfectFuelRatio;
        ASSERT_NE(drawn, 0.0f) << "a draw on 0 is drawn again";
        ASSERT_LE(std::fabs(drawn), 10.0f);
        ASSERT_EQ(drawn * 2.0f, std::round(drawn * 2.0f)) << drawn;
        ASSERT_EQ(car.PerfectTimingRatio, 4.0f) << "only the missing one is drawn";
        if (i == 0)
            first = drawn;
        drawnDiffer = drawnDiffer || drawn != first;
    }
    EXPECT_TRUE(drawnDiffer);
    // A fresh vehicle no longer gets a perfect setup for free once its record is loaded.
    EXPECT_LT(car.FinalTorquePercentage, 10.0f);
}

} // namespace
