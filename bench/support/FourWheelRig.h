#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/FrictionSettings.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/physics/WheelSpheres.h"

#include <array>
#include <string>

// The four-wheeled test vehicle the wheel benchmark and the wheel tests share: a 1000 kg box body on the vehicles'
// layer with its wheels under a holder, as the vehicle templates have them. Wheels 0 and 1 are the front (left,
// right), 2 and 3 the rear, 1.5 m ahead and behind the centre and 0.9 m to each side, level with the body's origin.
struct FourWheelRig
{
    static constexpr float BodyMass = 1000.0f;
    static constexpr float WheelMass = 20.0f;
    static constexpr float Radius = 0.4f;
    static constexpr float Travel = 0.3f;
    static constexpr float Spring = 30000.0f;
    static constexpr float Damper = 3000.0f;
    // Height of the wheel mounts above the body's origin.
    static constexpr float MountHeight = 0.0f;
    // The body box ends short of the wheel mounts.
    static constexpr engine::Vector3 BodySize{1.6f, 0.4f, 3.6f};
    // The templates' layout: the body box reaches past the mounts, so every wheel's sweep starts inside its own
    // vehicle.
    static constexpr engine::Vector3 WideBodySize{2.4f, 0.4f, 3.6f};
    static constexpr std::array<engine::Vector3, 4> Mounts{{{-0.9f, MountHeight, 1.5f},
                                                            {0.9f, MountHeight, 1.5f},
                                                            {-0.9f, MountHeight, -1.5f},
                                                            {0.9f, MountHeight, -1.5f}}};

    engine::GameObject* object = nullptr;
    engine::RigidBody* body = nullptr;
    std::array<CustomVP::WheelComponent*, 4> wheels{};

    static FourWheelRig build(const engine::Vector3& position,
                              const engine::Quaternion& rotation = engine::Quaternion::identity(),
                              CustomVP::WheelSweepType sweep = CustomVP::WheelSweepType::RAY,
                              const engine::Vector3& bodySize = BodySize)
    {
        FourWheelRig v;
        v.object = engine::GameObject::create("Vehicle");
        v.object->setLayer(CustomVP::VehicleLayer);
        v.object->transform()->setPosition(position);
        v.object->transform()->setRotation(rotation);
        v.object->addComponent<engine::BoxCollider>()->setSize(bodySize);
        v.body = v.object->addComponent<engine::RigidBody>();
        v.body->setMass(BodyMass);
        v.body->setCenterOfMass(engine::Vector3::zero());
        engine::GameObject* holder = engine::GameObject::create("Wheels", v.object->transform());
        const CustomVP::FrictionSettings friction;
        for (size_t i = 0; i < Mounts.size(); ++i) {
            engine::GameObject* wheel = engine::GameObject::create("Wheel" + std::to_string(i), holder->transform());
            wheel->transform()->setLocalPosition(Mounts[i]);
            auto* w = wheel->addComponent<CustomVP::WheelComponent>();
            w->wheelRadius = Radius;
            w->wheelMass = WheelMass;
            w->sweepType = sweep;
            w->travel = Travel;
            w->spring = Spring;
            w->damper = Damper;
            w->setFrictionSettings(friction);
            v.wheels[i] = w;
        }
        return v;
    }

    CustomVP::WheelCollider& model(int i) const { return *wheels[static_cast<size_t>(i)]->wheelCollider; }

    void setTorques(float motor, float brake) const
    {
        for (CustomVP::WheelComponent* w : wheels) {
            w->MotorTorque = motor;
            w->BrakeTorque = brake;
        }
    }
};
