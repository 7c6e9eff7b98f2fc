/*
 * Plays the river days from their zones to their pay and checks the scene, the money and the saved
 * keys at chosen moments. A test wires a day's fields, runs a frame to start it, then enters
 * zones, calls the methods that end a talk, and lets simulated time pass. Time checks come in
 * pairs just before and just after a step is due, so both a late and an early step fail. Vehicle,
 * body and preferences are shared by the whole test, and a test that plays a day twice has to
 * reset them itself.
 */
#include "core/GameState.h"
#include "missions/DAY3.h"
#include "missions/DAY4.h"
#include "missions/DAY5.h"
#include "missions/Dialogue.h"
#include "missions/FadeOverlay.h"
#include "missions/LessonHighlight.h"
#include "missions/RockPullScript.h"
#include "platform/anim/Figure.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "scenes/CameraController.h"
#include "scenes/VCarControl.h"
#include "tests/missions/StoryFixture.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;

namespace {

// The river days on the small story scene: the vehicle also carries the anchors a passenger uses (door points, the
// passenger seat, the engine's smoke) and a car controller.
class RiverDaysTest : public StoryFixture
{
protected:
    RiverDaysTest()
    {
        anchors = vehicle->addComponent<VCarControl>();
        anchors->SmokePoint = GameObject::create("SmokePoint", vehicle->transform());
        anchors->SmokePoint->setActive(false);
        anchors->Pessanger = GameObject::create("Passenger", vehicle->transform());
        anchors->Pessanger->setActive(false);
        anchors->CharcterOutPoint = point("OutPoint", {-2.0f, 0.0f, 0.0f});
        anchors->RightDoorPoint = point("DoorPoint", {2.0f, 0.0f, 0.0f});
        // As children of the vehicle the points travel with it when a day places it elsewhere.
        // That is why the tests compare a passenger with a point's current position and not with
        // the numbers given here.
        anchors->CharcterOutPoint->setParent(vehicle->transform());
        anchors->RightDoorPoint->setParent(vehicle->transform());
        car = vehicle->addComponent<CustomVP::CarController1>();
        loader->playerCarController = car;
        // The small scene has no ground: the vehicle stays where the test puts it.
        body->setUseGravity(false);
    }
    // Reads the saved stats anew on each call. The tests compare against a value taken just before
    // the pay, so the starting balance and earlier pays do not matter.
    int money() { return GameState::LoadStatsData().Money; }
    Transform* point(const std::string& name, const Vector3& at)
    {
        GameObject* o = GameObject::create(name);
        o->transform()->setPosition(at);
        return o->transform();
    }
    // Hidden unless asked otherwise, so that finding the object shown later proves that the day
    // showed it.
    GameObject* object(const std::string& name, bool shown = false)
    {
        GameObject* o = GameObject::create(name);
        o->setActive(shown);
        return o;
    }
    FadeOverlay* fade()
    {
        FadeOverlay* overlay = object("Fade")->addComponent<FadeOverlay>();
        return overlay;
    }
    // No animator is set up on the figure, so the tests follow a character by position and
    // visibility, not by its animation.
    Figure* figure(const std::string& name, const Vector3& at)
    {
        GameObject* o = GameObject::create(name);
        o->transform()->setPosition(at);
        return o->addComponent<Figure>();
    }
    // A dialogue zone hidden until its day shows it; the test opens it by hand.
    DialogueManager* dialogue(const std::string& name)
    {
        GameObject* o = object(name);
        o->addComponent<BoxCollider>()->setTrigger(true);
        DialogueManager* zone = o->addComponent<DialogueManager>();
        zone->sentences.emplace_back();
        return zone;
    }
    // A missing object counts as not shown, so a false result alone does not prove that the object
    // still exists. Only the object's own flag is read, not its parents'.
    bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

