/*
 * Runs IKDriverController on a loaded vehicle template in a headless runtime and checks leaning,
 * knock-outs, the ragdoll and the return to the seat, a bike rider's foot and how often the figure
 * is posed. DriverScene builds the floor, vehicle, loader and camera; the tests then hand made-up
 * contacts to onCollisionEnter, or a force straight to DoKnockOut, and let the runner step time.
 * KnockdownTimeout gates the contacts: it has to pass 5 s before the next one counts, so tests set
 * it to 10 where something else should decide.
 */
#include "scenes/IKDriverController.h"

#include "content/ContentCatalog.h"
#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/anim/Figure.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "scenes/CameraController.h"
#include "scenes/DroneController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MotorcycleAssistant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace engine;
using Mode = CameraController::CameraMode;

namespace {

// A vehicle template on a floor with the chase camera on it, its driver past the first 5 s of the count.
struct DriverScene
{
    // The floor is 1 thick and centred at -0.5, so its top lies at height 0 and the vehicle starts
    // 1.2 above it. The loader gets the vehicle before CachePlayerComponents runs.
    explicit DriverScene(const std::string& vehicle = "Vehicles/ATV")
    {
        registerGameContent();
        GameObject* floor = GameObject::create("Floor");
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
        root = GameObject::instantiate(*Content::load(vehicle), {0, 1.2f, 0}, Quaternion::identity());
        car = root->getComponent<CustomVP::CarController1>();
        driver = root->getComponent<IKDriverController>();
        view = root->getComponent<VehicleNetView>();
        GameObject* loaderObject = GameObject::create("Loader");
        loader = loaderObject->addComponent<VehicleLoader>();
        loader->playerVehicle = root;
        loader->CachePlayerComponents();
        GameObject* eye = GameObject::create("Main Camera");
        eye->addComponent<Camera>();
        camera = eye->addComponent<CameraController>();
        runner.runFrames(3);
        driver->KnockdownTimeout = 10.0f;
    }
    // GameMode is global and outlives the scene, so a test that switches to multiplayer would
    // otherwise leave the next one in a room.
    ~DriverScene() { GameState::GameMode = GameMode::None; }

    // A contact whose impulse pushes the vehicle back (a head-on hit) or down (a landing on the roof).
    Collision hit(const Vector3& impulse, GameObject* other = nullptr)
    {
        if (!other) {
            other = GameObject::create("Wall");
            other->addComponent<BoxCollider>();
        }
        Collision c;
        c.collider = other->getComponent<Collider>();
        c.gameObject = other;
        // Only the impulse varies between calls; the relative velocity stays at 8 backwards, so a
        // different outcome comes from the impulse or from the object hit.
        c.impulse = impulse;
        c.relativeVelocity = Vector3(0, 0, -8);
        return c;
    }

    // Members are built in this order and before the constructor body, so the runtime exists
    // before the first GameObject is created, and it is destroyed after the runner.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameObject* root = nullptr;
    CustomVP::CarController1* car = nullptr;
    IKDriverController* driver = nullptr;
    VehicleNetView* view = nullptr;
    VehicleLoader* loader = nullptr;
    CameraController* camera = nullptr;
};

} // namespace

TEST(IKDriverControllerTest, LeansAgainstTheAcceleration)
{
    DriverScene scene;
    struct Case
    {
        Vector3 acceleration;
        float power;
        Vector3 target;
    };
    // All the rows fit target = -acceleration * power / 50: sideways 10 at power 2 gives -20 / 50
    // = -0.4, and falling at 25 gives +0.5, a lift.
    const Case cases[] = {
        {{0, 0, 50}, 1.0f, {0, 0, -1}},
        {{10, 0, 0}, 2.0f, {-0.4f, 0, 0}},
        {{0, -25, 0}, 1.0f, {0, 0.5f, 0}},
    };
    // With the car component off, its own step does not replace the acceleration written here.
    scene.car->setEnabled(false);
    for (const Case& c : cases) {
        scene.car->acceleration = c.acceleration;
        scene.driver->LeanPower = c.power;
        const Vector3 t = scene.driver->LeanTarget();
        EXPECT_NEAR(t.x, c.target.x, 1e-5f);
        EXPECT_NEAR(t.y, c.target.y, 1e-5f);
        EXPECT_NEAR(t.z, c.target.z, 1e-5f);
    }
    // Held there, a quad's shoulders only move up and down, and no further than the vertical limit.
    scene.car->acceleration = {0, -50, 50};
    // The acceleration now asks for both up and back, by the rule above (0, 1, -1). Two seconds
    // let the shoulders settle, and the backward part must not show in them.
    scene.driver->LeanPower = 1.0f;
    scene.runner.runSeconds(2.0f);
    const Vector3 held = scene.driver->DriverShouldersHolder->localPosition();
    EXPECT_NEAR(held.y, scene.driver->MaxShoulderVerticalOffset, 1e-4f);
    EXPECT_NEAR(held.z, 0.0f, 1e-5f);
}

