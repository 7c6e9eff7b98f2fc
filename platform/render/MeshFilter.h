#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace engine {

// The mesh an object's renderer draws. Copies of the object share the mesh, as templates do.
class MeshFilter final : public Component
{
public:
    std::shared_ptr<Mesh> mesh;
};

} // namespace engine
