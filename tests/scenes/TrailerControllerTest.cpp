/*
 * Drives the shipped truck and flatbed trailer through the physics to check hitching, pulling,
 * braking, unhitching, and flips and respawns with a trailer attached. The fixture builds the
 * floor, truck and trailer on demand and works the controls through virtual input. Tests hitch by
 * a direct call or a button tap, run frames, then compare the trailer's hitch point with the
 * truck's mount. The rules for offering the attach and swap buttons are checked separately, on
 * plain values with no world at all.
 */
#include "scenes/TrailerController.h"
#include "content/ContentCatalog.h"
#include "content/TrailerAndDrone.h"
#include "content/TruckVehicle.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "scenes/CarUIControl.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/TrailerWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

// A fresh game per test: a floor, the shipped truck driven by the player and handed to a vehicle loader, and the
// shipped flatbed trailer standing near it.
class TrailerControllerTest : public ::testing::Test
{
protected:
    // The runtime is declared first and so destroyed last, after the input system and the runner.
    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner{0.02f};
    TempFolder folder{"trailer"};
    VehicleLoader* loader = nullptr;
    CustomVP::CarController1* car = nullptr;

    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        input.attach();
        // Axes and buttons are global, so they are cleared before and after each test; a pedal
        // left down would drive the next truck.
        VirtualInput::clear();
        // The pedals are touch controls: a finger rests on the screen.
        input.touchDown(0, {100.0f, 100.0f});
        registerGameContent();
    }
    void TearDown() override
    {
        VirtualInput::clear();
        StoredSettings::current().close();
    }

    void floor(float slopeDegrees = 0.0f)
    {
        GameObject* ground = GameObject::create("Floor");
        ground->transform()->setRotation(Quaternion::euler(-slopeDegrees, 0.0f, 0.0f));
        // The box is 10 m thick and its centre is moved 5 m along its own downward direction, so
        // its top passes through the origin at any slope.
        ground->transform()->setPosition(ground->transform()->up() * -5.0f);
        ground->addComponent<BoxCollider>()->setSize({3000.0f, 10.0f, 3000.0f});
    }

    // The player's truck, on a floor sloping that much (nose uphill), handed to a loader.
    void truck(float slopeDegrees = 0.0f)
    {
        const Quaternion tilt = Quaternion::euler(-slopeDegrees, 0.0f, 0.0f);
        // The truck starts 1 m above the floor, measured at right angles to the slope, and with
        // the same tilt, so it drops onto all its wheels together.
        GameObject* v =
            GameObject::instantiate(*Content::load(TruckVehicle::Path), tilt * Vector3(0.0f, 1.0f, 0.0f), tilt);
        car = v->getComponent<CustomVP::CarController1>();
        car->vehicleIsActive = true;
        loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        // The loader's fields are filled by hand because the truck is instantiated directly; the
        // mount helper below also reads the parts switcher from here.
        loader->playerVehicle = v;
        loader->playerCarController = car;
        loader->playerPartsSwitcher = v->getComponent<BodyPartsSwitcher>();
        loader->playerRigidbody = v->getComponent<RigidBody>();
        loader->playerDataManager = v->getComponent<VehicleDataManager>();
    }

    // The trailer is placed level unless a turn is given, even on the sloping floor, and needs
    // some time to settle there.
    static TrailerController& trailer(const Vector3& at, const Quaternion& turn = Quaternion::identity())
    {
        GameObject* t = GameObject::instantiate(*Content::load(TrailerAndDrone::TrailerPath), at, turn);
        return *t->getComponent<TrailerController>();
    }

    // A vehicle for show on the deck, as the loader carries one.
    static GameObject& load(TrailerController& deck, const char* name)
    {
        GameObject* v =
            GameObject::instantiate(*Content::load(std::string("Vehicles/") + name),
                                    deck.transform()->transformPoint(deck.center), deck.transform()->rotation());
        v->getComponent<VehicleDataManager>()->LoadOnTrailer(*deck.gameObject(), true);
        return *v;
    }

    // The mount is found on the truck and the hitch on the trailer, both in world space, so the
    // distance between them tells how well the joint holds.
    Vector3 mount() const { return loader->playerPartsSwitcher->TrailerMountPos(false)->position(); }
    static Vector3 hitch(TrailerController& t) { return t.transform()->transformPoint(t.connectPoint); }
    // Brakes to a stop and comes off the pedal, before the gearbox takes the pedal for reverse.
    void stop()
    {
        pedal(-1.0f);
        // The loop is capped at 250 frames of 0.02 s, which is 5 s. It ends at a speed of 1
        // instead of 0 because holding the pedal any longer would start the truck backwards.
        for (int i = 0; i < 250 && car->Speed > 1.0f; ++i)
            runner.runFrames(1);
        EXPECT_LE(car->Speed, 1.0f) << "braked to a stop within 5 s";
        pedal(0.0f);
    }
    static void pedal(float value) { VirtualInput::setAxis("Vertical", value); }
    static void tap(const char* button)
    {
        // Press and release happen with no frame between them, and the press still has to be
        // noticed in the frames that follow.
        VirtualInput::setButtonDown(button);
        VirtualInput::setButtonUp(button);
    }
};