TEST(IKDriverControllerTest, KnockOutNeedsTheImpulseAndAngleAndNotTwiceIn5Seconds)
{
    DriverScene scene;
    // Read from the template, so the cases stay around the threshold when the vehicle is tuned.
    const float force = scene.driver->KnockOutForce;
    struct Case
    {
        const char* what;
        Vector3 impulse;
        bool knocks;
    };
    // The comparison is strict, so an impulse equal to the force does nothing. The 45 degree and
    // side cases have twice the force, which leaves the direction as the only reason to refuse
    // them.
    const Case cases[] = {
        {"exactly the threshold, head-on", {0, 0, -force}, false},
        {"above it, head-on", {0, 0, -force - 1}, true},
        {"above it, 45 degrees off the nose", Vector3(-1, 0, -1).normalized() * (force * 2), false},
        {"above it, from the roof", {0, -force * 2, 0}, true},
        {"above it, from the side", {-force * 2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.driver->KnockdownTimeout = 10.0f;
        scene.driver->onCollisionEnter(scene.hit(c.impulse));
        EXPECT_EQ(scene.driver->KnockedOut, c.knocks);
        // Longer than the 3 s a knock-out lasts, so the next case starts with the driver seated
        // again.
        scene.runner.runSeconds(3.2f);
        EXPECT_FALSE(scene.driver->KnockedOut);
    }

    // The count starts again at each knock-out: 4 s later nothing, 5 s later the next one.
    scene.driver->KnockdownTimeout = 10.0f;
    scene.driver->onCollisionEnter(scene.hit({0, 0, -force * 2}));
    ASSERT_TRUE(scene.driver->KnockedOut);
    // At 4 s the driver is already back in the seat, so only the 5 s count can refuse this hit.
    // The refused hit must not restart the count: the next one comes at 5.05 s after the first
    // knock-out and has to work.
    scene.runner.runSeconds(4.0f);
    scene.driver->onCollisionEnter(scene.hit({0, 0, -force * 2}));
    EXPECT_FALSE(scene.driver->KnockedOut);
    scene.runner.runSeconds(1.05f);
    scene.driver->onCollisionEnter(scene.hit({0, 0, -force * 2}));
    EXPECT_TRUE(scene.driver->KnockedOut);
}

TEST(IKDriverControllerTest, NoKnockOutInATruckOrByAnotherPlayerOrTheDrone)
{
    {
        DriverScene truck("Vehicles/Truck");
        ASSERT_EQ(truck.driver->driverMode, IKDriverController::DriverMode::Truck);
        // Head-on and far stronger than the hits that knock out the quad's driver, so the driver
        // mode alone decides.
        truck.driver->onCollisionEnter(truck.hit({0, 0, -1e6f}));
        EXPECT_FALSE(truck.driver->KnockedOut) << "a truck never knocks its driver out";
    }
    DriverScene scene;
    GameObject* other = GameObject::create("OtherPlayer");
    other->addComponent<VehicleNetView>();
    // The collider sits on a child while the VehicleNetView is on its parent, so the check has to
    // look up the hierarchy from the object hit. The drone and its rotor are built the same way.
    GameObject* otherBody = GameObject::create("Body", other->transform());
    otherBody->addComponent<BoxCollider>();
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e6f}, otherBody));
    EXPECT_FALSE(scene.driver->KnockedOut) << "another player's vehicle";
    GameObject* drone = GameObject::create("Drone");
    drone->addComponent<DroneController>();
    GameObject* rotor = GameObject::create("Rotor", drone->transform());
    rotor->addComponent<BoxCollider>();
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e6f}, rotor));
    EXPECT_FALSE(scene.driver->KnockedOut) << "the camera drone";
}

