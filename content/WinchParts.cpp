/*
 * Supplies the winch's rope material and the templates for its target marker, ground anchor and
 * reach zone, with meshes and textures made in code instead of loaded. The add function registers
 * them as builder functions under paths that WinchManager and WinchTarget define, and each
 * template builder fills in the root object it is given. The addManager function separately
 * creates the object that runs the winch.
 */
#include "content/WinchParts.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Projector.h"
#include "platform/render/Texture2D.h"
#include "scenes/WinchManager.h"
#include "scenes/WinchTarget.h"

#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Strands twisted round the rope: light and dark bands running across it at a slant, repeated once per width.
std::shared_ptr<Texture2D> braid()
{
    constexpr int size = 16;
    auto strands = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The band depends on x + y, which gives the slant, and repeats every 8 pixels. As 16
            // is a multiple of 8, neighbouring tiles join without a seam. At x + y = 2 the shade
            // is 1.0, at 6 it is 0.55.
            const float band = 0.5f + 0.5f * std::sin((x + y) * 2.0f * 3.14159265f / 8.0f);
            const float shade = 0.55f + 0.45f * band;
            strands->setPixel(x, y, Color(shade, shade, shade, 1.0f));
        }
    strands->apply();
    return strands;
}

// A faint disc with a solid rim: alpha is 1 between radii 0.93 and 0.99, 0.12 inside and 0
// outside. The outermost pixels have centres at 0.992, beyond the rim, so they are clear and
// clamping spreads nothing past the texture's edge.
std::shared_ptr<Texture2D> ring()
{
    constexpr int size = 128;
    auto ring = std::make_shared<Texture2D>(size, size, Color::clear());
    ring->wrap = TextureWrap::Clamp;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            ring->setPixel(x, y, Color(1, 1, 1, r > 0.93f && r < 0.99f ? 1.0f : (r < 0.99f ? 0.12f : 0.0f)));
        }
    ring->apply();
    return ring;
}

// Each piece gets a material of its own, so recolouring one leaves the others alone. The position
// is relative to the parent.
GameObject& piece(Transform& parent, const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& at,
                  const Color& c)
{
    GameObject* object = GameObject::create(name, &parent);
    object->transform()->setLocalPosition(at);
    object->addComponent<MeshFilter>()->mesh = std::move(mesh);
    auto look = std::make_shared<Material>(name);
    look->setColor(c);
    object->addComponent<MeshRenderer>(look);
    return *object;
}

// A green diamond floating over the vehicle's roof, turned toward the player while choosing.
void buildTarget(GameObject& root)
{
    auto* target = root.addComponent<WinchTarget>();
    GameObject& mark = piece(*root.transform(), "Marker", PrimitiveMeshes::cube({0.5f, 0.5f, 0.08f}),
                             {0.0f, 2.8f, 0.0f}, Color(0.0f, 1.0f, 0.0f, 1.0f));
    // A quarter of a right angle would not do: 45 degrees stands the square on its corner,
    // reaching about 0.35 above and below its centre at 2.8.
    mark.transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 45.0f));
    target->spriteRenderer = mark.getComponent<MeshRenderer>();
}

// A steel stake with an eye at its top, driven into the ground; the cable is fastened to the eye.
void buildAnchor(GameObject& root)
{
    const Color steel{0.35f, 0.36f, 0.38f};
    piece(*root.transform(), "Stake", PrimitiveMeshes::cylinder(0.06f, 0.6f), {0.0f, -0.25f, 0.0f}, steel);
    // The eye sits at the root's origin, so placing the anchor places the point the cable is
    // fastened to.
    piece(*root.transform(), "Eye", PrimitiveMeshes::sphere(0.12f), {0.0f, 0.0f, 0.0f}, Color(0.85f, 0.6f, 0.1f));
}

// Looks straight down from above the vehicle; the winch sets its size to the reach.
void buildZone(GameObject& root)
{
    root.transform()->setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
    auto* projector = root.addComponent<Projector>();
    // Orthographic, so the ring keeps its size whatever the height above the ground; surfaces more
    // than 30 away receive nothing.
    projector->orthographic = true;
    projector->farClipPlane = 30.0f;
    projector->material = std::make_shared<Material>("WinchZone", ShaderKind::Transparent);
    projector->material->setColor(Color(0.2f, 1.0f, 0.3f, 0.8f));
    projector->material->setMainTexture(ring());
}

} // namespace

namespace WinchParts {

void add()
{
    Content::registerAsset<Material>(WinchManager::RopeMaterialPath, [] {
        auto rope = std::make_shared<Material>("WinchRope");
        rope->setColor(Color(0.42f, 0.43f, 0.45f));
        rope->setMainTexture(braid());
        return rope;
    });
    Content::registerTemplate(WinchTarget::Path, buildTarget);
    Content::registerTemplate(WinchManager::LandAnchorPath, buildAnchor);
    Content::registerTemplate(WinchManager::ZoneProjectorPath, buildZone);
}

// Each call creates another manager, and it does not register the parts; that is left to add.
WinchManager* addManager()
{
    return GameObject::create("WinchManager")->addComponent<WinchManager>();
}

} // namespace WinchParts
