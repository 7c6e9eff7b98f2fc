#include "core/GameState.h"
#include "missions/DAY1.h"
#include "missions/DAY2.h"
#include "missions/LessonHighlight.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "scenes/TrailerController.h"
#include "tests/missions/StoryFixture.h"

using namespace engine;

namespace {

class StoryDaysTest : public StoryFixture
{
protected:
    // Loads the stats anew on each call, so tests compare against a balance taken at their start
    // and assume no opening amount.
    int money() { return GameState::LoadStatsData().Money; }
};

// The stranded owners' talk, step by step on the game clock: the texts, the vehicle held until the jeep may be
// hitched, and the hitch switched on at the end.
TEST_F(StoryDaysTest, TheOwnersAskForHelpAndThenTheJeepMayBeHitched)
{
    DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
    day->alertBox = GameObject::create("AlertBox");
    day->alertBox->setActive(false);
    day->messageAlertText = GameObject::create("Text")->addComponent<Text>();
    day->jeepAttachPoint = GameObject::create("JeepAttachPoint");
    day->jeepAttachPoint->setActive(false);
    GameObject* jeep = GameObject::create("Jeep");
    day->stuckJeep = jeep->addComponent<TrailerController>();
    // Switched off beforehand so that finding it enabled at the end proves the talk did it.
    day->stuckJeep->setEnabled(false);
    runner.runFrames(1);
    enter(*zone("TalkPeople"));
    // The default of -1 tells a written 0 from a key that was never stored.
    EXPECT_EQ(prefs().getInt("firsttimeaattachbutton", -1), 0);
    EXPECT_TRUE(body->isKinematic());
    // Each wait counts from the previous check, not from the zone. The texts are therefore sampled
    // 0.6, 2.1, 3.6, 6.1 and 9.6 seconds after the vehicle enters.
    const std::pair<float, const char*> steps[] = {
        {0.6f, "Hello."},
        {1.5f, "Hi."},
        {1.5f, "How can i help you."},
        {2.5f, "Our jeep stuck in mud can you bring out our jeep into the mud"},
        {3.5f, "ok i can do it"}};
    for (const auto& [wait, text] : steps) {
        runner.runSeconds(wait);
        EXPECT_EQ(day->messageAlertText->text, text);
        EXPECT_TRUE(day->alertBox->activeSelf());
    }
    // At 11.1 seconds the box closes and the attach point appears, but the vehicle is still held.
    // Only the check at 13.1 seconds expects the body freed and the jeep's controller on.
    runner.runSeconds(1.5f);
    EXPECT_FALSE(day->alertBox->activeSelf());
    EXPECT_TRUE(day->jeepAttachPoint->activeSelf());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(day->stuckJeep->enabled());
    runner.runSeconds(2.0f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(day->stuckJeep->enabled());
}

// The winch lesson's three buttons lead on only while the lesson runs; once it is done they change nothing.
TEST_F(StoryDaysTest, TheWinchLessonRunsOnceThroughItsThreeButtons)
{
    DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
    Transform* overlay = GameObject::create("Overlay")->transform();
    Transform* panel = GameObject::create("WinchPanel")->transform();
    day->tutorialPanelParent = overlay;
    day->winchPanel = panel;
    // Every button starts under the panel with its highlight off, so a later parent or enabled
    // check shows which button the lesson has picked out.
    auto button = [&](const char* name) {
        auto* pulse = GameObject::create(name, panel)->addComponent<LessonHighlight>();
        pulse->setEnabled(false);
        return pulse;
    };
    day->winchButton = button("Winch");
    day->attachButton = button("Attach");
    day->towBtn = button("Tow");
    runner.runFrames(1);
    enter(*zone("winch"));
    EXPECT_EQ(prefs().getInt("Tatorial1", -1), 0);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_EQ(day->winchButton->transform()->parent(), overlay);
    EXPECT_TRUE(day->winchButton->enabled());
    // Each click hands the lesson on: the clicked button returns to the panel and the next one
    // moves to the overlay. The vehicle stays held until the tow click, which also stores 1 and
    // hides the overlay.
    day->WinchClick();
    EXPECT_EQ(day->winchButton->transform()->parent(), panel);
    EXPECT_EQ(day->attachButton->transform()->parent(), overlay);
    day->AttachButton();
    EXPECT_EQ(day->towBtn->transform()->parent(), overlay);
    EXPECT_TRUE(body->isKinematic());
    day->TowBtnClick();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(prefs().getInt("Tatorial1", -1), 1);
    EXPECT_EQ(day->towBtn->transform()->parent(), panel);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());

    // The body is held again by hand, because the finished lesson has already freed it and a wrong
    // second release would otherwise go unnoticed.
    body->setKinematic(true);
    day->WinchClick();
    EXPECT_EQ(day->attachButton->transform()->parent(), panel);
    day->TowBtnClick();
    EXPECT_TRUE(body->isKinematic()) << "a finished lesson's tow button frees nothing";
}

// The deattach flag gates the call: without it the hurdles stay, and with it they are hidden and
// the flag is cleared, so one request serves one call. The test sets the flag directly instead of
// playing the owners' talk.
TEST_F(StoryDaysTest, TheJeepGoesBackOnlyOnceTheOwnersAskedForIt)
{
    DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
    day->caveHurdles = GameObject::create("CaveHurdles");
    runner.runFrames(1);
    day->DeAttachTrailor();
    EXPECT_TRUE(day->caveHurdles->activeSelf());
    day->deattach = true;
    day->DeAttachTrailor();
    EXPECT_FALSE(day->caveHurdles->activeSelf());
    EXPECT_FALSE(day->deattach);
}

// Day 1 pays 2500 at every finished drive and writes the keys the first time only; a second press of the results
// button in the same drive pays nothing more.
TEST_F(StoryDaysTest, DayOnePaysEveryFinishButWritesItsKeysOnce)
{
    const int before = money();
    {
        DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
        // Two presses on one component add 2500 once. The later component pays again, so the limit
        // belongs to the component's lifetime and not to the stored keys.
        day->SavePlayerPrefs();
        day->SavePlayerPrefs();
        GameObject::destroyImmediate(day->gameObject());
    }
    EXPECT_EQ(money(), before + 2500);
    EXPECT_EQ(prefs().getInt("mission1"), 1);
    EXPECT_EQ(prefs().getInt("MISSION1"), 1);
    // A replay of day 1 must not pull this back to 1, or the progress of day 2 would be lost.
    prefs().setInt("mission1", 2); // day 2 finished meanwhile
    DAY1* replay = GameObject::create("DAY1")->addComponent<DAY1>();
    replay->SavePlayerPrefs();
    EXPECT_EQ(money(), before + 5000);
    EXPECT_EQ(prefs().getInt("mission1"), 2);
}

// The bridge zone before the trailer is hitched leaves the bridge broken and stays; after hitching it builds it.
TEST_F(StoryDaysTest, TheBridgeIsBuiltOnlyWithTheTrailerHitched)
{
    // The two tags differ only in case: "bridge" marks the broken deck with its collider, "Bridge"
    // the parent whose children are swapped when the bridge is built.
    GameObject* broken = GameObject::create("BrokenBridge");
    broken->setTag("bridge");
    broken->addComponent<MeshRenderer>();
    auto* deck = broken->addComponent<MeshCollider>();
    GameObject* bridges = GameObject::create("Bridges");
    bridges->setTag("Bridge");
    GameObject* built = GameObject::create("Built", bridges->transform());
    built->setActive(false);
    GameObject* ruin = GameObject::create("Ruin", bridges->transform());
    // Both bridge objects exist before this line, since the deck's collider is expected off as
    // soon as the component is added, before any frame runs.
    DAY2* day = GameObject::create("DAY2")->addComponent<DAY2>();
    EXPECT_FALSE(deck->enabled()) << "the broken bridge cannot be driven over";
    day->Trailer1 = GameObject::create("Trailer1");
    day->Trailer2 = GameObject::create("Trailer2");
    day->Trailer2->setActive(false);
    runner.runFrames(1);
    Collider* check = zone("checkbridge");
    enter(*check);
    EXPECT_TRUE(check->gameObject()->activeSelf());
    EXPECT_FALSE(deck->enabled());
    // Leaving first makes the next enter a new visit to the same zone, now with the trailer
    // hitched.
    leave(*check);
    day->AttachTrailermethod();
    enter(*check);
    EXPECT_FALSE(check->gameObject()->activeSelf());
    EXPECT_TRUE(deck->enabled());
    EXPECT_TRUE(built->activeSelf());
    EXPECT_FALSE(ruin->activeSelf());
    EXPECT_FALSE(day->Trailer1->activeSelf());
    EXPECT_TRUE(day->Trailer2->activeSelf());
}

// Stopping twice pays 3000 once and holds the vehicle. Both keys receive 2, where day 1 writes 1
// to its own pair.
TEST_F(StoryDaysTest, DayTwoPaysAtTheGoalAndWritesTwo)
{
    const int before = money();
    DAY2* day = GameObject::create("DAY2")->addComponent<DAY2>();
    runner.runFrames(1);
    day->StopMyVehicle();
    day->StopMyVehicle();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(money(), before + 3000);
    EXPECT_EQ(prefs().getInt("mission1"), 2);
    EXPECT_EQ(prefs().getInt("MISSION2"), 2);
}

} // namespace
