/*
 * Runs a one-time upgrade lesson in the garage menu, swaps the scenes loaded beside it, and opens
 * the storage on a tap. At its start the lesson lends its own panel, button and cost text to
 * MenuManager and PowerScreen; UpgradeEngin hands the normal ones back, so the two methods must
 * mirror each other. Scene swaps arrive directly or through the story service, and loadedScenes
 * records which scene to unload next. GetToStorage works apart from the lesson, sharing only the
 * menu.
 */
#include "missions/TutorialManeger.h"

#include "garage/MenuManager.h"
#include "garage/PowerScreen.h"
#include "garage/StoryMissionServices.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <memory>

using namespace engine;

ENGINE_CALLABLE(TutorialManeger, "UpgradeEngin", &TutorialManeger::UpgradeEngin);
ENGINE_CALLABLE(TutorialManeger, "UpgradeEngin2", &TutorialManeger::UpgradeEngin2);
ENGINE_CALLABLE(TutorialManeger, "ButtonsOn", &TutorialManeger::ButtonsOn);
ENGINE_CALLABLE(TutorialManeger, "ButtonsOff", &TutorialManeger::ButtonsOff);
ENGINE_CALLABLE(TutorialManeger, "PanelOff", &TutorialManeger::PanelOff);
ENGINE_CALLABLE(TutorialManeger, "LoadAdditiveScene", &TutorialManeger::LoadAdditiveScene);
ENGINE_CALLABLE(TutorialManeger, "UnloadScene", &TutorialManeger::UnloadScene);

namespace {

// The garage's side of the story services: a purchase swaps the scene beside the menu through the tutorial.
class TutorialStoryServices final : public StoryMissionServices
{
public:
    void LoadAdditiveScene(const std::string& sceneName) override
    {
        // The tutorial is looked up at each call, so a request made while none is registered does
        // nothing.
        if (TutorialManeger* tutorial = TutorialManeger::_instance.get())
            tutorial->LoadAdditiveScene(sceneName);
    }
};

int preference(const char* key)
{
    return StoredSettings::current().getInt(key, 0);
}

void show(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get())
        o->setActive(shown);
}

} // namespace

bool TutorialManeger::due()
{
    // A key not yet stored reads as 0, so a fresh store is not due. Only 1 for the first key with
    // 0 for the second answers true.
    return preference(BuyTutorialKey) == 1 && preference(BuyTutorialEndKey) == 0;
}

void TutorialManeger::onCreate()
{
    if (!_instance)
        _instance = this;
    Service<StoryMissionServices>::provideOnce([] { return std::make_unique<TutorialStoryServices>(); });
    // The name is recorded only if the load was accepted, so the first swap has this scene to
    // unload.
    if (SceneManager::loadAsync(MenuManager::GarageOutdoorScene, LoadMode::Additive))
        loadedScenes.emplace_back(MenuManager::GarageOutdoorScene);
}

void TutorialManeger::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void TutorialManeger::onStart()
{
    if (!due())
        return;
    StoredSettings& prefs = StoredSettings::current();
    prefs.setInt(BuyTutorialKey, 1);
    // Written when the lesson is shown, not when it is completed, so leaving halfway does not
    // bring it back.
    prefs.setInt(BuyTutorialEndKey, 1);
    show(ManuPanel, false);
    // The menu's table must point at the lesson's panel too; showing the panel alone would leave
    // the menu opening the normal one.
    if (MenuManager* menu = MenuManager::Instance.get())
        menu->panels[MenuState::MainMenu] = TutorialManuPanel;
    if (PowerScreen* power = PowerScreen::Instance.get()) {
        power->UpgradeButton = TutorialUpgradeBtn;
        power->UpgradeCostText = TutUpgradeCostText;
    }
    // The shop's own money button is not driven while the lesson's is.
    if (Button* normal = UpgradeBtn.get())
        normal->gameObject()->setActive(false);
    show(PowerLesson, true);
    show(TutorialManuPanel, true);
    Log::info("StartTutorial");
    ButtonsOff();
}

