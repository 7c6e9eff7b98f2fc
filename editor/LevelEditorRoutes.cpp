/*
 * Edits two lists on the map, player routes and mud stamps, each with a selected index where -1
 * means none. Creating an item appends it and selects it; later edits look the item up through
 * that index and do nothing when it is out of range. Drags add the change since lastRaycastPos and
 * then store the new hit. Removing or applying an item ends with a select call of -1, which also
 * resets the look of the items that remain.
 */
#include "editor/LevelEditor.h"

#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {
constexpr const char* NewRouteName = "New route";
}

// The route is complete, with name, line renderer and ID, before it joins the list, because
// SelectRoute at once works on it by its index, the last one. Listeners hear of the selection
// before OnRouteCreated.
void LevelEditor::CreateNewRoute()
{
    GameObject* holder = GameObject::create("Route", Tools::RoutesParent());
    holder->transform()->setPosition(Vector3::zero());
    auto* route = holder->addComponent<PlayerRoute>();
    route->routeName = NewRouteName;
    if (editorResources)
        route->InitializeLineRenderer(editorResources->routeMaterial);
    route->routeID = Tools::RandomName();
    routes.emplace_back(route);
    SelectRoute(static_cast<int>(routes.size()) - 1);
    OnRouteCreated.raise();
}

// Unbakes the chosen route for editing and bakes the others; -1 bakes them all. Entries whose
// object is gone are skipped but keep their place, so the indices still match.
void LevelEditor::SelectRoute(int index)
{
    selectedRouteID = index;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        PlayerRoute* route = routes[i].get();
        if (!route)
            continue;
        route->UpdateCheckpointMarkers();
        if (static_cast<int>(i) == index)
            route->UnBakeRoute();
        else
            route->BakeRoute();
    }
    routeCreationStep = index != -1 ? RouteCreationStep::Selected : RouteCreationStep::None;
    OnRouteCreationStepChanged.raise();
}

void LevelEditor::ChangeRouteCreationStep(RouteCreationStep step)
{
    routeCreationStep = step;
    OnRouteCreationStepChanged.raise();
}

void LevelEditor::ApplyCheckpoint()
{
    ChangeRouteCreationStep(RouteCreationStep::Selected);
}

void LevelEditor::SelectCheckpoint(int id)
{
    selectedCheckpointID = id;
    ChangeRouteCreationStep(RouteCreationStep::ModifyingCheckpoint);
}

namespace {
PlayerRoute* routeAt(const std::vector<Ref<PlayerRoute>>& routes, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < routes.size() ? routes[static_cast<std::size_t>(index)].get()
                                                                         : nullptr;
}
} // namespace

// Gives null unless both the route index and the checkpoint index are in range, so callers need
// only test the result.
Transform* LevelEditor::SelectedCheckpoint() const
{
    PlayerRoute* route = routeAt(routes, selectedRouteID);
    if (!route || selectedCheckpointID < 0 ||
        static_cast<std::size_t>(selectedCheckpointID) >= route->checkpoints.size())
        return nullptr;
    return route->checkpoints[static_cast<std::size_t>(selectedCheckpointID)].get();
}

void LevelEditor::AddRouteWaypoint(const Vector3& point)
{
    PlayerRoute* route = routeAt(routes, selectedRouteID);
    if (!route)
        return;
    route->AddCheckpoint(point.x, point.y, point.z);
    route->UpdateCheckpointMarkers();
    // Every change of a route's checkpoints makes it a new route, with records of its own.
    route->routeID = Tools::RandomName();
}

void LevelEditor::MoveCheckpoint()
{
    PlayerRoute* route = routeAt(routes, selectedRouteID);
    Transform* checkpoint = SelectedCheckpoint();
    const Vector3 p = dragFinger(nullptr);
    if (!route || !checkpoint || p.sqrMagnitude() < 1e-10f || !mainCamera)
        return;
    const Ray ray = mainCamera->screenPointToRay({p.x, p.y});
    // The ray goes through everything, and hits on a collider that belongs to a route, itself or
    // through a parent, are passed over. Otherwise a checkpoint could be dragged along its own
    // marker instead of the ground behind it.
    for (const RaycastHit& h : Physics::raycastAll(ray.origin, ray.direction, Physics::Infinity, Physics::AllLayers)) {
        bool onRoute = false;
        for (Transform* t = h.collider ? h.collider->transform() : nullptr; t; t = t->parent())
            onRoute = onRoute || t->gameObject()->getComponent<PlayerRoute>() != nullptr;
        if (onRoute)
            continue;
        // Adds the change of the hit point rather than jumping to it, then brings the line and the
        // checkpoints' alignment up to date. Only the first usable hit counts, hence the break.
        checkpoint->setPosition(checkpoint->position() + (h.point - lastRaycastPos));
        route->UpdateLineRenderer();
        route->AlignCheckpoints();
        lastRaycastPos = h.point;
        break;
    }
    route->routeID = Tools::RandomName();
}

