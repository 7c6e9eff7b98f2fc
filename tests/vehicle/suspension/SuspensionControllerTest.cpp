/*
 * Loads whole vehicles from the game's content and drives them through SuspensionController:
 * selecting rigs, loading wheels, exporting and importing records, and resetting to stock. The
 * fixture opens a settings store, registers the content and lays a floor, and each test then
 * spawns copies and works on their controllers. A record travels from the live controls to text or
 * a data struct and back, and on the way in its values are held to the limits before they reach
 * the controls and wheels. Checks on motion run frames first, because hubs, tracks and colliders
 * settle over several steps.
 */
#include "vehicle/suspension/SuspensionController.h"
#include "content/ContentCatalog.h"
#include "core/Utility1.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/DirtBikeSuspension.h"
#include "vehicle/suspension/PlainSuspension.h"
#include "vehicle/suspension/TankTracksController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace engine;

namespace {

// A fresh runtime with the game's content and a wide floor, as a driving scene starts.
class SuspensionControllerTest : public ::testing::Test
{
protected:
    // Declared first, so it is built before the runner and the folder and destroyed after them.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    TempFolder folder{"suspension"};

    void SetUp() override
    {
        // The store is pointed at this test's own folder before any content is registered or
        // vehicle spawned, so settings do not carry over between tests.
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        GameObject* ground = GameObject::create("Floor");
        // The box is 10 high and centred at -5, which puts its top at y = 0. Spawn heights are
        // therefore heights above the floor.
        ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
        ground->addComponent<BoxCollider>()->setSize({400.0f, 10.0f, 400.0f});
    }
    // Runs before the fixture's members are destroyed, so the store is closed while its folder
    // still exists.
    void TearDown() override { StoredSettings::current().close(); }