TEST(IKDriverControllerTest, RagdollFor3SecondsThenBackInTheSeatWithTheVehicleUpright)
{
    DriverScene scene;
    GameObject* figure = scene.driver->Driver.get();
    // Noted before the hit, because the figure loses its parent during the fall and its local
    // position then means something else.
    const Vector3 seat = figure->transform()->localPosition();
    // Rolled by 100 degrees the vehicle's up axis points slightly down (cos 100 is about -0.17),
    // so the later check on up().y passes only if it was righted. A roll about z leaves the nose
    // where it was, and the hit is still head-on.
    scene.root->transform()->setRotation(Quaternion::euler(0, 0, 100));
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e5f}));
    ASSERT_TRUE(scene.driver->KnockedOut);
    EXPECT_FALSE(scene.car->vehicleIsActive);
    EXPECT_EQ(figure->transform()->parent(), nullptr) << "the figure leaves the seat";
    scene.runner.runSeconds(0.1f);
    EXPECT_TRUE(figure->getComponent<FigureRagdoll>()->active());
    EXPECT_EQ(scene.camera->cameraMode, Mode::Ragdoll);
    ASSERT_TRUE(scene.camera->Ragdoll);
    EXPECT_EQ(scene.camera->Ragdoll.get(), scene.driver->PelvisRigidbody->transform());
    EXPECT_EQ(scene.camera->SwitchCamera(), "") << "the camera stays on the ragdoll";

    // With the 0.1 s above this makes 2.95 s; the next step goes to 3.05 s, so the two checks lie
    // on either side of the 3 s.
    scene.runner.runSeconds(2.85f);
    EXPECT_TRUE(scene.driver->KnockedOut) << "still down just before 3 s";
    scene.runner.runSeconds(0.1f);
    EXPECT_FALSE(scene.driver->KnockedOut);
    EXPECT_TRUE(scene.car->vehicleIsActive);
    EXPECT_FALSE(figure->getComponent<FigureRagdoll>()->active());
    EXPECT_EQ(figure->transform()->parent(), scene.root->transform());
    EXPECT_NEAR(Vector3::distance(figure->transform()->localPosition(), seat), 0.0f, 1e-5f);
    EXPECT_GT(scene.root->transform()->up().y, 0.95f) << "the vehicle is set upright";
    EXPECT_EQ(scene.camera->cameraMode, Mode::Follow);
    EXPECT_TRUE(scene.driver->DriverIKComponent->enabled());
}

TEST(IKDriverControllerTest, CinematicCameraKeepsItsModeAndAHiddenDriverIsNotKnockedOut)
{
    DriverScene scene;
    scene.camera->cameraMode = Mode::Cinematic;
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e5f}));
    ASSERT_TRUE(scene.driver->KnockedOut);
    scene.runner.runSeconds(1.0f);
    EXPECT_EQ(scene.camera->cameraMode, Mode::Cinematic);
    // 3.5 s in all, past the return to the seat, which must not put the camera back to Follow
    // here.
    scene.runner.runSeconds(2.5f);
    EXPECT_FALSE(scene.driver->KnockedOut);
    EXPECT_EQ(scene.camera->cameraMode, Mode::Cinematic);

    // The first-person view hides the figure and shows the hands: nobody to knock out then.
    scene.camera->cameraMode = Mode::Free;
    // From Free the next mode is FirstPerson. The second SwitchCamera below leaves it again, which
    // has to swap the figure and the hands back.
    scene.camera->SwitchCamera();
    ASSERT_EQ(scene.camera->cameraMode, Mode::FirstPerson);
    EXPECT_FALSE(scene.driver->Driver->activeSelf());
    EXPECT_TRUE(scene.driver->Hands->activeSelf());
    scene.driver->KnockdownTimeout = 10.0f;
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e5f}));
    EXPECT_FALSE(scene.driver->KnockedOut);
    scene.camera->SwitchCamera();
    EXPECT_TRUE(scene.driver->Driver->activeSelf());
    EXPECT_FALSE(scene.driver->Hands->activeSelf());
}

