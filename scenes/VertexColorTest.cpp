/*
 * Paints a private copy of the object's mesh. onStart makes the copy and one colour per vertex,
 * onUpdate raises the red under each sphere, and apply hands the whole list over, so `colors` is
 * the master and direct edits to the mesh's colours are overwritten.
 */
#include "scenes/VertexColorTest.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

using namespace engine;

void VertexColorTest::apply()
{
    if (mesh) {
        mesh->colors = colors;
        mesh->markChanged();
    }
}

void VertexColorTest::onStart()
{
    MeshFilter* filter = gameObject()->getComponent<MeshFilter>();
    if (!filter || !filter->mesh)
        return;
    // A copy of its own, so the shared mesh of other objects keeps its colours.
    mesh = std::make_shared<Mesh>(*filter->mesh);
    filter->mesh = mesh;
    vertices = mesh->vertices;
    triangles = mesh->triangles;
    colors.assign(vertices.size(), colorToSet);
    apply();
}

void VertexColorTest::onUpdate()
{
    if (!mesh)
        return;
    for (const Ref<Transform>& sphere : spheres) {
        const Transform* s = sphere.get();
        RaycastHit hit;
        if (!s || !Physics::raycast(s->position(), Vector3::down(), hit))
            continue;
        // Only a triangle of this mesh: another collider's triangle number means nothing here.
        const std::size_t first = static_cast<std::size_t>(hit.triangleIndex) * 3;
        // Triangle 4 uses entries 12 to 14. A negative number has wrapped to a huge one above, but
        // is refused here before use.
        if (hit.gameObject() != gameObject() || hit.triangleIndex < 0 || first + 2 >= triangles.size())
            continue;
        // Corners shared with neighbouring triangles tint those too. A red of 0.95 plus 0.1 is
        // held at 1.
        for (std::size_t k = first; k < first + 3; ++k) {
            const std::uint32_t v = triangles[k];
            if (v < colors.size())
                colors[v].r = math::clamp(colors[v].r + step, 0.0f, 1.0f);
        }
    }
    apply();
}