TEST_F(TrailerControllerTest, ATruckPullsALoadedTrailerUpATenDegreeSlopeAndBrakesIt)
{
    floor(10.0f);
    truck(10.0f);
    TrailerController& t = trailer({5.0f, 0.0f, -10.0f});
    GameObject& carried = load(t, "ATV");
    runner.runSeconds(1.0f);
    // The trailer stands 5 m to the side and is not lined up, yet the hitch must match the mount
    // at once: connecting moves the trailer to the truck instead of pulling it there over time.
    t.ConnectToCar();
    ASSERT_TRUE(t.connected);
    EXPECT_LT(Vector3::distance(hitch(t), mount()), 0.01f);
    runner.runSeconds(2.0f);
    // The load's place is kept in the trailer's own space, so driving up the slope does not count
    // as movement and a slide on the deck does.
    const Vector3 onDeck = t.transform()->inverseTransformPoint(carried.transform()->position());

    const float startHeight = car->transform()->position().y;
    pedal(1.0f);
    runner.runSeconds(8.0f);
    const float climbed = car->transform()->position().y - startHeight;
    // On a 10 degree slope, 2 m of height takes about 11.5 m of driving, since 2 / sin 10° = 11.5.
    EXPECT_GT(climbed, 2.0f) << "the truck climbed " << climbed << " m with the trailer";
    EXPECT_TRUE(t.connected);
    // The allowance is 0.15 m under load, against 0.01 m right after hitching, since the solver
    // lets a joint stretch a little.
    EXPECT_LT(Vector3::distance(hitch(t), mount()), 0.15f) << "the hitch held";
    EXPECT_LT(Vector3::distance(t.transform()->inverseTransformPoint(carried.transform()->position()), onDeck), 0.5f)
        << "the load stayed on the deck";

    // Braking: the trailer's wheels brake exactly as the truck's do.
    pedal(-1.0f);
    runner.runFrames(10);
    ASSERT_GT(car->currentBrakeTorque, 0.0f);
    for (const auto& w : t.wc)
        EXPECT_FLOAT_EQ(w->currentBrakeTorque, car->currentBrakeTorque);
    stop();
    // One second lets the springs and hitch come to rest first, so the 0.1 m limit measures
    // rolling and not settling.
    runner.runSeconds(1.0f);
    const Vector3 stopped = car->transform()->position();
    runner.runSeconds(3.0f);
    const float rolled = Vector3::distance(car->transform()->position(), stopped);
    EXPECT_LT(rolled, 0.1f) << "truck and trailer rolled " << rolled << " m after stopping on the slope";
}

