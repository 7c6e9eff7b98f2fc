/*
 * Lets a track be drawn with the mouse: a left click adds a point, a right click removes one, and
 * Return bakes the road and begins a new track. A click that hits something has the closed spline
 * built again from the whole point list. path and pathObjects run in parallel, index for index, so
 * they must be extended, erased and cleared together.
 */
#include "races/RaceTrackMaker.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/SplineRoad.h"

#include <algorithm>

using namespace engine;

void RaceTrackMaker::onStart()
{
    m_camera = Camera::main();
    StartTrack();
}

void RaceTrackMaker::onUpdate()
{
    HandleInput();
}

// Serves both the first track and the one after a bake, so it first removes what an earlier track
// left.
void RaceTrackMaker::StartTrack()
{
    if (gameParent)
        GameObject::destroyImmediate(gameParent.get());
    // The spline of a baked track has done its work: the baked road stands on its own.
    if (m_spline)
        GameObject::destroyImmediate(m_spline->gameObject());
    path.clear();
    pathObjects.clear();
    gameParent = GameObject::create(PathName);
    gameParent->transform()->setPosition(Vector3::zero());
    m_spline = Spline::create(SplineName);
    m_spline->AddRoad(RoadWidth);
    m_spline->AddCarve(CarveWidth, CarveShoulder);
}

// Zero stands for no camera or nothing hit, and HandleInput drops such a point.
Vector3 RaceTrackMaker::HitPos(float x, float y) const
{
    const Camera* camera = m_camera.get();
    if (!camera)
        return Vector3::zero();
    RaycastHit hit;
    if (Physics::raycast(camera->screenPointToRay({x, y}), hit))
        return hit.point;
    return Vector3::zero();
}

void RaceTrackMaker::HandleInput()
{
    // The key may be held over many frames, but StartTrack empties path, so the size test lets
    // only one bake through.
    if (Input::getKey(KeyCode::Return) && path.size() > 2 && m_spline) {
        if (SplineCarve* carve = m_spline->gameObject()->getComponent<SplineCarve>())
            carve->Carve(*m_spline);
        if (SplineRoad* road = m_spline->gameObject()->getComponent<SplineRoad>())
            road->Bake(true);
        Log::info("Race track baked with " + std::to_string(path.size()) + " points");
        StartTrack();
    }
    const Vector2 mouse = Input::mousePosition();
    if (Input::getMouseButtonDown(0)) {
        const Vector3 p = HitPos(mouse.x, mouse.y);
        if (p.sqrMagnitude() < 1e-10f)
            return;
        path.push_back(p);
        GameObject* sphere = GameObject::create(PointName, gameParent ? gameParent->transform() : nullptr);
        sphere->transform()->setPosition(p);
        sphere->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::sphere(0.5f, 12);
        auto paint = std::make_shared<Material>(PointName);
        paint->setColor(Color(1.0f, 0.85f, 0.1f));
        sphere->addComponent<MeshRenderer>(paint);
        pathObjects.emplace_back(sphere);
    } else if (Input::getMouseButtonDown(1)) {
        const Vector3 p = HitPos(mouse.x, mouse.y);
        if (p.sqrMagnitude() < 1e-10f)
            return;
        // Takes the first point in placing order within PickDistance, not the nearest, and stops
        // after one, since erasing shifts the indices.
        for (size_t i = 0; i < path.size(); ++i)
            if (Vector3::distance(path[i], p) < PickDistance) {
                path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < pathObjects.size()) {
                    if (GameObject* sphere = pathObjects[i].get())
                        GameObject::destroy(sphere);
                    pathObjects.erase(pathObjects.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            }
    } else {
        return;
    }
    BuildRoad();
}

void RaceTrackMaker::BuildRoad()
{
    if (path.size() <= 2 || !m_spline)
        return;
    Spline& spline = *m_spline;
    // The old nodes go first, or the new ones would be added beside them.
    spline.RemoveAllNodes();
    const int first = spline.CreateNode(path[0]);
    int previous = first;
    const size_t n = path.size();
    // Runs one step past the points to close the loop: four points give four nodes and four
    // curves, the last from the fourth node back to the first.
    for (size_t i = 1; i <= n; ++i) {
        const int node = i < n ? spline.CreateNode(path[i]) : first;
        spline.AddCurve(previous, node);
        previous = node;
    }
    spline.Smooth();
    spline.UpdateSpline();
}
