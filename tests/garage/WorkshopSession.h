#pragma once

#include "tests/garage/MenuSession.h"

#include "platform/ui/UiDriver.h"

#include <string>

// The menu session of the workshop screens: any starter vehicle, and the screens reached at their own buttons with
// the message box read and closed as the player does.
class WorkshopSession : public MenuSession
{
protected:
    static constexpr const char* kMain = "Menu Canvas/Main Menu/";
    static constexpr const char* kMessage = "Menu Canvas/Message Box";

    // The first start with `vehicle` as the starter and these balances; the menu opens with the first screen.
    static void start(int money, int gold, const std::string& vehicle = "Truck")
    {
        LoadMainScene::GrantFirstRun(vehicle);
        setBalances(money, gold);
    }
    static void setBalances(int money, int gold)
    {
        StatsData stats = GameState::LoadStatsData();
        stats.Money = money;
        stats.Gold = gold;
        GameState::SaveStatsData(stats);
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
};
