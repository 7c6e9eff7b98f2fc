#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/DrawLists.h"
#include "platform/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Mesh;
class MeshFilter;

// Draws the object's MeshFilter mesh once per material. Materials are shared (a template's copies all point at the
// same ones) until game code asks for material(): that gives this renderer its own copy, made on first access and
// kept, so tinting one truck leaves the others alone. A property block overrides values for this renderer only.
class MeshRenderer final : public Component
{
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { sharedMaterials.push_back(std::move(material)); }
    // A copy (an instantiated template) shares the original's materials, its own copies included, until it asks
    // for copies of its own.
    MeshRenderer(const MeshRenderer& other)
        : Component(other), sharedMaterials(other.sharedMaterials), castShadows(other.castShadows),
          receiveShadows(other.receiveShadows), block_(other.block_)
    {
    }

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of material `index` (none past the end).
    std::shared_ptr<Material> material(int index = 0);
    std::vector<std::shared_ptr<Material>> materials();

    void setPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    MaterialPropertyBlock getPropertyBlock() const { return block_; }
    const MaterialPropertyBlock* propertyBlock() const { return block_.isEmpty() ? nullptr : &block_; }

    // The mesh drawn, or none.
    const Mesh* mesh() const;
    // The world box around the mesh's bounds; zero-size at the object's position without a mesh.
    Bounds bounds() const;

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<MeshRenderer> listed_;
    // The object's mesh filter once found; looked for again while there is none (a copy looks for its own).
    mutable Ref<MeshFilter> filter_;
    // The copies this renderer made, by slot; a slot holding anything else is shared.
    std::vector<const Material*> own_;
    MaterialPropertyBlock block_;
};

} // namespace engine
