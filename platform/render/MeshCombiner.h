#pragma once

#include "platform/core/Matrix4x4.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Transform;

// Merges the drawn meshes of many objects into one mesh per material set, so a vehicle body of forty parts or a
// yard of props costs a handful of draws. Only drawing is merged: the source objects stay where they are with
// their colliders, joints and game components; they just lose their mesh renderer and mesh filter.
//
// A renderer with a property block keeps its own look (a tinted part must not tint its neighbours), so it is left
// out and stays as it was. Inactive objects and disabled renderers are left out too.
struct CombinedMeshes
{
    // The new object, or none when nothing could be merged.
    GameObject* object = nullptr;
    // One per material set, in the order the sets were first met; the first sits on `object` itself, the others on
    // its children.
    std::vector<MeshRenderer*> renderers;
    // How many source renderers went into the result.
    int combinedCount = 0;
};

namespace MeshCombiner {

// The renderers `combine` would merge from these objects: active, enabled, with a mesh and no property block.
std::vector<MeshRenderer*> collectRenderers(const std::vector<GameObject*>& objects);

// Merges the renderers' meshes, moved into the space of `worldToTarget`, onto `target` (first material set) and
// new children of it (the rest). The sources are not touched.
std::vector<MeshRenderer*> mergeOnto(const std::vector<MeshRenderer*>& renderers, const Matrix4x4& worldToTarget,
                                     GameObject& target);

// Merges the renderers on `objects` and on their active children into a new object named `name` under `parent`
// (a root object when parent is none), whose local space the vertices are written in. Missing objects are skipped.
CombinedMeshes combine(const std::vector<GameObject*>& objects, Transform* parent,
                       const std::string& name = "Combined Mesh");

// Everything drawn below `root` (root included) merged into a new child of root.
CombinedMeshes combineChildren(GameObject& root, const std::string& name = "Combined Mesh");

} // namespace MeshCombiner

} // namespace engine
