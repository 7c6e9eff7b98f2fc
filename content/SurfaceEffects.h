#pragma once

// What the wheels leave and throw: the particle templates under "ParticleEffects/" (mud pieces, sand dust, water
// splash, ripples, snow, skid smoke) and the tyre-mark templates under "TireTracks/" (snow, sand, mud and skid
// strips, and the deep-snow furrow).
namespace SurfaceEffects {

void add();

} // namespace SurfaceEffects
