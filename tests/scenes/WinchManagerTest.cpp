/*
 * Checks the winch in three layers: the text messages that carry a cable between players, the
 * force rule on its own, and whole drives. The message and force tests need no scene, since they
 * hand values to static functions and compare what comes back. The drives share a fixture that
 * builds ground, truck, loader, camera, HUD and winch, then works them through virtual buttons and
 * screen touches. Input only takes effect once frames are run, so each drive alternates between
 * giving input, running frames and checking winch, HUD and truck.
 */
#include "scenes/WinchManager.h"
#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/GroundSurfaces.h"
#include "content/TerrainTextures.h"
#include "content/TrailerAndDrone.h"
#include "content/TruckVehicle.h"
#include "content/WinchParts.h"
#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/TrailerController.h"
#include "scenes/WinchCable.h"
#include "scenes/WinchTarget.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

using namespace engine;

namespace {

// Compares the straight-line distance, not each axis, and a distance equal to the tolerance still
// passes. The forces below run into thousands, so some cases widen the tolerance to 0.01 to leave
// room for float rounding.
bool near(const Vector3& a, const Vector3& b, float tolerance = 1e-3f)
{
    return Vector3::distance(a, b) <= tolerance;
}

} // namespace

TEST(WinchCableText, AnchorPointsReadBackWithEitherDecimalMarkAndBadTextsAreRefused)
{
    // Written with a point, whatever the device.
    const WinchCableText::CarToStatic out{"abXYz", 3, {-12.5f, 0.000123f, 1.5e9f}};
    const std::string written = WinchCableText::write(out);
    // Bars part the three fields and question marks the coordinates, which leaves both the point
    // and the comma free to be decimal marks.
    EXPECT_EQ(written, "abXYz|3|-12.5?0.000123?1.5E+09");
    const auto back = WinchCableText::readCarToStatic(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cableID, "abXYz");
    EXPECT_EQ(back->senderActor, 3);
    EXPECT_FLOAT_EQ(back->target.x, -12.5f);
    EXPECT_FLOAT_EQ(back->target.y, 0.000123f);
    EXPECT_FLOAT_EQ(back->target.z, 1.5e9f);
    // A peer on a device that writes a decimal comma is read the same.
    const auto comma = WinchCableText::readCarToStatic("abXYz|3|-12,5?0,25?7");
    ASSERT_TRUE(comma);
    EXPECT_TRUE(near(comma->target, {-12.5f, 0.25f, 7.0f}));

    const auto car = WinchCableText::readCarToCar(WinchCableText::write(WinchCableText::CarToCar{"QwErT", 2, 5}));
    ASSERT_TRUE(car);
    EXPECT_EQ(car->cableID, "QwErT");
    EXPECT_EQ(car->senderActor, 2);
    EXPECT_EQ(car->targetActor, 5);

    // Each text strays from the valid form in its own way: too few or too many fields or
    // coordinates, an actor or coordinate that is no number, a coordinate that is not finite, an
    // id that is empty or holds something other than letters, or an actor number of zero.
    for (const char* bad : {"", "abcde", "abcde|2", "abcde|2|1?2", "abcde|2|1?2?3|4", "abcde|x|1?2?3", "abcde|2|1?y?3",
                            "abcde|2|NaN?0?0", "abcde|2|Infinity?0?0", "ab/de|2|1?2?3", "|2|1?2?3", "abcde|0|1?2?3"})
        EXPECT_FALSE(WinchCableText::readCarToStatic(bad)) << bad;
    // The same strictness for the car form: the target actor must be there and be a whole number,
    // and the sender may not be negative.
    for (const char* bad : {"", "abcde|2", "abcde|2|3|4", "abcde|2|", "abcde|-1|3", "abcde|2|3.5", "a:cde|2|3"})
        EXPECT_FALSE(WinchCableText::readCarToCar(bad)) << bad;
}

TEST(WinchCableText, CableIdsAreFiveLettersAndVary)
{
    // A fixed seed gives the same 200 ids on each run, so the count at the end cannot fail by
    // chance.
    Random random(11);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = WinchCableText::NewCableID(random);
        ASSERT_EQ(id.size(), 5u);
        for (char c : id)
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << id;
        seen.insert(id);
    }
    // The set drops repeats, so its size is the number of different ids: at least 196 of the 200,
    // which allows four repeats.
    EXPECT_GT(seen.size(), 195u);
}

