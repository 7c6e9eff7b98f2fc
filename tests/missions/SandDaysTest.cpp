#include "core/GameState.h"
#include "missions/DAY6.h"
#include "missions/DAY7.h"
#include "missions/FadeOverlay.h"
#include "missions/PlayerCharacterScript.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/anim/Skeleton.h"
#include "scenes/IKControler.h"
#include "tests/missions/StoryFixture.h"

using namespace engine;

namespace {

// One bone that a clip of two seconds turns: the well's handle, the character's pull, the box's lid.
const Skeleton& oneBone()
{
    static const Skeleton skeleton = [] {
        Skeleton s;
        s.addBone("Bone", -1, Vector3::zero());
        return s;
    }();
    return skeleton;
}

const AnimationClip& twoSeconds()
{
    static const AnimationClip clip = [] {
        AnimationClip c("Move", 2.0f, false);
        c.setRotationKeys(0, {{0, Quaternion::identity()}, {2.0f, Quaternion::euler(90, 0, 0)}});
        return c;
    }();
    return clip;
}

// A figure whose animator has the state (entered while the bool of the same name is set).
Figure* figure(const std::string& name, const std::string& state)
{
    auto* f = GameObject::create(name)->addComponent<Figure>();
    Animator animator(oneBone());
    animator.addState(0, "Still", nullptr);
    animator.addState(0, state, &twoSeconds());
    animator.addTransition(0, "", state, state);
    animator.addTransition(0, state, "Still", "!" + state);
    f->setup(oneBone(), std::move(animator));
    return f;
}

// The sand days on the small story scene, with the walking character and its trigger handler.
class SandDaysTest : public StoryFixture
{
protected:
    SandDaysTest()
    {
        body->setUseGravity(false);
        walker = GameObject::create("Character");
        walker->addComponent<RigidBody>()->setUseGravity(false);
        feet = walker->addComponent<PlayerCharacterScript>();
    }
    GameObject* object(const std::string& name, bool shown = false)
    {
        GameObject* o = GameObject::create(name);
        o->setActive(shown);
        return o;
    }
    static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
    static int money() { return GameState::LoadStatsData().Money; }
    // The character walks into or out of an on-foot zone.
    void walkInto(Collider& zone) { feet->onTriggerEnter(zone); }
    void walkOutOf(Collider& zone) { feet->onTriggerExit(zone); }
    template <class Day> void dress(Day& day)
    {
        day.playerTransform = walker->transform();
        day.playerCharacter = figure("Body", "Pulling");
        day.playerControlsUI = object("OnFootControls", true);
        day.carcontrolsUI = object("CarControls");
        day.FainInOutPanel = object("Fade")->addComponent<FadeOverlay>();
        day.levelComplete = object("Results");
    }
    Animator& animator(const Ref<Figure>& f) { return *f->animator(); }

    GameObject* walker = nullptr;
    PlayerCharacterScript* feet = nullptr;
};

} // namespace

