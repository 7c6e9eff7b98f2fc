#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class LightsController;
struct VehicleSpec;
namespace engine {
class GameObject;
class Light;
} // namespace engine

// Fits a template with its light flares, sized from the body: headlights and brake lights, four turn lights, and
// on the roof light bar part its lamps and the glowing bar that shows while the lights are on; the lights
// controller drives them all. Bikes get one headlight and one brake light. Each lamp has its lens on the body at
// its flare, and a glowing face over the lens that the controller shows while the lights are on, as it does the
// light bars; the headlights cast their beams ahead then too, and the tail lights a red glow behind.
void addVehicleLights(engine::GameObject& root, const VehicleSpec& spec);

// The light the lamps cast (the headlights' beams, the tail lights' glow) while the vehicle's lights are switched
// on; dark on a vehicle without a lights controller (a carried one).
class LampBeams : public engine::Component
{
public:
    engine::Ref<LightsController> lights;
    std::vector<engine::Ref<engine::Light>> beams;

    void onUpdate() override;
};
