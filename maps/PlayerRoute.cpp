/*
 * Keeps a route as an ordered list of checkpoint transforms and derives the rest from it: the
 * line, the ground alignment, the markers, the length and the saved text. The first entry is the
 * start and the last the finish. A route has two looks: while editing, the line and markers show
 * and the indicator is hidden; once baked, it is the other way round. List entries may be empty,
 * and each walk over the list skips them.
 */
#include "maps/PlayerRoute.h"

#include "core/MapRecords.h"
#include "maps/LevelEditorTools.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/MeshRenderer.h"

#include <string>

using namespace engine;

void PlayerRouteCheckpoint::ToggleTapTarget(bool on)
{
    if (checkpointTapTarget)
        checkpointTapTarget->setActive(on);
}

void PlayerRoute::InitializeLineRenderer(std::shared_ptr<Material> material)
{
    GameObject* holder = GameObject::create("Line renderer", transform());
    // A line with local alignment faces along its holder's z axis, so the quarter turn about x
    // lays it flat on the ground.
    holder->transform()->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* line = holder->addComponent<LineRenderer>();
    line->material = std::move(material);
    line->widthMultiplier = 1.0f;
    line->alignment = LineAlignment::Local;
    lineRenderer = line;
}

void PlayerRoute::UpdateLineRenderer()
{
    if (!lineRenderer)
        return;
    lineRenderer->positions.clear();
    for (const Ref<Transform>& c : checkpoints)
        if (c)
            lineRenderer->positions.push_back(c->position());
}

void PlayerRoute::AddCheckpoint(float x, float y, float z)
{
    GameObject* checkpoint = GameObject::create("Checkpoint", transform());
    checkpoint->transform()->setPosition({x, y, z});
    checkpoints.emplace_back(checkpoint->transform());
    UpdateLineRenderer();
    AlignCheckpoints();
}

namespace {

// The first hit straight down from 50 m above that is real ground: no route's own marker, no mud indicator.
bool groundUnder(const Vector3& at, Vector3& ground, bool skipMudIndicators)
{
    // The first acceptable hit wins, so the order of the hits matters. Without skipping the
    // route's own objects, a checkpoint could settle on top of its own marker instead of the
    // ground.
    for (const RaycastHit& hit : Physics::raycastAll(at + Vector3::up() * 50.0f, Vector3::down())) {
        GameObject* o = hit.gameObject();
        if (!o || o->getComponentInParent<PlayerRoute>(true))
            continue;
        if (skipMudIndicators && o->name().find("MudIndicator") != std::string::npos)
            continue;
        ground = hit.point;
        return true;
    }
    return false;
}

} // namespace

void PlayerRoute::AlignCheckpoints()
{
    // Brings the physics scene up to date with transforms moved since the last step, so the rays
    // below don't meet colliders at their old places.
    Physics::syncTransforms();
    const std::size_t n = checkpoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        Transform* c = checkpoints[i].get();
        if (!c)
            continue;
        Vector3 ground;
        // With no ground found, the checkpoint keeps its position.
        if (groundUnder(c->position(), ground, true))
            c->setPosition(ground);
        if (i + 1 < n && checkpoints[i + 1]) {
            // Inner checkpoints face midway between the way in and the way out: arriving along (1,
            // 0, 0) and leaving along (0, 0, 1) gives (0.5, 0, 0.5), a 45 degree heading. The
            // first faces the next one, and the last keeps its rotation.
            const Vector3 d1 = (checkpoints[i + 1]->position() - c->position()).normalized();
            Vector3 facing = d1;
            if (i > 0 && checkpoints[i - 1])
                facing = (d1 + (c->position() - checkpoints[i - 1]->position()).normalized()) * 0.5f;
            // When the route doubles straight back the two directions cancel out, leaving nothing
            // to face, so the rotation stays.
            if (facing.sqrMagnitude() > 1e-10f)
                c->setRotation(Quaternion::lookRotation(facing));
        }
        for (MeshRenderer* r : c->gameObject()->getComponentsInChildren<MeshRenderer>(true)) {
            if (r->gameObject() == c->gameObject())
                continue;
            GameObject* o = r->gameObject();
            const bool wasActive = o->activeSelf();
            // The part is switched off during its own ray and then put back to its former state.
            // Unlike the checkpoint itself, a part may come to rest on a mud indicator.
            o->setActive(false);
            Vector3 g;
            if (groundUnder(o->transform()->position(), g, false))
                o->transform()->setPosition(g);
            o->setActive(wasActive);
        }
    }
}

