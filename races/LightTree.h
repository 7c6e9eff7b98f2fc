#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace engine {
class LensFlare;
class Transform;
} // namespace engine

enum class LightState
{
    ShutAll = 0,
    PreStage = 1,
    Stage = 2,
    Countdown3 = 3,
    Countdown2 = 4,
    Countdown1 = 5,
    Start = 6
};

// One lane of a trail route's start-light tree: a lit lamp shines at the lane's brightness, a dark one not at all.
// Pre-stage and stage lamps stay lit once reached; the countdown lamps light one after another and all go dark at
// the start.
struct LightSet
{
    float Brightness = 1.0f;
    int lightState = static_cast<int>(LightState::ShutAll);
    std::vector<engine::Ref<engine::LensFlare>> PreStageLights;
    std::vector<engine::Ref<engine::LensFlare>> StageLights;
    engine::Ref<engine::LensFlare> Countdown3Light;
    engine::Ref<engine::LensFlare> Countdown2Light;
    engine::Ref<engine::LensFlare> Countdown1Light;
    engine::Ref<engine::LensFlare> StartLight;

    void SetLightState(int state);
    void SetBrightness(float value);
    void ShutAllLights();
    void UpdateLights();
};

// The two-lane start-light tree of a trail route: the host drives lane 1, the guest lane 2. The lamps dim with the
// camera's distance so the tree does not glare from afar.
class LightTree : public engine::Component
{
public:
    float Brightness = 1.0f;
    LightSet Player1Lights;
    LightSet Player2Lights;
    std::vector<engine::Ref<engine::LensFlare>> AllLights;
    engine::Ref<engine::Transform> cam;

    void onCreate() override;
    void onUpdate() override;
};
