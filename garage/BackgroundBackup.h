#pragma once

#include "platform/core/Component.h"

// Keeps the player's saved data backed up while the game runs: it logs in to the game's services with the device
// id when it starts, offers a backup every few seconds (the key store uploads only what changed, and at most once
// per its interval), and sends the last changes when the game quits. It rides on the boot scene's object that
// survives every scene load.
class BackgroundBackup : public engine::Component
{
public:
    float checkSeconds = 10.0f;

    void onStart() override;
    void onUpdate() override;
    void onApplicationQuit() override;

private:
    float untilCheck_ = 0.0f;
};
