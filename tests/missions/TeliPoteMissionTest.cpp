#include "missions/TeliPoteMission.h"
#include "core/GameState.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/TrailerController.h"
#include "tests/missions/StoryFixture.h"

using namespace engine;

namespace {

// A trailer transport in small: the zone, a mission trailer standing at its home with a deck point for the load,
// the goal, and the scene's controller with its panels.
class TeliPoteMissionTest : public StoryFixture
{
protected:
    TeliPoteMissionTest()
    {
        hud = GameObject::create("HUD")->addComponent<CarUIControl>();
        hud->InRaceUI = GameObject::create("InRaceUI");
        hud->NotificationText = GameObject::create("Notification")->addComponent<Text>();
        mission = GameObject::create("TeliPoteMission")->addComponent<TeliPoteMission>();
        for (auto* text : {&mission->RewardMission, &mission->MissionReward, &mission->TotalReward})
            *text = GameObject::create("Text")->addComponent<Text>();
        for (auto* object : {&mission->StartMissionBtn, &mission->MissionComplete, &mission->FaidOutPanel}) {
            *object = GameObject::create("Panel");
            (*object)->setActive(false);
        }
        site = zone(TeliPoteMission::ZoneTag);
        control = site->gameObject()->addComponent<TeliPoteMissionControls>();
        control->index = 2;
        GameObject* trailer = GameObject::create("Mission Trailer");
        trailer->transform()->setPosition({0, 0, -8});
        trailer->addComponent<RigidBody>()->setKinematic(true);
        trailer->addComponent<BoxCollider>();
        hitch = trailer->addComponent<TrailerController>();
        hitch->setEnabled(false);
        control->Tralier = trailer;
        control->TralierSpwanPoint = GameObject::create("Home")->transform();
        control->TralierSpwanPoint->setPosition({0, 0, -8});
        control->VehicalPosition = GameObject::create("Start")->transform();
        control->templatespawnPoint = GameObject::create("Deck", trailer->transform())->transform();
        GameObject* load = GameObject::create("Load");
        load->setActive(false);
        control->templateItemsToSpawn = load;
        goal = zone(TeliPoteMission::EndTag);
        goal->gameObject()->setActive(false);
        control->target = goal->gameObject();
        control->CheckPoint = GameObject::create("Marker");
        runner.runFrames(1);
    }
    int money() { return GameState::LoadStatsData().Money; }
    void startTow()
    {
        enter(*site);
        mission->FaidOutPlay();
        runner.runSeconds(3.1f);
    }

    CarUIControl* hud = nullptr;
    TeliPoteMission* mission = nullptr;
    TrailerController* hitch = nullptr;
    Collider* site = nullptr;
    Collider* goal = nullptr;
    TeliPoteMissionControls* control = nullptr;
};

// START: the trailer is hitched to the vehicle with its load on the deck, and the goal shows with the HUD's arrow on
// it.
TEST_F(TeliPoteMissionTest, StartingHitchesTheLoadedTrailerAndShowsTheGoal)
{
    enter(*site);
    EXPECT_TRUE(mission->StartMissionBtn->activeSelf());
    EXPECT_EQ(mission->RewardMission->text, "2500");
    startTow();
    EXPECT_TRUE(hitch->enabled());
    EXPECT_TRUE(mission->trailerHitched());
    EXPECT_FALSE(control->Tralier->getComponent<RigidBody>()->isKinematic());
    ASSERT_TRUE(mission->InstantiateObject);
    EXPECT_EQ(mission->InstantiateObject->transform()->parent(), control->templatespawnPoint.get());
    EXPECT_TRUE(goal->gameObject()->activeSelf());
    EXPECT_EQ(hud->CurrentCheckpoint.get(), goal->transform());
    EXPECT_FALSE(control->CheckPoint->activeSelf());
    EXPECT_FLOAT_EQ(hitch->joint->connectedAnchor().y, -0.24f);
}

// The goal pays the transport's index once for a trailer that arrives hitched; reached without it, it asks for the
// trailer, pays nothing and stays for the trailer's arrival.
TEST_F(TeliPoteMissionTest, TheGoalPaysOnceForATrailerThatArrives)
{
    struct Case
    {
        bool unhitched;
        int paid;
    };
    for (const Case& c : {Case{false, 2500}, Case{true, 0}}) {
        mission->ContiniouMission();
        leave(*site);
        const int before = money();
        startTow();
        if (c.unhitched)
            hitch->Detach();
        enter(*goal);
        EXPECT_EQ(money() - before, c.paid) << c.unhitched;
        EXPECT_EQ(mission->MissionComplete->activeSelf(), !c.unhitched);
        EXPECT_EQ(goal->gameObject()->activeSelf(), c.unhitched) << "the goal stays for the trailer";
        if (c.unhitched)
            EXPECT_EQ(hud->NotificationText->text, TeliPoteMission::BringTheTrailer);
        mission->NextBtn();
        leave(*goal);
        goal->gameObject()->setActive(true);
        enter(*goal);
        EXPECT_EQ(money() - before, c.paid) << "paid again " << c.unhitched;
        leave(*goal);
    }
}

// CONTINUE unhitches the trailer and stands it back at its home, held still, the goal hidden again.
TEST_F(TeliPoteMissionTest, ContinuingUnhitchesAndParksTheTrailer)
{
    startTow();
    enter(*goal);
    control->Tralier->transform()->setPosition({30, 0, 30});
    mission->ContiniouMission();
    EXPECT_FALSE(mission->trailerHitched());
    EXPECT_FALSE(hitch->enabled());
    EXPECT_EQ(control->Tralier->transform()->position(), Vector3(0, 0, -8));
    EXPECT_TRUE(control->Tralier->getComponent<RigidBody>()->isKinematic());
    EXPECT_FALSE(goal->gameObject()->activeSelf());
    EXPECT_FALSE(control->EnterOneTime);
    EXPECT_EQ(hud->CurrentCheckpoint.get(), nullptr);
}

} // namespace