// At the well the pull button is held to draw the bucket: letting go pauses the handle and the character where they
// are, the next press goes on from there, and the pull ends as the bucket reaches the threshold. The bucket then
// hangs in the character's hand, is put down in the vehicle and taken out again at home.
TEST_F(SandDaysTest, TheBucketIsDrawnWhileHeldThenCarriedAndPutDown)
{
    GameObject* root = GameObject::create("Day6");
    root->setActive(false);
    DAY6* day = root->addComponent<DAY6>();
    dress(*day);
    auto* reach = walker->addComponent<IKControler>();
    day->WallHandel = figure("Handle", "Rotating");
    day->WaterPoot = object("Bucket", true)->transform();
    day->WaterPoot->setPosition({0, -2.0f, 0});
    day->distanceThreshold = 1.0f;
    day->HandWaterPoot = object("BucketInHand");
    day->PullBtn = object("PullBtn");
    day->BackToVehicalCheckPoint = object("BackMarker");
    day->HouseCheckPoint2 = object("HomeMarker");
    day->BackWELLNearPosition = object("Back", true)->transform();
    day->playerTransform1 = object("WallPosition", true)->transform();
    day->playerTransform1->setPosition({3, 0, 4});
    root->setActive(true);
    runner.runFrames(2);

    walkInto(*zone("PullWaterFromWall"));
    EXPECT_TRUE(shown(day->PullBtn));
    EXPECT_FALSE(shown(day->playerControlsUI));
    runner.runSeconds(0.4f);
    EXPECT_EQ(walker->transform()->position(), Vector3(3, 0, 4)) << "placed at the well";

    day->PressBtnDown();
    EXPECT_TRUE(reach->ikActive);
    EXPECT_TRUE(walker->getComponent<RigidBody>()->isKinematic());
    runner.runSeconds(0.5f);
    day->PressBtnUp();
    const float paused = day->stopTime;
    EXPECT_GT(paused, 0.2f);
    runner.runSeconds(0.5f);
    EXPECT_NEAR(animator(day->WallHandel).normalisedTime(0), paused, 0.02f) << "the handle holds while let go";
    EXPECT_NEAR(animator(day->playerCharacter).normalisedTime(0), paused, 0.02f);
    day->PressBtnDown();
    runner.runFrames(1);
    EXPECT_NEAR(animator(day->WallHandel).normalisedTime(0), paused, 0.03f) << "the next press goes on from there";
    EXPECT_TRUE(day->WaterPulling);

    // Up: the pull ends at once, and a second later the bucket is in the character's hand.
    day->WaterPoot->setPosition({0, 1.0f, 0});
    runner.runFrames(1);
    EXPECT_FALSE(day->WaterPulling);
    EXPECT_FALSE(shown(day->PullBtn));
    runner.runSeconds(1.1f);
    EXPECT_FALSE(reach->ikActive);
    EXPECT_FALSE(day->WaterPoot->gameObject()->activeSelf());
    EXPECT_TRUE(shown(day->HandWaterPoot));
    EXPECT_TRUE(shown(day->BackToVehicalCheckPoint));
    runner.runSeconds(2.0f);
    EXPECT_TRUE(shown(day->playerControlsUI));
    EXPECT_FALSE(walker->getComponent<RigidBody>()->isKinematic());

    // Put down in the vehicle, taken out again at home.
    walkInto(*zone("SitBackInCar"));
    runner.runSeconds(1.1f);
    EXPECT_FALSE(shown(day->HandWaterPoot));
    runner.runSeconds(4.0f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(shown(day->HouseCheckPoint2));
    enter(*zone("BackHomePoint"));
    EXPECT_TRUE(body->isKinematic());
    runner.runSeconds(1.1f);
    EXPECT_TRUE(shown(day->HandWaterPoot));
}

// A bucket already at the threshold ends the pull on the first frame the button is held.
TEST_F(SandDaysTest, ABucketAlreadyUpEndsThePullAtOnce)
{
    DAY6* day = GameObject::create("Day6")->addComponent<DAY6>();
    dress(*day);
    day->WallHandel = figure("Handle", "Rotating");
    day->WaterPoot = object("Bucket", true)->transform();
    day->WaterPoot->setPosition({0, 2.0f, 0});
    day->distanceThreshold = 1.0f;
    day->PullBtn = object("PullBtn", true);
    runner.runFrames(1);
    day->PressBtnDown();
    runner.runFrames(1);
    EXPECT_FALSE(day->WaterPulling);
    EXPECT_FALSE(shown(day->PullBtn));
}

// The final talk pays day 6 once per drive and writes its keys the first time only.
TEST_F(SandDaysTest, TheFinalTalkPaysOnceAndWritesSixTheFirstTime)
{
    for (int drive = 0; drive < 2; ++drive) {
        SCOPED_TRACE(drive);
        const int before = money();
        DAY6* day = GameObject::create("Day6")->addComponent<DAY6>();
        dress(*day);
        runner.runFrames(1);
        day->FinalHouseDialoge();
        day->FinalHouseDialoge();
        EXPECT_EQ(money(), before + DAY6::Reward);
        EXPECT_EQ(prefs().getInt("mission1", 0), 6);
        EXPECT_EQ(prefs().getInt("MISSION6", 0), 6);
        prefs().setInt("mission1", 6);
        GameObject::destroy(day->gameObject());
        runner.runFrames(1);
    }
}

// Day 7: the search button shows only inside the search zone, the search turns up the key, the key is carried to the
// box, and the box's opening brings the victory and, 4.5 s later, the pay with the keys of the last day: "mission1"
// stays 6, so every day stays open. A replay pays again and leaves the keys.
TEST_F(SandDaysTest, TheKeyIsFoundAndCarriedToTheBoxWhichPaysTheLastDay)
{
    for (int k = 1; k <= 6; ++k)
        prefs().setInt("MISSION" + std::to_string(k), k);
    prefs().setInt("mission1", 5);
    for (int drive = 0; drive < 2; ++drive) {
        SCOPED_TRACE(drive);
        const int before = money();
        DAY7* day = GameObject::create("Day7")->addComponent<DAY7>();
        dress(*day);
        day->playerCharacter = figure("Body", "PickKey");
        day->TresureBox = figure("Box", "OpenBox");
        day->SearchKeyBtn = object("SearchKeyBtn");
        day->SearchingKeyUi = object("Searching");
        day->KeyCheckPoint = object("KeyMarker");
        day->KeyFindPOPUP = object("KeyFound");
        day->KeysInHand = object("KeyInHand");
        day->FinalCheckPoint = object("BoxMarker");
        day->BoxOpenBtn = object("BoxOpenBtn");
        day->ShineEffect = object("Shine");
        day->CelebirateParticles = object("Particles");
        runner.runFrames(1);

        Collider* search = zone("CheckPointForKey");
        walkInto(*search);
        EXPECT_TRUE(shown(day->SearchKeyBtn));
        walkOutOf(*search);
        EXPECT_FALSE(shown(day->SearchKeyBtn)) << "leaving before searching hides the button";
        walkInto(*search);
        ASSERT_TRUE(shown(day->SearchKeyBtn));
        day->SearchKey();
        EXPECT_TRUE(shown(day->SearchingKeyUi));
        EXPECT_TRUE(shown(day->KeyCheckPoint));
        EXPECT_FALSE(shown(day->SearchKeyBtn));
        runner.runSeconds(3.1f);
        EXPECT_FALSE(shown(day->SearchingKeyUi));

        walkInto(*zone("PickCheckPoint"));
        EXPECT_TRUE(animator(day->playerCharacter).getBool("PickKey"));
        EXPECT_TRUE(shown(day->FinalCheckPoint));
        runner.runSeconds(1.4f);
        EXPECT_TRUE(shown(day->KeysInHand));
        EXPECT_TRUE(shown(day->KeyFindPOPUP));
        EXPECT_FALSE(shown(day->KeyCheckPoint));
        EXPECT_FALSE(animator(day->playerCharacter).getBool("PickKey"));
        runner.runSeconds(5.1f);
        EXPECT_FALSE(shown(day->KeyFindPOPUP));

        Collider* box = zone("TresureCheckPoint");
        walkInto(*box);
        EXPECT_TRUE(shown(day->BoxOpenBtn));
        EXPECT_FALSE(box->gameObject()->activeSelf());
        day->OpenTheTresureBox();
        EXPECT_TRUE(animator(day->TresureBox).getBool("OpenBox"));
        EXPECT_TRUE(shown(day->ShineEffect));
        runner.runSeconds(1.1f);
        EXPECT_TRUE(shown(day->CelebirateParticles));
        EXPECT_EQ(money(), before) << "paid after the victory scene";
        runner.runSeconds(4.5f);
        EXPECT_EQ(money(), before + DAY7::Reward);
        EXPECT_TRUE(shown(day->levelComplete));
        EXPECT_FALSE(shown(day->CelebirateParticles));
        EXPECT_EQ(prefs().getInt("mission1", 0), 6);
        EXPECT_EQ(prefs().getInt("MISSION7", 0), 7);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(prefs().getInt("MISSION" + std::to_string(k), 0), k);
        GameObject::destroy(day->gameObject());
        runner.runFrames(1);
    }
}
