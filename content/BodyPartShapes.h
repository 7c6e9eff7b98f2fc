#pragma once

#include "content/ShapedMeshes.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// Where a shaped body's part slots go, in the vehicle's space: its ends and sides, the bumpers' height, the nose's
// top and the beltline, the roof (when it has one) and the wheel arches.
struct PartFit
{
    float front = 0.0f, rear = 0.0f, half = 0.0f;
    float bumperY = 0.0f, noseTop = 0.0f, belt = 0.0f, sill = 0.0f;
    bool roofed = false;
    float roof = 0.0f, roofFront = 0.0f, roofBack = 0.0f;
    std::vector<shapes::Arch> arches;
};

// Gives the part slots the template's body carries (bumpers, cage, roof light bar, running boards, snorkel, spare
// holder, extra headlights, fender flares, gun rack, roof mount, winch) their own shapes, fitted to the shaped body:
// each part keeps its slot, its material and its place in the slot list.
void fitBodyParts(engine::GameObject& root, const PartFit& fit);

} // namespace content
