/*
 * Gives a renderer its mesh, materials and world box, and joins or leaves the draw list as it is
 * enabled or disabled. material() swaps a private copy into sharedMaterials and notes its address
 * in own_, which is how later calls tell that copy from a shared material.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const
{
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material)
{
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials.front() = std::move(material);
}

std::shared_ptr<Material> MeshRenderer::material(int index)
{
    if (index < 0 || index >= static_cast<int>(sharedMaterials.size()))
        return nullptr;
    own_.resize(sharedMaterials.size(), nullptr);
    std::shared_ptr<Material>& slot = sharedMaterials[static_cast<std::size_t>(index)];
    // A second call finds its own pointer in the slot and copies nothing. If game code has since
    // put another material there, the pointers differ and that one is copied in turn. A null slot
    // stays null.
    if (slot && slot.get() != own_[static_cast<std::size_t>(index)]) {
        slot = std::make_shared<Material>(*slot);
        own_[static_cast<std::size_t>(index)] = slot.get();
    }
    return slot;
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials()
{
    std::vector<std::shared_ptr<Material>> all;
    for (int i = 0; i < static_cast<int>(sharedMaterials.size()); ++i)
        all.push_back(material(i));
    return all;
}

const Mesh* MeshRenderer::mesh() const
{
    // Only the filter is remembered; its mesh is read on each call, so a swapped mesh shows up.
    if (!filter_ && gameObject())
        filter_ = gameObject()->getComponent<MeshFilter>();
    const MeshFilter* filter = filter_.get();
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const
{
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const Mesh* drawn = mesh();
    if (!drawn)
        return Bounds(m.multiplyPoint3x4(Vector3::zero()), Vector3::zero());
    const Bounds local = drawn->bounds();
    Bounds world(m.multiplyPoint3x4(local.center), Vector3::zero());
    // The bits of corner choose the signs: 5 is 4 + 1, giving +x, -y, +z. All eight are needed
    // because after a rotation any of them may be the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        const Vector3 offset{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z};
        world.encapsulate(m.multiplyPoint3x4(local.center + offset));
    }
    return world;
}

void MeshRenderer::onEnable()
{
    listed_.join(&DrawLists::meshRenderers, this);
}

void MeshRenderer::onDisable()
{
    listed_.leave();
}

} // namespace engine
