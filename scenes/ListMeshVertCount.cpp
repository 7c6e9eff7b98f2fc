/*
 * Holds three small scene helpers: a mesh size count written to the log on enabling, an animation
 * event that hides its object, and a query for whether an object is active.
 */
#include "scenes/ListMeshVertCount.h"

#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

#include <cstddef>
#include <string>

using namespace engine;

ENGINE_CALLABLE(AnimationEvents, "DisableObj", &AnimationEvents::DisableObj);

void ListMeshVertCount::onEnable()
{
    std::size_t vertices = 0, indices = 0;
    for (const MeshFilter* filter : gameObject()->getComponentsInChildren<MeshFilter>(true))
        if (const Mesh* mesh = filter->mesh.get()) {
            vertices += mesh->vertices.size();
            // Counts indices, not triangles: a mesh of 12 triangles adds 36. A mesh shared by
            // several filters is counted once for each of them.
            indices += mesh->triangles.size();
        }
    Log::info(gameObject()->name() + " Vertices " + std::to_string(vertices) + "  Triangles " +
              std::to_string(indices));
}

void AnimationEvents::DisableObj()
{
    gameObject()->setActive(false);
}

bool SceneObjectExtensions::GetActive(const GameObject& object)
{
    return object.activeInHierarchy();
}
