#pragma once

#include "tests/core/SavedDataFixture.h"

#include "content/ContentCatalog.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Device.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/physics/CarControllerData.h"
#include "vehicle/suspension/SuspensionControllerData.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The menu as the game opens it after the first start's boot, the starter truck on the bay, with a finger on the
// screen: the workshop screens are reached at their own buttons.
class WorkshopSession : public SavedDataFixture
{
protected:
    static constexpr const char* kMain = "Menu Canvas/Main Menu/";
    static constexpr const char* kMessage = "Menu Canvas/Message Box";

    void SetUp() override
    {
        SavedDataFixture::SetUp();
        engine::DataFolder::setPath(folder_.string());
        static const bool registered = (registerGameContent(), true);
        (void)registered;
        engine::Device::setScreenSize(1280, 720);
        input.attach();
        ui.attach();
        GameState::JustOpenedGame = true;
        GameState::SelectedGarageVehicleID = 0;
        GameConstant::CurrentVehicle1 = 0;
        GameConstant::CurrentVehicleLoadIndex = 0;
        // The calendar's popup would cover the garage: it has shown today already.
        engine::StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                                    DailyReward::formatDate(std::chrono::system_clock::now()));
        engine::StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
        // The first message of a new player leads to the dealership once closed; this player has seen it.
        engine::StoredSettings::current().setInt(MenuManager::kFirstMessageKey, 1);
    }

    // The first start's grant with the starter vehicle `name`, then the balances the session needs.
    void boot(int money, int gold, const std::string& name = "Truck")
    {
        LoadMainScene::GrantFirstRun(name);
        setBalances(money, gold);
    }
    static void setBalances(int money, int gold)
    {
        StatsData stats = GameState::LoadStatsData();
        stats.Money = money;
        stats.Gold = gold;
        GameState::SaveStatsData(stats);
    }

    MenuManager* openMenu()
    {
        EXPECT_TRUE(engine::SceneManager::load("Menu"));
        runner.runFrames(40);
        return MenuManager::Instance.get();
    }

    // Taps the widget at the path and waits out the fade (and the half second the power screen waits).
    bool tapAndSettle(const std::string& path)
    {
        const bool tapped = driver.tap(path);
        runner.runFrames(45);
        return tapped;
    }
    bool tap(const std::string& path) { return driver.tap(path); }
    static std::string text(const std::string& path) { return engine::UiDriver::text(path); }
    // The message box's text, closed at its OK button; empty when no message shows.
    std::string takeMessage()
    {
        if (!engine::UiDriver::isActive(kMessage))
            return {};
        const std::string shown = text(std::string(kMessage) + "/Body/Text");
        EXPECT_TRUE(tap(std::string(kMessage) + "/Body/OK"));
        return shown;
    }

    static int money() { return GameState::LoadStatsData().Money; }
    static int gold() { return GameState::LoadStatsData().Gold; }

    static std::string starterId()
    {
        const auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString("VehiclesList"));
        return list && list->VehicleIDs && !list->VehicleIDs->empty() ? list->VehicleIDs->front() : std::string();
    }
    static std::optional<VehicleData> record()
    {
        return XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(starterId(), ""));
    }
    static std::optional<CustomVP::CarControllerData> storedCar()
    {
        const auto r = record();
        if (!r || !r->CarControllerXMLData)
            return std::nullopt;
        return XmlSerialization::DeserializeData<CustomVP::CarControllerData>(*r->CarControllerXMLData);
    }
    static std::optional<SuspensionControllerData> storedSuspension()
    {
        const auto r = record();
        if (!r || !r->SuspensionControllerXMLData)
            return std::nullopt;
        return XmlSerialization::DeserializeData<SuspensionControllerData>(*r->SuspensionControllerXMLData);
    }
    static std::vector<std::string> storedParts()
    {
        const auto r = record();
        return r && r->PurchasedPartsList ? *r->PurchasedPartsList : std::vector<std::string>{};
    }

    engine::Runtime runtime;
    engine::HeadlessRunner runner{1.0f / 60.0f};
    engine::InputSystem input;
    engine::UiSystem ui;
    engine::UiDriver driver{input, runner};
};
