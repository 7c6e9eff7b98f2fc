#pragma once

struct VehicleSpec;
namespace engine {
class GameObject;
}

// The driver's place on a vehicle template: the seat, the steering wheel or handlebar with its grips, the pedals or
// footrests, the driver's door with the point beside it where the on-foot character gets in, the passenger door,
// the driver figure posed on all of them with its lean anchors and ragdoll, and the first-person hands. Trucks,
// crawlers and side-by-sides get a cab seat with doors; quads and bikes a saddle.
void addDriverSeat(engine::GameObject& root, const VehicleSpec& spec);
