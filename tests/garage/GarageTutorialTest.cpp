#include "tests/garage/MenuSession.h"

#include "content/GarageTutorial.h"
#include "garage/PowerScreen.h"
#include "missions/TutorialManeger.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class GarageTutorialTest : public MenuSession
{
protected:
    static void arm(int buyTutorial, int shown)
    {
        StoredSettings::current().setInt(TutorialManeger::BuyTutorialKey, buyTutorial);
        StoredSettings::current().setInt(TutorialManeger::BuyTutorialEndKey, shown);
    }
    static int key(const char* name) { return StoredSettings::current().getInt(name, 0); }
    // An object below the menu's canvas by its path from the canvas, shown or not.
    static GameObject* below(const std::string& path)
    {
        GameObject* canvas = GameObject::find("Menu Canvas");
        Transform* t = canvas ? canvas->transform()->find(path.substr(std::string("Menu Canvas/").size())) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool shown(const std::string& path)
    {
        GameObject* o = below(path);
        return o && o->activeInHierarchy();
    }
    static std::vector<std::string> scenesBesideTheMenu()
    {
        std::vector<std::string> names;
        for (Scene* scene : SceneManager::loadedScenes())
            if (scene->name() != "Menu" && scene->name() != "DontDestroyOnLoad")
                names.push_back(scene->name());
        return names;
    }
};

const std::string kMainPanel = GarageTutorial::MainPanel;
const std::string kLesson = GarageTutorial::Lesson;

} // namespace

// After day 3 armed it, the menu shows the tutorial's panel once: its lesson sends the player to the power shop,
// where the engine block's next stage is bought with the tutorial's own button; that completes the tutorial and
// gives the menu its own panel and buttons back. The next start of the menu shows the normal panel.
TEST_F(GarageTutorialTest, TheLessonLeadsToAnEngineUpgradeOnceAndCompletesTheTutorial)
{
    LoadMainScene::GrantFirstRun("Truck");
    setBalance(5000, 10);
    arm(1, 0);
    MenuManager* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    settle();
    TutorialManeger* tutorial = TutorialManeger::_instance.get();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(key(TutorialManeger::BuyTutorialEndKey), 1);
    EXPECT_TRUE(shown(kMainPanel));
    EXPECT_FALSE(shown("Menu Canvas/Main Menu"));
    // Until the lesson's OK, the way to the shop neither shows nor reacts.
    driver.tap(kMainPanel + "/POWER");
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    ASSERT_TRUE(driver.tap(kMainPanel + "/Lesson/OK"));
    settle();
    ASSERT_TRUE(driver.tap(kMainPanel + "/POWER"));
    settle();
    ASSERT_EQ(menu->menuState, MenuState::Power);
    EXPECT_TRUE(shown(kLesson));
    // The shop opened no kind by itself for the lesson.
    EXPECT_FALSE(PowerScreen::Instance->DescriptionPanel->activeSelf());
    ASSERT_TRUE(driver.tap(kLesson + "/ENGINE BLOCK"));
    runner.runFrames(2);
    EXPECT_EQ(tutorial->TutUpgradeCostText->text, "$1,000");
    ASSERT_TRUE(driver.tap(kLesson + "/UPGRADE"));
    runner.runFrames(2);
    EXPECT_EQ(key(TutorialManeger::TutorialCompleteKey), 1);
    EXPECT_EQ(money(), 4000);
    EXPECT_EQ(menu->CurrentCarController->EngineBlockStage, 1);
    EXPECT_FALSE(shown(kLesson));
    EXPECT_EQ(PowerScreen::Instance->UpgradeButton, tutorial->UpgradeBtn);
    EXPECT_EQ(PowerScreen::Instance->UpgradeCostText->text, tutorial->TutUpgradeCostText->text);
    menu->LoadMainMenu();
    settle();
    EXPECT_TRUE(shown("Menu Canvas/Main Menu"));
    EXPECT_FALSE(shown(kMainPanel));

    openMenu();
    settle();
    EXPECT_TRUE(shown("Menu Canvas/Main Menu"));
    EXPECT_FALSE(shown(kMainPanel));
}

// The tutorial is offered only while it is due: not before day 3 arms it, and never again once it was shown,
// completed or not.
TEST_F(GarageTutorialTest, TheTutorialIsShownOnlyWhileDue)
{
    struct Case
    {
        int buyTutorial, shownBefore;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        LoadMainScene::GrantFirstRun("Truck");
        arm(c.buyTutorial, c.shownBefore);
        openMenu();
        settle();
        EXPECT_FALSE(shown(kMainPanel)) << c.buyTutorial << " " << c.shownBefore;
        EXPECT_TRUE(shown("Menu Canvas/Main Menu")) << c.buyTutorial << " " << c.shownBefore;
        EXPECT_EQ(key(TutorialManeger::TutorialCompleteKey), 0);
    }
}

// The garage's yard is loaded beside the menu; a swap unloads the last scene the tutorial loaded, a purchase brings
// the yard back, and a scene the tutorial did not load is never unloaded by it.
TEST_F(GarageTutorialTest, AdditiveScenesAreSwappedOneForAnother)
{
    SceneRegistry::add("Yard Test A", [](Scene&) {});
    SceneRegistry::add("Yard Test B", [](Scene&) {});
    MenuManager* menu = boot(20000, 10);
    ASSERT_NE(menu, nullptr);
    settle();
    EXPECT_EQ(scenesBesideTheMenu(), std::vector<std::string>{MenuManager::GarageOutdoorScene});
    TutorialManeger* tutorial = TutorialManeger::_instance.get();
    ASSERT_NE(tutorial, nullptr);
    // Two in a row, in one frame: only the second stays.
    tutorial->LoadAdditiveScene("Yard Test A");
    tutorial->LoadAdditiveScene("Yard Test B");
    EXPECT_TRUE(below("Menu Canvas/Yard Loading")->activeSelf());
    runner.runFrames(60);
    EXPECT_EQ(scenesBesideTheMenu(), std::vector<std::string>{"Yard Test B"});
    EXPECT_FALSE(below("Menu Canvas/Yard Loading")->activeSelf());
    tutorial->UnloadScene(MenuManager::GarageOutdoorScene);
    tutorial->UnloadScene("Menu");
    runner.runFrames(5);
    EXPECT_EQ(scenesBesideTheMenu(), std::vector<std::string>{"Yard Test B"});

    menu->SelectATVs();
    menu->LoadVehicleSelector(true);
    settle();
    ASSERT_TRUE(menu->BuyVehicle(Currency::Money));
    runner.runFrames(60);
    EXPECT_EQ(scenesBesideTheMenu(), std::vector<std::string>{MenuManager::GarageOutdoorScene});
}