void LevelEditor::RemoveCheckpoint()
{
    PlayerRoute* route = routeAt(routes, selectedRouteID);
    Transform* checkpoint = SelectedCheckpoint();
    if (!route || !checkpoint)
        return;
    // Taken out of the list before its object is destroyed, so the marker and line updates below
    // never meet a dead checkpoint. The index is valid here because SelectedCheckpoint returned
    // non-null.
    route->checkpoints.erase(route->checkpoints.begin() + selectedCheckpointID);
    GameObject::destroyImmediate(checkpoint->gameObject());
    route->UpdateCheckpointMarkers();
    route->UpdateLineRenderer();
    ChangeRouteCreationStep(RouteCreationStep::Selected);
    route->routeID = Tools::RandomName();
}

// A new name keeps the routeID, as the checkpoints stay the same.
void LevelEditor::ChangeCurrentRouteName(const std::string& name)
{
    if (PlayerRoute* route = routeAt(routes, selectedRouteID))
        route->routeName = name;
}

void LevelEditor::RemoveCurrentRoute()
{
    PlayerRoute* route = routeAt(routes, selectedRouteID);
    if (!route)
        return;
    // Erasing shifts the later routes down by one, so the old index would point at another route;
    // SelectRoute(-1) drops it.
    routes.erase(routes.begin() + selectedRouteID);
    GameObject::destroyImmediate(route->gameObject());
    SelectRoute(-1);
}

void LevelEditor::ApplyRoute()
{
    SelectRoute(-1);
}