    // Returns a copy of the loaded template, so a test changes the copy and leaves the original as
    // loaded. The default height drops the vehicle onto the floor from a little above it.
    static GameObject& spawn(const std::string& name, const Vector3& at = {0.0f, 1.2f, 0.0f})
    {
        GameObject* original = Content::load("Vehicles/" + name);
        EXPECT_NE(original, nullptr) << name;
        return *GameObject::instantiate(*original, at, Quaternion::identity());
    }
    static SuspensionController& controllerOf(GameObject& vehicle)
    {
        return *vehicle.getComponent<SuspensionController>();
    }
    // The game object's name is what identifies a rig, both in failure messages and when its limit
    // rows are looked up.
    static std::string rigName(const Suspension& rig) { return rig.gameObject()->name(); }
};

// A rig is posed at its wheels in the step the wheels moved, not a step behind: while a dropped truck lands and
// its springs work hardest, every hub stays on its wheel.
TEST_F(SuspensionControllerTest, HubsKeepUpWithTheirWheelsWhileTheSpringsWork)
{
    // Starting higher than the default gives a harder landing, so the springs move quickly during
    // the frames that are measured.
    GameObject& truck = spawn("Truck", {0.0f, 2.0f, 0.0f});
    runner.runFrames(1);
    float worst = 0.0f, travelled = 0.0f;
    std::vector<float> last;
    for (int frame = 0; frame < 90; ++frame) {
        runner.runFrames(1);
        // Numbers the wheels across all rigs of the frame. Comparing with the previous frame
        // relies on the rigs being found in the same order each time.
        size_t n = 0;
        for (PlainSuspension* rig : GameObject::findObjectsOfType<PlainSuspension>())
            for (size_t i = 0; i < rig->Wheels.size(); ++i, ++n) {
                const Vector3 wheel = rig->wheelColliders[i]->GetVisualWheelPosition();
                const float compression = rig->wheelColliders[i]->Compression;
                worst = std::max(worst, Vector3::distance(rig->Wheels[i].Hub->position(), wheel));
                // A wheel seen for the first time has no earlier compression, so it is only
                // recorded; from the next frame on, its change counts.
                if (n < last.size())
                    travelled = std::max(travelled, std::fabs(compression - last[n]));
                last.resize(std::max(last.size(), n + 1));
                last[n] = compression;
            }
    }
    // Guards the check below: if the springs had hardly moved, a hub lagging one step behind would
    // also stay within the limit.
    EXPECT_GT(travelled, 0.005f) << "the springs moved within a frame";
    EXPECT_LT(worst, 0.002f) << "a hub left its wheel";
    GameObject::destroyImmediate(&truck);
}

TEST_F(SuspensionControllerTest, EveryTemplateDrivesOnItsStockRigsWithWheelsOnItsHolders)
{
    struct Case
    {
        const char* vehicle;
        size_t carWheels;
        size_t frontTires;
        size_t rearTires;
    };
    // The six-wheeler's tandem rear runs dually tyres: eight on four holders.
    const Case cases[] = {{"Truck", 4, 2, 2}, {"SixWheeler", 6, 2, 8}, {"ATV", 4, 2, 2}, {"DirtBike", 2, 1, 1}};
    for (const Case& c : cases) {
        // The case's index in the array sets its place, 12 apart along x, so the vehicles stay
        // clear of each other. The loop variable has to be a reference for this subtraction to
        // work.
        GameObject& vehicle = spawn(c.vehicle, {static_cast<float>(&c - cases) * 12.0f, 1.2f, 0.0f});
        SuspensionController& s = controllerOf(vehicle);
        auto* car = vehicle.getComponent<CustomVP::CarController1>();
        // These stop the test at once, because the lines after them go through the rigs and the
        // car's wheel list.
        ASSERT_TRUE(s.CurrentFrontSuspension) << c.vehicle;
        ASSERT_TRUE(s.CurrentRearSuspension) << c.vehicle;
        ASSERT_EQ(car->wheels.size(), c.carWheels) << c.vehicle;
        EXPECT_EQ(s.FrontTires.size(), c.frontTires) << c.vehicle;
        EXPECT_EQ(s.RearTires.size(), c.rearTires) << c.vehicle;
        for (const auto& tire : s.FrontTires)
            EXPECT_TRUE(tire) << c.vehicle;
        EXPECT_GE(s.Rims.size(), 3u) << c.vehicle;
        EXPECT_GE(s.Tires.size(), 3u) << c.vehicle;
        // The selected rigs' wheels are the car's, and each protector sphere sits at its own wheel.
        runner.runFrames(5);
        for (const CustomVP::_Wheel& w : car->wheels) {
            // Each link is asserted before the next is followed: the car's wheel entry, its
            // component, and then that component's collider and protector sphere.
            ASSERT_TRUE(w.wc) << c.vehicle;
            ASSERT_TRUE(w.wc->wheelCollider) << c.vehicle;
            ASSERT_TRUE(w.wc->SpherecastProtector) << c.vehicle;
            EXPECT_LT(
                Vector3::distance(w.wc->SpherecastProtector->transform()->position(), w.wc->transform()->position()),
                0.5f)
                << c.vehicle;
        }
    }
    // The hubs follow their wheels: after settling each hub sits at its wheel's visual centre.
    runner.runFrames(50);
    // The vehicles from the loop above are still in the scene, so this one pass covers the plain
    // rigs of several templates.
    for (PlainSuspension* rig : GameObject::findObjectsOfType<PlainSuspension>())
        for (size_t i = 0; i < rig->Wheels.size(); ++i)
            EXPECT_LT(
                Vector3::distance(rig->Wheels[i].Hub->position(), rig->wheelColliders[i]->GetVisualWheelPosition()),
                0.05f)
                << rigName(*rig);
}

TEST_F(SuspensionControllerTest, SelectingRigsBindsWheelsAndResizesTheWheelList)
{
    GameObject& truck = spawn("Truck");
    SuspensionController& s = controllerOf(truck);
    auto* car = truck.getComponent<CustomVP::CarController1>();
    // The steps below count on exactly two front rigs: index 0 is the stock one and index 1 the
    // last.
    ASSERT_EQ(s.FrontSuspensions.size(), 2u);
    s.NextFrontSuspension();
    EXPECT_EQ(s.frontSuspension, 1);
    EXPECT_EQ(rigName(*s.CurrentFrontSuspension), "IndependentFrontSuspension");
    EXPECT_FALSE(s.FrontSuspensions[0]->gameObject()->activeSelf());
    // Selecting a rig must also repoint the car's wheel entries; otherwise the car would go on
    // driving the colliders of the rig that was just switched off.
    EXPECT_EQ(car->wheels[0].wc.get(), s.CurrentFrontSuspension->wheelColliders[0].get());
    s.NextFrontSuspension();
    EXPECT_EQ(s.frontSuspension, 1) << "no wrap past the last rig";
    // Two steps back from index 1 go to 0 and then stay there, so the selection stops at the first
    // rig as it does at the last.
    s.PrevFrontSuspension();
    s.PrevFrontSuspension();
    EXPECT_EQ(s.frontSuspension, 0);

    // A tandem rear grows the list to six with inverse-steering, braked new wheels; a pair shrinks it back.
    s.SetupCarController(6);
    // Asserted before wheels[5] is read. Index 5 is the last of the added pair, and its power
    // follows the car's rear-wheel-drive setting.
    ASSERT_EQ(car->wheels.size(), 6u);
    EXPECT_TRUE(car->wheels[5].inverseSteer);
    EXPECT_TRUE(car->wheels[5].handbrake);
    EXPECT_EQ(car->wheels[5].power, car->RWD);
    // Selecting the two-wheel rear rig again sets the list size itself, without another call to
    // SetupCarController.
    s.SetRearSuspension(0);
    EXPECT_EQ(car->wheels.size(), 4u);

    // A stripped copy keeps its rigs for ray posing; stripping twice is stripping once.
    s.TurnToMultiplayerCar();
    s.TurnToMultiplayerCar();
    runner.runFrames(2);
    // The checks after the two frames show that the car and its wheel components are gone, while
    // the rigs are still there to be posed.
    EXPECT_TRUE(s.multiplayerCar);
    EXPECT_EQ(truck.getComponent<CustomVP::CarController1>(), nullptr);
    EXPECT_TRUE(truck.getComponentsInChildren<CustomVP::WheelComponent>(true).empty());
    EXPECT_EQ(truck.getComponent<RigidBody>()->mass(), SuspensionController::MultiplayerCarMass);
    s.UpdateSuspensions(10.0f, 5.0f);
    auto* front = static_cast<PlainSuspension*>(s.CurrentFrontSuspension.get());
    // The steer angle passed in goes straight to the front hub's turn about y. With the wheel
    // colliders gone, the pose has to come from the rays.
    EXPECT_NEAR(front->Wheels[0].Hub->localEulerAngles().y, 10.0f, 1e-3f);
    EXPECT_LT(front->Wheels[0].Hub->position().y, truck.transform()->position().y) << "the wheels stay below the body";
}

TEST_F(SuspensionControllerTest, DuallyTracksAndSpareWheelsLoadOnTheHolders)
{
    GameObject& truck = spawn("Truck");
    SuspensionController& s = controllerOf(truck);
    ASSERT_EQ(s.SpareRims.size(), 1u);
    // A spare rim comes with a spare tyre at the same index.
    ASSERT_TRUE(s.SpareTires[0]);

    s.FrontWheelsControls.duallyTires = true;
    s.FrontWheelsControls.WheelsWidth.FloatValue = 1.0f;
    s.LoadWheels();
    ASSERT_EQ(s.FrontTires.size(), 4u);
    // Dually tyres come in pairs, two to a holder, set 0.053 either side of its centre. Tyres 0
    // and 1 belong to the first holder and 2 and 3 to the second, as the parent checks confirm.
    const float expected[] = {-0.053f, 0.053f, -0.053f, 0.053f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(s.FrontTires[i]->transform()->localPosition().x, expected[i], 1e-6f);
    EXPECT_EQ(s.FrontTires[1]->transform()->parent(), s.CurrentFrontSuspension->WheelHolders[0].get());
    EXPECT_EQ(s.FrontTires[2]->transform()->parent(), s.CurrentFrontSuspension->WheelHolders[1].get());
    EXPECT_NEAR(s.FrontRims[0]->transform()->localScale().x, SuspensionController::DuallyRimWidth, 1e-6f);

    // Tracks replace both axles' wheels; the wheel radius follows the tracks, not the radius option.
    s.FrontWheelsControls.TankTracks = true;
    s.RearWheelsControls.TankTracks = true;
    // Set on purpose to a value that would show in the wheel radius if it were used; the expected
    // 0.45 x 1.4 = 0.63 has no trace of 0.7.
    s.RearWheelsControls.WheelsRadius.FloatValue = 0.7f;
    s.LoadWheels();
    // Track units are kept in the rim lists, one per holder, and the tyre lists stay empty.
    EXPECT_TRUE(s.FrontTires.empty());
    ASSERT_EQ(s.RearRims.size(), 2u);
    auto* unit = s.RearRims[0]->getComponent<TankTracksController>();
    ASSERT_NE(unit, nullptr);
    // The master wheel hangs directly under the holder, where it turns with the wheel, so removing
    // the tracks later has to clear it from there too.
    EXPECT_EQ(unit->MasterWheel->parent(), s.CurrentRearSuspension->WheelHolders[0].get());
    EXPECT_NEAR(s.CurrentRearSuspension->wheelColliders[0]->wheelRadius, 0.45f * 1.4f, 1e-5f);
    runner.runFrames(20);
    // The body follows the master wheel every physics step (the wheel itself is drawn once a frame); a standing
    // wheel leaves the tread where it was.
    EXPECT_LT(Vector3::distance(unit->Body->position(), unit->MasterWheel->position()), 0.1f);
    // Asserted before index 0 is read. The zero offset on a standing wheel is the baseline for the
    // scrolling check that follows.
    ASSERT_FALSE(unit->tracksMats.empty());
    EXPECT_EQ(unit->tracksMats[0]->getTextureOffset("_Texture").y, 0.0f);
    // Turns the wheel without driving the vehicle, so the tread has to scroll from the wheel's
    // speed alone. The dirt layer must move by the same amount, or the dirt would slide over the
    // tread.
    unit->wc->FakeRPM = 100.0f;
    runner.runFrames(2);
    EXPECT_GT(unit->tracksMats[0]->getTextureOffset("_Texture").y, 0.0f);
    EXPECT_EQ(unit->tracksMats[0]->getTextureOffset("_Dirt").y, unit->tracksMats[0]->getTextureOffset("_Texture").y);

    // Back on wheels, nothing of the tracks is left under the holders.
    s.RearWheelsControls.TankTracks = false;
    s.LoadWheels();
    // The holder itself is searched by child name, because the rim and tyre lists would not reveal
    // an object left behind under it.
    Transform* holder = s.CurrentRearSuspension->WheelHolders[0].get();
    for (int i = 0; i < holder->childCount(); ++i)
        EXPECT_NE(holder->child(i)->gameObject()->name(), "MasterWheel");
    EXPECT_EQ(s.RearTires.size(), 2u);
}

TEST_F(SuspensionControllerTest, ExportChangeImportComesBackWithinTheLimits)
{
    GameObject& truck = spawn("Truck");
    SuspensionController& s = controllerOf(truck);
    const std::string stock = s.ExportData();

    // Record of the same vehicle read back unchanged leaves it unchanged.
    s.ImportData(stock);
    // Comparing the whole text covers every exported value at once: an import that rounded,
    // reordered or clamped a stock value would show up here.
    EXPECT_EQ(s.ExportData(), stock);

    // Every float value far out of range, a stage and selection changed: the import holds each to its row.
    std::optional<SuspensionControllerData> data = XmlSerialization::DeserializeData<SuspensionControllerData>(stock);
    ASSERT_TRUE(data);
    for (SuspensionData& rig : *data->AllSuspensionsDatas) {
        rig.UpgradeStage = 3;
        for (SuspensionValue& v : *rig.AllValues) {
            // The added 1 pushes a value of zero out of range as well, which multiplying alone
            // would not do: 0 becomes 1 and 0.3 becomes 31.
            v.FloatValue = v.FloatValue * 100.0f + 1.0f;
            v.IntValue = 1;
        }
    }
    data->SelectedFrontSuspension = 1;
    // This one is set too low rather than too high, so the lower limit is tested as well. The rim
    // number 4 is within range and must come through unchanged.
    data->FrontWheelsControls->WheelsRadius.FloatValue = 0.1f;
    data->FrontWheelsControls->Rim.IntValue = 4;
    data->FrontWheelsControls->DefaultWheelColliderRadius = 9.0f;
    // Sent through the text form, the same way a stored or received record would arrive.
    s.ImportData(XmlSerialization::SerializeData(*data));

    EXPECT_EQ(s.frontSuspension, 1);
    EXPECT_EQ(s.FrontWheelsControls.DefaultWheelColliderRadius, 0.45f) << "the template's radius wins";
    EXPECT_EQ(s.FrontWheelsControls.Rim.IntValue, 4);
    EXPECT_EQ(s.FrontWheelsControls.WheelsRadius.FloatValue, 0.5f) << "clamped to the rig's minimum";
    for (Suspension* rig : s.getAllSuspensions()) {
        EXPECT_EQ(rig->UpgradeStage, 3);
        for (const SuspensionValue* v : rig->GetControlValues()) {
            // A limit row is found by rig name and value name together, so the same value can have
            // a different range on another rig. A missing row stops the test before it is used.
            const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rigName(*rig), v->ValueName);
            ASSERT_NE(row, nullptr) << v->ValueName;
            if (v->valueType == ValueType::Float)
                EXPECT_EQ(v->FloatValue, row->fMax) << rigName(*rig) << " " << v->ValueName;
            else
                EXPECT_EQ(v->IntValue, 1) << "whole-number values are applied as stored";
        }
    }
    // The active rig pushed its clamped values into its wheels.
    const auto* wheel = s.CurrentFrontSuspension->wheelColliders[0].get();
    // Index 1 is now the selected front rig, so it is this rig's colliders that must hold the
    // spring of 33000 and the travel of 0.61, and not just its controls.
    EXPECT_FLOAT_EQ(wheel->spring, 33000.0f);
    EXPECT_FLOAT_EQ(wheel->travel, 0.41f + 0.2f);
}

TEST_F(SuspensionControllerTest, ARecordSentWithShortTagsArrivesWhole)
{
    GameObject& sender = spawn("Truck");
    SuspensionController& s = controllerOf(sender);
    s.RearWheelsControls.Tire.IntValue = 3;
    s.RearWheelsControls.WheelsWidth.FloatValue = 0.8f;
    auto* rear = static_cast<PlainSuspension*>(s.CurrentRearSuspension.get());
    // Written to the live control without applying it. ExportData reads the controls, so the
    // change is still part of the record.
    rear->Controls.Damping.FloatValue = 2500.0f;
    const std::string sent = Utility1::CompressXMLData(s.ExportData());
    // Makes sure the text really got shorter; if compression did nothing, the round trip below
    // would pass without testing the short tags.
    ASSERT_LT(sent.size(), s.ExportData().size());

    // Placed 12 to the side so that the two trucks do not overlap.
    GameObject& copy = spawn("Truck", {12.0f, 1.2f, 0.0f});
    SuspensionController& received = controllerOf(copy);
    received.ImportData(Utility1::DecompressXMLData(sent));
    // Equal exports mean that the tyre number, the width and the damping changed on the sender
    // have all arrived, along with everything left at stock.
    EXPECT_EQ(received.ExportData(), s.ExportData());
    EXPECT_EQ(received.RearTires.size(), 2u);
}

TEST_F(SuspensionControllerTest, TemplateStocksAboveTheirMaximumSurviveARoundTrip)
{
    // Bike springs are the template's: the stock 40000 lies above the player's 33000 and must not be cut down.
    GameObject& bike = spawn("DirtBike");
    SuspensionController& s = controllerOf(bike);
    auto* front = static_cast<DirtBikeFrontSuspension*>(s.CurrentFrontSuspension.get());
    front->Controls.Stiffness.FloatValue = 40000.0f;
    // Exports and imports on the same vehicle, so a change in the value can come only from the
    // import's limits.
    s.ImportData(s.ExportData());
    EXPECT_EQ(front->Controls.Stiffness.FloatValue, 40000.0f);
    // Above the template's own value the limit does apply: 90000 comes back as 40000, neither kept
    // nor cut to 33000.
    front->Controls.Stiffness.FloatValue = 90000.0f;
    s.ImportData(s.ExportData());
    EXPECT_EQ(front->Controls.Stiffness.FloatValue, 40000.0f);
}

TEST_F(SuspensionControllerTest, HostileRecordsLoadTheStockWithOneLogLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        const char* vehicle;
        // A plain function pointer, which a lambda converts to only if it captures nothing. That
        // is why the not-a-number value is passed as the second argument instead of being
        // captured.
        void (*spoil)(SuspensionControllerData&, float);
    };
    const Case cases[] = {
        {"rig index past the list", "Truck", [](SuspensionControllerData& d, float) { d.SelectedFrontSuspension = 7; }},
        {"negative rig index", "Truck", [](SuspensionControllerData& d, float) { d.SelectedRearSuspension = -2; }},
        {"tyre number past the limits", "Truck",
         [](SuspensionControllerData& d, float) { d.FrontWheelsControls->Tire.IntValue = 99; }},
        {"negative rim number", "Truck",
         [](SuspensionControllerData& d, float) { d.RearWheelsControls->Rim.IntValue = -4; }},
        {"a rim the game has no model for", "ATV",
         [](SuspensionControllerData& d, float) { d.FrontWheelsControls->Tire.IntValue = 6; }},
        {"dually on a one-holder bike front", "DirtBike",
         [](SuspensionControllerData& d, float) { d.FrontWheelsControls->duallyTires = true; }},
        {"wheel stage 9", "Truck", [](SuspensionControllerData& d, float) { d.FrontWheelsControls->Stage = 9; }},
        {"rig stage 9", "Truck",
         [](SuspensionControllerData& d, float) { (*d.AllSuspensionsDatas)[0].UpgradeStage = 9; }},
        {"travel not a number", "Truck",
         [](SuspensionControllerData& d, float nan) {
             // Overwrites each value of the first rig, not just its travel, so no finite number is
             // left in that rig's part of the record.
             for (SuspensionValue& v : *(*d.AllSuspensionsDatas)[0].AllValues)
                 v.FloatValue = nan;
         }},
        {"wheel radius not a number", "Truck",
         [](SuspensionControllerData& d, float nan) { d.RearWheelsControls->WheelsRadius.FloatValue = nan; }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Each case gets a fresh vehicle 10 further along x, so the damage from one record cannot
        // reach the next.
        GameObject& vehicle = spawn(c.vehicle, {x += 10.0f, 1.2f, 0.0f});
        SuspensionController& s = controllerOf(vehicle);
        // Starts from a valid stock record and spoils one aspect of it, so the response can be put
        // down to that alone.
        std::optional<SuspensionControllerData> data =
            XmlSerialization::DeserializeData<SuspensionControllerData>(s.ExportData());
        ASSERT_TRUE(data);
        c.spoil(*data, nan);
        // Starts after the spawn and the export, so lines logged by those are not counted. The
        // record is then handed over as a struct, without passing through text.
        LogCapture log;
        s.SetSuspensionControllerData(*data);
        int lines = 0;
        // Only lines that match the message exactly are counted. Exactly one is expected: none
        // would mean the bad record went unnoticed, and more would mean it was reported
        // repeatedly.
        for (const LogLine& line : log.lines())
            lines += line.text == SuspensionController::BadRecordLog ? 1 : 0;
        EXPECT_EQ(lines, 1) << c.what;
        EXPECT_EQ(s.frontSuspension, 0) << c.what;
        EXPECT_EQ(s.rearSuspension, 0) << c.what;
        // Recognised by comparing function pointers, with index 6 being the wheel stage case.
        // Adding or moving a case before it means changing this index.
        const bool stageCase = c.spoil == cases[6].spoil;
        for (const WheelsControls* o : {&s.FrontWheelsControls, &s.RearWheelsControls}) {
            EXPECT_EQ(o->Rim.IntValue, 0) << c.what;
            EXPECT_EQ(o->Tire.IntValue, 0) << c.what;
            EXPECT_EQ(o->WheelsRadius.FloatValue, 1.0f) << c.what;
            // A wheel stage that is too high is held at 4 instead of falling back to 0, and only
            // on the front controls, which are the ones that case spoils.
            EXPECT_EQ(o->Stage, stageCase && o == &s.FrontWheelsControls ? 4 : 0) << c.what;
        }
        EXPECT_FALSE(s.FrontWheelsControls.duallyTires) << c.what;
        for (Suspension* rig : s.getAllSuspensions()) {
            // A rig stage of 9 must not get through either; here any stage up to 4 is accepted.
            EXPECT_LE(rig->UpgradeStage, 4) << c.what;
            for (const SuspensionValue* v : rig->GetControlValues())
                EXPECT_TRUE(std::isfinite(v->FloatValue)) << c.what << " " << v->ValueName;
        }
        for (const auto& tire : s.FrontTires)
            EXPECT_TRUE(tire) << c.what;
        // Nothing above broke the vehicle: it still runs.
        runner.runFrames(3);
    }
    // Text that is not a record changes nothing.
    GameObject& truck = spawn("Truck", {x + 10.0f, 1.2f, 0.0f});
    SuspensionController& s = controllerOf(truck);
    // Taken before the import, because the broken text gives no values to compare with; the same
    // export afterwards shows that nothing was half applied.
    const std::string before = s.ExportData();
    s.ImportData("<SuspensionControllerData><SelectedFrontSuspension>x");
    EXPECT_EQ(s.ExportData(), before);
}

TEST_F(SuspensionControllerTest, StockResetTouchesOnlyWhatThePlayerMayTune)
{
    GameObject& truck = spawn("Truck");
    SuspensionController& s = controllerOf(truck);
    auto* front = static_cast<PlainSuspension*>(s.CurrentFrontSuspension.get());
    // One float, one whole number and one wheel option are moved off stock, so the reset is tested
    // on each kind. Stiffness is left alone and must still read its stock 20000.
    front->Controls.Travel.FloatValue = 0.2f;
    front->Controls.ShocksGroup.IntValue = 2;
    s.FrontWheelsControls.Rim.IntValue = 5;
    s.SetStockSuspensionsValues();
    EXPECT_EQ(front->Controls.Travel.FloatValue, 0.3f);
    EXPECT_EQ(front->Controls.Stiffness.FloatValue, 20000.0f);
    EXPECT_EQ(front->Controls.ShocksGroup.IntValue, 0);
    EXPECT_EQ(s.FrontWheelsControls.Rim.IntValue, 0);

    // A bike's springs are not the player's: they keep the template's value.
    GameObject& bike = spawn("DirtBike", {10.0f, 1.2f, 0.0f});
    SuspensionController& b = controllerOf(bike);
    auto* fork = static_cast<DirtBikeFrontSuspension*>(b.CurrentFrontSuspension.get());
    // Read from the vehicle rather than written as a number, since the point is that the reset
    // leaves it as it was. Travel on the same fork is still reset, to 0.4.
    const float spring = fork->Controls.Stiffness.FloatValue;
    b.SetStockSuspensionsValues();
    EXPECT_EQ(fork->Controls.Stiffness.FloatValue, spring);
    EXPECT_EQ(fork->Controls.Travel.FloatValue, 0.4f);
}

TEST_F(SuspensionControllerTest, ValuesAreTakenByNameAndInactiveRigsApplyNothing)
{
    GameObject& truck = spawn("Truck");
    SuspensionController& s = controllerOf(truck);
    auto* spare = static_cast<PlainSuspension*>(s.FrontSuspensions[1].get());
    auto* current = static_cast<PlainSuspension*>(s.CurrentFrontSuspension.get());
    // Taken from the active rig, to show later that setting values on the spare one did not reach
    // the wheels in use.
    const float spring = current->wheelColliders[0]->spring;
    // Out of order, a duplicate (the last wins), a name the rig lacks and a type that must not stick.
    const std::vector<SuspensionValue> values = {{"Travel", ValueType::Int, 0.25f, 0},
                                                 {"Nope", ValueType::Float, 5.0f, 0},
                                                 {"Damping", ValueType::Float, 1500.0f, 0},
                                                 {"Travel", ValueType::Float, 0.35f, 0}};
    // Travel is first set to 0.25 as a whole-number type and then to 0.35 as a float. The later
    // number wins, the control keeps its own type throughout, and the unknown name is passed over.
    spare->SetControlValues(values);
    EXPECT_EQ(spare->Controls.Travel.FloatValue, 0.35f);
    EXPECT_EQ(spare->Controls.Travel.valueType, ValueType::Float);
    EXPECT_EQ(spare->Controls.Damping.FloatValue, 1500.0f);
    EXPECT_EQ(current->wheelColliders[0]->spring, spring);

    // Writing through the live values and re-applying reaches the wheels.
    for (SuspensionValue* v : current->GetControlValues())
        if (v->ValueName == "Stiffness")
            v->FloatValue = 25000.0f;
    // The list holds pointers to the rig's own controls, so the new stiffness is already stored;
    // this call is what carries it to the colliders.
    current->ApplySettings();
    EXPECT_EQ(current->wheelColliders[0]->spring, 25000.0f);
    const std::vector<SuspensionValue*> order = current->GetControlValues();
    ASSERT_EQ(order.size(), 5u);
    // The order of the list is fixed, and these check both ends of it; the size is asserted first
    // so that index 4 exists.
    EXPECT_EQ(order[0]->ValueName, "Damping");
    EXPECT_EQ(order[4]->ValueName, "Travel");
}

} // namespace

