#pragma once

struct VehicleSpec;
namespace engine {
class GameObject;
}

// Fits a template's body with its part slots (bumpers, roof lights, cage, snorkel, spare-wheel holder, headlights,
// running boards, fenders, gun rack), its paint set-up, winch and hitch points, sized from the body.
void addBodyParts(engine::GameObject& root, const VehicleSpec& spec);
