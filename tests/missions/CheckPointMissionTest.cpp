#include "missions/CheckPointMission.h"
#include "core/GameState.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "tests/missions/StoryFixture.h"

using namespace engine;

namespace {

// A timed checkpoint run in small: its zone with three checkpoints and a start mark, the scene's controller with
// its texts and panels, and the HUD's target.
class CheckPointMissionTest : public StoryFixture
{
protected:
    CheckPointMissionTest()
    {
        hud = GameObject::create("HUD")->addComponent<CarUIControl>();
        hud->InRaceUI = GameObject::create("InRaceUI");
        mission = GameObject::create("CheckPointMission")->addComponent<CheckPointMission>();
        for (auto* text :
             {&mission->RewardMission, &mission->TotalTime, &mission->FaildPanelTotalTime, &mission->MissionReward,
              &mission->TotalReward, &mission->ShowTimer, &mission->ItemCollectedCount, &mission->TotelCheckPoints})
            *text = GameObject::create("Text")->addComponent<Text>();
        for (auto* object : {&mission->StartMissionBtn, &mission->MissionComplete, &mission->MissionFaild,
                             &mission->CarControls, &mission->MissionStartPanel}) {
            *object = GameObject::create("Panel");
            (*object)->setActive(false);
        }
        site = zone(CheckPointMission::ZoneTag);
        control = site->gameObject()->addComponent<CheckPointMissionsControl>();
        control->index = 1;
        control->elapsedTime = 20.0f;
        control->TotalCheckPointsCount = 3.0f;
        control->MainCheckPoint = GameObject::create("Marker");
        GameObject* start = GameObject::create("Start");
        start->transform()->setPosition({50.0f, 1.0f, 80.0f});
        control->RestartCarPosition = start->transform();
        for (int i = 0; i < 3; ++i) {
            GameObject* gate = GameObject::create("Checkpoint");
            gate->setTag(CheckPointMission::CheckpointTag);
            gate->addComponent<CapsuleCollider>()->setTrigger(true);
            gate->setActive(false);
            control->MissionCheckPoints.emplace_back(gate);
        }
        runner.runFrames(1);
    }
    int money() { return GameState::LoadStatsData().Money; }
    Collider& checkpoint(int i)
    {
        return *control->MissionCheckPoints[static_cast<size_t>(i)]->getComponent<Collider>();
    }
    // Into the zone, START, and the three seconds until the clock runs.
    void startRun()
    {
        enter(*site);
        mission->MissionPlayBtnDown();
        runner.runSeconds(3.1f);
    }

    CarUIControl* hud = nullptr;
    CheckPointMission* mission = nullptr;
    Collider* site = nullptr;
    CheckPointMissionsControl* control = nullptr;
};

// The zone offers its run once per visit with its pay and limit, and leaving takes the offer away.
TEST_F(CheckPointMissionTest, TheZoneOffersItsRunOncePerVisit)
{
    enter(*site);
    EXPECT_TRUE(mission->StartMissionBtn->activeSelf());
    EXPECT_EQ(mission->RewardMission->text, "2500");
    EXPECT_EQ(mission->TotalTime->text, "1:30");
    EXPECT_TRUE(control->EnterOneTime);
    leave(*site);
    EXPECT_FALSE(mission->StartMissionBtn->activeSelf());
    EXPECT_FALSE(control->EnterOneTime);
    control->index = 7;
    enter(*site);
    EXPECT_EQ(mission->RewardMission->text, "2500") << "an index without a reward keeps the texts";
}

// START: the vehicle goes to the run's start after a second, only the first checkpoint is live and the HUD points at
// it; the checkpoints then count in their order, each lighting the next.
TEST_F(CheckPointMissionTest, TheRunLightsOneCheckpointAtATime)
{
    enter(*site);
    mission->MissionPlayBtnDown();
    EXPECT_TRUE(mission->MissionStartPanel->activeSelf());
    runner.runSeconds(1.1f);
    EXPECT_NEAR(vehicle->transform()->position().x, 50.0f, 1e-3f);
    EXPECT_NEAR(vehicle->transform()->position().z, 80.0f, 1e-3f);
    EXPECT_FALSE(mission->isCounting);
    runner.runSeconds(2.0f);
    EXPECT_TRUE(mission->isCounting);
    EXPECT_FALSE(mission->MissionStartPanel->activeSelf());
    EXPECT_EQ(mission->TotelCheckPoints->text, " /3  ");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hud->CurrentCheckpoint.get(), control->MissionCheckPoints[static_cast<size_t>(i)]->transform());
        for (int j = i; j < 3; ++j)
            EXPECT_EQ(checkpoint(j).enabled(), j == i) << i << " " << j;
        enter(checkpoint(i));
        EXPECT_EQ(mission->ItemCollectedCount->text, std::to_string(i + 1));
        EXPECT_FALSE(control->MissionCheckPoints[static_cast<size_t>(i)]->activeSelf());
    }
}

// How a run ends: in time it pays its index once, out of time it shows the limit and pays nothing; neither can be
// resumed into a second payment, and the clock never shows a negative time.
TEST_F(CheckPointMissionTest, ARunPaysOnceInTimeAndNothingOutOfTime)
{
    struct Case
    {
        int passed;
        float seconds;
        bool succeeds;
    };
    const Case cases[] = {{3, 10.0f, true}, {2, 25.0f, false}, {0, 25.0f, false}};
    for (const Case& c : cases) {
        mission->ContiniouMission();
        leave(*site);
        const int before = money();
        startRun();
        for (int i = 0; i < c.passed; ++i)
            enter(checkpoint(i));
        runner.runSeconds(c.seconds);
        EXPECT_FALSE(mission->isCounting) << c.passed;
        EXPECT_EQ(mission->MissionComplete->activeSelf(), c.succeeds) << c.passed;
        EXPECT_EQ(mission->MissionFaild->activeSelf(), !c.succeeds) << c.passed;
        EXPECT_EQ(money() - before, c.succeeds ? 2500 : 0) << c.passed;
        if (!c.succeeds)
            EXPECT_EQ(mission->FaildPanelTotalTime->text, "1:30");
        EXPECT_EQ(mission->ShowTimer->text, "00:20") << "the full limit again";
        mission->ResumeBtn();
        mission->NextBtn();
        runner.runSeconds(1.0f);
        EXPECT_EQ(money() - before, c.succeeds ? 2500 : 0) << "resumed into a second result " << c.passed;
        mission->MissionComplete->setActive(false);
        mission->MissionFaild->setActive(false);
    }
}

// A paused run keeps its clock and goes on from where it stood.
TEST_F(CheckPointMissionTest, APausedRunResumesWithItsTimeLeft)
{
    startRun();
    runner.runSeconds(5.0f);
    mission->PauseBtn();
    const float left = mission->elapsedTime;
    runner.runSeconds(30.0f);
    EXPECT_EQ(mission->elapsedTime, left);
    EXPECT_FALSE(mission->MissionFaild->activeSelf());
    mission->ResumeBtn();
    for (int i = 0; i < 3; ++i)
        enter(checkpoint(i));
    runner.runFrames(1);
    EXPECT_TRUE(mission->MissionComplete->activeSelf());
}

} // namespace
