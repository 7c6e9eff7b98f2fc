#pragma once

#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/WheelComponent.h"

#include <gtest/gtest.h>

#include <string>

// A fresh runtime per test, one 0.02 s physics step a frame, scripted input with a finger resting on the screen (the
// pedals are touch controls), stored settings in a folder of the test's own, and a wide floor with its top at y = 0.
class CarScene : public ::testing::Test
{
protected:
    static constexpr float Step = 0.02f;

    engine::Runtime runtime;
    engine::InputSystem input;
    engine::HeadlessRunner runner{Step};
    TempFolder folder{"car"};

    void SetUp() override;

    void TearDown() override
    {
        engine::VirtualInput::clear();
        engine::StoredSettings::current().close();
    }

    void frames(int count) { runner.runFrames(count); }
    void seconds(float time) { runner.runSeconds(time); }

    void floor(float slopeDegrees = 0.0f)
    {
        engine::GameObject* ground = engine::GameObject::create("Floor");
        ground->transform()->setRotation(engine::Quaternion::euler(-slopeDegrees, 0.0f, 0.0f));
        ground->transform()->setPosition(ground->transform()->up() * -5.0f);
        ground->addComponent<engine::BoxCollider>()->setSize({3000.0f, 10.0f, 3000.0f});
    }

    // A shipped vehicle template, standing just above the floor and driven by the player.
    CustomVP::CarController1& spawn(const std::string& name, const engine::Vector3& position = {0.0f, 1.0f, 0.0f})
    {
        engine::GameObject* original = engine::Content::load("Vehicles/" + name);
        EXPECT_NE(original, nullptr) << name;
        engine::GameObject* car = engine::GameObject::instantiate(*original, position, engine::Quaternion::identity());
        auto* controller = car->getComponent<CustomVP::CarController1>();
        controller->vehicleIsActive = true;
        return *controller;
    }

    // A bare test vehicle with that many wheels on a 1 m grid (two a row, front first), not yet started.
    CustomVP::CarController1& bareVehicle(int wheelCount, bool withBody = true)
    {
        engine::GameObject* root = engine::GameObject::create("Vehicle");
        root->transform()->setPosition({0.0f, 0.8f, 0.0f});
        engine::GameObject* body = engine::GameObject::create("Body", root->transform());
        auto* box = body->addComponent<engine::BoxCollider>();
        box->setSize({1.6f, 0.5f, 3.0f});
        root->addComponent<engine::RigidBody>()->setMass(1000.0f);
        root->addComponent<VehicleDataManager>();
        auto* car = root->addComponent<CustomVP::CarController1>();
        root->addComponent<EngineController>();
        if (withBody)
            car->BodyColliders.push_back(box);
        engine::GameObject* holder = engine::GameObject::create("Wheels", root->transform());
        for (int i = 0; i < wheelCount; ++i) {
            engine::GameObject* mount = engine::GameObject::create("Wheel" + std::to_string(i), holder->transform());
            mount->transform()->setLocalPosition(
                {i % 2 == 0 ? -0.8f : 0.8f, 0.0f, 1.2f - static_cast<float>(i / 2) * 1.2f});
            auto* wheel = mount->addComponent<CustomVP::WheelComponent>();
            wheel->wheelRadius = 0.4f;
            wheel->travel = 0.3f;
            wheel->spring = 30000.0f;
            wheel->damper = 3000.0f;
            car->wheels.push_back(CustomVP::_Wheel{wheel});
        }
        return *car;
    }

    static void pedal(float value) { engine::VirtualInput::setAxis("Vertical", value); }
    static void steer(float value) { engine::VirtualInput::setAxis("Horizontal", value); }
    static void press(const std::string& button)
    {
        engine::VirtualInput::setButtonDown(button);
        engine::VirtualInput::setButtonUp(button);
    }
};
