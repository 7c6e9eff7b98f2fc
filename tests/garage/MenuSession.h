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
#include "platform/input/ScreenKeyboard.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/catalogue/BodyPartsData.h"
#include "vehicle/physics/CarControllerData.h"
#include "vehicle/suspension/SuspensionControllerData.h"

#include <chrono>
#include <string>
#include <vector>

// A player's menu session as the game has it after the boot: the first start's truck in the garage, the balances
// the test gives, and a finger on the screen through the headless UI driver.
class MenuSession : public SavedDataFixture
{
protected:
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        engine::DataFolder::setPath(folder_.string());
        static const bool registered = (registerGameContent(), true);
        (void)registered;
        engine::Device::setScreenSize(1280, 720);
        input.attach();
        ui.attach();
        // A keyboard an earlier test in this process left open would cover the screen's bottom.
        if (const auto keyboard = engine::ScreenKeyboard::active())
            keyboard->cancel();
        GameState::JustOpenedGame = true;
        GameState::SelectedGarageVehicleID = 0;
        GameConstant::CurrentVehicle1 = 0;
        GameConstant::CurrentVehicleLoadIndex = 0;
        // The calendar's popup has shown today already, so nothing covers the garage.
        engine::StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                                    DailyReward::formatDate(std::chrono::system_clock::now()));
        engine::StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
        // A new player's first message leads to the dealership once closed; this player has seen it.
        if (seenFirstMessage)
            engine::StoredSettings::current().setInt(MenuManager::kFirstMessageKey, 1);
    }

    // The first start with these balances, then the menu scene.
    MenuManager* boot(int money, int gold)
    {
        LoadMainScene::GrantFirstRun("Truck");
        setBalance(money, gold);
        return openMenu();
    }

    // Loads the menu scene afresh, as leaving the garage for a drive and coming back does.
    MenuManager* openMenu()
    {
        EXPECT_TRUE(engine::SceneManager::load("Menu"));
        runner.runFrames(40);
        return MenuManager::Instance.get();
    }

    // Waits out the fade of the last transition.
    void settle() { runner.runFrames(25); }

    static void setBalance(int money, int gold)
    {
        StatsData stats = GameState::LoadStatsData();
        stats.Money = money;
        stats.Gold = gold;
        GameState::SaveStatsData(stats);
    }
    static std::vector<std::string> ids()
    {
        const auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString("VehiclesList"));
        return list && list->VehicleIDs ? *list->VehicleIDs : std::vector<std::string>{};
    }
    static int money() { return GameState::LoadStatsData().Money; }
    static int gold() { return GameState::LoadStatsData().Gold; }

    static std::string currentID()
    {
        const auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString("VehiclesList"));
        return list && list->VehicleIDs && !list->VehicleIDs->empty() ? list->VehicleIDs->front() : std::string();
    }
    static VehicleData record()
    {
        return XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(currentID(), ""))
            .value_or(VehicleData{});
    }
    static SuspensionControllerData storedSuspension()
    {
        return XmlSerialization::DeserializeData<SuspensionControllerData>(
                   record().SuspensionControllerXMLData.value_or(""))
            .value_or(SuspensionControllerData{});
    }
    static BodyPartsData storedBody()
    {
        return XmlSerialization::DeserializeData<BodyPartsData>(record().BodyPartsSwitcherXMLData.value_or(""))
            .value_or(BodyPartsData{});
    }
    static CustomVP::CarControllerData storedCar()
    {
        return XmlSerialization::DeserializeData<CustomVP::CarControllerData>(
                   record().CarControllerXMLData.value_or(""))
            .value_or(CustomVP::CarControllerData{});
    }
    static std::vector<std::string> purchased()
    {
        return record().PurchasedPartsList.value_or(std::vector<std::string>{});
    }

    // A fixture for a player who has never closed a message clears this in its constructor.
    bool seenFirstMessage = true;
    engine::Runtime runtime;
    engine::HeadlessRunner runner{1.0f / 60.0f};
    engine::InputSystem input;
    engine::UiSystem ui;
    engine::UiDriver driver{input, runner};
};
