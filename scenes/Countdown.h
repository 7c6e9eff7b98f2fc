#pragma once

#include "platform/core/Component.h"

// An object that hides itself when its count of seconds runs out: shown, it counts x down once a second, waits one
// second more at 0, hides and is ready to count from 3 again. Hidden before the end, it is ready to count from 3 as
// well, so every showing lasts the full four seconds.
class Countdown : public engine::Component
{
public:
    int x = 3;

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine tick();
};
