/*
 * Checks how the on-foot character gets in and out of the truck and reaches for objects, and how
 * the cameras and control panels follow. StoryScene sets up a small world and counts the hub's
 * enter and exit events. The tests step that world in 0.02 s frames and look just before and just
 * after each deadline. Run lengths add up within a test, so changing one of them shifts the checks
 * that come after it.
 */
#include "scenes/VCarEnterExit.h"

#include "content/ContentCatalog.h"
#include "content/HumanoidFigure.h"
#include "content/OnFootCharacter.h"
#include "platform/anim/CharacterController.h"
#include "platform/anim/Figure.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "scenes/GameManager.h"
#include "scenes/IKControler.h"
#include "scenes/IKDriverController.h"
#include "scenes/PlayerEnterInCar.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A story scene: the hub, the truck as the player's vehicle, the on-foot character beside it, and the scene switch
// with its two cameras and two control panels.
struct StoryScene
{
    // Without a vehicle, truck stays null and the loader has no playerVehicle, so tests that pass
    // false must not touch truck.
    explicit StoryScene(bool withVehicle = true)
    {
        // Registered before anything is loaded by path, as the truck is below.
        registerGameContent();
        GameObject* floor = GameObject::create("Floor");
        // The box is 1 high and centred at -0.5, which puts its top at height 0, where the
        // character is placed.
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
        hub = GameObject::create("Hub")->addComponent<GameManager>();
        // The callbacks keep this object's address, so a StoryScene has to stay where it was built
        // and must not be copied or moved.
        hub->EnterInCar.add([this] { ++entered; });
        hub->ExitInCar.add([this] { ++exited; });
        loader = GameObject::create("Loader")->addComponent<VehicleLoader>();
        if (withVehicle) {
            // Turned 90 degrees about the vertical, so a character that faces the world's forward
            // axis after getting out cannot have got that heading from the truck.
            truck =
                GameObject::instantiate(*Content::load("Vehicles/Truck"), {0, 1.0f, 0}, Quaternion::euler(0, 90, 0));
            loader->playerVehicle = truck;
            loader->CachePlayerComponents();
        }
        GameObject* person = GameObject::create("Player");
        person->transform()->setPosition({-4, 0, 0});
        content::buildOnFootCharacter(*person);
        character = person->getComponent<VCarEnterExit>();
        auto* sw = GameObject::create("Switch")->addComponent<PlayerEnterInCar>();
        sw->carCamera = GameObject::create("CarCamera");
        sw->playercamera = GameObject::create("PlayerCamera");
        sw->playerControlsUI = GameObject::create("PlayerControls");
        sw->carcontrolsUI = GameObject::create("CarControls");
        // The scene opens on foot.
        sw->carCamera->setActive(false);
        sw->carcontrolsUI->setActive(false);
        sceneSwitch = sw;
    }
    bool on(const Ref<GameObject>& o) const { return o->activeSelf(); }

    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the other members.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameManager* hub = nullptr;
    VehicleLoader* loader = nullptr;
    GameObject* truck = nullptr;
    VCarEnterExit* character = nullptr;
    PlayerEnterInCar* sceneSwitch = nullptr;
    int entered = 0, exited = 0;
};

} // namespace

