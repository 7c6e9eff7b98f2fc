#pragma once

struct VehicleSpec;
namespace engine {
class GameObject;
}

// Fits a template with its light flares, sized from the body: headlights and brake lights, four turn lights, and
// on the roof light bar part its lamps and the glowing bar that shows while the lights are on; the lights
// controller drives them all. Bikes get one headlight and one brake light.
void addVehicleLights(engine::GameObject& root, const VehicleSpec& spec);
