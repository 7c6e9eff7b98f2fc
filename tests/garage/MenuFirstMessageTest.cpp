#include "tests/garage/MenuSession.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kOk = "Menu Canvas/Message Box/Body/OK";

// A new player's menu: the first message ever has not been closed yet.
class FirstMessageTest : public MenuSession
{
protected:
    FirstMessageTest() { seenFirstMessage = false; }

    static std::vector<std::string> names(const std::vector<DealershipEntry>& list)
    {
        std::vector<std::string> out;
        std::transform(list.begin(), list.end(), std::back_inserter(out), [](const auto& e) { return e.name; });
        return out;
    }
};

// The first OK ever opens the trucks' dealership even after another category was looked at; later OKs only close.
TEST_F(FirstMessageTest, TheFirstOkEverOpensTheTruckDealership)
{
    MenuManager* menu = boot(5000, 10);
    ASSERT_TRUE(menu);
    ASSERT_EQ(engine::StoredSettings::current().getInt(MenuManager::kFirstMessageKey, 0), 0);

    menu->SelectATVs();
    menu->ShowMessage("Welcome!", true);
    ASSERT_TRUE(driver.tap(kOk));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::TruckSelector);
    EXPECT_EQ(menu->SelectedVehicleType, CustomVP::VehicleType::Truck);
    EXPECT_EQ(names(menu->SelectedArray), names(menu->StreetTrucks));
    EXPECT_FALSE(menu->MessageBox->activeSelf());
    EXPECT_EQ(engine::StoredSettings::current().getInt(MenuManager::kFirstMessageKey, 0), 1);

    menu->LoadMainMenu();
    settle();
    menu->SelectATVs();
    menu->ShowMessage("Again", true);
    ASSERT_TRUE(driver.tap(kOk));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_EQ(menu->SelectedVehicleType, CustomVP::VehicleType::ATV);
    EXPECT_FALSE(menu->MessageBox->activeSelf());
}

} // namespace