TEST(IKDriverControllerTest, InARoomOnlyTheOwnerTellsAndAToldCopyOnlyFalls)
{
    DriverScene scene;
    // Set before the hit, since the message to the others belongs to a multiplayer game.
    GameState::GameMode = GameMode::Multiplayer;
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e5f}));
    ASSERT_TRUE(scene.driver->KnockedOut);
    ASSERT_EQ(scene.view->sentKnockOuts.size(), 1u) << "the owner tells the others once";
    scene.runner.runSeconds(3.2f);

    // The same vehicle as another player's copy: it detects nothing itself, and a message shows the fall only.
    scene.view->isMine = false;
    // The count is put past 5 s so that the refusal comes from not owning the vehicle, not from
    // the time.
    scene.driver->KnockdownTimeout = 10.0f;
    scene.driver->onCollisionEnter(scene.hit({0, 0, -1e5f}));
    EXPECT_FALSE(scene.driver->KnockedOut);
    scene.camera->cameraMode = Mode::Follow;
    // Stands in for the owner's message: it goes past onCollisionEnter, which ignores contacts on
    // a copy. The camera is set to Follow first so that a wrong switch to the ragdoll would show.
    scene.driver->DoKnockOut({0, 1, 0});
    ASSERT_TRUE(scene.driver->KnockedOut);
    EXPECT_TRUE(scene.car->vehicleIsActive) << "the copy keeps following its owner";
    scene.runner.runSeconds(0.5f);
    EXPECT_EQ(scene.camera->cameraMode, Mode::Follow) << "the local camera stays with the local player";
    EXPECT_EQ(scene.view->sentKnockOuts.size(), 1u) << "no echo";
    scene.runner.runSeconds(3.0f);
    EXPECT_FALSE(scene.driver->KnockedOut);

    // A broken force is dropped; a huge one is cut down before it pushes the pelvis.
    scene.driver->KnockdownTimeout = 10.0f;
    // A NaN force must change nothing, which is why the next call can follow at once without
    // setting the count again.
    scene.driver->DoKnockOut({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_FALSE(scene.driver->KnockedOut);
    scene.driver->DoKnockOut({0, 1e9f, 0});
    ASSERT_TRUE(scene.driver->KnockedOut);
    scene.runner.runSeconds(0.2f);
    ASSERT_TRUE(scene.driver->PelvisRigidbody);
    // Speed is read after 0.2 s, when the push has reached the body. A limit of 100 leaves room
    // for normal falls but not for an uncut 1e9.
    const float speed = scene.driver->PelvisRigidbody->velocity().magnitude();
    EXPECT_TRUE(std::isfinite(speed));
    EXPECT_LT(speed, 100.0f);
}

TEST(IKDriverControllerTest, AQuadRiderHittingHisHeadOnASolidIsKnockedOutButNotByATrigger)
{
    DriverScene scene;
    // The shoulder holder's position serves as the head; zone and branch are both centred on it,
    // so place cannot explain the different results.
    const Vector3 head = scene.driver->DriverShouldersHolder->position();
    GameObject* zone = GameObject::create("Zone");
    zone->transform()->setPosition(head);
    auto* trigger = zone->addComponent<BoxCollider>();
    trigger->setTrigger(true);
    scene.runner.runFrames(3);
    EXPECT_FALSE(scene.driver->KnockedOut) << "a trigger zone is no obstacle";
    GameObject* branch = GameObject::create("Branch");
    branch->transform()->setPosition(head);
    branch->addComponent<BoxCollider>()->setSize({0.3f, 0.3f, 0.3f});
    // No contact is handed over in this test: the knock-out has to come out of the stepped frames
    // themselves.
    scene.runner.runFrames(2);
    EXPECT_TRUE(scene.driver->KnockedOut);
}

TEST(IKDriverControllerTest, ABikeRiderPutsTheRightFootDownOnlyBelow2KmH)
{
    DriverScene scene("Vehicles/DirtBike");
    ASSERT_EQ(scene.driver->driverMode, IKDriverController::DriverMode::Bike);
    auto* bike = scene.root->getComponent<CustomVP::MotorcycleAssistant>();
    ASSERT_NE(bike, nullptr);
    // Both components are switched off so that they cannot replace the speed, fullyGrounded and
    // lean that each case sets.
    scene.car->setEnabled(false);
    bike->setEnabled(false);
    auto* body = scene.root->getComponent<RigidBody>();
    body->setKinematic(true);
    struct Case
    {
        float kmh;
        bool grounded;
        bool down;
    };
    // The limit is strict, so exactly 2.0 keeps the foot up. Rolling backwards counts by its size,
    // so -1.5 puts it down, and in the air it stays up even at rest.
    const Case cases[] = {{1.9f, true, true}, {2.0f, true, false}, {0.0f, false, false}, {-1.5f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        body->setKinematic(false);
        body->setUseGravity(false);
        // Dividing by 3.6 turns km/h into m/s: 1.9 km/h is about 0.53 m/s.
        body->setVelocity(scene.root->transform()->forward() * (c.kmh / 3.6f));
        bike->fullyGrounded = c.grounded;
        bike->lean = 0.0f;
        // Called directly with no frame in between, so gravity, drag or contacts cannot move the
        // speed off the limit being tested.
        scene.driver->DoBike();
        // Foot down means that the leg's target lies on the stand target, within a tenth of a
        // millimetre.
        const float toStand =
            Vector3::distance(scene.driver->RightLegTargetPos, scene.driver->RightLeg_StandTarget->position());
        EXPECT_EQ(toStand < 1e-4f, c.down);
    }
}

TEST(IKDriverControllerTest, AThrownOffRiderStopsTheUprightingAndTheFlipCountAndASeatedOneLeansTheBikeOnItsStand)
{
    DriverScene scene("Vehicles/DirtBike");
    auto* bike = scene.root->getComponent<CustomVP::MotorcycleAssistant>();
    ASSERT_NE(bike, nullptr);
    ASSERT_EQ(bike->rider.get(), scene.driver);
    // 60 frames of 0.02 s are 1.2 s, time for the bike to drop onto the floor and lean over.
    scene.runner.runFrames(60);
    ASSERT_TRUE(bike->fullyGrounded);
    EXPECT_LT(bike->lean, -5.0f) << "standing still with its rider on, the bike rests on its stand";
    EXPECT_TRUE(bike->stabilization);

    // In the air the flip count takes the heading every step, unless the rider has been thrown off.
    auto* body = scene.root->getComponent<RigidBody>();
    // Kinematic, the bike hangs at height 20 instead of falling, so it stays off the ground for
    // the rest of the test.
    body->setKinematic(true);
    scene.root->transform()->setPosition({0, 20, 0});
    scene.runner.runFrames(3);
    ASSERT_FALSE(scene.car->Grounded);
    // prevForward holds a direction while flips are counted, so its squared length is near 1;
    // zero, as checked at the end, means that it was cleared.
    EXPECT_GT(scene.car->prevForward.sqrMagnitude(), 0.5f);

    scene.driver->DoKnockOut({0, 0, -5000});
    ASSERT_TRUE(scene.driver->KnockedOut);
    // The knock-out only marks the rider as gone; the assistant and the car react to it in their
    // own steps, so frames must run before the checks.
    scene.runner.runFrames(2);
    EXPECT_FALSE(bike->stabilization);
    EXPECT_EQ(scene.car->prevForward.sqrMagnitude(), 0.0f);
}

// Near the camera the driver is posed every frame; far off, every other frame and then every fourth, on the time
// of the frames between.
TEST(IKDriverControllerTest, AFarDriverIsPosedEveryFewFrames)
{
    DriverScene scene;
    // The camera controller would move the eye back to the vehicle, and the distances set below
    // would be lost.
    scene.camera->setEnabled(false);
    GameObject* eye = scene.camera->gameObject();
    // The tag makes this object the main camera, from which the distance is taken.
    eye->setTag(Camera::mainCameraTag);
    Figure* figure = scene.driver->Driver->getComponent<Figure>();
    ASSERT_NE(figure, nullptr);
    const struct
    {
        float metres;
        int interval;
    } cases[] = {{10.0f, 1}, {50.0f, 2}, {200.0f, 4}, {5.0f, 1}};
    for (const auto& c : cases) {
        eye->transform()->setPosition(scene.root->transform()->position() + Vector3(0, 0, c.metres));
        // Eight frames are two rounds of the longest interval, so a figure posed every fourth
        // frame still gets its turn to take the new distance.
        scene.runner.runFrames(8);
        EXPECT_EQ(figure->evaluationInterval(), c.interval) << c.metres << " m";
    }
}