    // Both components live on the vehicle and go with it; these are plain pointers for the tests
    // to use.
    VCarControl* anchors = nullptr;
    CustomVP::CarController1* car = nullptr;
};

// Day 3's end: the first play parks the vehicle for the ending camera and pays 5.5 s after the goal with the
// tutorial; a replay pays as the goal is entered. The engine smokes on the way only the first time.
TEST_F(RiverDaysTest, DayThreePaysAtTheEndingTheFirstTimeAndAtOnceOnAReplay)
{
    struct Case
    {
        bool finishedBefore;
        float paysAfter;
    };
    for (const Case c : {Case{false, 5.5f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(c.finishedBefore ? "replay" : "first play");
        // Written on each pass because the first play saves its own progress, and the replay must
        // start from known values.
        prefs().setInt("MISSION3", c.finishedBefore ? 3 : 0);
        // The replay starts at 5, beyond this day, to show that finishing day 3 again does not
        // pull progress back: 2 becomes 3 on the first play, while 5 stays 5.
        prefs().setInt("mission1", c.finishedBefore ? 5 : 2);
        prefs().setInt("BuyTutorial", c.finishedBefore ? 1 : 0);
        // The first play leaves the smoke on, which would make the replay look as if it smoked
        // too.
        anchors->SmokePoint->setActive(false);
        DAY3* day = GameObject::create("DAY3")->addComponent<DAY3>();
        day->levelComplete = object("LevelComplete");
        day->TutorialPanel = object("TutorialPanel");
        day->EndingCam = object("EndingCam");
        day->carCamera = object("CarCamera", true);
        day->EndVehiclePoint = point("Home", {40.0f, 0.0f, 400.0f});
        day->FaidandFaidOutPanel = fade();
        day->TutorialDialoge = dialogue("Tutorial")->gameObject();
        GameObject* ui = GameObject::create("DialogueCanvas");
        day->TutorialDialogeUi = ui->addComponent<Canvas>();
        GameObject::create("Window", ui->transform());
        runner.runFrames(1);
        EXPECT_EQ(prefs().getInt("Tatorial1"), 1);

        Collider* smoke = zone("DamageEngin");
        enter(*smoke);
        EXPECT_EQ(anchors->SmokePoint->activeSelf(), !c.finishedBefore);
        EXPECT_EQ(smoke->gameObject()->activeSelf(), c.finishedBefore) << "a replay leaves the smoke zone";

        const int before = money();
        enter(*zone("day3end"));
        EXPECT_TRUE(body->isKinematic());
        if (!c.finishedBefore) {
            // The move to the ending spot is due one second after the goal; the extra 0.05 s keeps
            // the check clear of frame rounding.
            runner.runSeconds(1.05f);
            EXPECT_TRUE(shown(day->EndingCam));
            EXPECT_FALSE(shown(day->carCamera));
            EXPECT_EQ(vehicle->transform()->position(), Vector3(40.0f, 0.0f, 400.0f));
            // 1.05 + 4.3 gives 5.35 s, still short of the 5.5 s at which the pay is due; the 0.2 s
            // below brings it to 5.55 s, just past it.
            runner.runSeconds(4.3f);
            EXPECT_EQ(money(), before) << "nothing is paid before the ending is over";
            runner.runSeconds(0.2f);
        }
        // On a replay no time has run since the goal was entered, so the pay must come within the
        // entry itself.
        EXPECT_EQ(money(), before + 3500);
        EXPECT_TRUE(shown(day->levelComplete));
        EXPECT_EQ(shown(day->TutorialPanel), !c.finishedBefore);
        // The tutorial counts as open if either the dialogue zone or the day says so; on a replay
        // both must be off.
        EXPECT_EQ(day->TutorialDialoge->getComponent<DialogueManager>()->dialogueIsOn || day->OnDialogeUi,
                  !c.finishedBefore);
        EXPECT_EQ(prefs().getInt("BuyTutorial"), 1);
        EXPECT_EQ(prefs().getInt("MISSION3"), 3);
        EXPECT_EQ(prefs().getInt("mission1"), c.finishedBefore ? 5 : 3);
        EXPECT_TRUE(shown(day->carCamera));
        // Leaving the game now must not skip the garage tutorial: it is the way to day 4.
        day->onApplicationQuit();
        EXPECT_EQ(prefs().getInt("BuyTutorialEnd"), 0);
        // Removed at once, not at the end of a frame, so that the replay's day never shares the
        // scene with this one.
        GameObject::destroyImmediate(day->gameObject());
        // The goal left the vehicle held. Without this reset the replay's check that the goal
        // holds it would pass on the old hold.
        body->setKinematic(false);
    }
}

// Day 4's passenger: she walks up, the greeting opens, she walks the path to the far door and is seated 2 s after
// the door opens; the drop-off then lets her out, the last talk follows, and its end pays once.
TEST_F(RiverDaysTest, DayFourPassengerGetsInAndOutAndTheDropOffPaysOnce)
{
    // The day's fields are set in the scene before the day is created.
    GameObject* script = object("DAY4");
    // The day sits on a hidden object until its fields are filled, and starts when the object is
    // activated below.
    DAY4* day = script->addComponent<DAY4>();
    day->Character = figure("Mara", {-6.0f, 0.0f, 4.0f});
    day->TargetPoint = point("Greeting", {-2.0f, 0.0f, 4.0f});
    for (const Vector3& at :
         {Vector3(-1.0f, 0, 3.0f), Vector3(0, 0, 3.5f), Vector3(1.0f, 0, 3.0f), Vector3(2.0f, 0, 1.0f)})
        day->points.emplace_back(point("Waypoint", at));
    // The path ends at the vehicle's own door point, so the walk finishes where she gets in.
    day->points.emplace_back(anchors->RightDoorPoint);
    day->StartDialogeObj = object("Greeting");
    day->EndDialogeObj = object("Thanks");
    day->VahecalsControls = object("Controls", true);
    day->EndPoint = object("EndPoint", true);
    day->levelComplete = object("LevelComplete");
    day->FaidandFaidOutPanel = fade();
    script->setActive(true);
    runner.runFrames(1);
    EXPECT_FALSE(shown(day->VahecalsControls)) << "no driving until the passenger is in";

    Collider* dropOff = zone("day4end");
    enter(*dropOff);
    // Leaving matters here: the later visit with the passenger aboard has to count as a new entry.
    leave(*dropOff);
    EXPECT_FALSE(body->isKinematic()) << "no drop-off without the passenger";

    runner.runSeconds(5.4f);
    EXPECT_FALSE(day->endDialoge);
    // 9.4 s have now passed since the start, enough for the wait and the four units from x -6 to
    // the greeting point at x -2.
    runner.runSeconds(4.0f);
    EXPECT_TRUE(shown(day->StartDialogeObj)) << "she walked up and greets";
    // Stands for the player finishing the greeting; the walk to the door starts from this call.
    day->EndInitialDialoge();
    // Covers the whole path to the far door and the 2 s between the door opening and her being
    // seated.
    runner.runSeconds(8.0f);
    EXPECT_FALSE(day->CharacterSit);
    EXPECT_TRUE(day->passengerAboard());
    // The passenger is two objects, a walking figure and a seated one on the vehicle. Just one of
    // them may show at a time, and the drop-off below swaps them back.
    EXPECT_TRUE(shown(anchors->Pessanger));
    EXPECT_FALSE(day->Character->gameObject()->activeSelf());
    EXPECT_TRUE(shown(day->VahecalsControls));
    EXPECT_FALSE(shown(day->StartDialogeObj));

    const int before = money();
    enter(*dropOff);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(shown(anchors->Pessanger));
    EXPECT_TRUE(day->Character->gameObject()->activeSelf()) << "one passenger: the seated one goes as she gets out";
    runner.runSeconds(1.05f);
    EXPECT_EQ(day->Character->transform()->position(), anchors->CharcterOutPoint->position());
    EXPECT_FALSE(shown(day->EndDialogeObj));
    // About 4 s after the drop-off the last talk is open, while it was still closed at 1.05 s.
    runner.runSeconds(3.0f);
    EXPECT_TRUE(shown(day->EndDialogeObj));
    // Driving out and in again during the last talk must not lead to a second pay.
    leave(*dropOff);
    enter(*dropOff);
    day->EndMission4();
    // The second call must add nothing: the balance rises by 4000, not 8000.
    day->EndMission4();
    EXPECT_EQ(money(), before + 4000);
    EXPECT_TRUE(shown(day->levelComplete));
    EXPECT_EQ(prefs().getInt("MISSION4"), 4);
    EXPECT_EQ(prefs().getInt("mission1"), 4);
}

// A passenger who is already at the greeting point when she may walk does not walk: the greeting opens at once.
TEST_F(RiverDaysTest, DayFourPassengerNearTheGreetingPointGreetsAtOnce)
{
    DAY4* day = GameObject::create("DAY4")->addComponent<DAY4>();
    // Half a unit from the greeting point, which counts as having arrived.
    day->Character = figure("Mara", {-2.5f, 0.0f, 4.0f});
    day->TargetPoint = point("Greeting", {-2.0f, 0.0f, 4.0f});
    day->StartDialogeObj = object("Greeting");
    runner.runFrames(1);
    // Waits just past the delay and no longer, so there is no time for a walk before the greeting
    // has to be open.
    runner.runSeconds(DAY4::WalkUpDelay + 0.05f);
    EXPECT_TRUE(shown(day->StartDialogeObj));
    // Compared exactly: she must not even be moved onto the point.
    EXPECT_EQ(day->Character->transform()->position(), Vector3(-2.5f, 0.0f, 4.0f));
}

// The rock: the vehicle stops in range, a tap on anything else does nothing, the tap on the rock ties the rope and
// places the vehicle; the hold fills the slider (a release keeps it where it is), the full slider pulls the rock to
// its spot, where it is held fast, the rope comes off and the vehicle drives on with the drive it had.
TEST_F(RiverDaysTest, RockIsPulledOffTheRoadOnTheRopeAndTheRopeLetsGo)
{
    InputSystem input;
    input.attach();
    GameObject* eye = GameObject::create("Main Camera");
    // The tag is how Camera::main() finds this camera, which the taps below rely on.
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>();
    auto* camera = eye->addComponent<CameraController>();
    DAY4* day = GameObject::create("DAY4")->addComponent<DAY4>();
    day->carCamera = eye;
    day->VahecalsControls = object("Controls", true);
    day->StonebullBtn = object("PullButton");
    day->HandIcon = object("HandIcon")->addComponent<LessonHighlight>();
    day->PullingBtn = object("PullHighlight")->addComponent<LessonHighlight>();

    GameObject* stone = GameObject::create("Rock");
    stone->transform()->setPosition({0.0f, 0.0f, 30.0f});
    // The collider gives a tap something to hit. The other rock has one of the same size, so a tap
    // on it is a real hit on the wrong object and not a miss.
    stone->addComponent<BoxCollider>()->setSize({3, 2, 3});
    auto* rockBody = stone->addComponent<RigidBody>();
    rockBody->setMass(600.0f);
    rockBody->setUseGravity(false);
    // The rock is fixed until the rope is tied; the tap on it must make it movable, or no force
    // could shift it.
    rockBody->setKinematic(true);
    stone->addComponent<LineRenderer>();
    GameObject* other = GameObject::create("OtherRock");
    other->transform()->setPosition({-8.0f, 0.0f, 30.0f});
    other->addComponent<BoxCollider>()->setSize({3, 2, 3});
    auto* rock = stone->addComponent<RockPullScript>();
    rock->StoneRb = rockBody;
    rock->PullPosition = point("PullPosition", {12.0f, 0.0f, 30.0f});
    rock->VehicleSetPoint = point("PullingSpot", {0.0f, 0.0f, 20.0f});
    rock->pullForce = 600000.0f;
    // Half the slider per second held, so a full pull takes two seconds in all, in one press or
    // several.
    rock->incrementSpeed = 0.5f;
    rock->slider = object("Slider")->addComponent<Slider>();
    rock->FaidandFaidOutPanel = fade();
    // Starts off so that both changes can be seen: the pull switches it on, and the end must put
    // back this value, not simply leave it on.
    car->RWD = false;
    runner.runFrames(1);

    runner.runFrames(2);
    EXPECT_FALSE(body->isKinematic()) << "out of range";
    // Brings the vehicle to 15 units from the rock, which is within range.
    vehicle->transform()->setPosition({0.0f, 0.0f, 15.0f});
    runner.runFrames(1);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(rock->IsMouseDown);
    EXPECT_TRUE(day->HandIcon->gameObject()->activeSelf());
    EXPECT_FALSE(shown(day->VahecalsControls));
    EXPECT_EQ(camera->cameraMode, CameraController::CameraMode::WinchTargetSelection);

    // The eye is set by hand after the target selection has begun. It stands to the side and high
    // up, so halfway to the rock the line of sight passes (2, 3, 15), beside and above the vehicle
    // at (0, 0, 15).
    eye->transform()->setPosition({4.0f, 6.0f, 0.0f});
    eye->transform()->setRotation(Quaternion::lookRotation(Vector3(0.0f, -6.0f, 30.0f)));
    // The screen point is worked out at each tap from where the camera is then. Touch down and
    // touch up get a frame each, so the game sees a press and a release and not both at once.
    const auto tap = [&](const Vector3& at) {
        const Vector3 s = Camera::main()->worldToScreenPoint(at);
        input.touchDown(0, {s.x, s.y});
        runner.runFrames(1);
        input.touchUp(0, {s.x, s.y});
        runner.runFrames(1);
    };
    tap(other->transform()->position());
    EXPECT_FALSE(rock->IsHittedToStone) << "another rock is not this one";
    tap(stone->transform()->position());
    EXPECT_TRUE(rock->IsHittedToStone);
    // The rope needs its two ends before the second one can be read below, hence the assert.
    ASSERT_EQ(rock->Line->positionCount(), 2);
    EXPECT_TRUE(rock->Line->enabled());
    EXPECT_NEAR(rock->Line->getPosition(1).y, 0.67f, 1e-4f);
    EXPECT_FALSE(rockBody->isKinematic());
    // The tap ties the rope at once, but the vehicle is placed a second later.
    runner.runSeconds(1.05f);
    EXPECT_EQ(vehicle->transform()->position(), Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(body->constraints(), RockPullScript::PlacedConstraints);
    EXPECT_EQ(camera->cameraMode, CameraController::CameraMode::Side);
    EXPECT_TRUE(car->RWD);
    EXPECT_TRUE(shown(day->StonebullBtn));

    rock->OnButtonPress();
    runner.runSeconds(1.0f);
    rock->OnButtonUnpress();
    const float held = rock->slider->value();
    EXPECT_NEAR(held, 0.5f, 0.02f);
    runner.runSeconds(1.0f);
    // Compared exactly, since the slider must neither fall back nor creep on after the release.
    EXPECT_EQ(rock->slider->value(), held) << "a release holds the slider where it is";
    EXPECT_FALSE(rock->isPulling);
    rock->OnButtonPress();
    // From about 0.5 another 1.2 s would give 1.1, so the slider has to stop at exactly 1.
    runner.runSeconds(1.2f);
    EXPECT_EQ(rock->slider->value(), 1.0f);
    // The vehicle was pinned at the pulling spot; a full slider frees it so that it can drive the
    // rope.
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);

    // How long the pull takes depends on the physics, so the loop waits for the arrival itself.
    // The limit of 600 frames turns a rock that never arrives into a failure instead of an endless
    // loop.
    for (int i = 0; i < 600 && !rock->IsStoneonPoint; ++i)
        runner.runFrames(1);
    ASSERT_TRUE(rock->IsStoneonPoint) << "the rock never reached its spot";
    EXPECT_LT(Vector3::distance(stone->transform()->position(), rock->PullPosition->position()), 2.0f);
    EXPECT_FALSE(rock->Line->enabled()) << "the rope lets go";
    EXPECT_FALSE(rock->isPulling);
    EXPECT_EQ(rockBody->constraints(), RockPullScript::ArrivedConstraints);
    EXPECT_FALSE(car->RWD) << "the drive the vehicle had before the pull";
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(camera->cameraMode, CameraController::CameraMode::Follow);
    EXPECT_TRUE(shown(day->VahecalsControls));
    EXPECT_FALSE(shown(day->StonebullBtn));
    // On arrival the rock is first held by its constraints; within the next 0.75 s it also becomes
    // kinematic.
    runner.runSeconds(0.75f);
    EXPECT_TRUE(rockBody->isKinematic());

    // The rock is now within 2 units of (12, 0, 30), so this spot is less than 15 units from it,
    // the distance at which the vehicle was first stopped. Only the finished pull keeps it from
    // being stopped again.
    vehicle->transform()->setPosition({0.0f, 0.0f, 25.0f});
    runner.runFrames(2);
    EXPECT_FALSE(body->isKinematic()) << "coming back after the rock arrived changes nothing";
}

// Day 5: the stuck point holds the car and the truck while the father gets out and talks, and lets them go once he
// is back in; the delivery's steps follow at 1, 4, 6 and 7 s, and the last talk's end pays once.
TEST_F(RiverDaysTest, DayFiveStopsAtTheFordAndPaysAfterTheDelivery)
{
    GameObject* script = object("DAY5");
    DAY5* day = script->addComponent<DAY5>();
    GameObject* truck = GameObject::create("AnimalTruck");
    day->Trailer1 = truck;
    day->TrailerRb = truck->addComponent<RigidBody>();
    day->Trailer2 = object("DeliveredTruck");
    day->Animals = object("Animals");
    day->boyAnimator = figure("Boy", {-3.0f, 0.0f, 0.0f});
    day->Father = figure("Father", {0.0f, 0.0f, -20.0f});
    // He rides in the car at first, so his standing figure must not show until he gets out.
    day->Father->gameObject()->setActive(false);
    day->carcontrolsUI = object("Controls", true);
    day->carCamera = object("CarCamera", true);
    day->StuckPointDialoge = object("StuckTalk");
    day->StuckPointDialoge2 = object("OnwardsTalk");
    day->EndDialogeObj = object("FarmTalk");
    day->EndingCamera = object("EndingCamera");
    day->EndingCamera2 = object("EndingCamera2");
    day->EndPoint = object("EndPoint", true);
    day->levelComplete = object("LevelComplete");
    day->AnimaltruckEndpoint = point("Farm", {30.0f, 0.0f, 400.0f});
    day->FaidandFaidOutPanel = fade();
    day->FaidandFaidOutPanel1 = fade();
    script->setActive(true);
    runner.runFrames(1);
    EXPECT_FALSE(shown(day->carcontrolsUI));

    Collider* stuck = zone("StuckPoint");
    enter(*stuck);
    EXPECT_TRUE(body->isKinematic());
    // The truck has a body of its own, so holding the car alone would let it roll on.
    EXPECT_TRUE(day->TrailerRb->isKinematic());
    EXPECT_FALSE(stuck->gameObject()->activeSelf());
    runner.runSeconds(1.05f);
    EXPECT_TRUE(day->Father->gameObject()->activeSelf());
    EXPECT_EQ(day->Father->transform()->position(), anchors->RightDoorPoint->position());
    EXPECT_FALSE(shown(day->StuckPointDialoge));
    // 2.25 s after the stop he has stood outside for a while and the talk is open; at 1.05 s he
    // was out but silent.
    runner.runSeconds(1.2f);
    EXPECT_TRUE(shown(day->StuckPointDialoge));
    day->OpenCarDoor();
    // He needs about 2.5 s to get back in: at 2.4 s both vehicles are still held, at 2.6 s they
    // are free.
    runner.runSeconds(2.4f);
    EXPECT_TRUE(body->isKinematic()) << "held until he is back in";
    runner.runSeconds(0.2f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(day->TrailerRb->isKinematic());
    EXPECT_FALSE(day->Father->gameObject()->activeSelf());
    EXPECT_TRUE(shown(day->carcontrolsUI));
    EXPECT_TRUE(shown(day->StuckPointDialoge2));

    const int before = money();
    Collider* farm = zone("day5end");
    enter(*farm);
    EXPECT_TRUE(body->isKinematic());
    // One second in, the towed truck is swapped for the delivered one with its animals, and the
    // car is moved to the farm.
    runner.runSeconds(1.05f);
    EXPECT_FALSE(shown(day->Trailer1));
    EXPECT_TRUE(shown(day->Trailer2));
    EXPECT_TRUE(shown(day->Animals));
    EXPECT_TRUE(shown(day->EndingCamera));
    EXPECT_EQ(vehicle->transform()->position(), Vector3(30.0f, 0.0f, 400.0f));
    // The point moved to the farm with the car, so this also shows that he was placed after the
    // car and not before it.
    EXPECT_EQ(day->Father->transform()->position(), anchors->CharcterOutPoint->position());
    // 1.05 + 5.8 gives 6.85 s, just short of the last step at 7 s; the next 0.2 s passes it, and
    // the talk and the second camera come on.
    runner.runSeconds(5.8f);
    EXPECT_FALSE(shown(day->EndDialogeObj));
    runner.runSeconds(0.2f);
    EXPECT_TRUE(shown(day->EndDialogeObj));
    EXPECT_TRUE(shown(day->EndingCamera2));
    EXPECT_FALSE(shown(day->EndingCamera));
    EXPECT_EQ(money(), before) << "the pay waits for the last talk";
    day->EndMission5();
    // Ending the talk twice must still pay 4500 once.
    day->EndMission5();
    EXPECT_EQ(money(), before + 4500);
    EXPECT_EQ(prefs().getInt("MISSION5"), 5);
    EXPECT_EQ(prefs().getInt("mission1"), 5);
}

} // namespace
