#pragma once

#include "platform/render/Mesh.h"

#include <memory>

namespace engine {

// Simple shapes centred on the origin, with normals, uv and bounds, for props, markers and tests.
namespace PrimitiveMeshes {

std::shared_ptr<Mesh> cube(const Vector3& size = Vector3::one());
// Flat on the x-z plane facing up, `segments` quads a side.
std::shared_ptr<Mesh> plane(float width, float depth, int segments = 1);
std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24);
// Upright along y.
std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);

} // namespace PrimitiveMeshes

} // namespace engine
