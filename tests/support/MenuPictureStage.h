#pragma once

// The child's side of a menu picture: the game as it opens on the menu after its first start, at the phone's
// screen size, with input and the UI live and the starter truck granted.
//
//     MenuPictureStage menu("map-menu-data");
//     ASSERT_TRUE(menu.stage.ready());
//     ... settings the picture needs ...
//     ASSERT_TRUE(menu.openMenu());
//     menu.runner.runFrames(40);
//     ASSERT_TRUE(menu.stage.shoot(5));

#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "platform/core/Device.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

struct MenuPictureStage
{
    enum class Calendar
    {
        // The daily calendar has shown today already, so its window does not cover the menu.
        ShownToday,
        // The calendar is left as the test stores it.
        AsStored,
    };

    explicit MenuPictureStage(const std::string& dataPrefix, Calendar calendar = Calendar::ShownToday)
        : stage(dataPrefix)
    {
        if (!stage.ready())
            return;
        engine::Device::setScreenSize(1280, 720);
        input.attach();
        ui.attach();
        LoadMainScene::GrantFirstRun("Truck");
        if (calendar == Calendar::ShownToday) {
            engine::StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                                        DailyReward::formatDate(std::chrono::system_clock::now()));
            engine::StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
        }
    }

    // Loads "Menu" and runs until its current vehicle stands on the bay.
    ::testing::AssertionResult openMenu()
    {
        if (!engine::SceneManager::load("Menu"))
            return ::testing::AssertionFailure() << "the menu did not load";
        if (!runner.runUntil([] { return MenuManager::Instance && MenuManager::Instance->CurrentVehicle; }, 600))
            return ::testing::AssertionFailure() << "no current vehicle in the menu after 600 frames";
        return ::testing::AssertionSuccess();
    }

    PictureStage stage;
    engine::InputSystem input;
    engine::UiSystem ui;
    engine::HeadlessRunner runner{1.0f / 60.0f};
};
