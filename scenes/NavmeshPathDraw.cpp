/*
 * Keeps a line renderer showing the navigation path from this object to the destination.
 * onCreate() prepares the renderer and draws once; onUpdate() then calls Draw() at intervals until
 * Stop() empties the line. Calling Draw() with a destination set starts the updates again.
 */
#include "scenes/NavmeshPathDraw.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

using namespace engine;

namespace {

// The ground straight below (or the point itself over nothing).
Vector3 dropToGround(const Vector3& p, std::uint32_t layers)
{
    RaycastHit hit;
    if (Physics::raycast(p, Vector3(0.0f, -1.0f, 0.0f), hit, Physics::Infinity, layers))
        return {p.x, hit.point.y, p.z};
    return p;
}

} // namespace

void NavmeshPathDraw::onCreate()
{
    LineRenderer* line = gameObject()->getComponent<LineRenderer>();
    if (!line)
        line = gameObject()->addComponent<LineRenderer>();
    // Path corners are world positions, so the line must not follow this object's own transform.
    line->useWorldSpace = true;
    if (!line->material)
        line->material = Content::loadAsset<Material>(PathMaterial);
    lr = line;
    path = NavMeshPath();
    Draw();
}

void NavmeshPathDraw::Draw()
{
    // Returns before clearing stopped, so without a destination a stopped line stays stopped and a
    // drawn one keeps its points.
    if (destination == Vector3::zero())
        return;
    stopped = false;
    const Vector3 from = dropToGround(transform()->position(), groundLayers);
    const Vector3 to = dropToGround(destination, groundLayers);
    NavMesh::calculatePath(from, to, path);
    LineRenderer* line = lr.get();
    if (!line)
        return;
    // The count is set before the positions, so the indices written below exist; an empty path
    // clears the line.
    line->setPositionCount(static_cast<int>(path.corners.size()));
    for (size_t i = 0; i < path.corners.size(); ++i)
        line->setPosition(static_cast<int>(i), path.corners[i] + Vector3(0.0f, offsetHeight, 0.0f));
}

void NavmeshPathDraw::Stop()
{
    stopped = true;
    if (LineRenderer* line = lr.get())
        line->setPositionCount(0);
}

void NavmeshPathDraw::onUpdate()
{
    if (!recalculatePath || stopped)
        return;
    time += Time::frameTime();
    if (time >= recalculationTime) {
        time = 0.0f;
        Draw();
    }
}