// Each case copies one base pull and changes only the values it is about. In the base the target
// is 10 m off and the cable length is 10 m, so the cable is exactly at its length, neither slack
// nor stretched.
TEST(WinchTug, PullsAsTheCableRulesSay)
{
    using Pull = WinchManager::Pull;
    const auto tug = [](Pull p) { return WinchManager::Tug(p); };
    Pull base;
    base.target = {0.0f, 0.0f, 10.0f};
    base.winchPoint = Vector3::zero();
    base.minCableLength = 10.0f;

    // A slack cable between two cars pulls nothing; tow pulls 5 x ropeForce along the cable even slack.
    Pull slack = base;
    // With 12 m of cable over a distance of 10 m, 2 m hang loose. The expected tow of 15000 is
    // five times a rope force of 3000.
    slack.cableType = CableType::CarToCar;
    slack.minCableLength = 12.0f;
    EXPECT_EQ(tug(slack).force, Vector3::zero());
    slack.towing = true;
    EXPECT_TRUE(near(tug(slack).force, {0.0f, 0.0f, 15000.0f}));

    // Stretched, a car cable pulls by the stretch and is damped along the cable.
    Pull stretched = base;
    stretched.cableType = CableType::CarToCar;
    // The cable is 1 m too short for the 10 m distance, which gives 3000. Moving away from the
    // target at 0.2 adds another 1000 toward it, so the damping works against the motion.
    stretched.minCableLength = 9.0f;
    stretched.velocity = {0.0f, 0.0f, -0.2f};
    EXPECT_TRUE(near(tug(stretched).force, {0.0f, 0.0f, 3000.0f + 1000.0f}, 0.01f));

    // A ground cable at its length pulls by the throttle, less and less toward 10 mph.
    Pull ground = base;
    ground.throttle = 1.0f;
    EXPECT_TRUE(near(tug(ground).force, {0.0f, 0.0f, 6000.0f}));
    // Half of 10 mph leaves half of the 6000 pull. At 12 the pull stays at zero and does not turn
    // round to push the vehicle back.
    ground.speed = 5.0f;
    EXPECT_TRUE(near(tug(ground).force, {0.0f, 0.0f, 3000.0f}, 0.01f));
    ground.speed = 12.0f;
    EXPECT_TRUE(near(tug(ground).force, Vector3::zero(), 0.01f));
    // Towing adds the tow's share, three times over.
    Pull tow = base;
    tow.towing = true;
    EXPECT_TRUE(near(tug(tow).force, {0.0f, 0.0f, 18000.0f}));

    // The pull turns from straight at a target above the vehicle to level with the vehicle by 10 mph.
    Pull uphill = base;
    // The target is about 14.1 m away and the cable 20 m long, so this ground cable is slack and
    // still pulls by the throttle. Only the direction is compared, hence the normalized forces.
    uphill.target = {0.0f, 10.0f, 10.0f};
    uphill.minCableLength = 20.0f;
    uphill.throttle = 1.0f;
    uphill.speed = -0.0f;
    const Vector3 standing = tug(uphill).force.normalized();
    EXPECT_TRUE(near(standing, Vector3(0.0f, 1.0f, 1.0f).normalized()));
    // Just short of 10, because the pull fades out toward that speed and a force of zero would
    // have no direction to measure.
    uphill.speed = -9.999f;
    const Vector3 moving = tug(uphill).force.normalized();
    EXPECT_LT(moving.y, 0.001f) << "level at speed, whichever way the vehicle rolls";

    // Within 2 m the winch lets go instead of pulling.
    Pull close = base;
    // The two distances sit on either side of the 2 m limit, 0.1 m from it each way.
    close.target = {0.0f, 0.0f, 1.9f};
    EXPECT_TRUE(tug(close).release);
    close.target = {0.0f, 0.0f, 2.1f};
    EXPECT_FALSE(tug(close).release);
}

