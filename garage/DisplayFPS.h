#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Text;
}

// Shows the frame rate on its own text, from a frame time smoothed over about ten frames, rewritten every
// updateDelay seconds of game time.
class DisplayFPS : public engine::Component
{
public:
    float updateDelay = 0.5f;
    float _currentFPS = 0.0f;
    // Starts at 0, so the first frames show a rate far above the real one until the smoothing catches up.
    float _deltaTime = 0.0f;
    engine::Ref<engine::Text> _textFPS;

    // One smoothing step: the smoothed frame time closes a tenth of its gap to this frame's.
    void GenerateFramesPerSecond();

    void onStart() override;
    void onUpdate() override;

private:
    engine::Routine showRate();
};
