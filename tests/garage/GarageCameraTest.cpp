#include "tests/garage/MenuSession.h"

#include "garage/PowerScreen.h"
#include "garage/SuspensionScreens.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Transform.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class GarageCameraTest : public MenuSession
{
protected:
    CameraController& camera() { return *CameraController::Instance; }
    // Calls a screen button's operation by the name the screens bind it with.
    bool press(MenuManager& menu, const std::string& name, std::vector<CallArgument> args = {})
    {
        return CallRegistry::call(menu, name, args);
    }
};

} // namespace

// The garage's camera buttons: each sets the orbit, the camera's floor or the flags the next free-navigation frame
// takes, and the tyre screens' pitch of 0 is taken before the garage's 15.
TEST_F(GarageCameraTest, ScreenButtonsSetTheOrbitAndTheFlagsTheCameraTakesOnce)
{
    MenuManager* menu = boot(5000, 10);
    ASSERT_NE(menu, nullptr);
    settle();

    ASSERT_TRUE(press(*menu, "SetCameraAngle"));
    EXPECT_FLOAT_EQ(camera().AngleX, 325.0f);
    EXPECT_FLOAT_EQ(camera().TargetYAngle, 15.0f);
    EXPECT_FLOAT_EQ(camera().DistanceCamTarget, 5.9f);

    ASSERT_TRUE(press(*menu, "SetCameraYMin"));
    EXPECT_FLOAT_EQ(camera().YMin, -3.0f);

    // Back from the tyres: 0 degrees first, then the garage's 15, each flag cleared as it is taken.
    camera().TargetYAngle = 40.0f;
    ASSERT_TRUE(press(*menu, "GoToTireMemu"));
    ASSERT_TRUE(press(*menu, "BackToGarage"));
    EXPECT_EQ(menu->MainCamera->position(), Vector3(3.599f, -0.738f, -4.099f));
    EXPECT_TRUE(menu->SetCameraPositon && menu->SetCameraPositonForTires);
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(camera().desiredYAngle, 0.0f);
    EXPECT_FALSE(menu->SetCameraPositonForTires);
    EXPECT_TRUE(menu->SetCameraPositon);
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(camera().desiredYAngle, 15.0f);
    EXPECT_FALSE(menu->SetCameraPositon);
    // Nothing asked: the pitch is the player's again.
    camera().TargetYAngle = camera().desiredYAngle = 30.0f;
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(camera().desiredYAngle, 30.0f);

    ASSERT_TRUE(press(*menu, "GoToTireMemu"));
    ASSERT_TRUE(press(*menu, "GoBackTireMemu"));
    EXPECT_FALSE(menu->SetCameraPositonForTires);

    // The tutorial's power lesson keeps the shop from opening a kind by itself.
    ASSERT_NE(PowerScreen::Instance, nullptr);
    EXPECT_FALSE(PowerScreen::Instance->Tutorial4Level);
    ASSERT_TRUE(press(*menu, "ControlforthLevelTutorial"));
    EXPECT_TRUE(PowerScreen::Instance->Tutorial4Level);

    menu->CameraTarget->setPosition({50, 50, 50});
    ASSERT_TRUE(press(*menu, "RandomSetUpCammera"));
    EXPECT_EQ(menu->CameraTarget->position(), menu->GarageVehiclePoints[0]->position());

    GameObject* sprite = GameObject::create("Section");
    ASSERT_TRUE(press(*menu, "SelectFirstSprite", {CallArgument(Ref<GameObject>(sprite))}));
    EXPECT_EQ(menu->SelecteSpriteSection.get(), sprite);
    EXPECT_TRUE(press(*menu, "OutFromGarage"));
}

// The dyno and the test room set their own views of the vehicle: side on to the rollers, and from behind on the
// test track.
TEST_F(GarageCameraTest, TheDynoAndTheTestRoomSetTheirViews)
{
    MenuManager* menu = boot(5000, 10);
    ASSERT_NE(menu, nullptr);
    settle();
    menu->BeginTransition(MenuState::Dyno, false, false);
    runner.runFrames(1);
    ASSERT_EQ(menu->menuState, MenuState::Dyno);
    EXPECT_FLOAT_EQ(camera().AngleX, 90.0f);
    EXPECT_NEAR(camera().TargetYAngle, 5.0f, 1.0f);

    menu->BeginTransition(MenuState::Drivetrain, false, false);
    settle();
    menu->BeginTransition(MenuState::TestSuspension, false, false);
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(camera().AngleX, 208.0f);
    EXPECT_NEAR(camera().TargetYAngle, 12.0f, 1.0f);
}

// The price-bar flag of a dealership entry is set when the shown money reaches the stored gold or money price it is
// compared with; nothing is charged either way.
TEST_F(GarageCameraTest, TheJeepLockIsSetOnlyWhenTheShownMoneyReachesTheStoredPrice)
{
    struct Case
    {
        int shownMoney;
        bool againstGold;
        int expected;
    };
    // The stored balance: 900 money, 40 gold.
    for (const Case c : {Case{900, false, 1}, Case{899, false, 0}, Case{40, true, 1}, Case{39, true, 0}}) {
        MenuManager* menu = boot(900, 40);
        ASSERT_NE(menu, nullptr);
        StoredSettings::current().setInt("Jeeps2", 0);
        menu->SelectedTruckIDInSelector = 2;
        menu->Money = c.shownMoney;
        ASSERT_TRUE(press(*menu, "SetJeepLockforMoneyOrGold", {CallArgument(c.againstGold)}));
        EXPECT_EQ(StoredSettings::current().getInt("Jeeps2", 0), c.expected) << c.shownMoney << " " << c.againstGold;
        EXPECT_EQ(money(), 900);
        EXPECT_EQ(gold(), 40);
    }
}

// The showroom's five bars follow the shown vehicle: a quad and a crawler rate differently, and a trailer has none.
TEST_F(GarageCameraTest, TheSpecificationBarsFollowTheShownVehicle)
{
    MenuManager* menu = boot(5000, 10);
    ASSERT_NE(menu, nullptr);
    settle();
    const auto shown = [&] {
        return std::to_string(static_cast<int>(menu->speed->fillAmount() * 100.0f + 0.5f)) + " " +
               menu->speedText->text + " " + menu->torqueText->text;
    };
    menu->SelectATVs();
    menu->LoadVehicleSelector(true);
    settle();
    EXPECT_EQ(shown(), "50 50 30");
    menu->NextVehicleInSelector(false);
    EXPECT_EQ(shown(), "70 70 35");
    menu->SelectCrawlers();
    menu->LoadVehicleSelector(false);
    settle();
    EXPECT_EQ(shown(), "35 35 95");
    EXPECT_TRUE(menu->specificationBars->gameObject()->activeSelf());
    menu->SelectTrailers();
    menu->LoadVehicleSelector(false);
    settle();
    EXPECT_FALSE(menu->specificationBars->gameObject()->activeSelf());
}
