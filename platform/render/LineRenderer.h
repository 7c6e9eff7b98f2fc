#pragma once

#include "platform/core/Component.h"
#include "platform/render/DrawLists.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

enum class LineAlignment
{
    // The strip turns to face the camera.
    View,
    // The strip lies flat in the object's x-y plane, facing its z axis.
    Local
};

enum class LineTextureMode
{
    // The texture runs once along the whole line.
    Stretch,
    // The texture repeats once per width of line length.
    Tile
};

// A strip through a list of points (world space, or the object's space when useWorldSpace is off), of a width that
// runs from startWidth to endWidth, optionally closed into a loop.
class LineRenderer : public Component
{
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    LineAlignment alignment = LineAlignment::View;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    std::shared_ptr<Material> material;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void setPositionCount(int count);
    // Out-of-range indices are ignored (read as zero).
    void setPosition(int index, const Vector3& p);
    Vector3 getPosition(int index) const;

    // The strip as seen from a camera at `eye`, in world space.
    void buildMesh(Mesh& mesh, const Vector3& eye) const;

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<LineRenderer> listed_;
};

} // namespace engine
