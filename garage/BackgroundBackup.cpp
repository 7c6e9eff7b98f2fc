#include "garage/BackgroundBackup.h"

#include "core/DataStore.h"
#include "core/ServicesStartup.h"
#include "core/Utility1.h"
#include "platform/core/Time.h"

using namespace engine;

void BackgroundBackup::onStart()
{
    // The login sends the player's shown name, so it must exist before the first login.
    if (DataStore::GetString("GeneratedName", "").empty())
        DataStore::SetString("GeneratedName", Utility1::GenerateName());
    if (BackendLogin::Instance)
        BackendLogin::Instance->Login();
    untilCheck_ = checkSeconds;
}

void BackgroundBackup::onUpdate()
{
    untilCheck_ -= Time::unscaledFrameTime();
    if (untilCheck_ > 0.0f)
        return;
    untilCheck_ = checkSeconds;
    DataStore::CloudSave(false);
}

void BackgroundBackup::onApplicationQuit()
{
    DataStore::CloudSave(true);
}