namespace {

// Selecting a rig re-checks the body's trigger groups (a part shown with one rig, hidden with another), and wheels
// loaded on a dirty vehicle come out as dirty as its body.
TEST_F(SuspensionControllerTest, SelectingARigRechecksTheBodyAndNewWheelsTakeItsDirt)
{
    GameObject& truck = spawn("Truck");
    runner.runFrames(1);
    SuspensionController& s = controllerOf(truck);
    auto* body = truck.getComponent<BodyPartsSwitcher>();
    ASSERT_NE(body, nullptr);
    // A skid plate that fits the independent front only: shown while its rig is.
    GameObject* plate = GameObject::create("SkidPlate", truck.transform());
    // Hidden from the start, so finding it visible after the selection proves that the selection
    // switched it on.
    plate->setActive(false);
    body->triggerPartGroups = std::vector<TriggerPartGroup>{{{s.FrontSuspensions[1]->gameObject()}, {plate}, true}};
    s.SetFrontSuspension(1);
    EXPECT_TRUE(plate->activeSelf());
    s.SetFrontSuspension(0);
    EXPECT_FALSE(plate->activeSelf());

    body->Dirtiness = 1.0f;
    // The body is made dirty before the new rims are loaded, so these have to pick the dirt up
    // while loading and not from a later update.
    body->UpdateDirtiness();
    s.FrontWheelsControls.Rim.IntValue = 1;
    s.LoadWheels();
    // Counts the renderers that were checked; with no renderer under the holders the loop would
    // pass without testing anything.
    int painted = 0;
    for (const Ref<Transform>& holder : s.CurrentFrontSuspension->WheelHolders)
        for (MeshRenderer* renderer : holder->gameObject()->getComponentsInChildren<MeshRenderer>(false)) {
            // The colour is missing if the renderer was never given one, so it is asserted before
            // use. On a vehicle with dirtiness 1 the expected alpha is 0.
            const std::optional<Color> dirt = renderer->getPropertyBlock().color("_DirtColor");
            ASSERT_TRUE(dirt) << renderer->gameObject()->name();
            EXPECT_NEAR(dirt->a, 0.0f, 1e-5f);
            ++painted;
        }
    EXPECT_GT(painted, 0);
}

} // namespace
