#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <vector>

class VehicleNetView;
namespace CustomVP {
class CarController1;
}
namespace engine {
class Camera;
class LensFlare;
class MeshRenderer;
} // namespace engine

// A vehicle's lights: headlights, brake lights, roof and police lights, four turn lights and light bars. Each
// frame every flare's brightness follows the switch, the camera's distance and side, whether something hides the
// vehicle, the steering (turn lights blink) and the braking. The player switches the own vehicle's lights with
// "ToggleLights"; other players' copies follow the state they are sent.
class LightsController : public engine::Component
{
public:
    static inline engine::RuntimeRef<LightsController> _instance;

    engine::Ref<VehicleNetView> vehicleNetView;
    engine::Ref<CustomVP::CarController1> carController;
    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::Ref<engine::LensFlare>> HeadLights;
    std::vector<engine::Ref<engine::LensFlare>> RoofLights;
    std::vector<engine::Ref<engine::LensFlare>> PoliceLights;
    std::vector<engine::Ref<engine::LensFlare>> BrakeLights;
    engine::Ref<engine::LensFlare> FLTurnLight, FRTurnLight, RLTurnLight, RRTurnLight;
    std::vector<engine::Ref<engine::MeshRenderer>> LightBars;

    float MasterBrightnessMultiplier = 0.0f;
    float FrontVisiblityMultiplier = 0.0f;
    float RearVisiblityMultiplier = 0.0f;
    float HeadlightsBrightness = 5.0f;
    float BrakeBrightness = 5.0f;
    float RooflightsBrightness = 5.0f;
    float TurnlightsBrightness = 5.0f;
    float minSize = 0.0f;
    bool LightsOn = false;

    float LightsState() const { return LightsOn ? 1.0f : 0.0f; }
    void setLightsState(float state) { LightsOn = state == 1.0f; }
    // Every flare under the vehicle dark, inactive ones included.
    void Shut();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
};
