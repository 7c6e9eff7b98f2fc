#include "tests/garage/MenuSession.h"

#include "content/DrivingHud.h"
#include "content/GarageTutorial.h"
#include "garage/DailyReward.h"
#include "missions/TutorialManeger.h"
#include "multiplayer/ChatBox.h"
#include "platform/core/Device.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VirtualAxisControl.h"
#include "platform/ui/VirtualButtonControl.h"
#include "scenes/CarUIControl.h"
#include "scenes/SceneNames.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace engine;

namespace {

// A control a player can see and press: active, and the topmost graphic at one point or more of its rectangle.
struct Shown
{
    GameObject* object = nullptr;
    std::string name;
    float left = 0, bottom = 0, right = 0, top = 0;
};

std::string pathOf(GameObject* object)
{
    std::string path = object->name();
    for (Transform* t = object->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

bool below(GameObject* object, GameObject* ancestor)
{
    for (Transform* t = object->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor)
            return true;
    return false;
}

// The control a touch at the point lands on: the topmost graphic, then up through its parents.
GameObject* controlAt(UiSystem& ui, const Vector2& point, const std::vector<GameObject*>& controls)
{
    for (GameObject* hit = ui.raycast(point); hit;
         hit = hit->transform()->parent() ? hit->transform()->parent()->gameObject() : nullptr)
        if (std::find(controls.begin(), controls.end(), hit) != controls.end())
            return hit;
    return nullptr;
}

// Whether the object lies in a window whose backdrop, a drawn rectangle, spans the screen.
bool dimsTheScreen(GameObject* object)
{
    const float screen = static_cast<float>(Device::screenWidth()) * static_cast<float>(Device::screenHeight());
    for (Transform* t = object->transform(); t; t = t->parent()) {
        auto* r = t->gameObject()->getComponent<RectTransform>();
        auto* backdrop = t->gameObject()->getComponent<Image>();
        if (!r || !backdrop || !backdrop->raycastTarget)
            continue;
        const auto c = r->worldCorners();
        if ((c[2].x - c[0].x) * (c[2].y - c[0].y) >= 0.8f * screen)
            return true;
    }
    return false;
}

std::vector<Shown> shownControls(UiSystem& ui, std::vector<std::string>* covered = nullptr)
{
    std::vector<GameObject*> controls;
    const auto add = [&](auto components) {
        for (auto* c : components)
            if (c->gameObject()->activeInHierarchy() && c->enabled())
                controls.push_back(c->gameObject());
    };
    add(GameObject::findObjectsOfType<Button>());
    add(GameObject::findObjectsOfType<Toggle>());
    add(GameObject::findObjectsOfType<VirtualButtonControl>());
    add(GameObject::findObjectsOfType<VirtualAxisControl>());
    add(GameObject::findObjectsOfType<InputField>());
    std::sort(controls.begin(), controls.end());
    controls.erase(std::unique(controls.begin(), controls.end()), controls.end());
    std::vector<Shown> shown;
    for (GameObject* control : controls) {
        auto* r = control->getComponent<RectTransform>();
        if (!r)
            continue;
        const auto corners = r->worldCorners();
        Shown s{control, pathOf(control), corners[0].x, corners[0].y, corners[2].x, corners[2].y};
        if (s.right - s.left < 1 || s.top - s.bottom < 1)
            continue;
        // A control under a window or another control at every point tried is out of sight.
        bool seen = false;
        for (float fx : {0.5f, 0.08f, 0.92f})
            for (float fy : {0.5f, 0.08f, 0.92f})
                seen = seen || controlAt(ui, {s.left + fx * (s.right - s.left), s.bottom + fy * (s.top - s.bottom)},
                                         controls) == control;
        if (seen) {
            shown.push_back(s);
            continue;
        }
        // Out of sight under a window's backdrop across the screen is what a window is for; under a smaller
        // panel (a chat box, a badge) it is a control the player cannot reach.
        GameObject* over = ui.raycast({(s.left + s.right) / 2, (s.bottom + s.top) / 2});
        auto* cover = over ? over->getComponent<RectTransform>() : nullptr;
        // A window of the HUD opens over it on purpose, as does a window that dims the whole screen behind it.
        if (covered && cover && !below(over, control) && pathOf(over).find("/Windows/") == std::string::npos &&
            !dimsTheScreen(over)) {
            const auto c = cover->worldCorners();
            const float area = (c[2].x - c[0].x) * (c[2].y - c[0].y);
            if (area < 0.8f * static_cast<float>(Device::screenWidth()) * static_cast<float>(Device::screenHeight()))
                covered->push_back(s.name + " is covered by " + pathOf(over));
        }
    }
    return shown;
}

// What is wrong with the screen as it stands: two shown controls that overlap (neither inside the other) and
// shown controls that reach past the screen's edge.
std::string layoutFaults(UiSystem& ui, int width, int height)
{
    std::ostringstream faults;
    std::vector<std::string> covered;
    const std::vector<Shown> shown = shownControls(ui, &covered);
    for (const std::string& c : covered)
        faults << "  " << c << "\n";
    // A pixel of slack for rounding.
    for (const Shown& s : shown)
        if (s.left < -1 || s.bottom < -1 || s.right > width + 1 || s.top > height + 1)
            faults << "  " << s.name << " leaves the screen\n";
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            if (below(a.object, b.object) || below(b.object, a.object))
                continue;
            const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
            const float h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
            if (w > 1 && h > 1)
                faults << "  " << a.name << " overlaps " << b.name << "\n";
        }
    return faults.str();
}

// What is wrong with the driving HUD's instruments (the speed dial with its health bar, temperature and tilt dials):
// they are read, not pressed, so the control checks above do not see them. None covers a shown control, and none
// reaches into the middle of the screen, where the chase camera holds the vehicle and the drone camera the drone.
std::string instrumentFaults(UiSystem& ui, int width, int height)
{
    std::ostringstream faults;
    CarUIControl* hud = CarUIControl::Instance.get();
    GameObject* gauge = hud ? hud->MainGauge.get() : nullptr;
    if (!gauge || !gauge->activeInHierarchy())
        return {};
    std::vector<RectTransform*> instruments{gauge->getComponent<RectTransform>()};
    for (int i = 0; i < gauge->transform()->childCount(); ++i)
        if (auto* part = gauge->transform()->child(i)->gameObject()->getComponent<RectTransform>())
            instruments.push_back(part);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float viewLeft = 0.38f * w, viewRight = 0.62f * w, viewBottom = 0.33f * h, viewTop = 0.72f * h;
    const std::vector<Shown> shown = shownControls(ui);
    for (RectTransform* r : instruments) {
        if (!r->gameObject()->activeInHierarchy())
            continue;
        const auto c = r->worldCorners();
        const std::string name = pathOf(r->gameObject());
        if (std::min(c[2].x, viewRight) - std::max(c[0].x, viewLeft) > 1 &&
            std::min(c[2].y, viewTop) - std::max(c[0].y, viewBottom) > 1)
            faults << "  " << name << " hides the vehicle in the middle of the screen\n";
        // The HUD's windows open over the instruments.
        for (const Shown& s : shown)
            if (s.name.find("/Windows/") == std::string::npos &&
                std::min(c[2].x, s.right) - std::max(c[0].x, s.left) > 1 &&
                std::min(c[2].y, s.top) - std::max(c[0].y, s.bottom) > 1)
                faults << "  " << name << " covers " << s.name << "\n";
    }
    return faults.str();
}

class ScreenLayoutTest : public MenuSession
{
protected:
    void check(const std::string& screen, int width, int height)
    {
        const std::string faults = layoutFaults(ui, width, height) + instrumentFaults(ui, width, height);
        EXPECT_TRUE(faults.empty()) << screen << " at " << width << "x" << height << ":\n" << faults;
        EXPECT_FALSE(shownControls(ui).empty()) << screen << ": nothing to press";
        if (std::getenv("LAYOUT_LIST"))
            for (const Shown& s : shownControls(ui))
                std::printf("%s: %s %.0f %.0f %.0f %.0f\n", screen.c_str(), s.name.c_str(), s.left, s.bottom, s.right,
                            s.top);
    }
};

} // namespace

// Every screen of the garage and every state of the driving HUD, on a laptop's 1280 x 720 and on a wide phone's
// 2400 x 1080: no shown control covers another, and none leaves the screen.
TEST_F(ScreenLayoutTest, NoShownControlCoversAnotherOrLeavesTheScreen)
{
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        Device::setScreenSize(width, height);
        MenuManager* menu = boot(100000, 500);
        ASSERT_NE(menu, nullptr);
        settle();
        check("the main menu", width, height);
        ASSERT_TRUE(driver.tap("Menu Canvas/Side Bar Dock/Side Bar/Default Tab/SETTINGS"));
        settle();
        check("the settings tab", width, height);
        menu->SettingsTab->setActive(false);
        menu->DefaultTab->setActive(true);
        const MenuState states[] = {MenuState::TruckSelector,
                                    MenuState::StorageArea,
                                    MenuState::Drones,
                                    MenuState::CustomizeCategorySelector,
                                    MenuState::CustomizeBodyParts,
                                    MenuState::CustomizePaint,
                                    MenuState::RandomSetup,
                                    MenuState::CustomizeRims,
                                    MenuState::CustomizeTires,
                                    MenuState::CustomizeWraps,
                                    MenuState::Power,
                                    MenuState::Drivetrain,
                                    MenuState::SwitchSuspension,
                                    MenuState::TuneSuspension,
                                    MenuState::TuneWheels,
                                    MenuState::TuneGearing,
                                    MenuState::TestSuspension,
                                    MenuState::Dyno,
                                    MenuState::BuyingDynoRuns,
                                    MenuState::DynoResult,
                                    MenuState::Play,
                                    MenuState::Map,
                                    MenuState::PrivateMultiplayer,
                                    MenuState::MultiplayerGameType,
                                    MenuState::TrailRaceLobby,
                                    MenuState::TrailSelectorScreen,
                                    MenuState::EnterPIN,
                                    MenuState::CommunityMaps};
        for (MenuState state : states) {
            menu->BeginTransition(MenuState::MainMenu, false, false);
            settle();
            menu->BeginTransition(state, false, true);
            settle();
            check(std::string(menuStateName(state)), width, height);
        }
        menu->BeginTransition(MenuState::MainMenu, false, false);
        settle();
        if (DailyReward* calendar = DailyReward::_instance.get()) {
            // The first day's reward, its tiles drawn in and its OK shown.
            StoredSettings::current().setInt(DailyReward::dailyLoginDayNumber, 1);
            calendar->ShowRewardUI();
            runner.runFrames(180);
            check("the daily reward", width, height);
            calendar->DailyLoginRewardOkayClicked();
            settle();
        }

        // The garage tutorial's main panel and its lesson in the power shop.
        StoredSettings::current().setInt(TutorialManeger::BuyTutorialKey, 1);
        StoredSettings::current().setInt(TutorialManeger::BuyTutorialEndKey, 0);
        menu = openMenu();
        settle();
        check("the garage tutorial", width, height);
        ASSERT_TRUE(driver.tap(std::string(GarageTutorial::MainPanel) + "/Lesson/OK"));
        settle();
        check("the garage tutorial's way to the shop", width, height);
        ASSERT_TRUE(driver.tap(std::string(GarageTutorial::MainPanel) + "/POWER"));
        settle();
        ASSERT_TRUE(driver.tap(std::string(GarageTutorial::Lesson) + "/ENGINE BLOCK"));
        settle();
        check("the garage tutorial's power lesson", width, height);
        StoredSettings::current().setInt(TutorialManeger::BuyTutorialKey, 0);

        // The driving HUD, alone and with each of its windows.
        // An empty scene of its own, so nothing of the garage is left on the screen.
        SceneRegistry::add("Layout Drive", [](Scene&) {});
        ASSERT_TRUE(SceneManager::load("Layout Drive"));
        runner.runFrames(2);
        auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        GameObject* truck = GameObject::create("Truck");
        auto* car = truck->addComponent<CustomVP::CarController1>();
        car->setEnabled(false);
        auto* motor = truck->addComponent<EngineController>();
        motor->setEnabled(false);
        loader->playerVehicle = truck;
        loader->playerCarController = car;
        loader->playerEngine = motor;
        CarUIControl* hud = DrivingHud::create();
        runner.runFrames(2);
        // As a spawned vehicle sets them: one button each for the range, the locks and the drive.
        hud->SetupGearButton(1);
        hud->SetupDiffLockButton(0);
        hud->SetupDriveButton(2);
        check("the driving HUD", width, height);
        hud->ShowPause();
        runner.runFrames(1);
        check("the pause menu", width, height);
        hud->Unpause(false);
        hud->ToggleMap();
        runner.runFrames(1);
        check("the minimap", width, height);
        hud->ToggleMap();
        hud->ShowEventLobby();
        runner.runFrames(1);
        check("the event lobby", width, height);
        hud->HideEventLobby();
        hud->HideShowFinishWindow(true, {"Gold", 750, 2, 40, false, 0}, 6150, 7020, 1, "Rival");
        runner.runFrames(1);
        check("the route finish window", width, height);
        hud->HideShowFinishWindow(false, {}, 0, 0, 1, "");
        hud->ShowPlayerRouteFinish(61.5f, 70.2f, "Rival", "Silver", 40, 2, 750);
        runner.runFrames(1);
        check("a player route's finish window", width, height);
        hud->HidePlayerRouteFinish();
        hud->HideShoTrailRaceFinishWindow(true, "YOU WIN", 61.5f, 64.0f, "Player", "Rival");
        runner.runFrames(1);
        check("the trail race finish window", width, height);
        hud->HideShoTrailRaceFinishWindow(false);
        runner.runFrames(1);
        hud->ToggleCarControls(false);
        hud->ToggleCarExtras(false);
        hud->ToggleWinchControls(false);
        hud->DroneModeChanged(true);
        hud->droneControls->setActive(true);
        hud->droneExtras->setActive(true);
        runner.runFrames(1);
        check("the drone controls", width, height);
        hud->droneControls->setActive(false);
        hud->droneExtras->setActive(false);
        hud->DroneModeChanged(false);
        hud->ToggleCarControls(true);
        hud->ToggleCarExtras(true);
        hud->ToggleWinchControls(true);
        // Outside a room the chat switches itself off when it first wakes; here it stays on as in a room.
        hud->ChatBox->setActive(true);
        hud->ChatBox->setActive(true);
        runner.runFrames(1);
        check("an online drive with the chat", width, height);
        auto* chat = hud->ChatBox->getComponent<ChatBox>();
        chat->ToggleChat();
        runner.runFrames(60);
        check("the chat drawer out", width, height);
        chat->ChangeTab(false);
        runner.runFrames(1);
        check("the chat's player list", width, height);
        chat->ChangeTab(true);
        chat->ToggleChat();
        runner.runFrames(60);
        GameObject::destroy(hud->gameObject());
        ASSERT_TRUE(SceneManager::load("Menu"));
        runner.runFrames(2);
    }
}
