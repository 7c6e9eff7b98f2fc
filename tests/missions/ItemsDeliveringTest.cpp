#include "missions/ItemsDelivering.h"
#include "core/GameState.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/SetupGame.h"
#include "tests/missions/StoryFixture.h"

#include <array>

using namespace engine;

namespace {

// A wood delivery in small: the zone with a parked truck, a pick-up and a delivery point, a mission truck template
// with its bed counter and load point, and a load of logs made by the test.
class ItemsDeliveringTest : public StoryFixture
{
protected:
    ItemsDeliveringTest()
    {
        hud = GameObject::create("HUD")->addComponent<CarUIControl>();
        hud->InRaceUI = GameObject::create("InRaceUI");
        mission = GameObject::create("ItemsDelivering")->addComponent<ItemsDelivering>();
        for (auto* text : {&mission->RewardMission, &mission->TotalTime, &mission->MissionReward, &mission->TotalReward,
                           &mission->FaildPanelTotalTime, &mission->TotelCheckPoints, &mission->ShowTimer,
                           &mission->ItemCollectedCount})
            *text = GameObject::create("Text")->addComponent<Text>();
        for (auto* object : {&mission->StartMissionBtn, &mission->MissionComplete, &mission->MissionFaild}) {
            *object = GameObject::create("Panel");
            (*object)->setActive(false);
        }
        GameObject* truck = GameObject::create("Log Truck");
        truck->addComponent<RigidBody>();
        truck->addComponent<BoxCollider>();
        truck->addComponent<DelivertemControler>();
        GameObject* point = GameObject::create("SwpanPoint", truck->transform());
        point->transform()->setLocalPosition({0, 1, -1});
        truck->addComponent<ObjectssPooing>()->SwpanPoint = point->transform();
        truck->setActive(false);
        mission->SpwanMissionVehicle = truck;

        site = zone(ItemsDelivering::ZoneTag);
        control = site->gameObject()->addComponent<DeliveringControlPoints>();
        control->index = 1;
        control->elapsedTime = 60.0f;
        control->TotalCheckPointsCount = 4;
        GameObject* dummy = GameObject::create("Parked");
        dummy->transform()->setPosition({40, 0, 40});
        control->DummyCar = dummy;
        control->templateItemsToSpawn = load(4);
        for (Collider*& pile : pickUps) {
            pile = zone(ItemsDelivering::PickUpTag);
            pile->gameObject()->setActive(false);
            control->ItemsCheckPoints.emplace_back(pile->gameObject());
        }
        delivery = zone(ItemsDelivering::DeliveryTag);
        delivery->gameObject()->setActive(false);
        control->DliveryPoint = delivery->gameObject();
        runner.runFrames(30);
    }
    int money() { return GameState::LoadStatsData().Money; }
    GameObject* load(int logs)
    {
        GameObject* root = GameObject::create("Load");
        for (int i = 0; i < logs; ++i) {
            GameObject* log = GameObject::create("Log", root->transform());
            log->setTag(DelivertemControler::LogTag);
            log->addComponent<CapsuleCollider>();
            log->addComponent<RigidBody>()->setKinematic(true);
        }
        root->setActive(false);
        return root;
    }
    std::vector<Collider*> logsOfTheLoad() const
    {
        std::vector<Collider*> logs;
        for (Collider* c : mission->InstantiateObject->getComponentsInChildren<Collider>())
            logs.push_back(c);
        return logs;
    }
    DelivertemControler& bed() const { return *mission->MissionCar->getComponent<DelivertemControler>(); }
    PlayerStoryScript& truckStory() const { return *mission->MissionCar->getComponent<PlayerStoryScript>(); }
    // Into the zone and START: the truck is the player's.
    void start()
    {
        enter(*site);
        mission->StartMission();
        runner.runFrames(1);
    }
    // The truck at a pick-up, and the given number of the load's logs in its bed.
    void collect(int onTheBed, int pile = 0)
    {
        truckStory().onTriggerEnter(*pickUps[static_cast<size_t>(pile)]);
        const std::vector<Collider*> logs = logsOfTheLoad();
        for (int i = 0; i < onTheBed && i < static_cast<int>(logs.size()); ++i)
            bed().onTriggerEnter(*logs[static_cast<size_t>(i)]);
    }
    void deliver()
    {
        delivery->gameObject()->setActive(true);
        truckStory().onTriggerEnter(*delivery);
        truckStory().onTriggerExit(*delivery);
    }

