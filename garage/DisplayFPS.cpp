/*
 * Smooths the frame time on each update and, in a separate routine started once, writes the
 * resulting rate to the text on its own object.
 */
#include "garage/DisplayFPS.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

#include <cstdio>

using namespace engine;

namespace {

// One decimal without a leading zero below 1 (".5", "59.9").
std::string oneDecimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    const std::string shown = text;
    return shown.rfind("0.", 0) == 0 ? shown.substr(1) : shown;
}

} // namespace

void DisplayFPS::GenerateFramesPerSecond()
{
    // From 0, a first frame of 0.02 s gives 0.002 and so 500 FPS; the second gives 0.0038, about
    // 263.
    _deltaTime += (Time::unscaledFrameTime() - _deltaTime) * 0.1f;
    _currentFPS = 1.0f / _deltaTime;
}

void DisplayFPS::onUpdate()
{
    GenerateFramesPerSecond();
}

void DisplayFPS::onStart()
{
    _textFPS = gameObject()->getComponent<Text>();
    startRoutine(showRate());
}

Routine DisplayFPS::showRate()
{
    for (;;) {
        if (_textFPS)
            _textFPS->text = "FPS: " + oneDecimal(_currentFPS);
        co_await waitSeconds(updateDelay);
    }
}
