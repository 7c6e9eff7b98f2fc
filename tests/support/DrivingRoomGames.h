#pragma once

// Headless games that play one online free roam together: each joins the room through the game's multiplayer manager
// on a loopback room server and is spawned by its own vehicle loader from the vehicles it owns, in a scene with the
// driving HUD; each game has its own scene singletons, as each phone has.

#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/CarUIControl.h"
#include "tests/support/RoomServerTest.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

inline constexpr const char* drivingRoomScene = "Online Drive Ground";
inline const engine::Vector3 drivingRoomSpawnPoints[] = {{0.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f}, {-60.0f, 0.0f, 0.0f}};

// Headless games in one room on a loopback room server, each spawned by its own vehicle loader from the vehicles it
// owns, in a scene with the driving HUD; each game has its own scene singletons, as each phone has.
class DrivingRoomTest : public RoomServerTest
{
protected:
    DrivingRoomTest() : RoomServerTest("driving-room", GameType::FreeRoam, drivingRoomScene, "6000000000") {}

    template <class F> static auto in(RoomGame& game, F&& f) { return game.in(std::forward<F>(f)); }

    static void SetUpTestSuite()
    {
        registerGameContent();
        engine::SceneRegistry::add(drivingRoomScene, [](engine::Scene&) {
            engine::GameObject* ground = engine::GameObject::create("Floor");
            ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
            ground->addComponent<engine::BoxCollider>()->setSize({800.0f, 10.0f, 800.0f});
            auto* loader = engine::GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
            for (const engine::Vector3& at : drivingRoomSpawnPoints) {
                engine::GameObject* point = engine::GameObject::create("SpawnPoint");
                point->transform()->setPosition(at);
                loader->SpawnPoints.emplace_back(point->transform());
            }
            DrivingHud::create();
        });
    }

    void TearDown() override
    {
        RoomServerTest::TearDown();
        GameState::CurrentVehicleID = std::string();
    }

    // Stores the vehicle's record as the garage does; the list holds only what the next player to join owns.
    void own(RoomGame& game, const std::vector<std::pair<std::string, bool>>& vehicles)
    {
        std::vector<std::string> ids;
        for (const auto& [name, equipped] : vehicles) {
            const std::string id = name + "-" + std::to_string(games.size());
            in(game, [&] {
                engine::GameObject* v = engine::GameObject::instantiate(
                    *engine::Content::load("Vehicles/" + name), {300.0f, 5.0f, 300.0f}, engine::Quaternion::identity());
                v->setName(name);
                auto* manager = v->getComponent<VehicleDataManager>();
                manager->VehicleID = id;
                manager->equipped = equipped;
                manager->SaveVehicleData();
                engine::GameObject::destroyImmediate(v);
                return 0;
            });
            ids.insert(ids.begin(), id);
            if (!equipped)
                GameState::CurrentVehicleID = id;
        }
        SavedVehiclesList list;
        list.VehicleIDs = ids;
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
        DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, "");
    }

    // A player who owns the vehicles joins the room, is spawned by its loader and gets the driving HUD.
    RoomGame& player(const std::string& name, const std::vector<std::pair<std::string, bool>>& vehicles)
    {
        RoomGame& game = games.add();
        own(game, vehicles);
        in(game, [&] {
            engine::GameObject::create("MultiplayerManager")->addComponent<MultiplayerManager>();
            engine::RealtimeClient::current().SetNickName(name);
            engine::RealtimeClient::current().ConnectUsingSettings(MultiplayerManager::ServerVersion, server.address());
            return 0;
        });
        EXPECT_TRUE(runUntil([&] { return game.client().InLobby(); }));
        in(game, [&] {
            engine::RealtimeClient::current().SetLocalPlayerProperties({{MultiplayerManager::DisplayNameKey, name}});
            MultiplayerManager::JoinRoom();
            return 0;
        });
        EXPECT_TRUE(runUntil([&] {
            return inTheRoom(game) &&
                   in(game, [] { return VehicleLoader::Instance && VehicleLoader::Instance->loadingComplete; });
        }));
        return game;
    }

    struct Singletons
    {
        VehicleLoader* loader;
        CarUIControl* hud;
    };
    static Singletons of(RoomGame& game)
    {
        return in(game, [] { return Singletons{VehicleLoader::Instance.get(), CarUIControl::Instance.get()}; });
    }
    static CustomVP::CarController1& car(RoomGame& game) { return *of(game).loader->playerCarController; }
    static engine::GameObject& vehicle(RoomGame& game) { return *of(game).loader->playerVehicle; }
    static bool shown(const engine::Ref<engine::GameObject>& item) { return item && item->activeSelf(); }

    // The player presses and lets go of an on-screen button; the game reads it on its next frame.
    void tap(RoomGame& game, const std::string& button)
    {
        in(game, [&] {
            engine::VirtualInput::setButtonDown(button);
            engine::VirtualInput::setButtonUp(button);
            return 0;
        });
    }
};
