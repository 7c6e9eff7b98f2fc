/*
 * Feeds zone entries and exits to the vehicle's and the walking character's trigger handlers and
 * checks the effects: hub events and cut scenes in the fixture's log, the hold on the body, and
 * day objects shown, hidden or moved. The zone tests build the day first, raise the entry, and
 * read the result without running another frame, so these effects have to be immediate. The log
 * and the body outlive a zone entry, so the test that goes through many zones resets them in
 * between.
 */
#include "missions/DAY1.h"
#include "missions/DAY2.h"
#include "missions/PlayerCharacterScript.h"
#include "tests/missions/StoryFixture.h"

using namespace engine;

namespace {

class PlayerStoryScriptTest : public StoryFixture
{
};

// The vehicle's story zones, each entered by the vehicle's two colliders at once: what the hub hears, whether the
// vehicle is held and whether the zone fires once (hidden) or stays.
TEST_F(PlayerStoryScriptTest, ZonesByTagRaiseTheirEventsOnceWhateverTheVehicleIsMadeOf)
{
    DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
    day->jeepstuckTimeline = GameObject::create("JeepTimeline");
    day->rivershow = GameObject::create("RiverShow");
    runner.runFrames(1);
    struct Case
    {
        const char* tag;
        std::vector<std::string> heard;
        bool frozen;
        bool zoneStays;
    };
    // The events are compared as whole lists, so order and count matter: a second
    // "FourWheelerTrigger" from the vehicle's other collider would fail the first row just as a
    // missing one would.
    const Case cases[] = {
        {"4whealer", {"FourWheelerTrigger"}, true, false},
        {"winch", {"WinchTrigger"}, true, false},
        {"River", {"EnviomentDestroy", "EnviomentSpawn 1", "TarrainSurfaceObject"}, false, false},
        {"JeepPoint", {"CutScenePlay"}, false, false},
        {"witchriverTerrain", {"RiverTriggerPoint", "CutScenePlay"}, false, false},
        {"GareTutorial", {}, true, true},
        {"StuckPeopleoff", {}, false, true},
        {"checkbridge", {}, false, true},
        {"no such tag", {}, false, true},
    };
    for (const Case& c : cases) {
        // The hold from an earlier row would otherwise carry over: "winch" leaves the body
        // kinematic, and "River" right after it expects it free.
        body->setKinematic(false);
        log->heard.clear();
        Collider* z = zone(c.tag);
        enter(*z);
        EXPECT_EQ(log->heard, c.heard) << c.tag;
        EXPECT_EQ(body->isKinematic(), c.frozen) << c.tag;
        EXPECT_EQ(z->gameObject()->activeSelf(), c.zoneStays) << c.tag;
        leave(*z);
    }
    // Only the heard events are cleared per row, so the cut scenes add up over the loop in row
    // order: "JeepPoint" gives the first, "witchriverTerrain" the second. The assert stops the
    // test before a shorter list is indexed.
    ASSERT_EQ(log->cutscenes.size(), 2u);
    EXPECT_EQ(log->cutscenes[0].gameObject.get(), day->jeepstuckTimeline.get());
    EXPECT_FLOAT_EQ(log->cutscenes[0].duration, 9.5f);
    EXPECT_EQ(log->cutscenes[1].gameObject.get(), day->rivershow.get());
    EXPECT_FLOAT_EQ(log->cutscenes[1].duration, 17.3f);
}

// A zone that stays acts on every entry, but once per entry of the whole vehicle.
TEST_F(PlayerStoryScriptTest, AZoneThatStaysActsAgainOnlyAfterTheVehicleLeftIt)
{
    DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
    day->TutorialPanel = GameObject::create("TutorialPanel");
    day->TutorialPanel->setActive(false);
    runner.runFrames(1);
    Collider* gear = zone("GareTutorial");
    enter(*gear);
    EXPECT_TRUE(day->TutorialPanel->activeSelf());
    // Hidden by hand so that a second showing would be noticed; the panel would otherwise still be
    // up from the first entry.
    day->TutorialPanel->setActive(false);
    story->onTriggerExit(*gear); // one collider of two is out: still inside
    // The collider that left comes back while the other never went out, so this is no new entry of
    // the vehicle and the panel must stay hidden.
    story->onTriggerEnter(*gear);
    EXPECT_FALSE(day->TutorialPanel->activeSelf());
    leave(*gear);
    enter(*gear);
    EXPECT_TRUE(day->TutorialPanel->activeSelf());
}

TEST_F(PlayerStoryScriptTest, RespawnZonesMoveTheirDaysSpawnPoint)
{
    DAY1* day1 = GameObject::create("DAY1")->addComponent<DAY1>();
    DAY2* day2 = GameObject::create("DAY2")->addComponent<DAY2>();
    day1->spawnPoint = GameObject::create("Spawn1")->transform();
    day2->spawnPoint = GameObject::create("Spawn2")->transform();
    Collider* respawn = zone("respawn");
    // The two zones get different positions, so a zone that moved the other day's spawn point
    // would be caught.
    respawn->transform()->setPosition({10, 2, 30});
    Collider* respawn1 = zone("respawn1");
    respawn1->transform()->setPosition({-5, 1, 8});
    enter(*respawn);
    enter(*respawn1);
    EXPECT_EQ(day1->spawnPoint->position(), Vector3(10, 2, 30));
    EXPECT_EQ(day2->spawnPoint->position(), Vector3(-5, 1, 8));
    EXPECT_FALSE(respawn->gameObject()->activeSelf());
    EXPECT_FALSE(respawn1->gameObject()->activeSelf());
}

TEST_F(PlayerStoryScriptTest, TheVehicleAnnouncesTheDayStartOnItsFirstFrame)
{
    // No frame is run here, so the announcement must already have come during the fixture's setup.
    // Comparing the whole list also rules out a second announcement.
    EXPECT_EQ(log->heard, std::vector<std::string>{"RaffaranceDayStart"});
    EXPECT_EQ(story->_rigidbody.get(), body);
}

TEST_F(PlayerStoryScriptTest, FreezingForSceneControlsHoldsEveryAxis)
{
    story->FreazeUnFreeazeRigidBody(true);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
    // Releasing clears the constraints completely; it does not bring back a set that was there
    // before the freeze.
    story->FreazeUnFreeazeRigidBody(false);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
}

// The walking character's zone of day 1: the enter-car button while the character stands in it.
TEST_F(PlayerStoryScriptTest, TheCharacterSeesTheEnterButtonOnlyInsideTheSitZone)
{
    DAY1* day = GameObject::create("DAY1")->addComponent<DAY1>();
    day->enterCar_Btn = GameObject::create("EnterCar");
    day->enterCar_Btn->setActive(false);
    auto* character = GameObject::create("Character")->addComponent<PlayerCharacterScript>();
    Collider* sit = zone("SitInCar");
    character->onTriggerEnter(*sit);
    EXPECT_TRUE(day->enterCar_Btn->activeSelf());
    character->onTriggerExit(*sit);
    EXPECT_FALSE(day->enterCar_Btn->activeSelf());
}

} // namespace
