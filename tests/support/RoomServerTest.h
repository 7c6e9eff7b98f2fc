#pragma once

// Headless games, each its own runtime, playing one room of a room server on loopback, with fresh settings. A
// fixture names the game type, the room's scene and the room, registers that scene, and brings its players in.

#include "core/GameState.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "scenes/CarUIControl.h"
#include "servers/RoomServer.h"
#include "tests/support/RoomGames.h"
#include "tests/support/SteppedRoomServer.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

class RoomServerTest : public ::testing::Test
{
protected:
    RoomServerTest(const std::string& folderName, GameType type, std::string scene, std::string roomName)
        : folder(folderName), type_(type), scene_(std::move(scene)), roomName_(std::move(roomName))
    {
    }

    void SetUp() override
    {
        engine::StoredSettings::current().open(folder.path().string());
        ASSERT_TRUE(server.start());
        GameState::GameMode = GameMode::Multiplayer;
        GameState::GameType = type_;
        GameState::SceneName = scene_;
        GameState::Password = std::string();
        GameState::mapToDownload = std::string();
        GameState::RoomName = roomName_;
    }
    void TearDown() override
    {
        while (games.size() > 0)
            games.remove(0);
        engine::StoredSettings::current().close();
        GameState::GameMode = GameMode::None;
        GameState::GameType = GameType::None;
    }

    // One frame of one game; a fixture that puts a game's own state in place around its frame steps it itself.
    virtual void step(RoomGame& game) { game.runtime->step(1.0f / 60.0f); }

    bool runUntil(const std::function<bool()>& condition, double seconds = 15.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (std::size_t i = 0; i < games.size(); ++i)
                step(games[i]);
            if (condition())
                return true;
            // Not much faster than a real game runs: the server counts messages per second of real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }
    void runFor(double seconds)
    {
        runUntil([] { return false; }, seconds);
    }

    // In the game's runtime: its multiplayer manager, connecting to the room server.
    bool connectToServer()
    {
        engine::GameObject::create("MultiplayerManager")->addComponent<MultiplayerManager>();
        return engine::RealtimeClient::current().ConnectUsingSettings(MultiplayerManager::ServerVersion,
                                                                      server.address());
    }
    // The game is in the room, and the room's scene is up.
    bool inTheRoom(RoomGame& game)
    {
        return game.client().InRoom() && game.in([&] { return engine::SceneManager::activeSceneName() == scene_; });
    }
    // In the game's runtime: the player's truck made for the room, held still and handed to a vehicle loader of
    // its own, as the loader hands over one it spawned.
    static VehicleLoader& loadTruck(const engine::Vector3& at)
    {
        engine::GameObject* v =
            engine::RealtimeClient::current().Instantiate("Vehicles/Truck", at, engine::Quaternion::identity());
        v->getComponent<engine::RigidBody>()->setKinematic(true);
        auto* loader = engine::GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        loader->playerVehicle = v;
        loader->CachePlayerComponents();
        return *loader;
    }

    static CarUIControl& hud(RoomGame& game)
    {
        return *game.in([] { return CarUIControl::Instance.get(); });
    }
    // This game's copy of the vehicle the player with that actor number owns.
    static VehicleNetView* copyOf(RoomGame& game, int owner)
    {
        return game.in([owner]() -> VehicleNetView* {
            for (engine::NetworkView* view : engine::RealtimeClient::current().AllViews())
                if (view->ownerActor == owner)
                    return view->gameObject()->getComponent<VehicleNetView>();
            return nullptr;
        });
    }

    TempFolder folder;
    servers::RoomServer server{steppedGamesServerConfig()};
    RoomGames games;

private:
    GameType type_;
    std::string scene_;
    std::string roomName_;
};