void PlayerRoute::UpdateCheckpointMarkers()
{
    // Checkpoints hidden by an earlier bake are switched on first, so the new markers aren't
    // created under inactive parents.
    ToggleCheckpoints(true);
    const std::shared_ptr<LevelEditorResources> resources = LevelEditorTools::editorResources();
    const std::size_t n = checkpoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        Transform* c = checkpoints[i].get();
        if (!c)
            continue;
        for (GameObject* child : LevelEditorTools::GetAllChildren(c))
            GameObject::destroyImmediate(child);
        if (!resources)
            continue;
        // The start takes precedence, so a route of one checkpoint gets only a start marker; three
        // checkpoints get start, checkpoint and finish.
        const Ref<GameObject>& original =
            i == 0 ? resources->routeStartTemplate
                   : (i + 1 == n && n > 1 ? resources->routeFinishTemplate : resources->routeCheckpointTemplate);
        if (!original)
            continue;
        GameObject* marker = GameObject::instantiate(*original, c->position(), c->rotation(), c);
        // The ID is the position in the list, so an empty entry leaves a gap in the numbering.
        if (auto* m = marker->getComponent<PlayerRouteCheckpoint>())
            m->checkpointID = static_cast<int>(i);
        if (i == 0)
            startCheckpoint = marker;
    }
    if (n > 0 && checkpoints[0] && resources && resources->routeIndicatorTemplate) {
        if (routeIndicator)
            GameObject::destroyImmediate(routeIndicator.get());
        GameObject* indicator = GameObject::instantiate(*resources->routeIndicatorTemplate, checkpoints[0]->position(),
                                                        checkpoints[0]->rotation(), checkpoints[0].get());
        // Starts hidden because the markers are showing at this point.
        indicator->setActive(false);
        routeIndicator = indicator;
    }
    UpdateLineRenderer();
    AlignCheckpoints();
}

void PlayerRoute::ToggleCheckpoints(bool on)
{
    if (routeIndicator)
        routeIndicator->setActive(!on);
    if (startCheckpoint)
        startCheckpoint->setActive(on);
    // Starts at 1 because the indicator is a child of checkpoint 0: switching that object off
    // would hide the indicator too. Only its start marker is toggled, above.
    for (std::size_t i = 1; i < checkpoints.size(); ++i)
        if (checkpoints[i])
            checkpoints[i]->gameObject()->setActive(on);
}

namespace {
void showTapTargets(PlayerRoute& route, bool on)
{
    // Inactive children are searched as well, since hiding the checkpoints has already switched
    // most markers off when a route is baked.
    for (PlayerRouteCheckpoint* m : route.gameObject()->getComponentsInChildren<PlayerRouteCheckpoint>(true))
        m->ToggleTapTarget(on);
}
} // namespace

void PlayerRoute::BakeRoute()
{
    if (lineRenderer)
        lineRenderer->gameObject()->setActive(false);
    ToggleCheckpoints(false);
    showTapTargets(*this, false);
}

void PlayerRoute::UnBakeRoute()
{
    if (lineRenderer)
        lineRenderer->gameObject()->setActive(true);
    ToggleCheckpoints(true);
    showTapTargets(*this, true);
}

float PlayerRoute::RouteLength() const
{
    float length = 0.0f;
    // Sums straight legs between neighbours: (0, 0, 0), (3, 0, 4) and (3, 0, 10) give 5 + 6 = 11.
    // A leg with an empty end adds nothing.
    for (std::size_t i = 0; i + 1 < checkpoints.size(); ++i)
        if (checkpoints[i] && checkpoints[i + 1])
            length += Vector3::distance(checkpoints[i]->position(), checkpoints[i + 1]->position());
    return length;
}

std::string PlayerRoute::Serialize() const
{
    RouteRecord r{routeName, routeID, {}};
    // Empty entries aren't written, so later checkpoints move up in the list when the text is read
    // back.
    for (const Ref<Transform>& c : checkpoints)
        if (c)
            r.checkpoints.push_back(c->position());
    return r.Serialize();
}

bool PlayerRoute::Deserialize(std::string_view str)
{
    // Parsing goes into a local record, so text that can't be read leaves the route as it was.
    RouteRecord r;
    if (!r.Deserialize(str))
        return false;
    checkpoints.clear();
    routeName = r.routeName;
    routeID = r.routeID;
    // Each added point is snapped to the ground at once, so the heights can differ from the stored
    // ones if the ground has changed.
    for (const Vector3& c : r.checkpoints)
        AddCheckpoint(c.x, c.y, c.z);
    return true;
}
