#pragma once

#include "platform/core/AnimationCurve.h"

class MenuManager;

namespace engine {
class Transform;
}

// The garage's dyno bay and its three screens: the rollers, stands and tie-down straps beside the show place, the
// power shapes per vehicle kind, and the dyno, run-shop and result panels of the menu.
namespace DynoRoom {

// Power shape of an engine whose torque by engine speed follows `torqueShape` (time = share of the cut-off speed,
// value = share of peak torque): one key every 500 rpm from 1000 rpm to the cut-off, value = rpm x torque share.
// The dyno's torque curve then follows the same shape the vehicles drive with.
engine::AnimationCurve powerCurveOf(const engine::AnimationCurve& torqueShape);

// Builds the bay into the menu scene (it becomes the dyno room singleton) and the screens under `ui`, and hangs the
// screens' logic on the menu's object.
void build(MenuManager& menu, engine::Transform* ui);

} // namespace DynoRoom
