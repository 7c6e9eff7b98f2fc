#pragma once

// The minimap's two layers for each driving scene: the ground as seen from above, painted by the map from the scene's
// terrain when it first asks for it, and the elements layer over it.
namespace MinimapPictures {

void add();

} // namespace MinimapPictures