// A fresh driving game per test: the shipped ground and truck handed to a vehicle loader, the HUD, a camera looking
// down at the truck from behind, and the scene's winch, as a driving scene places them.
class WinchManagerTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the runtime outlives the input, the runner and
    // the folder declared after it.
    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner{0.02f};
    TempFolder folder{"winch"};
    // These are borrowed pointers that scene() fills in. They are null until a test calls it, so
    // it has to come first in each drive.
    VehicleLoader* loader = nullptr;
    CustomVP::CarController1* car = nullptr;
    CarUIControl* hud = nullptr;
    WinchManager* winch = nullptr;
    Camera* eye = nullptr;

    void SetUp() override
    {
        // Settings go to the test's own temporary folder, so no values are carried over from
        // another run.
        StoredSettings::current().open(folder.path().string());
        input.attach();
        // Virtual buttons and axes are shared by the whole process, so they are cleared both
        // before and after each test; otherwise a button left held would act in the next one.
        VirtualInput::clear();
        registerGameContent();
    }
    void TearDown() override
    {
        VirtualInput::clear();
        // Closed here because the folder that holds the store is removed later, when the fixture's
        // members are destroyed.
        StoredSettings::current().close();
    }

    // A hollow of mud 128 m square: flat, with a 25 degree bank rising 4 m across it at z = 70 m to a flat top.
    // Mud gives the tyres less grip than the tangent of that slope.
    static void mudHollow()
    {
        constexpr int resolution = 129;
        constexpr float side = 128.0f, height = 20.0f, base = 5.0f, rise = 4.0f, bankStart = 70.0f;
        // The horizontal length of the slope: 4 m / tan 25° is about 8.58 m, so the bank runs from
        // z = 70 to about z = 78.6.
        const float run = rise / std::tan(25.0f * 3.14159265f / 180.0f);
        auto data = std::make_shared<TerrainData>();
        data->setHeightmapResolution(resolution);
        data->setSize({side, height, side});
        Array2D<float> heights(resolution, resolution);
        for (int z = 0; z < resolution; ++z)
            for (int x = 0; x < resolution; ++x) {
                // Turns a row into metres and then into a share of the slope, held between 0 on
                // the flat and 1 on the top. With 129 samples over 128 m a row is 1 m, so row 74
                // gives 4 / 8.58, about 0.47, or 1.87 m up the bank.
                const float along = std::clamp((z * side / (resolution - 1) - bankStart) / run, 0.0f, 1.0f);
                // Heights are stored as fractions of the terrain's 20 m: the flat is 5 / 20 = 0.25
                // and the top 9 / 20 = 0.45.
                heights(z, x) = (base + along * rise) / height;
            }
        data->setHeights(0, 0, heights);
        data->setAlphamapResolution(resolution - 1);
        data->setTerrainLayers({TerrainTextures::layer("Mud", TerrainTextures::mud, 8.0f)});
        data->setAlphamaps(0, 0, Array3D<float>(resolution - 1, resolution - 1, 1, 1.0f));
        GameObject* ground = Terrain::createTerrainGameObject(data);
        // Lowered by the 5 m base, so the flat lies at world height 0 and the top of the bank at
        // 4, the heights the tests use.
        ground->transform()->setPosition({0.0f, -base, 0.0f});
        GroundSurfaces::addManager(*ground->getComponent<Terrain>());
    }

    // Builds the scene in order: the ground before the truck that lands on it, and the truck
    // before the loader that is given its parts. The single frame at the end lets the new
    // components run once before a test touches them.
    void scene(const std::string& ground, const Vector3& at)
    {
        if (ground == "Mud hollow")
            mudHollow();
        else
            GroundSurfaces::makeTestGround(ground);
        GameObject* v = GameObject::instantiate(*Content::load(TruckVehicle::Path), at, Quaternion::identity());
        car = v->getComponent<CustomVP::CarController1>();
        car->vehicleIsActive = true;
        loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        loader->playerVehicle = v;
        loader->playerCarController = car;
        loader->playerPartsSwitcher = v->getComponent<BodyPartsSwitcher>();
        loader->playerRigidbody = v->getComponent<RigidBody>();
        loader->playerDataManager = v->getComponent<VehicleDataManager>();
        GameObject* camera = GameObject::create("Main Camera");
        camera->setTag(Camera::mainCameraTag);
        camera->transform()->setPosition(at + Vector3(0.0f, 12.0f, -12.0f));
        // From 12 m above and 12 m behind the start, this direction meets the start's level 22 m
        // ahead, so the view is centred 10 m in front of the truck, where the stakes are tapped.
        camera->transform()->setRotation(Quaternion::lookRotation(Vector3(0.0f, -12.0f, 22.0f)));
        eye = camera->addComponent<Camera>();
        hud = DrivingHud::create();
        winch = WinchParts::addManager();
        runner.runFrames(1);
    }

    Vector3 truckAt() const { return loader->playerVehicle->transform()->position(); }
    // Presses and releases with no frame in between, so the caller must run frames afterwards
    // before checking what the button did.
    static void tap(const char* button)
    {
        VirtualInput::setButtonDown(button);
        VirtualInput::setButtonUp(button);
    }
    // Unlike a tap, the button stays down over as many frames as the caller runs, until it is
    // called again with false.
    void press(const char* button, bool held)
    {
        if (held)
            VirtualInput::setButtonDown(button);
        else
            VirtualInput::setButtonUp(button);
    }
    // A finger taps the screen where the world point shows.
    void tapGround(const Vector3& world)
    {
        // The finger goes down and up in separate frames, so the game sees both. The point has to
        // lie in the camera's view for the touch to land on it.
        const Vector3 s = eye->worldToScreenPoint(world);
        input.touchDown(1, {s.x, s.y});
        runner.runFrames(1);
        input.touchUp(1, {s.x, s.y});
        runner.runFrames(1);
    }
    std::string notification() const { return hud->NotificationText ? hud->NotificationText->text : ""; }
    // False for an object that is gone as well as for one hidden by itself or by a parent.
    static bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
};