void TutorialManeger::showButtons(bool shown)
{
    for (const Ref<Button>& button : {TutorialTuningBtn, TutorialEnginBtn}) {
        Button* b = button.get();
        if (!b)
            continue;
        // The components are switched rather than the object, which stays active; picture and
        // captions therefore have to be switched one by one.
        b->setEnabled(shown);
        if (auto* image = b->gameObject()->getComponent<Image>())
            image->setEnabled(shown);
        // A button's caption is a text of its own below it: it goes with the button's picture.
        for (Text* caption : b->gameObject()->getComponentsInChildren<Text>(true))
            caption->setEnabled(shown);
    }
}

void TutorialManeger::UpgradeEngin()
{
    StoredSettings::current().setInt(TutorialCompleteKey, 1);
    if (MenuManager* menu = MenuManager::Instance.get())
        menu->panels[MenuState::MainMenu] = ManuPanel;
    if (PowerScreen* power = PowerScreen::Instance.get()) {
        power->UpgradeButton = UpgradeBtn;
        // The price is copied before the text reference is handed back, so the normal button
        // starts with the figure the lesson's button last showed.
        if (Text* normal = UpgradeCostText.get())
            if (const Text* tutorial = TutUpgradeCostText.get())
                normal->text = tutorial->text;
        power->UpgradeCostText = UpgradeCostText;
    }
    if (Button* normal = UpgradeBtn.get())
        normal->gameObject()->setActive(true);
    show(PowerLesson, false);
    Log::info("StartTutorial2");
}

void TutorialManeger::UpgradeEngin2()
{
    StoredSettings::current().setInt(TutorialCompleteKey, 1);
}

void TutorialManeger::PanelOff()
{
    show(Panel, false);
}

void TutorialManeger::LoadAdditiveScene(const std::string& sceneName)
{
    // Only the newest scene is replaced: a list holding A becomes one holding B. If the new load
    // is refused, the old scene is gone all the same and the list is one shorter.
    if (!loadedScenes.empty())
        UnloadScene(loadedScenes.back());
    if (SceneManager::loadAsync(sceneName, LoadMode::Additive))
        loadedScenes.push_back(sceneName);
    show(Panel, true);
    // The panel goes after a fixed 0.7 s, whether or not the load has finished by then.
    invoke("PanelOff", PanelSeconds);
}

void TutorialManeger::UnloadScene(const std::string& sceneName)
{
    const auto found = std::find(loadedScenes.begin(), loadedScenes.end(), sceneName);
    if (found == loadedScenes.end())
        return;
    // LoadAdditiveScene passes a reference to the list's own last entry, so sceneName may die with
    // the erase. The unload must come first, and the name must not be read afterwards.
    SceneManager::unloadAsync(sceneName);
    loadedScenes.erase(found);
}

void GetToStorage::onStart()
{
    menuManager = MenuManager::Instance;
}

void GetToStorage::onUpdate()
{
    MenuManager* menu = menuManager.get();
    const Camera* camera = Camera::main();
    if (!menu || !camera)
        return;
    for (const Touch& touch : Input::touches()) {
        // Only the frame in which a finger lands counts, so holding or dragging does not open the
        // storage again.
        if (touch.phase != TouchPhase::Began)
            continue;
        // A finger on the interface belongs to the interface, even with the storage object behind
        // it.
        if (UiSystem* ui = UiSystem::current(); ui && ui->isPointerOverUi(touch.position))
            continue;
        RaycastHit hit;
        // The collider hit must sit on this very object: one on a child does not count, and
        // triggers do not block the ray.
        if (Physics::raycast(camera->screenPointToRay(touch.position), hit, Physics::Infinity,
                             Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
            hit.collider && hit.collider->gameObject() == gameObject()) {
            menu->ShowStorage();
            // One opening per frame is enough, even when two fingers land on the object together.
            return;
        }
    }
}
