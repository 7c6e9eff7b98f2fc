#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// The garage tutorial, beside the menu's controller in the menu scene. After the first finish of story day 3 the
// garage shows, once, a tutorial variant of its main panel that leads the player to an engine upgrade; the upgrade
// completes the tutorial, which story day 4 waits for. It also keeps the garage's yard loaded beside the menu and
// swaps it for other additive scenes.
//
// Its keys are plain integer preferences (not in the key store's index):
// - "BuyTutorial" 1: the tutorial is due (day 3 writes it);
// - "BuyTutorialEnd" 1: the tutorial was shown, so it is never shown again;
// - "TutorialComplete" 1: the engine upgrade was done.
class TutorialManeger : public engine::Component
{
public:
    static inline engine::Ref<TutorialManeger> _instance;

    static constexpr const char* BuyTutorialKey = "BuyTutorial";
    static constexpr const char* BuyTutorialEndKey = "BuyTutorialEnd";
    static constexpr const char* TutorialCompleteKey = "TutorialComplete";
    static constexpr float PanelSeconds = 0.7f;

    // The scenes loaded beside the menu by this tutorial, in order.
    std::vector<std::string> loadedScenes;
    // The loading panel shown around a swap of scenes.
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> TutorialManuPanel, ManuPanel;
    engine::Ref<engine::Button> TutorialUpgradeBtn, UpgradeBtn;
    engine::Ref<engine::Text> TutUpgradeCostText, UpgradeCostText;
    engine::Ref<engine::Button> TutorialTuningBtn, TutorialEnginBtn;
    // The tutorial's part of the power shop, where its upgrade button sits; shown while the lesson runs.
    engine::Ref<engine::GameObject> PowerLesson;

    // Whether the tutorial is due at the next start of the menu.
    static bool due();

    void UpgradeEngin();
    void UpgradeEngin2();
    void ButtonsOn() { showButtons(true); }
    void ButtonsOff() { showButtons(false); }
    void PanelOff();
    void LoadAdditiveScene(const std::string& sceneName);
    void UnloadScene(const std::string& sceneName);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void showButtons(bool shown);
};

class MenuManager;

// Opens the garage's storage when its object in the garage (one with a collider) is tapped.
class GetToStorage : public engine::Component
{
public:
    engine::Ref<MenuManager> menuManager;

    void onStart() override;
    void onUpdate() override;
};