    CarUIControl* hud = nullptr;
    ItemsDelivering* mission = nullptr;
    Collider* site = nullptr;
    std::array<Collider*, 2> pickUps{};
    Collider* delivery = nullptr;
    DeliveringControlPoints* control = nullptr;
};

// START swaps the player into the mission truck: the own vehicle rests hidden, every reference of the loader and the
// camera's target are the truck's, and the truck has a dispatcher of its own; the end swaps back.
TEST_F(ItemsDeliveringTest, StartingSwapsThePlayerIntoTheTruckAndTheEndBack)
{
    enter(*site);
    EXPECT_TRUE(mission->StartMissionBtn->activeSelf());
    EXPECT_EQ(mission->RewardMission->text, "1500");
    EXPECT_EQ(mission->TotalTime->text, "1:00");
    mission->StartMission();
    ASSERT_TRUE(mission->MissionCar);
    EXPECT_FALSE(vehicle->activeSelf());
    EXPECT_EQ(vehicle->getComponent<PlayerStoryScript>(), nullptr);
    EXPECT_EQ(loader->playerVehicle.get(), mission->MissionCar.get());
    EXPECT_EQ(loader->playerRigidbody.get(), mission->MissionCar->getComponent<RigidBody>());
    EXPECT_NE(mission->MissionCar->getComponent<PlayerStoryScript>(), nullptr);
    EXPECT_EQ(mission->MissionCar->transform()->position(), Vector3(40, 0, 40));
    EXPECT_FALSE(control->DummyCar->activeSelf());
    EXPECT_TRUE(mission->isCounting);
    EXPECT_TRUE(pickUps[0]->gameObject()->activeSelf() && pickUps[1]->gameObject()->activeSelf());
    mission->ContiniouMission();
    EXPECT_TRUE(vehicle->activeSelf());
    EXPECT_EQ(loader->playerVehicle.get(), vehicle);
    EXPECT_NE(vehicle->getComponent<PlayerStoryScript>(), nullptr);
    EXPECT_TRUE(control->DummyCar->activeSelf());
}

// The bed counts logs, not touches: a log reported twice counts once, a log that rolls off no longer counts, one
// that rolls back counts again, and a destroyed load leaves nothing behind.
TEST_F(ItemsDeliveringTest, TheBedCountsTheLogsLyingInIt)
{
    start();
    collect(3);
    EXPECT_EQ(mission->DeliveringWoods, 3);
    const std::vector<Collider*> logs = logsOfTheLoad();
    bed().onTriggerEnter(*logs[0]);
    EXPECT_EQ(mission->DeliveringWoods, 3) << "a log counted twice";
    bed().onTriggerExit(*logs[1]);
    EXPECT_EQ(mission->DeliveringWoods, 2) << "fell off";
    bed().onTriggerEnter(*logs[1]);
    EXPECT_EQ(mission->DeliveringWoods, 3) << "rolled back";
    GameObject::destroyImmediate(mission->InstantiateObject.get());
    EXPECT_EQ(bed().logs(), 0);
}

// Deliveries credit the logs still on the bed, never past the total, one load from each pile; the total completes
// the run and pays its index once, while loads that lost logs on the way leave the run short.
TEST_F(ItemsDeliveringTest, DeliveriesCreditTheLogsOnTheBedAndPayOnceAtTheTotal)
{
    struct Case
    {
        std::vector<int> loads;
        int credited;
        bool complete;
    };
    const Case cases[] = {{{4}, 4, true}, {{2, 1}, 3, false}, {{3, 4}, 4, true}};
    for (const Case& c : cases) {
        const int before = money();
        if (mission->MissionCar) {
            mission->ContiniouMission();
            // Back in the own vehicle, under a dispatcher of its own.
            story = vehicle->getComponent<PlayerStoryScript>();
            leave(*site);
        }
        start();
        for (size_t i = 0; i < c.loads.size(); ++i) {
            collect(c.loads[i], static_cast<int>(i));
            deliver();
            runner.runSeconds(0.5f);
        }
        EXPECT_EQ(mission->MissionComplete->activeSelf(), c.complete) << c.credited;
        if (!c.complete)
            EXPECT_EQ(mission->CollectWoods, c.credited);
        EXPECT_EQ(money() - before, c.complete ? 1500 : 0) << c.credited;
        mission->nextBtn();
        EXPECT_EQ(money() - before, c.complete ? 1500 : 0) << "paid twice";
        mission->MissionComplete->setActive(false);
    }
}

// The clock decides at a second left: short of the total it fails and pays nothing, and the clock shows the full
// limit again; the pay button pays nothing for it.
TEST_F(ItemsDeliveringTest, TheClockDecidesAtASecondLeft)
{
    const int before = money();
    start();
    collect(2);
    deliver();
    runner.runSeconds(58.9f);
    EXPECT_TRUE(mission->isCounting);
    runner.runSeconds(0.2f);
    EXPECT_FALSE(mission->isCounting);
    EXPECT_TRUE(mission->MissionFaild->activeSelf());
    EXPECT_EQ(mission->ShowTimer->text, "01:00");
    EXPECT_EQ(mission->FaildPanelTotalTime->text, "1:00");
    mission->nextBtn();
    mission->ResumeBtn();
    runner.runSeconds(2.0f);
    EXPECT_EQ(money(), before);
}

} // namespace
