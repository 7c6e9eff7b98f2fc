/*
 * Lets the player into the community maps once the map server has answered. A successful check is
 * remembered in GameState and skips the wait next time; otherwise a coroutine sends the request
 * and its callback comes back to LoadCommunityMapsMenu, which opens the maps or shows the closed
 * message.
 */
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/GameState.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ServiceAddress.h"

using namespace engine;
using namespace menuwidgets;

namespace {

// The smallest question the map server answers: one line of its default list.
constexpr const char* kOpenCheck = "GetMaps.php?meta&from=0&count=1&sortType=None&search=&favsList=&includeHidden=0";

} // namespace

void MenuManager::TryEnteringCustomMaps()
{
    if (GameState::settingsFileLoaded) {
        LoadCommunityMapsMenu();
        return;
    }
    show(loadingSettingsFileMenu, true);
    LoadSpecificGameSettings([this] { LoadCommunityMapsMenu(); }, true);
}

void MenuManager::LoadCommunityMapsMenu()
{
    show(loadingSettingsFileMenu, false);
    if (GameState::customMapsAvailable)
        BeginTransition(MenuState::CommunityMaps, true, true);
    else
        ShowMessage(kCustomMapsClosed, true);
}

void MenuManager::LoadSpecificGameSettings(std::function<void()> callback, bool showErrorMessage)
{
    // A check still running is stopped first, so only the newest callback can fire.
    if (loadSettingsCor)
        stopRoutine(loadSettingsCor);
    loadSettingsCor = startRoutine(loadingGameSettings(std::move(callback), showErrorMessage));
}

void MenuManager::CancelLoadingGameSettings()
{
    if (loadSettingsCor)
        stopRoutine(loadSettingsCor);
    loadSettingsCor = RoutineHandle();
    show(loadingSettingsFileMenu, false);
}

Routine MenuManager::loadingGameSettings(std::function<void()> callback, bool showErrorMessage)
{
    const std::string base = ServiceAddress::base();
    bool open = false;
    // Without a base address no request is sent and the check ends as a failed one.
    if (!base.empty()) {
        HttpRequest check = HttpRequest::get(base + kOpenCheck);
        check.attempts = 3;
        auto answer = HttpClient::shared().send(std::move(check));
        co_await waitFor(answer);
        open = !answer->response().failed();
        if (!open)
            Log::warning("The map server does not answer: " + answer->response().error);
    }
    GameState::customMapsAvailable = open;
    // Set on success alone, so a failed check is made again at the next try.
    GameState::settingsFileLoaded = open;
    // Cleared before the callback, which may start a new check and must not find this routine
    // still entered as the running one.
    loadSettingsCor = RoutineHandle();
    if (callback && (open || showErrorMessage))
        callback();
}