// Drops routes with fewer than two checkpoints, and entries whose object is gone. Going backwards
// keeps the erase harmless to the loop: removing index 2 of 4 shifts only index 3, which has been
// checked already.
void LevelEditor::CheckRoutesLenghts()
{
    for (std::size_t i = routes.size(); i-- > 0;) {
        PlayerRoute* route = routes[i].get();
        if (route && route->checkpoints.size() >= 2)
            continue;
        if (route)
            GameObject::destroyImmediate(route->gameObject());
        routes.erase(routes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- mud stamps

CustomVP::MudStamp* LevelEditor::SelectedMudStamp()
{
    // The pointer leads into the vector, so it holds only until a stamp is added or erased.
    return selectedMudStampID >= 0 && static_cast<std::size_t>(selectedMudStampID) < mudStamps.size()
               ? &mudStamps[static_cast<std::size_t>(selectedMudStampID)]
               : nullptr;
}

void LevelEditor::AddMudStamp(const Vector3& point)
{
    Terrain* t = terrain();
    if (!t || static_cast<int>(mudStamps.size()) >= MaxMudStamps)
        return;
    CustomVP::MudStamp stamp;
    stamp.stampPosition = point;
    stamp.stampSize = 20.0f;
    stamp.stampTextureID = 0;
    stamp.stampRotation = 0.0f;
    stamp.mudDepth = 0.3f;
    stamp.mudViscosity = 3.0f;
    stamp.stampIndicator = Tools::CreateMudIndicator(stamp, *t);
    mudStamps.push_back(stamp);
    // Selected before filtering, because the filter needs the stamp's index to leave it out of the
    // comparison. The vector holds a copy, so the final position goes to back() and to the
    // indicator, not to the local stamp.
    SelectMudStamp(static_cast<int>(mudStamps.size()) - 1);
    const Vector3 at = FilterMudStampPosition(selectedMudStampID, point);
    mudStamps.back().stampPosition = at;
    if (mudStamps.back().stampIndicator)
        mudStamps.back().stampIndicator->transform()->setPosition(at);
}

void LevelEditor::SelectMudStamp(int index)
{
    selectedMudStampID = index;
    for (std::size_t i = 0; i < mudStamps.size(); ++i) {
        GameObject* indicator = mudStamps[i].stampIndicator.get();
        if (!indicator)
            continue;
        if (MeshRenderer* r = indicator->getComponentInChildren<MeshRenderer>(true))
            if (std::shared_ptr<Material> m = r->material())
                m->setColor("_BaseColor",
                            static_cast<int>(i) == index ? selectedMudStampColor : deselectedMudStampColor);
    }
    mudStampState = index != -1 ? MudStampState::Selected : MudStampState::NotSelected;
    OnSelectedMudStampChanged.raise();
}

// Pushes the point out of the circle around each other stamp, to where the two just touch. With
// radii 10 and 10 and the other centre at x 0, a point at x 5 on the same line goes to x 20. An
// index out of range returns the point untouched.
Vector3 LevelEditor::FilterMudStampPosition(int index, const Vector3& point) const
{
    Vector3 p = point;
    if (index < 0 || static_cast<std::size_t>(index) >= mudStamps.size())
        return p;
    const float own = mudStamps[static_cast<std::size_t>(index)].boundsRadius();
    for (std::size_t i = 0; i < mudStamps.size(); ++i) {
        if (static_cast<int>(i) == index)
            continue;
        const Vector3 c = mudStamps[i].stampPosition;
        const float r = mudStamps[i].boundsRadius() + own;
        if (Vector3::distance(p, c) < r)
            p = c + (p - c).normalized() * r;
    }
    Terrain* t = terrain();
    // The height is sampled last, since the pushes may have moved x and z.
    return {p.x, t ? t->sampleHeight(p) : p.y, p.z};
}

void LevelEditor::MoveMudStamp()
{
    CustomVP::MudStamp* stamp = SelectedMudStamp();
    const Vector3 p = dragFinger(nullptr);
    Vector3 hit;
    if (!stamp || !stamp->stampIndicator || p.sqrMagnitude() < 1e-10f || !terrainRay(p, hit))
        return;
    const Vector3 d = hit - lastRaycastPos;
    // Only x and z follow the finger; the filter supplies the height. Indicator and stampPosition
    // get the same result so that the picture and the data agree.
    const Vector3 at = FilterMudStampPosition(selectedMudStampID,
                                              stamp->stampIndicator->transform()->position() + Vector3(d.x, 0, d.z));
    stamp->stampIndicator->transform()->setPosition(at);
    stamp->stampPosition = at;
    lastRaycastPos = hit;
}

void LevelEditor::SizeMudStamp()
{
    CustomVP::MudStamp* stamp = SelectedMudStamp();
    const Vector3 p = dragFinger(nullptr);
    Vector3 hit;
    if (!stamp || !stamp->stampIndicator || p.sqrMagnitude() < 1e-10f || !terrainRay(p, hit))
        return;
    const Vector3 d = hit - lastRaycastPos;
    mudStampLookPos += Vector3(d.x, 0.0f, d.z);
    // Levelled with the stamp, so the vector below lies flat: its direction gives the rotation and
    // its length the size.
    mudStampLookPos.y = stamp->stampPosition.y;
    Transform* indicator = stamp->stampIndicator->transform();
    const Vector3 look = mudStampLookPos - stamp->stampPosition;
    if (look.sqrMagnitude() > 1e-10f)
        indicator->setRotation(Quaternion::lookRotation(look, Vector3::up()));
    stamp->stampRotation = indicator->eulerAngles().y;
    // A size of 20 gives the indicator a scale of 4. The size is stored before the filter runs,
    // because the filter asks this stamp for its boundsRadius().
    const float size = std::clamp(look.magnitude(), minMudStampSize, maxMudStampSize);
    indicator->setLocalScale(Vector3::one() * (size / 5.0f));
    stamp->stampSize = size;
    const Vector3 at = FilterMudStampPosition(selectedMudStampID, stamp->stampPosition);
    stamp->stampPosition = at;
    indicator->setPosition(at);
    lastRaycastPos = hit;
}

// The ID must index mudStampTextures, or nothing changes. The stamp keeps the ID even without an
// indicator to show it on.
void LevelEditor::ChangeMudStampPattern(int newPatternID)
{
    CustomVP::MudStamp* stamp = SelectedMudStamp();
    if (!stamp || !editorResources || newPatternID < 0 ||
        static_cast<std::size_t>(newPatternID) >= editorResources->mudStampTextures.size())
        return;
    stamp->stampTextureID = newPatternID;
    if (stamp->stampIndicator)
        if (MeshRenderer* r = stamp->stampIndicator->getComponentInChildren<MeshRenderer>(true))
            if (std::shared_ptr<Material> m = r->material())
                m->setTexture(MaterialProperty::MainTexture,
                              editorResources->mudStampTextures[static_cast<std::size_t>(newPatternID)]);
}

void LevelEditor::ChangeMudDepth(float depth)
{
    if (CustomVP::MudStamp* stamp = SelectedMudStamp())
        stamp->mudDepth = depth;
}

void LevelEditor::ChangeMudViscosity(float viscosity)
{
    if (CustomVP::MudStamp* stamp = SelectedMudStamp())
        stamp->mudViscosity = viscosity;
}

void LevelEditor::RemoveMudStamp()
{
    CustomVP::MudStamp* stamp = SelectedMudStamp();
    if (!stamp)
        return;
    // The indicator goes first, while the stamp pointer is still good; the erase makes it invalid.
    if (stamp->stampIndicator)
        GameObject::destroyImmediate(stamp->stampIndicator.get());
    mudStamps.erase(mudStamps.begin() + selectedMudStampID);
    SelectMudStamp(-1);
}

// Edits are written to the stamp as they happen, so applying only ends the selection.
void LevelEditor::ApplyMudStamp()
{
    SelectMudStamp(-1);
}

void LevelEditor::RemoveAllMudStamps()
{
    // Emptied first, so SelectMudStamp has no indicators left to recolour. Destroying the shared
    // parent takes the objects under it along.
    mudStamps.clear();
    GameObject::destroyImmediate(Tools::MudStampsParent()->gameObject());
    SelectMudStamp(-1);
}
