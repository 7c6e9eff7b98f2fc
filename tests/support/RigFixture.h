#pragma once

#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One pose of an axle for a table of cases: how far each wheel stands above its rest height, the steer, and whether
// the rig is posed as a copy from rays.
struct AxleCase
{
    float leftUp = 0.0f;
    float rightUp = 0.0f;
    float steer = 0.0f;
    bool remote = false;

    std::string what() const
    {
        return std::to_string(leftUp) + "/" + std::to_string(rightUp) + " steer " + std::to_string(steer) +
               (remote ? " remote" : " local");
    }
};

// A fresh runtime with the game's content and a floor, and a vehicle template dropped onto it by a test to pose its
// rigs.
class RigFixture : public ::testing::Test
{
protected:
    engine::Runtime runtime;
    engine::HeadlessRunner runner{0.02f};
    TempFolder folder{"rigs"};
    engine::GameObject* vehicle = nullptr;

    void SetUp() override
    {
        engine::StoredSettings::current().open(folder.path().string());
        registerGameContent();
        engine::GameObject* ground = engine::GameObject::create("Floor");
        ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
        ground->addComponent<engine::BoxCollider>()->setSize({400.0f, 10.0f, 400.0f});
    }
    void TearDown() override { engine::StoredSettings::current().close(); }

    // The template "Vehicles/<name>" a metre above the floor, and its fitted front or rear rig.
    template <class Rig> Rig& spawn(const std::string& name, bool front)
    {
        vehicle = engine::GameObject::instantiate(*engine::Content::load("Vehicles/" + name), {0.0f, 1.0f, 0.0f},
                                                  engine::Quaternion::identity());
        auto& s = *vehicle->getComponent<SuspensionController>();
        auto* rig = dynamic_cast<Rig*>((front ? s.CurrentFrontSuspension : s.CurrentRearSuspension).get());
        EXPECT_NE(rig, nullptr) << name;
        return *rig;
    }
    CustomVP::CarController1& car() { return *vehicle->getComponent<CustomVP::CarController1>(); }

    // Wheel centres of a two-wheel axle 0.35 m below their wheel components, each raised by its own amount.
    static RigPose axlePose(const Suspension& rig, float leftUp, float rightUp, float steer, bool remote)
    {
        RigPose pose;
        pose.remote = remote;
        pose.steer = steer;
        pose.count = 2;
        for (size_t i = 0; i < 2; ++i)
            pose.wheels[i].centre = rig.wheelColliders[i]->transform()->position() +
                                    engine::Vector3(0.0f, -0.35f + (i == 0 ? leftUp : rightUp), 0.0f);
        return pose;
    }
    static RigPose axlePose(const Suspension& rig, const AxleCase& c)
    {
        return axlePose(rig, c.leftUp, c.rightUp, c.steer, c.remote);
    }

    // A block under the ground point, the vehicle settled onto it for three seconds and then held still, so one
    // wheel stands higher than the others when the rigs are posed.
    void settleWithABlockAt(const engine::Vector3& at)
    {
        engine::GameObject* block = engine::GameObject::create("Block");
        block->transform()->setPosition({at.x, 0.05f, at.z});
        block->addComponent<engine::BoxCollider>()->setSize({0.5f, 0.2f, 0.8f});
        runner.runFrames(150);
        vehicle->getComponent<engine::RigidBody>()->setKinematic(true);
        runner.runFrames(1);
    }

    // Poses the rig `steps` times with the case's left wheel alone raised, then as many times with both raised: the
    // left side's bones stay within the tolerance of where the first poses left them.
    template <class Rig, class Bones>
    void expectLeftStaysAsTheRightRises(Rig& rig, const AxleCase& c, int steps, Bones leftBones, float tolerance,
                                        const std::function<void()>& beforeTheRightRises = {})
    {
        for (int step = 0; step < steps; ++step)
            rig.Pose(axlePose(rig, c.leftUp, 0.0f, c.steer, c.remote));
        const std::vector<engine::Vector3> before = leftBones();
        if (beforeTheRightRises)
            beforeTheRightRises();
        for (int step = 0; step < steps; ++step)
            rig.Pose(axlePose(rig, c));
        const std::vector<engine::Vector3> after = leftBones();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_LT(engine::Vector3::distance(before[i], after[i]), tolerance) << c.what() << " bone " << i;
    }

    // Bones read after the wheel physics posed the rig and again after it is posed from rays as a copy: each pair
    // within the tolerance.
    template <class Bones> void expectRayPoseMatches(Suspension& rig, float steer, Bones bones, float tolerance = 0.02f)
    {
        const std::vector<engine::Vector3> local = bones();
        rig.UpdateSuspension(steer, rig.wheelColliders[0]->wheelRadius, 0.0f);
        const std::vector<engine::Vector3> remote = bones();
        ASSERT_EQ(local.size(), remote.size());
        for (size_t i = 0; i < local.size(); ++i)
            EXPECT_LT(engine::Vector3::distance(remote[i], local[i]), tolerance) << "bone " << i;
    }
};