TEST_F(WinchManagerTest, AWinchOnAStakeAtTheTopPullsATruckStuckInMudUpTheBank)
{
    scene("Mud hollow", {64.0f, 1.0f, 62.0f});
    runner.runSeconds(2.0f);
    // Full throttle at the foot of the muddy bank gets the truck nowhere.
    input.touchDown(0, {100.0f, 100.0f});
    VirtualInput::setAxis("Vertical", 1.0f);
    runner.runSeconds(8.0f);
    VirtualInput::setAxis("Vertical", 0.0f);
    input.touchUp(0, {100.0f, 100.0f});
    runner.runSeconds(2.0f);
    const Vector3 stuck = truckAt();
    ASSERT_LT(stuck.y, 1.5f) << "the truck climbed the bank by itself";
    // Without this check a truck that never moved would also count as stuck. It starts at z = 62,
    // 8 m before the foot of the bank.
    ASSERT_GT(stuck.z, 66.0f) << "it reached the bank";

    tap(VirtualInputNames::ToggleWinch);
    runner.runFrames(2);
    ASSERT_TRUE(winch->WinchMode);
    EXPECT_EQ(notification(), WinchManager::NoTargetsText);
    EXPECT_FALSE(shown(hud->AttachButton)) << "nothing to fasten to but the ground";
    EXPECT_EQ(car->ExtremeBraking, 1.0f) << "held still while choosing";

    tap(VirtualInputNames::LandAnchor);
    runner.runFrames(2);
    EXPECT_EQ(notification(), WinchManager::TapGroundText);
    // Out of reach is ignored; on the top of the bank a stake goes in and the cable is fastened to it.
    tapGround({stuck.x, 4.0f, stuck.z + 30.0f});
    EXPECT_FALSE(winch->WinchAttached);
    // The truck is past z = 66, so 13 m ahead is beyond z = 79 and clear of the slope's upper edge
    // at about 78.6.
    tapGround({stuck.x, 4.0f, stuck.z + 13.0f});
    ASSERT_TRUE(winch->WinchAttached);
    ASSERT_TRUE(winch->LandAnchor);
    EXPECT_GT(winch->LandAnchor->transform()->position().y, 3.0f) << "on the top of the bank";
    EXPECT_EQ(car->ExtremeBraking, 0.0f);
    EXPECT_TRUE(shown(hud->TowButton));

    press(VirtualInputNames::TowWinch, true);
    float climbed = 0.0f;
    // Stops when the winch lets go, or after 1500 frames, so a cable that never lets go fails the
    // checks below instead of looping forever.
    for (int i = 0; i < 1500 && winch->WinchAttached; ++i) {
        runner.runFrames(1);
        // Keeps the highest point reached, so rolling or settling lower afterwards does not hide
        // the climb.
        climbed = std::max(climbed, truckAt().y - stuck.y);
    }
    press(VirtualInputNames::TowWinch, false);
    EXPECT_GT(climbed, 3.0f) << "pulled up the bank";
    EXPECT_GT(truckAt().z, 76.0f);
    EXPECT_FALSE(winch->WinchAttached) << "let go by itself near the stake";
    EXPECT_FALSE(winch->WinchMode);
    // One more frame lets the removal of the stake go through before it is looked for.
    runner.runFrames(1);
    EXPECT_FALSE(winch->LandAnchor) << "the stake comes out with the cable";
    EXPECT_FALSE(winch->lineRenderer->gameObject()->activeSelf());
}

