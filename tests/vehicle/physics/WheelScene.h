#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/FrictionSettings.h"
#include "vehicle/physics/WheelComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

// A fresh runtime per test whose frames are one 0.02 s physics step each, a wide floor with its top at y = 0, and
// a four-wheeled test vehicle: a 1000 kg box body on layer 26 with its wheels under a holder, as the vehicle
// templates have them.
class WheelScene : public ::testing::Test
{
protected:
    static constexpr float Step = 0.02f;
    static constexpr int VehicleLayer = 26;
    static constexpr float BodyMass = 1000.0f;
    static constexpr float Radius = 0.4f;
    static constexpr float Travel = 0.3f;
    static constexpr float Spring = 30000.0f;
    static constexpr float Damper = 3000.0f;
    // Height of the wheel mounts above the body's origin.
    static constexpr float MountHeight = 0.0f;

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
    struct Vehicle
    {
        engine::GameObject* object = nullptr;
        engine::RigidBody* body = nullptr;
        std::array<CustomVP::WheelComponent*, 4> wheels{};

        CustomVP::WheelCollider& model(int i) const { return *wheels[static_cast<size_t>(i)]->wheelCollider; }
        void setTorques(float motor, float brake) const
        {
            for (CustomVP::WheelComponent* w : wheels) {
                w->MotorTorque = motor;
                w->BrakeTorque = brake;
            }
        }
    };

protected:
    // Wheels 0 and 1 front (left, right), 2 and 3 rear, 1.5 m ahead and behind the centre, 0.9 m to each side.
    Vehicle vehicle(const engine::Vector3& position,
                    const engine::Quaternion& rotation = engine::Quaternion::identity(),
                    CustomVP::WheelSweepType sweep = CustomVP::WheelSweepType::RAY)
    {
        Vehicle v;
        v.object = engine::GameObject::create("Vehicle");
        v.object->setLayer(VehicleLayer);
        v.object->transform()->setPosition(position);
        v.object->transform()->setRotation(rotation);
        v.object->addComponent<engine::BoxCollider>()->setSize({1.6f, 0.4f, 3.6f});
        v.body = v.object->addComponent<engine::RigidBody>();
        v.body->setMass(BodyMass);
        v.body->setCenterOfMass(engine::Vector3::zero());
        engine::GameObject* holder = engine::GameObject::create("Wheels", v.object->transform());
        const CustomVP::FrictionSettings friction;
        const engine::Vector3 mounts[] = {{-0.9f, MountHeight, 1.5f},
                                          {0.9f, MountHeight, 1.5f},
                                          {-0.9f, MountHeight, -1.5f},
                                          {0.9f, MountHeight, -1.5f}};
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* wheel = engine::GameObject::create("Wheel" + std::to_string(i), holder->transform());
            wheel->transform()->setLocalPosition(mounts[i]);
            auto* w = wheel->addComponent<CustomVP::WheelComponent>();
            w->wheelRadius = Radius;
            w->wheelMass = 20.0f;
            w->sweepType = sweep;
            w->travel = Travel;
            w->spring = Spring;
            w->damper = Damper;
            w->setFrictionSettings(friction);
            v.wheels[static_cast<size_t>(i)] = w;
        }
        return v;
    }

    // A body resting on its wheels: the mounts start at the height where the wheels just touch.
    Vehicle vehicleOnFloor(CustomVP::WheelSweepType sweep = CustomVP::WheelSweepType::RAY)
    {
        floor();
        return vehicle({0.0f, Travel + Radius - MountHeight, 0.0f}, engine::Quaternion::identity(), sweep);
    }
};