TEST_F(TrailerControllerTest, UnhitchingLeavesTheTrailerParked)
{
    floor();
    truck();
    TrailerController& t = trailer({0.0f, 0.0f, -10.0f});
    std::vector<bool> told;
    // Each hitch report is recorded in order, so a missing, doubled or swapped one shows up in the
    // final comparison.
    t.onHitchChanged = [&](bool hitched) { told.push_back(hitched); };
    runner.runSeconds(1.0f);
    t.ConnectToCar();
    // The stand is switched off while hitched, since it would drag on the ground, and must come
    // back on release to hold the front up.
    EXPECT_FALSE(t.supportCollider->gameObject()->activeSelf());
    pedal(1.0f);
    runner.runSeconds(3.0f);
    stop();
    tap(VirtualInputNames::DetachTrailer);
    runner.runFrames(2);
    EXPECT_FALSE(t.connected);
    EXPECT_FALSE(t.joint);
    // The component itself must be gone too, not just the reference; a joint left behind would
    // still tie the trailer to the truck.
    EXPECT_EQ(t.gameObject()->getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_TRUE(t.supportCollider->gameObject()->activeSelf());
    // With no truck to copy the brake from, the wheels hold themselves with a fixed torque, and
    // that keeps the trailer parked.
    for (const auto& w : t.wc)
        EXPECT_FLOAT_EQ(w->currentBrakeTorque, TrailerController::UnhitchedBrakeTorque);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // It rolls to a stop on its held wheels and settles on its stand.
    runner.runSeconds(2.0f);
    const Vector3 parked = t.transform()->position();
    // The truck drives off; the trailer stays on its wheels and stand, level.
    pedal(1.0f);
    runner.runSeconds(4.0f);
    // The truck must get more than 10 m away while the trailer moves less than 5 cm, which proves
    // that nothing still links them.
    EXPECT_GT(Vector3::distance(car->transform()->position(), parked), 10.0f);
    EXPECT_LT(Vector3::distance(t.transform()->position(), parked), 0.05f);
    EXPECT_GT(t.transform()->up().y, 0.99f);
}

TEST_F(TrailerControllerTest, HitchingAgainKeepsOneJointAndALostJointUnhitches)
{
    floor();
    truck();
    TrailerController& t = trailer({0.0f, 0.0f, -10.0f});
    std::vector<bool> told;
    t.onHitchChanged = [&](bool hitched) { told.push_back(hitched); };
    runner.runFrames(5);
    t.ConnectToCar();
    // Hitching while hitched lets go first and then connects afresh, hence the reports true,
    // false, true below. The old joint must be gone at once, as no frame runs before the count.
    t.ConnectToCar();
    EXPECT_EQ(t.gameObject()->getComponents<ConfigurableJoint>().size(), 1u);
    const ConfigurableJoint& j = *t.joint;
    EXPECT_EQ(j.xMotion, ConfigurableJointMotion::Locked);
    EXPECT_EQ(j.angularYMotion, ConfigurableJointMotion::Limited);
    EXPECT_FLOAT_EQ(j.lowAngularXLimit.limit, -30.0f);
    EXPECT_FLOAT_EQ(j.highAngularXLimit.limit, 30.0f);
    EXPECT_FLOAT_EQ(j.angularYLimit.limit, 60.0f);
    EXPECT_FLOAT_EQ(j.angularZLimit.limit, 30.0f);
    EXPECT_FALSE(j.autoConfigureConnectedAnchor());
    // The connected anchor is given in the truck's space, so it is turned back to world space
    // before it is compared with the mount.
    EXPECT_LT(Vector3::distance(car->transform()->transformPoint(j.connectedAnchor()), mount()), 1e-3f);

    // This removes the joint without going through the trailer. The trailer has to notice in its
    // next frame, put down its stand and report the change, or it would go on believing it is
    // hitched.
    GameObject::destroyImmediate(t.joint.get());
    runner.runFrames(1);
    EXPECT_FALSE(t.connected);
    EXPECT_TRUE(t.supportCollider->gameObject()->activeSelf());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

// A flip or a respawn takes the hitched trailer along: unhitched, hitched again behind the vehicle where it now
// stands, held still with it, then let go with it.
TEST_F(TrailerControllerTest, FlippingAndRespawningTakeTheHitchedTrailerAlong)
{
    floor();
    truck();
    TrailerController& t = trailer({0.0f, 0.0f, -10.0f});
    // The loader must know the trailer, as the flip and the respawn go through the vehicle and are
    // never told of the trailer directly.
    loader->trailer = t.gameObject();
    GameObject* spawn = GameObject::create("SpawnPoint");
    spawn->transform()->setPosition({60.0f, 1.0f, 40.0f});
    spawn->transform()->setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
    loader->SpawnPoints.emplace_back(spawn->transform());
    runner.runSeconds(1.0f);
    t.ConnectToCar();
    runner.runSeconds(1.0f);
    std::vector<bool> told;
    // The listener is set after the first hitch, so the list holds just what the flip causes.
    t.onHitchChanged = [&](bool hitched) { told.push_back(hitched); };

    // On its side, then flipped back.
    Transform* body = car->transform();
    body->setRotation(Quaternion::euler(0.0f, 0.0f, 80.0f));
    car->FlipCar();
    // No frame has run since the flip, so letting go and hitching again both happen inside that
    // one call.
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_TRUE(t.connected);
    EXPECT_EQ(t.gameObject()->getComponents<ConfigurableJoint>().size(), 1u);
    EXPECT_LT(Vector3::distance(hitch(t), mount()), 0.01f);
    // Truck and trailer must be frozen and freed together; if one could move while the other was
    // fixed, the joint would pull them apart.
    EXPECT_TRUE(t.rb()->isKinematic()) << "held still with the vehicle";
    runner.runSeconds(1.0f);
    EXPECT_FALSE(t.rb()->isKinematic());
    EXPECT_FALSE(loader->playerRigidbody->isKinematic());
    EXPECT_GT(t.transform()->up().y, 0.95f);

    // Respawned far off, the trailer comes along behind it.
    car->RespawnCar();
    EXPECT_TRUE(t.connected);
    EXPECT_LT(Vector3::distance(hitch(t), mount()), 0.01f);
    runner.runSeconds(2.0f);
    EXPECT_LT(Vector3::distance(body->position(), spawn->transform()->position()), 1.5f);
    EXPECT_LT(Vector3::distance(hitch(t), mount()), 0.15f) << "the hitch held";
    // The trailer had been more than 70 m from the spawn point, so being within 9 m shows that it
    // was carried along.
    EXPECT_LT(Vector3::distance(t.transform()->position(), spawn->transform()->position()), 9.0f);
}

// Two trailers stand behind the truck: one tap hitches only the nearest that offers it, and the other stays.
TEST_F(TrailerControllerTest, OneTapHitchesOnlyTheNearestTrailer)
{
    floor();
    truck();
    runner.runSeconds(1.0f);
    const Vector3 m = mount();
    // Both trailers are made at the origin first because the hitch offset is read from the
    // instance; the loop then moves them into place.
    TrailerController& nearTrailer = trailer(Vector3::zero());
    TrailerController& farTrailer = trailer(Vector3::zero());
    // Their hitches 0.5 m and 1.5 m behind the mount, both inside the 2 m offer.
    for (auto [t, gap] : {std::pair{&nearTrailer, 0.5f}, std::pair{&farTrailer, 1.5f}})
        t->transform()->setPosition(m - t->connectPoint - Vector3(0.0f, 0.0f, gap));
    runner.runFrames(2);
    const Vector3 farAt = farTrailer.transform()->position();
    tap(VirtualInputNames::AttachTrailer);
    runner.runFrames(2);
    EXPECT_TRUE(nearTrailer.connected);
    EXPECT_FALSE(farTrailer.connected);
    EXPECT_LT(Vector3::distance(farTrailer.transform()->position(), farAt), 0.05f);
    // One tap to detach must not hitch the other trailer either, although it is still within
    // reach.
    tap(VirtualInputNames::DetachTrailer);
    runner.runFrames(2);
    EXPECT_FALSE(nearTrailer.connected);
    EXPECT_FALSE(farTrailer.connected);
}

TEST(TrailerOffers, AttachAndSwapButtonRules)
{
    using S = TrailerController::Situation;
    // The starting case allows both buttons: the hitches are 1 m apart and the two bodies 7 m
    // apart, from z = 3 to z = -4. Each row changes one condition, so a wrong answer points to a
    // single rule.
    const auto base = [] {
        S s;
        s.vehicleMount = {0.0f, 1.0f, 0.0f};
        s.trailerHitch = {0.0f, 1.0f, -1.0f};
        s.vehiclePosition = {0.0f, 1.0f, 3.0f};
        s.trailerPosition = {0.0f, 1.0f, -4.0f};
        s.vehicleLoaded = true;
        return s;
    };
    struct Case
    {
        const char* name;
        // A lambda that captures nothing converts to a plain function pointer, which keeps the
        // table simple.
        void (*change)(S&);
        bool attach;
        bool swap;
    };
    const Case cases[] = {
        {"close, upright, loaded", [](S&) {}, true, true},
        {"an ATV never attaches", [](S& s) { s.vehicleIsAtv = true; }, false, true},
        {"gooseneck without a mount", [](S& s) { s.trailerGooseneck = true; }, false, true},
        {"gooseneck with a mount",
         [](S& s) {
             s.trailerGooseneck = true;
             s.vehicleHasGooseneckMount = true;
         },
         true, true},
        {"hitches 2 m apart",
         [](S& s) {
             // The gap is exactly 2 m here and is refused, so the limit itself is outside the
             // offer; 1.9 m further down is accepted.
             s.trailerHitch = {0.0f, 1.0f, -2.0f};
         },
         false, true},
        {"height does not count for attaching",
         [](S& s) {
             s.trailerHitch = {0.0f, 9.0f, -1.9f};
         },
         true, true},
        {"height counts for swapping",
         [](S& s) {
             // Seen from above the bodies are still 7 m apart, but 8 m of height makes it about
             // 10.6 m, which is too far to swap.
             s.trailerPosition = {0.0f, 9.0f, -4.0f};
         },
         true, false},
        {"trailer 10 m away",
         [](S& s) {
             // From z = 3 to z = -7 is exactly 10 m, and that is already too far.
             s.trailerPosition = {0.0f, 1.0f, -7.0f};
         },
         true, false},
        {"nothing on the deck", [](S& s) { s.vehicleLoaded = false; }, true, false},
        {"already hitched", [](S& s) { s.hitched = true; }, false, false},
        {"on its side or roof", [](S& s) { s.upright = false; }, false, false},
        {"winch busy", [](S& s) { s.winchBusy = true; }, false, false},
        {"riding another player's trailer", [](S& s) { s.ridingOtherTrailer = true; }, false, false},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh copy, so no change carries over to the next.
        S s = base();
        c.change(s);
        EXPECT_EQ(TrailerController::attachOffered(s), c.attach) << c.name;
        EXPECT_EQ(TrailerController::swapOffered(s), c.swap) << c.name;
    }
}
// A vehicle carried on the deck stands on its own wheels there: none sunk into the deck, none floating.
TEST_F(TrailerControllerTest, ACarriedQuadStandsOnItsWheelsOnTheDeck)
{
    floor();
    truck();
    TrailerController& t = trailer({0.0f, 0.0f, -10.0f});
    runner.runSeconds(0.5f);
    GameObject& quad = load(t, "ATV");
    runner.runSeconds(2.0f);
    const Transform* deck = t.transform()->find("Deck");
    ASSERT_NE(deck, nullptr);
    // This is the height of the deck's upper face in the trailer's space: the middle of the box
    // plus half its thickness.
    const float top = deck->localPosition().y + deck->gameObject()->getComponent<BoxCollider>()->size().y * 0.5f;
    const auto wheels = quad.getComponentsInChildren<CustomVP::WheelComponent>();
    ASSERT_EQ(wheels.size(), 4u);
    for (const CustomVP::WheelComponent* w : wheels) {
        // The lowest point of the tyre is the visible wheel's centre less its radius. Measuring it
        // in the trailer's space keeps the comparison right even if the trailer sits slightly
        // tilted.
        const float bottom = t.transform()->inverseTransformPoint(w->GetVisualWheelPosition()).y - w->wheelRadius;
        EXPECT_NEAR(bottom, top, 0.03f) << w->gameObject()->name();
    }
}
