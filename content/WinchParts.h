#pragma once

class WinchManager;

// What the winch shows in a driving scene: the cable's braided steel rope, the marker over a target, the stake a
// ground anchor drives in and the ring on the ground that shows the winch's reach.
namespace WinchParts {

// Registers "Other/WinchZoneProjector", "Other/WinchTarget", "Other/LandAnchor" and "Materials/WinchRope".
void add();

// The scene's winch, on its own object in the scene being built.
WinchManager* addManager();

} // namespace WinchParts
