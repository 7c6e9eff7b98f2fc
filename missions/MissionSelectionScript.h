#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Scrollbar;
class Text;
} // namespace engine

// The story selection screen of the jungle scene: the seven days, which of them are open (from the stored
// "mission1"), the player's money and gold, the way into a day, to free mode or back to the garage, and the end of
// a restart of day 1 or 2 that came back through the transit scene. Days 1 and 2 are played in this scene (their
// buttons raise the story hub's mission spawn), days 3 to 7 in the river and sand scenes.
class MissionSelectionScript : public engine::Component
{
public:
    static inline engine::RuntimeRef<MissionSelectionScript> _instance;
    static constexpr const char* TutorialCompleteKey = "TutorialComplete";
    static constexpr float RestartDelay = 1.0f;
    static constexpr float HideLoadingDelay = 0.7f;
    static constexpr float TutorialNoticeTime = 1.3f;
    static constexpr float LoadingPanelTime = 3.0f;

    // Index 0 = day 1 .. 6 = day 7.
    std::vector<engine::Ref<engine::GameObject>> Selectimaged;
    // Index 0 = day 2 .. 5 = day 7, for both.
    std::vector<engine::Ref<engine::GameObject>> lockimaged;
    std::vector<engine::Ref<engine::Button>> interactable_Btn;
    engine::Ref<engine::Text> cash_Text;
    engine::Ref<engine::Text> gold_text;
    engine::Ref<engine::Text> Perchasecash_Text;
    engine::Ref<engine::Text> Perchasegold_text;
    engine::Ref<engine::GameObject> Tutorial_text;
    engine::Ref<engine::GameObject> loading_Image;
    engine::Ref<engine::GameObject> loading_Image1;
    engine::Ref<engine::Scrollbar> Scrollbar;

    void UpdateStats(int cash, int gold);
    void CheckMission(int index);
    void SceneLaod(int day);
    void ControlUpgradeText();
    void RestartScene();
    void diaableLoading();
    void ReturnToManue();
    void SlectionStoryMode();
    void SlectionFreeMode();
    void LoadingPanel();
    engine::Routine Delay();
    void AnalyticsEventName(const std::string& eventName);

    // Opens the days that "mission1" = k says are reached (the table of the screen's start).
    void OpenDays(int k);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};