TEST(VCarEnterExitTest, GetsInOnItsOwnAndSitsWithHandsOnTheWheelAfter2AndAHalfSeconds)
{
    StoryScene scene;
    scene.runner.runSeconds(1.1f);
    ASSERT_EQ(scene.entered, 1) << "the scene sends the character in at 1.01 s";
    EXPECT_TRUE(scene.on(scene.sceneSwitch->carCamera));
    EXPECT_FALSE(scene.on(scene.sceneSwitch->playercamera));
    EXPECT_FALSE(scene.on(scene.sceneSwitch->playerControlsUI));
    EXPECT_FALSE(scene.character->_charCtrl->enabled());
    EXPECT_TRUE(scene.character->gameObject()->getComponent<RigidBody>()->isKinematic());
    EXPECT_FALSE(scene.character->transform()->child(2)->gameObject()->activeSelf()) << "backpack off in the car";
    const auto* anchors = scene.truck->getComponent<VCarControl>();
    // Getting in has two stages: the character hangs on the sit point by the door first, and moves
    // to Seat only once it is driving.
    EXPECT_EQ(scene.character->transform()->parent(), anchors->PlayerPositionSystem.sitPoint->transform());
    EXPECT_TRUE(anchors->DoorAnimator->animator()->getBool(VCarControl::OpenDoor));
    EXPECT_FALSE(scene.truck->getComponent<IKDriverController>()->Driver->activeSelf())
        << "the template's own driver leaves the seat to the character";

    // Again while getting in: the event again, but no second routine, and still not seated.
    scene.character->EnterCar();
    EXPECT_EQ(scene.entered, 2);
    EXPECT_FALSE(scene.character->driving);
    // Now at 2.95 s, which is 1.94 s after the first event at 1.01 s, so the car controls are
    // still due.
    scene.runner.runSeconds(1.85f);
    EXPECT_FALSE(scene.on(scene.sceneSwitch->carcontrolsUI));
    // At 3.05 s the controls must be on. Counted from the repeated event at 1.1 s they would not
    // be due until 3.1 s, so this also shows that the second call did not restart the wait.
    scene.runner.runSeconds(0.1f);
    EXPECT_TRUE(scene.on(scene.sceneSwitch->carcontrolsUI)) << "car controls 2 s after the event";
    EXPECT_FALSE(scene.character->driving);
    // At 3.55 s the first routine is past its end at 3.51 s, while one started by the second call
    // would run until 3.6 s.
    scene.runner.runSeconds(0.5f);
    EXPECT_TRUE(scene.character->driving) << "seated 2.5 s after getting in";
    EXPECT_EQ(scene.character->transform()->parent(), anchors->PlayerPositionSystem.Seat.get());
    ASSERT_TRUE(scene.character->Rig->enabled());
    // The limbs are measured half a second after the seat check, with the rig already known to be
    // enabled; hand and foot must then lie within 0.02 of their targets.
    scene.runner.runSeconds(0.5f);
    const Figure* figure = scene.character->_animator.get();
    const content::Humanoid& h = content::humanoid();
    EXPECT_LT(Vector3::distance(figure->bone(h.handR)->position(), anchors->IkTargetRight->position()), 0.02f);
    EXPECT_LT(Vector3::distance(figure->bone(h.footL)->position(), anchors->LeftFootIK->position()), 0.02f);
}

TEST(VCarEnterExitTest, GetsOutAtOnceIsFreeAfter2AndAHalfSecondsAndFacesWorldForward)
{
    StoryScene scene;
    // Seating ends at about 3.51 s, so 4 s leaves the character driving with the car controls on.
    scene.runner.runSeconds(4.0f);
    ASSERT_TRUE(scene.character->driving);
    scene.character->ExitVehicle();
    EXPECT_EQ(scene.exited, 1) << "the event at once";
    EXPECT_FALSE(scene.character->driving);
    EXPECT_TRUE(scene.on(scene.sceneSwitch->playercamera));
    EXPECT_FALSE(scene.on(scene.sceneSwitch->carCamera));
    EXPECT_FALSE(scene.on(scene.sceneSwitch->carcontrolsUI));
    const auto* anchors = scene.truck->getComponent<VCarControl>();
    EXPECT_TRUE(anchors->DoorAnimator->animator()->getBool(VCarControl::CloseDoor));

    // The checks fall 1.9, 2.1 and 2.6 s after the exit call, on either side of the 2 s wait for
    // the controls and past the 2.5 s one for the character.
    scene.runner.runSeconds(1.9f);
    EXPECT_FALSE(scene.on(scene.sceneSwitch->playerControlsUI));
    scene.runner.runSeconds(0.2f);
    EXPECT_TRUE(scene.on(scene.sceneSwitch->playerControlsUI)) << "on-foot controls 2 s after the event";
    EXPECT_FALSE(scene.character->_charCtrl->enabled()) << "still getting out";
    scene.runner.runSeconds(0.5f);
    EXPECT_TRUE(scene.character->_charCtrl->enabled()) << "free 2.5 s after the event";
    EXPECT_FALSE(scene.character->gameObject()->getComponent<RigidBody>()->isKinematic());
    EXPECT_EQ(scene.character->transform()->parent(), nullptr);
    // A component above 0.999 allows a tilt of about 2.5 degrees at most; together the two checks
    // cover heading and upright stance.
    EXPECT_GT(scene.character->transform()->forward().z, 0.999f) << "facing the world's forward axis";
    EXPECT_GT(scene.character->transform()->up().y, 0.999f);
    const Vector3 door = anchors->PlayerPositionSystem.sitPoint->transform()->position();
    const Vector3 at = scene.character->transform()->position();
    // Height is left out, because the sit point need not be level with the ground the character
    // stands on.
    EXPECT_LT(Vector3(at.x - door.x, 0, at.z - door.z).magnitude(), 0.1f) << "beside the door";
    EXPECT_TRUE(scene.character->transform()->child(2)->gameObject()->activeSelf());
}

