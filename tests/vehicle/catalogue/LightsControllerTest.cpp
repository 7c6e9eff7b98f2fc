#include "vehicle/catalogue/LightsController.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Another player's copy (no car controller) with one flare per group, seen by a camera in front of it.
class LightsControllerTest : public ::testing::Test
{
protected:
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    LightsController* lights = nullptr;
    Camera* camera = nullptr;
    VehicleNetView* view = nullptr;

    LensFlare* flare(const std::string& name, const Vector3& at)
    {
        GameObject* o = GameObject::create(name, lights->transform());
        o->transform()->setLocalPosition(at);
        return o->addComponent<LensFlare>();
    }
    void SetUp() override
    {
        GameObject* vehicle = GameObject::create("Copy");
        view = vehicle->addComponent<VehicleNetView>();
        lights = vehicle->addComponent<LightsController>();
        lights->HeadLights.emplace_back(flare("Head", {0, 0.5f, 2}));
        lights->BrakeLights.emplace_back(flare("Brake", {0, 0.5f, -2}));
        lights->FRTurnLight = flare("FR", {0.8f, 0.5f, 2});
        lights->RRTurnLight = flare("RR", {0.8f, 0.5f, -2});
        GameObject* eye = GameObject::create("Main Camera");
        eye->setTag(Camera::mainCameraTag);
        camera = eye->addComponent<Camera>();
        eye->transform()->setPosition({0, 1, 10});
        lights->mainCamera = camera;
        lights->LightsOn = true;
    }
};

TEST_F(LightsControllerTest, LightsFollowTheCameraSideTheWallAndTheSteering)
{
    runner.runSeconds(0.5f);
    // Seen from the front, 10 m away: headlights at a tenth of their scale, the rear dark.
    EXPECT_NEAR(lights->HeadLights[0]->brightness, 5.0f / Vector3::distance({0, 1, 10}, {0, 0, 0}), 1e-3f);
    EXPECT_EQ(lights->BrakeLights[0]->brightness, 0.0f);

    // Behind the vehicle: the headlights fade out within 0.2 s and the brake lights show at the copy's factor 0.5.
    camera->transform()->setPosition({0, 1, -10});
    runner.runSeconds(0.3f);
    EXPECT_EQ(lights->HeadLights[0]->brightness, 0.0f);
    EXPECT_NEAR(lights->BrakeLights[0]->brightness, 0.5f * 5.0f / Vector3::distance({0, 1, -10}, {0, 0, 0}), 1e-3f);

    // A wall between darkens everything in the same frame.
    GameObject* wall = GameObject::create("Wall");
    wall->transform()->setPosition({0, 0.5f, -5});
    wall->addComponent<BoxCollider>()->setSize({6, 4, 0.5f});
    runner.runFrames(2);
    EXPECT_EQ(lights->BrakeLights[0]->brightness, 0.0f);
    GameObject::destroyImmediate(wall);
    runner.runSeconds(0.3f);
    EXPECT_GT(lights->BrakeLights[0]->brightness, 0.0f);
    // A wall beyond the vehicle, where the sight line past it ends, hides nothing.
    wall = GameObject::create("Wall beyond");
    wall->transform()->setPosition({0, 0.5f, 5});
    wall->addComponent<BoxCollider>()->setSize({6, 4, 0.5f});
    runner.runFrames(2);
    EXPECT_GT(lights->BrakeLights[0]->brightness, 0.0f);
    GameObject::destroyImmediate(wall);

    // Right turn lights blink from the received steering beyond 15 degrees only.
    for (const float steering : {15.0f, 15.1f}) {
        view->lastSteeringAngle = steering;
        int lit = 0;
        for (int frame = 0; frame < 50; ++frame) {
            runner.runFrames(1);
            lit += lights->RRTurnLight->brightness > 0.0f ? 1 : 0;
        }
        if (steering == 15.0f)
            EXPECT_EQ(lit, 0);
        else
            EXPECT_NEAR(lit, 25, 2) << "lit half of every second";
    }
}

} // namespace
