#pragma once

#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

// Low-poly shapes for vehicle bodies, their parts and the rooms, built from side outlines: a body panel is its side
// view extruded across the vehicle, its edges bevelled and its wheel arches cut into the outline. Faces are flat
// shaded (each keeps its own normal), so the facets read cleanly under one sun.
namespace content::shapes {

// A closed side outline in the vehicle's (z, y) plane: x of each point is its z (forward), y its height. Either
// winding will do.
using Outline = std::vector<engine::Vector2>;

// A wheel arch cut up into the bottom of an outline, a half circle around the wheel's resting centre.
struct Arch
{
    float z = 0.0f;
    float centreY = 0.0f;
    float radius = 0.5f;
};

// The outline under `upper` (a chain from the front's foot over the top to the rear's foot, z falling), closed
// along the straight bottom at `bottom` with each arch notched into it.
Outline sideOutline(const std::vector<engine::Vector2>& upper, float bottom, const std::vector<Arch>& arches,
                    int archSegments = 8);

// An outline extruded across x, centred on x = 0: `halfWidthLow` wide at the outline's lowest point and
// `halfWidthHigh` at its highest (a cab's sides lean in), its side edges bevelled by `bevel`. Sides carry uv over
// the outline's box, so a wrap runs along the flanks.
std::shared_ptr<engine::Mesh> extrudeTapered(const Outline& outline, float halfWidthLow, float halfWidthHigh,
                                             float bevel = 0.0f);
inline std::shared_ptr<engine::Mesh> extrude(const Outline& outline, float halfWidth, float bevel = 0.0f)
{
    return extrudeTapered(outline, halfWidth, halfWidth, bevel);
}

// A box with its edges along x bevelled: the outline of a rectangle with cut corners, extruded.
std::shared_ptr<engine::Mesh> bevelledBox(const engine::Vector3& size, float bevel);

// A round tube from one point to another, capped at both ends.
std::shared_ptr<engine::Mesh> tube(const engine::Vector3& from, const engine::Vector3& to, float radius, int sides = 8);
// Tubes through a chain of points, one per stretch.
std::shared_ptr<engine::Mesh> tubes(const std::vector<engine::Vector3>& points, float radius, int sides = 8);

// A mud guard or flare over a wheel: a band of the arch `width` wide (across x) and `thickness` deep, from
// `fromDegrees` to `toDegrees` around the wheel (0 ahead, 90 on top, 180 behind).
std::shared_ptr<engine::Mesh> archBand(float radius, float thickness, float width, float fromDegrees = 0.0f,
                                       float toDegrees = 180.0f, int segments = 8);

// Several shapes merged into one mesh, each placed by its matrix.
class MeshParts
{
public:
    MeshParts& add(std::shared_ptr<engine::Mesh> mesh, const engine::Matrix4x4& place = engine::Matrix4x4::identity());
    MeshParts& add(std::shared_ptr<engine::Mesh> mesh, const engine::Vector3& at)
    {
        return add(std::move(mesh), engine::Matrix4x4::translate(at));
    }
    bool empty() const { return meshes_.empty(); }
    std::shared_ptr<engine::Mesh> build(const std::string& name) const;

private:
    std::vector<std::shared_ptr<engine::Mesh>> meshes_;
    std::vector<engine::Matrix4x4> places_;
};

} // namespace content::shapes
