#pragma once

#include "bench/support/FourWheelRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/VehicleLayer.h"

#include <gtest/gtest.h>

#include <string>

// A fresh runtime per test whose frames are one 0.02 s physics step each, a wide floor with its top at y = 0, and
// the four-wheeled test vehicle the wheel benchmark uses too.
class WheelScene : public ::testing::Test
{
protected:
    static constexpr float Step = 0.02f;
    static constexpr int VehicleLayer = CustomVP::VehicleLayer;
    static constexpr float BodyMass = FourWheelRig::BodyMass;
    static constexpr float Radius = FourWheelRig::Radius;
    static constexpr float Travel = FourWheelRig::Travel;
    static constexpr float Spring = FourWheelRig::Spring;
    static constexpr float Damper = FourWheelRig::Damper;
    // Height of the wheel mounts above the body's origin.
    static constexpr float MountHeight = FourWheelRig::MountHeight;

    engine::Runtime runtime;
    engine::HeadlessRunner runner{Step};

    void steps(int count) { runner.runFrames(count); }

    engine::GameObject* box(const std::string& name, const engine::Vector3& position, const engine::Vector3& size,
                            const engine::Quaternion& rotation = engine::Quaternion::identity())
    {
        engine::GameObject* object = engine::GameObject::create(name);
        object->transform()->setPosition(position);
        object->transform()->setRotation(rotation);
        object->addComponent<engine::BoxCollider>()->setSize(size);
        return object;
    }

    engine::GameObject* floor() { return box("Floor", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f}); }

public:
    using Vehicle = FourWheelRig;

protected:
    // Wheels 0 and 1 front (left, right), 2 and 3 rear, 1.5 m ahead and behind the centre, 0.9 m to each side.
    Vehicle vehicle(const engine::Vector3& position,
                    const engine::Quaternion& rotation = engine::Quaternion::identity(),
                    CustomVP::WheelSweepType sweep = CustomVP::WheelSweepType::RAY)
    {
        return FourWheelRig::build(position, rotation, sweep);
    }

    // A body resting on its wheels: the mounts start at the height where the wheels just touch.
    Vehicle vehicleOnFloor(CustomVP::WheelSweepType sweep = CustomVP::WheelSweepType::RAY)
    {
        floor();
        return vehicle({0.0f, Travel + Radius - MountHeight, 0.0f}, engine::Quaternion::identity(), sweep);
    }
};
