/*
 * Drives the story selection screen. On start it either finishes a pending restart or refreshes
 * the balances and opens the days reached so far; after that it acts on calls made by the names
 * registered below, which its own delayed steps use as well. A choice passes to the next scene
 * through GameConstant's statics, so SceneLaod writes them before it asks for the load.
 */
#include "missions/MissionSelectionScript.h"

#include "core/GameConstant.h"
#include "core/GameState.h"
#include "missions/StoryProgress.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/GameManager.h"
#include "scenes/SceneNames.h"
#include "scenes/SoundManager.h"

#include <algorithm>

using namespace engine;

ENGINE_CALLABLE(MissionSelectionScript, "UpdateStats", &MissionSelectionScript::UpdateStats);
ENGINE_CALLABLE(MissionSelectionScript, "CheckMission", &MissionSelectionScript::CheckMission);
ENGINE_CALLABLE(MissionSelectionScript, "SceneLaod", &MissionSelectionScript::SceneLaod);
ENGINE_CALLABLE(MissionSelectionScript, "ControlUpgradeText", &MissionSelectionScript::ControlUpgradeText);
ENGINE_CALLABLE(MissionSelectionScript, "RestartScene", &MissionSelectionScript::RestartScene);
ENGINE_CALLABLE(MissionSelectionScript, "diaableLoading", &MissionSelectionScript::diaableLoading);
ENGINE_CALLABLE(MissionSelectionScript, "ReturnToManue", &MissionSelectionScript::ReturnToManue);
ENGINE_CALLABLE(MissionSelectionScript, "SlectionStoryMode", &MissionSelectionScript::SlectionStoryMode);
ENGINE_CALLABLE(MissionSelectionScript, "SlectionFreeMode", &MissionSelectionScript::SlectionFreeMode);
ENGINE_CALLABLE(MissionSelectionScript, "LoadingPanel", &MissionSelectionScript::LoadingPanel);
ENGINE_CALLABLE(MissionSelectionScript, "AnalyticsEventName", &MissionSelectionScript::AnalyticsEventName);

namespace {

void show(const Ref<GameObject>& object, bool shown)
{
    // A reference that resolves to null is skipped, so a screen element may be left unassigned.
    if (GameObject* o = object.get())
        o->setActive(shown);
}

template <class T> T* at(const std::vector<Ref<T>>& list, int index)
{
    // An index outside the list gives null, the same as an empty entry, so callers need one test
    // for both and a list shorter than the number of days does no harm.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
}

} // namespace

void MissionSelectionScript::onCreate()
{
    // The first instance stays registered; a second one does not replace it, and onDestroy clears
    // the entry only for the instance that holds it.
    if (!_instance)
        _instance = this;
}

void MissionSelectionScript::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void MissionSelectionScript::onStart()
{
    // A restart of day 1 or 2 is pending: finish it, and nothing else.
    if (GameConstant::missionBool) {
        show(loading_Image1, true);
        invoke("RestartScene", RestartDelay);
        return;
    }
    // Adding nothing still loads the stored balance and writes it to the labels, so this call
    // serves as a refresh.
    UpdateStats(0, 0);
    OpenDays(StoredSettings::current().getInt(StoryProgress::LastDayKey, 0));
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackgroundMusic("BG_Music");
}

void MissionSelectionScript::OpenDays(int k)
{
    // For k below 1 or past the last day the screen stays as the scene set it up, with no lock or
    // highlight touched.
    if (k < 1 || k > StoryProgress::DayCount - 1)
        return;
    if (GameObject* first = at(Selectimaged, 0))
        first->setActive(false);
    // The highlight list starts at day 1 but the lock and button lists start at day 2. With k = 2,
    // entry 2 here is day 3, and the loop below opens its entries 0 and 1, which are days 2 and 3.
    if (GameObject* highlight = at(Selectimaged, k))
        highlight->setActive(true);
    for (int i = 0; i < k; ++i) {
        if (GameObject* lock = at(lockimaged, i))
            lock->setActive(false);
        if (Button* button = at(interactable_Btn, i))
            button->interactable = true;
    }
    // One day finished: day 3 is shut explicitly, whatever the scene left it as.
    if (k == 1)
        if (Button* day3 = at(interactable_Btn, 1))
            day3->interactable = false;
    if (k >= 4)
        if (engine::Scrollbar* bar = Scrollbar.get())
            bar->setValue(1.0f);
}

void MissionSelectionScript::UpdateStats(int cash, int gold)
{
    StatsData stats = GameState::LoadStatsData();
    stats.Money += cash;
    stats.Gold += gold;
    GameState::SaveStatsData(stats);
    for (const Ref<Text>& text : {cash_Text, Perchasecash_Text})
        if (Text* t = text.get())
            t->text = std::to_string(stats.Money);
    for (const Ref<Text>& text : {gold_text, Perchasegold_text})
        if (Text* t = text.get())
            t->text = std::to_string(stats.Gold);
}

void MissionSelectionScript::CheckMission(int index)
{
    GameConstant::missionLevelNo = index;
}

void MissionSelectionScript::SceneLaod(int day)
{
    // Day 4 needs the stored tutorial flag to be 1. Without it the notice shows for 1.3 seconds
    // and the method returns before any restart state is written or a scene is loaded.
    if (day == 4 && StoredSettings::current().getInt(TutorialCompleteKey, 0) != 1) {
        show(Tutorial_text, true);
        invoke("ControlUpgradeText", TutorialNoticeTime);
        return;
    }
    GameConstant::RivermissionLevelNo = day;
    GameConstant::RivermissionBool = true;
    SceneManager::load(SceneNames::SceneForRestart);
}

void MissionSelectionScript::ControlUpgradeText()
{
    show(Tutorial_text, false);
}

void MissionSelectionScript::RestartScene()
{
    Log::info("Check");
    GameManager* hub = GameManager::hub();
    switch (GameConstant::missionLevelNo) {
    case 0:
        Log::info("Check1");
        if (hub)
            hub->MissionSpawnMethod(0);
        break;
    case 1:
        if (hub)
            hub->MissionSpawnMethod(1);
        break;
    case 2:
    case 3:
        SceneManager::load(SceneNames::RiverBaked);
        if (hub)
            hub->MissionSpawnMethod(GameConstant::missionLevelNo);
        break;
    default:
        break;
    }
    // Cleared once the restart is handled, also for a level the switch does not know; left set,
    // the next onStart would take the restart branch again and never fill the screen.
    GameConstant::missionBool = false;
    gameObject()->setActive(false);
    invoke("diaableLoading", HideLoadingDelay);
    Log::info("Check2");
}

void MissionSelectionScript::diaableLoading()
{
    show(loading_Image, false);
}

void MissionSelectionScript::ReturnToManue()
{
    SceneManager::load(SceneNames::Menu);
}

void MissionSelectionScript::SlectionStoryMode()
{
    SceneManager::load(SceneNames::JungleBaked);
}

void MissionSelectionScript::SlectionFreeMode()
{
    StoredSettings::current().setInt(CarUIControl::WinchLessonKey, 1);
    SceneManager::load(SceneNames::FreemodeJungle);
}

void MissionSelectionScript::LoadingPanel()
{
    startRoutine(Delay());
}

Routine MissionSelectionScript::Delay()
{
    show(loading_Image, true);
    co_await waitSeconds(LoadingPanelTime);
    show(loading_Image, false);
    // The object goes inactive last, after the wait, when the routine has no steps left to run.
    gameObject()->setActive(false);
}

void MissionSelectionScript::AnalyticsEventName(const std::string&) {}