TEST_F(WinchManagerTest, OnlyVehiclesInReachAndOffTrailersAreOfferedAndTheTrailerWaitsForTheWinch)
{
    scene("Dirt", GroundSurfaces::testGroundSpot("Dirt") + Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 at = truckAt();
    // Other players' vehicles: one near, one out of reach, one towing its hitched trailer, one riding a trailer.
    auto other = [&](const char* name, const Vector3& offset) {
        GameObject* v = GameObject::create(name);
        v->transform()->setPosition(at + offset);
        auto* view = v->addComponent<VehicleNetView>();
        view->isMine = false;
        // Each vehicle is registered as a target whatever its state, so leaving some out is up to
        // the winch when it builds its list.
        winch->AddWinchTarget(v->transform()->position(), v->transform(), true);
        return view;
    };
    other("Near", {6.0f, 0.0f, 0.0f});
    other("Far", {0.0f, 0.0f, 25.0f});
    // Nearly as close as the first vehicle or equally close, the towing and riding ones can only
    // be left out for their trailers, not for their distance.
    VehicleNetView* towing = other("Towing", {-6.0f, 0.0f, 0.0f});
    towing->trailer = GameObject::instantiate(*Content::load(TrailerAndDrone::TrailerPath),
                                              at + Vector3(-6.0f, 0.0f, -8.0f), Quaternion::identity());
    towing->trailer->getComponent<TrailerController>()->mpConnected = true;
    other("Riding", {0.0f, 0.0f, 8.0f})->onOtherPlayerTrailer = true;

    TrailerController::Situation s;
    s.winchBusy = WinchManager::Busy();
    EXPECT_FALSE(s.winchBusy);
    tap(VirtualInputNames::ToggleWinch);
    runner.runFrames(2);
    ASSERT_EQ(winch->AvailableWinchTargets.size(), 1u);
    // The target object hangs beneath its vehicle, so the vehicle's name is read from the parent.
    EXPECT_EQ(winch->AvailableWinchTargets[0]->transform()->parent()->gameObject()->name(), "Near");
    EXPECT_EQ(notification(), WinchManager::ChooseTargetText);
    EXPECT_TRUE(shown(hud->SendWinchRequestButton)) << "another player's vehicle is asked, not fastened to";
    EXPECT_FALSE(shown(hud->AttachButton));
    // Attach without the owner's yes fastens nothing to it.
    tap(VirtualInputNames::Attach);
    runner.runFrames(2);
    EXPECT_FALSE(winch->WinchAttached);
    // In a trail race nobody is asked.
    GameState::GameType = GameType::TrailRace;
    tap(VirtualInputNames::SendWinchRequest);
    runner.runFrames(2);
    // The game type is global, so it is put back before the checks and does not leak into later
    // tests.
    GameState::GameType = GameType::None;
    EXPECT_FALSE(winch->WaitingForResponse);
    EXPECT_FALSE(winch->CarWeWantToAttachTo);
    EXPECT_TRUE(WinchManager::Busy()) << "the trailer offers no attach or swap while winching";
    TrailerController* trailer = towing->trailer->getComponent<TrailerController>();
    // The flag was set to false by hand before winching, so true here shows that the trailer
    // itself filled it in from the winch.
    ASSERT_TRUE(trailer->situation(s));
    EXPECT_TRUE(s.winchBusy);

    tap(VirtualInputNames::ToggleWinch);
    runner.runFrames(2);
    EXPECT_FALSE(winch->WinchMode);
    EXPECT_EQ(car->ExtremeBraking, 0.0f);
    EXPECT_FALSE(WinchManager::Busy());
}
