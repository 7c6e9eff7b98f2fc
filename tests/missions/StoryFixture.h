/*
 * Builds the small story scene that the mission tests share and records what the story hub
 * announces. The constructor sets the global game state, opens a store in a temporary folder,
 * creates the hub, the log, the loader and the vehicle, then runs one frame so that components
 * start before the test body. Tests then make tagged zones and pass them to the vehicle's story
 * component through enter and leave, without relying on simulated contact.
 */
#pragma once

#include "core/GameConstant.h"
#include "missions/PlayerStoryScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "scenes/GameManager.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Notes what the story hub was told, in order.
class HubLog : public engine::Component
{
public:
    std::vector<std::string> heard;
    // Holds one entry for each "CutScenePlay" in heard, in the same order.
    std::vector<Cutscene> cutscenes;
    // Needs the hub to exist already, so the fixture creates the GameManager first. Events raised
    // before this runs are not recorded.
    void onStart() override
    {
        GameManager* hub = GameManager::hub();
        hub->FourWheelerTrigger.add(this, &HubLog::fourWheeler);
        hub->WinchTrigger.add(this, &HubLog::winch);
        hub->EnviomentDestroy.add(this, &HubLog::destroyed);
        hub->EnviomentSpawn.add(this, &HubLog::spawned);
        hub->TarrainSurfaceObject.add(this, &HubLog::terrain);
        hub->RiverTriggerPoint.add(this, &HubLog::river);
        hub->CutScenePlay.add(this, &HubLog::cutscene);
        hub->RaffaranceDayStart.add(this, &HubLog::dayStart);
    }
    void fourWheeler() { heard.emplace_back("FourWheelerTrigger"); }
    void winch() { heard.emplace_back("WinchTrigger"); }
    void destroyed() { heard.emplace_back("EnviomentDestroy"); }
    // The index becomes part of the entry, so spawning 3 is noted as "EnviomentSpawn 3".
    void spawned(int i) { heard.push_back("EnviomentSpawn " + std::to_string(i)); }
    void terrain() { heard.emplace_back("TarrainSurfaceObject"); }
    void river() { heard.emplace_back("RiverTriggerPoint"); }
    void cutscene(Cutscene c)
    {
        heard.emplace_back("CutScenePlay");
        cutscenes.push_back(c);
    }
    void dayStart() { heard.emplace_back("RaffaranceDayStart"); }
};

// A story scene in small: the hub, a vehicle loader holding a vehicle (a body with two colliders and the story
// component) and a fresh store.
class StoryFixture : public ::testing::Test
{
protected:
    StoryFixture()
    {
        // These settings are static and outlive a single test, so each fixture sets them again
        // before building the scene.
        GameConstant::gameModes = GameModes::Storymode;
        GameConstant::isDialogeOn = false;
        engine::VirtualInput::clear();
        engine::StoredSettings::current().open(folder.path().string());
        GameObject::create("GameManager")->addComponent<GameManager>();
        log = GameObject::create("HubLog")->addComponent<HubLog>();
        loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        // Set before the first frame, because the loader is handed the vehicle built below.
        loader->loadVehicle = false;
        vehicle = GameObject::create("Truck");
        body = vehicle->addComponent<engine::RigidBody>();
        vehicle->addComponent<engine::BoxCollider>();
        GameObject::create("Cab", vehicle->transform())->addComponent<engine::BoxCollider>();
        story = vehicle->addComponent<PlayerStoryScript>();
        loader->playerVehicle = vehicle;
        loader->playerRigidbody = body;
        runner.runFrames(1);
    }
    // This body runs before the members are destroyed, so the store is closed while its folder
    // object still exists.
    ~StoryFixture() override { engine::StoredSettings::current().close(); }

    // A trigger zone with the tag, far from everything, that the test hands to the vehicle by hand.
    engine::Collider* zone(const std::string& tag)
    {
        GameObject* object = GameObject::create("Zone " + tag);
        object->setTag(tag);
        object->transform()->setPosition({1000.0f, 0.0f, 0.0f});
        auto* box = object->addComponent<engine::BoxCollider>();
        box->setTrigger(true);
        return box;
    }
    // The vehicle's two colliders go in, as the physics tells it.
    void enter(engine::Collider& zone)
    {
        // Called once for each of the two colliders, so a single visit reaches the story component
        // as two enters, and tests also cover that repeat.
        story->onTriggerEnter(zone);
        story->onTriggerEnter(zone);
    }
    void leave(engine::Collider& zone)
    {
        story->onTriggerExit(zone);
        story->onTriggerExit(zone);
    }
    engine::StoredSettings& prefs() { return engine::StoredSettings::current(); }

    using GameObject = engine::GameObject;
    // Declared first, so it is built before the runner and the folder and destroyed after them.
    // The raw pointers below are filled in by the constructor and own nothing.
    engine::Runtime runtime;
    engine::HeadlessRunner runner;
    TempFolder folder{"story"};
    HubLog* log = nullptr;
    VehicleLoader* loader = nullptr;
    GameObject* vehicle = nullptr;
    engine::RigidBody* body = nullptr;
    PlayerStoryScript* story = nullptr;
};
