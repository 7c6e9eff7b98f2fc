#include "missions/JeepPulling.h"
#include "core/GameState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/missions/StoryFixture.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;

namespace {

// A pulling site in small: the stuck jeep on a floor 12 m from its pull point, the mark the vehicle is put at, and
// the scene's controller with its gauge and panels.
class JeepPullingTest : public StoryFixture
{
protected:
    JeepPullingTest()
    {
        GameObject* floor = GameObject::create("Floor");
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
        car = vehicle->addComponent<CustomVP::CarController1>();
        loader->playerCarController = car;
        mission = GameObject::create("JeepPulling")->addComponent<JeepPulling>();
        mission->incrementSpeed = 0.25f;
        mission->pullForce = 720000.0f;
        mission->slider = GameObject::create("Gauge")->addComponent<Slider>();
        for (auto* text : {&mission->MissionReward, &mission->TotalReward})
            *text = GameObject::create("Text")->addComponent<Text>();
        for (auto* object : {&mission->MissionCompleted, &mission->PullingCanv, &mission->FaidandFaidOutPanel}) {
            *object = GameObject::create("Panel");
            (*object)->setActive(false);
        }
        site = zone(JeepPulling::SiteTag);
        detection = site->gameObject()->addComponent<PullingCarDetection>();
        detection->index = 2;
        detection->Reward = 99999;
        GameObject* jeep = GameObject::create("Jeep");
        jeep->transform()->setPosition({0, 0.7f, 30});
        jeep->addComponent<BoxCollider>()->setSize({1.7f, 1.2f, 3.6f});
        auto* body = jeep->addComponent<RigidBody>();
        body->setMass(900.0f);
        body->setDrag(4.0f);
        body->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        body->setKinematic(true);
        jeep->addComponent<LineRenderer>()->setEnabled(false);
        detection->pullcar = jeep;
        detection->pullcarRigdbody = body;
        detection->pullcarpoint = GameObject::create("PullPoint")->transform();
        detection->pullcarpoint->setPosition({0, 0.7f, 18});
        detection->VahicalPosition = GameObject::create("Place")->transform();
        detection->VahicalPosition->setPosition({0, 1, 10});
        detection->shake = GameObject::create("Shake");
        runner.runFrames(1);
    }
    int money() { return GameState::LoadStatsData().Money; }
    // Into the site, and the placement a second later.
    void arrive()
    {
        enter(*site);
        runner.runSeconds(1.2f);
    }
    float gauge() const { return mission->slider->value(); }

    CustomVP::CarController1* car = nullptr;
    JeepPulling* mission = nullptr;
    Collider* site = nullptr;
    PullingCarDetection* detection = nullptr;
};

// Entering the site holds the vehicle in low range; a second later it stands at the pulling mark with all wheels
// driven, the line drawn from it to the jeep and the pull controls shown.
TEST_F(JeepPullingTest, TheSitePlacesTheVehicleBeforeTheJeepWithTheLine)
{
    enter(*site);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(car->LowGear);
    runner.runSeconds(1.2f);
    EXPECT_NEAR(vehicle->transform()->position().z, 10.0f, 0.1f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(car->FWD && car->RWD && !car->LowGear);
    EXPECT_TRUE(mission->PullingCanv->activeSelf());
    const LineRenderer& line = *detection->pullcar->getComponent<LineRenderer>();
    EXPECT_TRUE(line.enabled());
    EXPECT_FLOAT_EQ(line.startWidth, 0.05f);
}

// The gauge fills while the button is held and drains at the same rate once it is let go; the vehicle is held along
// z from 0.04 on; a gauge that never fills never pulls.
TEST_F(JeepPullingTest, TheGaugeFillsWhileHeldAndDrainsWhenLetGo)
{
    const int before = money();
    arrive();
    mission->OnButtonPress();
    runner.runSeconds(2.0f);
    EXPECT_NEAR(gauge(), 0.5f, 0.02f);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionZ);
    mission->OnButtonUnpress();
    runner.runSeconds(1.0f);
    EXPECT_NEAR(gauge(), 0.25f, 0.02f);
    runner.runSeconds(5.0f);
    EXPECT_EQ(gauge(), 0.0f);
    EXPECT_FALSE(mission->isPulling);
    runner.runSeconds(2.0f);
    EXPECT_EQ(money(), before);
}

// A full gauge pulls the jeep to within 2 m of its point; a second later the site's index pays, once, whatever the
// site's own reward field says.
TEST_F(JeepPullingTest, AFullGaugePullsTheJeepOutAndPaysTheTable)
{
    const int before = money();
    arrive();
    mission->OnButtonPress();
    runner.runSeconds(4.2f);
    EXPECT_TRUE(mission->isPulling);
    EXPECT_EQ(body->constraints() & RigidbodyConstraints::FreezePositionZ, 0);
    runner.runSeconds(8.0f);
    EXPECT_FALSE(mission->isPulling);
    const float left = (detection->pullcar->transform()->position() - detection->pullcarpoint->position()).magnitude();
    EXPECT_LT(left, 2.5f);
    EXPECT_TRUE(mission->MissionCompleted->activeSelf());
    EXPECT_EQ(money() - before, 1000);
    EXPECT_EQ(mission->MissionReward->text, "1000");
    mission->GiveReward();
    EXPECT_EQ(money() - before, 1000) << "paid twice";
}

} // namespace