TEST(VCarEnterExitTest, WithoutAVehicleNeitherGetsInNorOut)
{
    StoryScene scene(false);
    // Runs past 1.01 s, when the character would have been sent in had there been a vehicle.
    scene.runner.runSeconds(1.5f);
    EXPECT_EQ(scene.entered, 0);
    const Vector3 before = scene.character->transform()->position();
    scene.character->ExitVehicle();
    EXPECT_EQ(scene.exited, 0) << "no anchors: nothing to get out of";
    EXPECT_TRUE(scene.character->_charCtrl->enabled());
    // Longer than the 2.5 s that getting out takes, so a routine started by mistake would have had
    // time to move the character.
    scene.runner.runSeconds(3.0f);
    EXPECT_LT(Vector3::distance(scene.character->transform()->position(), before), 0.05f);
}

TEST(VCarEnterExitTest, ACutSceneHidesTheCarCameraAndControlsForItsLength)
{
    StoryScene scene;
    // By now the car camera and controls are on, so finding them off below is the cut scene's
    // doing.
    scene.runner.runSeconds(4.0f);
    GameObject* film = GameObject::create("Film");
    film->setActive(false);
    scene.hub->CutSceneMethod(Cutscene{film, 9.5f});
    EXPECT_TRUE(film->activeSelf());
    EXPECT_FALSE(scene.on(scene.sceneSwitch->carCamera));
    EXPECT_FALSE(scene.on(scene.sceneSwitch->carcontrolsUI));
    // The film lasts 9.5 s: at 9.4 s the camera is still hidden, and at 9.6 s everything is back.
    scene.runner.runSeconds(9.4f);
    EXPECT_FALSE(scene.on(scene.sceneSwitch->carCamera));
    scene.runner.runSeconds(0.2f);
    EXPECT_FALSE(film->activeSelf());
    EXPECT_TRUE(scene.on(scene.sceneSwitch->carCamera));
    EXPECT_TRUE(scene.on(scene.sceneSwitch->carcontrolsUI));
}

TEST(VCarEnterExitTest, TheRightHandReachesForTheStoryObjectOnlyWhileAsked)
{
    // No vehicle, so the character stays on foot instead of being sent to the truck during the
    // test.
    StoryScene scene(false);
    scene.runner.runSeconds(0.5f);
    auto* reach = scene.character->_animator->gameObject()->getComponent<IKControler>();
    ASSERT_NE(reach, nullptr);
    GameObject* lever = GameObject::create("Lever");
    const Vector3 feet = scene.character->transform()->position();
    lever->transform()->setPosition(feet + Vector3(0.35f, 1.2f, 0.3f));
    reach->rightHandObj = lever->transform();
    const content::Humanoid& h = content::humanoid();
    // Measures afresh on each call, as the bone moves between the checks.
    const auto handToLever = [&] {
        return Vector3::distance(scene.character->_animator->bone(h.handR)->position(), lever->transform()->position());
    };
    scene.runner.runFrames(2);
    // The target is already set here, so only ikActive holds the hand back; further down the flag
    // stays on and the target is cleared. Reaching needs both.
    EXPECT_GT(handToLever(), 0.2f) << "not while the story does not ask";
    reach->ikActive = true;
    scene.runner.runFrames(2);
    EXPECT_LT(handToLever(), 0.02f);
    reach->rightHandObj = nullptr;
    scene.runner.runFrames(2);
    EXPECT_GT(handToLever(), 0.2f) << "nothing to reach: the arm as animated";
}
