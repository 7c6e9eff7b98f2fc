/*
 * Turns one state number and one brightness per lane into lens-flare strengths. Each LightSet
 * setter ends in UpdateLights, which rewrites all the lane's lamps, so state and brightness can be
 * set in any order. LightTree starts both lanes dark, then refreshes their brightness each frame
 * from the camera's distance and lets the keypad digits 0 to 6 set the state of both lanes at
 * once.
 */
#include "races/LightTree.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"

#include <algorithm>

using namespace engine;

namespace {

void shine(const Ref<LensFlare>& lamp, bool lit, float brightness)
{
    if (LensFlare* flare = lamp.get())
        flare->brightness = lit ? brightness : 0.0f;
}

// Closer than this the lamps shine at their full brightness instead of ever brighter.
constexpr float kNearestDistance = 1.0f;

} // namespace

void LightSet::SetLightState(int state)
{
    lightState = state;
    UpdateLights();
}

void LightSet::SetBrightness(float value)
{
    Brightness = value;
    UpdateLights();
}

void LightSet::ShutAllLights()
{
    lightState = static_cast<int>(LightState::ShutAll);
    UpdateLights();
}

// State 4, for example, lights the pre-stage, stage, 3 and 2 lamps; 5 adds the 1 lamp; 6 darkens
// all three countdown lamps and lights the start lamp.
void LightSet::UpdateLights()
{
    for (const Ref<LensFlare>& lamp : PreStageLights)
        shine(lamp, lightState >= 1, Brightness);
    for (const Ref<LensFlare>& lamp : StageLights)
        shine(lamp, lightState >= 2, Brightness);
    shine(Countdown3Light, lightState >= 3 && lightState <= 5, Brightness);
    shine(Countdown2Light, lightState == 4 || lightState == 5, Brightness);
    shine(Countdown1Light, lightState == 5, Brightness);
    shine(StartLight, lightState >= 6, Brightness);
}

void LightTree::onCreate()
{
    Player1Lights.ShutAllLights();
    Player2Lights.ShutAllLights();
    for (LightSet* lane : {&Player1Lights, &Player2Lights}) {
        for (const Ref<LensFlare>& lamp :
             {lane->Countdown1Light, lane->Countdown2Light, lane->Countdown3Light, lane->StartLight})
            AllLights.push_back(lamp);
        // Two slots are filled whatever the list holds, with null for a missing lamp, so each lane
        // takes eight entries.
        for (std::size_t i = 0; i < 2; ++i)
            AllLights.push_back(i < lane->StageLights.size() ? lane->StageLights[i] : nullptr);
        for (std::size_t i = 0; i < 2; ++i)
            AllLights.push_back(i < lane->PreStageLights.size() ? lane->PreStageLights[i] : nullptr);
    }
    if (Camera* main = Camera::main())
        cam = main->transform();
}

void LightTree::onUpdate()
{
    // There may have been no camera yet in onCreate, so the lookup is repeated while the reference
    // is empty.
    if (!cam)
        if (Camera* main = Camera::main())
            cam = main->transform();
    if (const Transform* eye = cam.get()) {
        const float distance = std::max((transform()->position() - eye->position()).magnitude(), kNearestDistance);
        // With Brightness 1, a camera 10 units away gives 0.1; one at 0.5 is counted as 1 and
        // gives 1.
        const float b = Brightness / distance;
        Player1Lights.SetBrightness(b);
        Player2Lights.SetBrightness(b);
    }
    constexpr KeyCode keypad[] = {KeyCode::Keypad0, KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3,
                                  KeyCode::Keypad4, KeyCode::Keypad5, KeyCode::Keypad6};
    for (int state = 0; state <= 6; ++state)
        if (Input::getKeyDown(keypad[state])) {
            Player1Lights.SetLightState(state);
            Player2Lights.SetLightState(state);
        }
}
