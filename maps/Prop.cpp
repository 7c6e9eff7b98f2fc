/*
 * Runs a placeable map object from editing to play. Initialize() records the rest pose that joints
 * return to. After that, DoSnapping() can be called repeatedly to pull the prop towards its
 * neighbours and bend the meshes where they meet, while record() and apply() carry the result to
 * and from map data. Joints are shared state: each side keeps copies of the other's snap points,
 * matched by transform, and a release has to clear both sides. PreBakeProp() swaps in static
 * meshes that CancelPreBake() can take away again, whereas BakeProp() is final and ends by
 * destroying the component.
 */
#include "maps/Prop.h"

#include "maps/LevelEditorTools.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void SnapPoint::ResetAffectors()
{
    // A rest position of practically zero counts as not recorded, so that affector stays where it
    // is instead of jumping to its parent's origin.
    if (leftAffector && leftAffectorDefPos.sqrMagnitude() >= 1e-10f)
        leftAffector->setLocalPosition(leftAffectorDefPos);
    if (rightAffector && rightAffectorDefPos.sqrMagnitude() >= 1e-10f)
        rightAffector->setLocalPosition(rightAffectorDefPos);
}

Vector3 DebrisRect::GetRandomPos() const
{
    // Both draws are made before the corners are checked. A rect with missing corners therefore
    // uses up as many numbers as a complete one, and the debris placed after it from the same seed
    // does not shift.
    Random& rng = LevelEditorTools::random();
    const float r1 = rng.value();
    const float r2 = rng.value();
    if (!FL || !FR || !RL)
        return Vector3::zero();
    const Vector3 fl = FL->position(), fr = FR->position(), rl = RL->position();
    // r1 runs from RL to FL and r2 from FL to FR, so (0, 0) gives RL and (1, 1) gives FR. The area
    // is the parallelogram those three corners span; RR is not read.
    return rl + (fl - rl) * r1 + (fr - fl) * r2;
}

// ---- bendable mesh

void BendableMesh::bindByDistance(float inner, float outer)
{
    // Rest positions are kept in the mesh's local space. A missing affector still gets a zero
    // entry, so the indices stay in line with affectors and the weight columns.
    restAffectorPositions_.clear();
    for (const Ref<Transform>& a : affectors)
        restAffectorPositions_.push_back(a ? transform()->inverseTransformPoint(a->position()) : Vector3::zero());
    weights.assign(restMesh ? restMesh->vertices.size() * affectors.size() : 0, 0.0f);
    if (!restMesh)
        return;
    const std::size_t n = affectors.size();
    for (std::size_t v = 0; v < restMesh->vertices.size(); ++v)
        for (std::size_t a = 0; a < n; ++a) {
            const float d = Vector3::distance(restMesh->vertices[v], restAffectorPositions_[a]);
            // Weight falls linearly between the two radii: with inner 1 and outer 3, a vertex at
            // distance 2 gets 0.5. When inner equals outer, one of the first two cases catches
            // every distance and the division is never reached.
            weights[v * n + a] = d <= inner ? 1.0f : (d >= outer ? 0.0f : (outer - d) / (outer - inner));
        }
    refresh();
}

// Adds each affector's weighted local move to a copy of the rest mesh. Weights are not normalised,
// so a vertex within full reach of two affectors takes both moves in full. Without a rest mesh the
// result is an empty mesh, never null.
std::shared_ptr<Mesh> BendableMesh::bakeMesh() const
{
    auto baked = std::make_shared<Mesh>();
    if (!restMesh)
        return baked;
    *baked = *restMesh;
    const std::size_t n = affectors.size();
    // If affectors were added or removed since bindByDistance(), the sizes no longer match and the
    // rest pose comes back unbent, which avoids reading weights out of range.
    if (restAffectorPositions_.size() == n && weights.size() == restMesh->vertices.size() * n)
        for (std::size_t a = 0; a < n; ++a) {
            if (!affectors[a])
                continue;
            // Both points are local to the mesh object, so moving the prop together with its
            // affectors gives no move here; only a shift relative to the mesh bends it.
            const Vector3 move =
                transform()->inverseTransformPoint(affectors[a]->position()) - restAffectorPositions_[a];
            if (move.sqrMagnitude() < 1e-12f)
                continue;
            for (std::size_t v = 0; v < baked->vertices.size(); ++v)
                baked->vertices[v] += move * weights[v * n + a];
        }
    // Normals and bounds copied from the rest mesh no longer fit the moved vertices.
    baked->recalculateNormals();
    baked->recalculateBounds();
    baked->markChanged();
    return baked;
}

// Each call puts a newly built mesh in the filter and leaves restMesh untouched, so bends are
// computed from rest and never pile up.
void BendableMesh::refresh()
{
    MeshFilter* filter = gameObject()->getComponent<MeshFilter>();
    if (!filter)
        filter = gameObject()->addComponent<MeshFilter>();
    filter->mesh = bakeMesh();
}

// ---- prop

void Prop::onFirstFrame()
{
    // Initialize() may already have been called by hand; a second run would record bent affectors
    // as the rest pose and scatter new debris.
    if (!initialized)
        Initialize();
}

void Prop::onDestroy()
{
    if (placementCollider)
        GameObject::destroy(placementCollider.get());
    if (highlightedObject)
        GameObject::destroy(highlightedObject.get());
}

// Has to run while the affectors are still in their rest pose, because the positions read here are
// what ResetAffectors() restores. DoSnapping() and ResetSnapping() do nothing until it has run.
void Prop::Initialize()
{
    initialized = true;
    debrisSeed = 0;
    defaultScale = transform()->localScale().x;
    offsets.clear();
    const Vector3 up = transform()->up(), forward = transform()->forward();
    for (SnapPoint& s : snapPoints) {
        // offsets runs parallel to snapPoints, with 0 for a point without a transform, because
        // DoSnapping() indexes both with the same i. The value is how far the joint's forward is
        // turned from the prop's forward around its up axis.
        offsets.push_back(s.transform ? Vector3::signedAngle(forward, s.transform->forward(), up) : 0.0f);
        if (s.leftAffector)
            s.leftAffectorDefPos = s.leftAffector->localPosition();
        if (s.rightAffector)
            s.rightAffectorDefPos = s.rightAffector->localPosition();
    }
    PlaceDebris(-1, -1);
}

PropRecord Prop::record() const
{
    PropRecord r;
    r.propID = propID;
    r.position = transform()->position();
    r.eulerAngles = transform()->eulerAngles();
    r.scale = transform()->localScale();
    r.extra0Enabled = extra0Enabled;
    r.extra1Enabled = extra1Enabled;
    r.debrisSeed = debrisSeed;
    r.debrisCount = debrisCount;
    r.currentLift = currentLift;
    // Joints are written in snapPoints order, skipping points that lack an affector. apply() skips
    // by the same test, so the nth joint goes back to the same point as long as the prop's setup
    // is unchanged.
    for (const SnapPoint& s : snapPoints)
        if (s.hasBothAffectors())
            r.joints.push_back({s.leftAffector->position(), s.rightAffector->position()});
    return r;
}

std::string Prop::Serialize() const
{
    return record().Serialize();
}

bool Prop::Deserialize(std::string_view line, const MapIdLimits& limits)
{
    // Reading into a separate record first means a line that fails halfway leaves the prop as it
    // was.
    PropRecord r;
    if (!r.Deserialize(line, limits))
        return false;
    apply(r);
    return true;
}

void Prop::apply(const PropRecord& r)
{
    propID = r.propID;
    // The prop is placed before its joints: joint positions are in world space, and moving the
    // prop afterwards would carry along affectors parented under it.
    transform()->setPosition(r.position);
    transform()->setEulerAngles(r.eulerAngles);
    transform()->setLocalScale(r.scale);
    extra0Enabled = r.extra0Enabled;
    extra1Enabled = r.extra1Enabled;
    currentLift = r.currentLift;
    std::size_t next = 0;
    for (SnapPoint& s : snapPoints) {
        if (!s.hasBothAffectors())
            continue;
        // Records past the last point with both affectors have nowhere to go.
        if (next >= r.joints.size())
            break;
        s.leftAffector->setPosition(r.joints[next].left);
        s.rightAffector->setPosition(r.joints[next].right);
        ++next;
    }
    ToggleExtra0(extra0Enabled);
    ToggleExtra1(extra1Enabled);
    // Passing the stored seed and count repeats the saved scatter; a value of -1 in either would
    // draw a new one.
    PlaceDebris(r.debrisSeed, r.debrisCount);
    // Comes after the affectors are placed, since the meshes take their pose from them.
    refreshBends();
}

void Prop::refreshBends()
{
    for (BendableMesh* m : gameObject()->getComponentsInChildren<BendableMesh>(true))
        m->refresh();
}

// Attached lists hold copies, so clearing a flag on an entry would not reach the real joint. This
// finds the owner's own point; the pointer is good only until snapPoints changes.
SnapPoint* Prop::findOwn(const Transform* t)
{
    for (SnapPoint& s : snapPoints)
        if (s.transform.get() == t)
            return &s;
    return nullptr;
}

namespace {

bool containsPoint(const std::vector<SnapPoint>& points, const Transform* t)
{
    return std::any_of(points.begin(), points.end(), [&](const SnapPoint& p) { return p.transform.get() == t; });
}

Prop* ownerOf(const SnapPoint& point)
{
    return point.transform ? point.transform->gameObject()->getComponentInParent<Prop>(true) : nullptr;
}

} // namespace

// Makes one step of a gradual fit, meant to be repeated: every joint looks for a partner within
// snapRadius, the prop turns and shifts part of the way, and paired affectors are brought
// together. Joints that found no partner this time are released at the end. Returns true only if a
// position step was taken; turning alone does not count.
bool Prop::DoSnapping()
{
    if (snapPoints.empty() || !initialized)
        return false;
    // Partner joints met in this call; anything in attachedSnapPoints that is not here by the end
    // has drifted apart and is let go.
    std::vector<const Transform*> joinedThisPass;
    bool moved = false;
    for (std::size_t i = 0; i < snapPoints.size(); ++i) {
        SnapPoint& s = snapPoints[i];
        if (!s.transform)
            continue;
        // Bending starts from rest on every call, otherwise the lifts and side shifts below would
        // add up from one call to the next.
        s.ResetAffectors();
        s.busy = false;
        for (Collider* collider : Physics::overlapSphere(s.transform->position(), snapRadius)) {
            Prop* other = collider->gameObject()->getComponentInParent<Prop>();
            if (!other || other == this || other->propType != propType || other->snapPoints.empty())
                continue;
            SnapPoint* p = nullptr;
            float nearest = 0.0f;
            for (SnapPoint& candidate : other->snapPoints) {
                if (!candidate.transform)
                    continue;
                const float d = Vector3::distance(candidate.transform->position(), s.transform->position());
                if (!p || d < nearest) {
                    p = &candidate;
                    nearest = d;
                }
            }
            if (!p)
                continue;
            // Joints that meet face each other, so their right axes should point in opposite
            // directions. A partner more than 90 degrees away from that is refused; exactly 90
            // still passes.
            if (Vector3::angle(p->transform->right(), -s.transform->right()) > 90.0f)
                continue;
            // A busy point is acceptable only if it is already joined to this prop; otherwise a
            // third prop holds it.
            if (p->busy && !containsPoint(attachedSnapPoints, p->transform.get()))
                continue;
            p->ResetAffectors();
            joinedThisPass.push_back(p->transform.get());
            // The same prop can turn up again through another of its colliders, and joints last
            // over many calls, so the lists are checked before adding. Entries are copies whose
            // busy flag is not kept up to date; only the real points' flags count.
            if (!containsPoint(attachedSnapPoints, p->transform.get()))
                attachedSnapPoints.push_back(*p);
            p->busy = true;
            if (!containsPoint(other->attachedSnapPoints, s.transform.get()))
                other->attachedSnapPoints.push_back(s);
            s.busy = true;

            Transform* t = transform();
            if (snapAngle) {
                // The joint's place before the turn. The shift after the rotation puts the joint
                // back here, so the prop pivots about the joint and not about its own origin.
                const Vector3 A = s.transform->position();
                Vector3 target = Vector3::projectOnPlane(-p->transform->forward(), t->up());
                // The joint should face against the partner's forward, and the prop's own forward
                // differs from the joint's by offsets[i], so that angle is taken off. With an
                // offset of 180, a rear joint, the prop ends up facing along the partner's
                // forward.
                target = Quaternion::angleAxis(-offsets[i], t->up()) * target;
                const Vector3 forward = t->forward();
                // Only 0.3 of the blend towards the target is applied per call, so the prop eases
                // round instead of jumping.
                const Vector3 aim = forward + (target - forward) * 0.3f;
                t->setRotation(t->rotation() * Quaternion::fromToRotation(forward, aim));
                t->setPosition(t->position() + (A - s.transform->position()));
            }
            // Counted after s.busy is set, so 1 means this joint is the only busy one. A road
            // meeting a two-jointed road is then pulled in even with snapPosition off.
            const bool roadRule =
                propType == PropType::Road && other->snapPoints.size() == 2 && snappedPointsCount() == 1;
            if (snapPosition || roadRule) {
                // Closes a third of the gap per call: a gap of 3 becomes 2, then about 1.33. Under
                // roadRule the height is left alone, so a road keeps its level while it slides
                // into line.
                const Vector3 d = s.transform->position() - p->transform->position();
                t->setPosition(t->position() - Vector3(d.x / 3.0f, roadRule ? 0.0f : d.y / 3.0f, d.z / 3.0f));
                moved = true;
            }
            if (s.hasBothAffectors() && p->hasBothAffectors()) {
                Transform* sl = s.leftAffector.get();
                Transform* sr = s.rightAffector.get();
                Transform* pl = p->leftAffector.get();
                Transform* pr = p->rightAffector.get();
                // Facing joints mirror each other, so the left affector of one belongs with the
                // right of the other. Each pair meets at its midpoint, which closes the seam
                // between the two meshes.
                const Vector3 m1 = (sl->position() + pr->position()) * 0.5f;
                sl->setPosition(m1);
                pr->setPosition(m1);
                const Vector3 m2 = (sr->position() + pl->position()) * 0.5f;
                sr->setPosition(m2);
                pl->setPosition(m2);
                const Vector3 sUp = s.transform->up(), pUp = p->transform->up();
                // Xangle is the tilt between the two joints' up axes, and Yangle the turn between
                // them seen around the averaged up.
                Xangle = Vector3::signedAngle(sUp, pUp, s.transform->right());
                const Vector3 u = (sUp + pUp) * 0.5f;
                Yangle = Vector3::signedAngle(s.transform->right(), -p->transform->right(), u);
                const Vector3 up = u.normalized();
                const Vector3 side = ((s.transform->right() - p->transform->right()) * 0.5f).normalized();
                // Height correction grows with tilt: with maxHeightIncrement 2, an Xangle of 45
                // moves all four affectors down by 1 and -45 moves them up by 1. Each pair gets
                // the same shift, so the seam stays closed.
                const Vector3 lift =
                    up * (maxHeightIncrement * std::fabs(Xangle) / 90.0f) * (Xangle >= 0.0f ? -1.0f : 1.0f);
                for (Transform* a : {sl, sr, pl, pr})
                    a->setPosition(a->position() + lift);
                const float k = std::fabs(Yangle) / 90.0f;
                const float sigma = Yangle >= 0.0f ? 1.0f : -1.0f;
                // Sideways correction for a turn. With Yangle 90, maxSideIncrement 2 and
                // maxCorrectingSizeIncrement 0.5, outer is 1.5 and inner 2.5 along side; at -90
                // they are -2.5 and -1.5. Both members of a pair take the same value and so stay
                // together.
                const Vector3 outer = side * (k * (sigma * maxSideIncrement - maxCorrectingSizeIncrement));
                const Vector3 inner = side * (k * (sigma * maxSideIncrement + maxCorrectingSizeIncrement));
                sl->setPosition(sl->position() + outer);
                pr->setPosition(pr->position() + outer);
                sr->setPosition(sr->position() + inner);
                pl->setPosition(pl->position() + inner);
                // The neighbour's affectors moved too, so its meshes need a new pose; this prop's
                // own are refreshed once, after all joints are done.
                other->refreshBends();
            }
        }
    }
    for (auto it = attachedSnapPoints.begin(); it != attachedSnapPoints.end();) {
        if (std::find(joinedThisPass.begin(), joinedThisPass.end(), it->transform.get()) != joinedThisPass.end()) {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the entry the iterator points at.
        SnapPoint released = *it;
        it = attachedSnapPoints.erase(it);
        // With no owner to be found, the entry is simply dropped. Otherwise the real joint goes
        // back to rest and the owner forgets this prop, so both sides agree.
        if (Prop* owner = ownerOf(released)) {
            if (SnapPoint* real = owner->findOwn(released.transform.get())) {
                real->ResetAffectors();
                real->busy = false;
            }
            owner->OnPropDetached(this);
            owner->refreshBends();
        }
    }
    refreshBends();
    return moved;
}

// Lets go of every neighbour at once without moving the prop: the same two-sided release that
// DoSnapping() does for lost joints.
void Prop::ResetSnapping()
{
    if (snapPoints.empty() || !initialized)
        return;
    for (SnapPoint& s : snapPoints) {
        s.ResetAffectors();
        s.busy = false;
    }
    const std::vector<SnapPoint> attached = attachedSnapPoints;
    attachedSnapPoints.clear();
    for (const SnapPoint& point : attached)
        if (Prop* owner = ownerOf(point)) {
            if (SnapPoint* real = owner->findOwn(point.transform.get())) {
                real->ResetAffectors();
                real->busy = false;
            }
            owner->OnPropDetached(this);
            owner->refreshBends();
        }
    refreshBends();
}

// Edits only this prop's list and does not call back, so two props releasing each other cannot
// recurse. The entries dropped are those that match any joint of otherProp.
void Prop::OnPropDetached(Prop* otherProp)
{
    if (!otherProp)
        return;
    std::erase_if(attachedSnapPoints,
                  [&](const SnapPoint& p) { return containsPoint(otherProp->snapPoints, p.transform.get()); });
}

int Prop::snappedPointsCount() const
{
    return static_cast<int>(
        std::count_if(snapPoints.begin(), snapPoints.end(), [](const SnapPoint& s) { return s.busy; }));
}

// Null when every point is busy or has no transform. On a tie the earlier point wins.
SnapPoint* Prop::ClosestFreeSnapPoint(const Vector3& position)
{
    SnapPoint* best = nullptr;
    float nearest = 0.0f;
    for (SnapPoint& s : snapPoints) {
        if (s.busy || !s.transform)
            continue;
        const float d = Vector3::distance(s.transform->position(), position);
        if (!best || d < nearest) {
            best = &s;
            nearest = d;
        }
    }
    return best;
}

// Takes the first point facing more than 90 degrees away from the other, not the best aligned one,
// and does not look at busy. Returns -1 if none fits.
int Prop::GetSuitableSnapPointID(const SnapPoint& other) const
{
    if (!other.transform)
        return -1;
    for (std::size_t i = 0; i < snapPoints.size(); ++i)
        if (snapPoints[i].transform &&
            Vector3::angle(snapPoints[i].transform->forward(), other.transform->forward()) > 90.0f)
            return static_cast<int>(i);
    return -1;
}

void Prop::ToggleExtra0(bool on)
{
    extra0Enabled = on;
    if (extra0)
        extra0->setActive(on);
}

void Prop::ToggleExtra1(bool on)
{
    extra1Enabled = on;
    if (extra1)
        extra1->setActive(on);
}

void Prop::Highlight(bool on)
{
    if (highlightedObject)
        highlightedObject->setActive(on);
}

// Replaces the debris with a scatter fully determined by seed and count, where -1 asks for a
// random value. Both are stored so that record() can save them. A prop without templates, rects or
// a parent returns early and keeps the seed and count it had.
void Prop::PlaceDebris(int seed, int count)
{
    if (debrisTemplates.empty() || !debrisParent || debrisRects.empty())
        return;
    for (GameObject* child : LevelEditorTools::GetAllChildren(debrisParent.get()))
        GameObject::destroyImmediate(child);
    Random& rng = LevelEditorTools::random();
    if (seed == -1)
        seed = rng.range(0, 1000);
    debrisSeed = seed;
    if (count == -1) {
        // With maxDebrisCount 10, a draw of 0.47 gives 4 pieces. A result of 0 becomes 3, and this
        // is why the clamp below allows 3 even when the maximum is smaller.
        count = static_cast<int>(rng.value() * static_cast<float>(maxDebrisCount));
        if (count == 0)
            count = 3;
    }
    // A shared map may ask for any count; the prop never scatters more than its own most.
    count = std::clamp(count, 0, std::max(maxDebrisCount, 3));
    debrisCount = count;
    // Seeding comes after the random seed and count are drawn, so the draws below depend on the
    // seed alone. Their number and order are part of the saved format in effect: changing them
    // would rearrange debris on existing maps.
    rng.seed(seed);
    for (int i = 0; i < count; ++i) {
        const int t = rng.range(0, static_cast<int>(debrisTemplates.size()));
        const int r = rng.range(0, static_cast<int>(debrisRects.size()));
        const Vector3 p = debrisRects[static_cast<std::size_t>(r)].GetRandomPos();
        const float ax = rng.range(0.0f, 360.0f);
        const float ay = rng.range(0.0f, 360.0f);
        const float az = rng.range(0.0f, 360.0f);
        const GameObject* original = debrisTemplates[static_cast<std::size_t>(t)].get();
        const float scale = rng.value();
        // Checked after all of the piece's draws, so an empty template slot leaves the later
        // pieces unchanged.
        if (!original)
            continue;
        GameObject* piece = GameObject::instantiate(*original, p, Quaternion::euler(ax, ay, az), debrisParent.get());
        piece->transform()->setLocalScale(Vector3::one() *
                                          (minDebrisScale + (maxDebrisScale - minDebrisScale) * scale));
    }
}

// Drops every piece under debrisParent, nested ones included, straight down. With destroyMissed,
// inactive pieces are skipped and those with nothing below are removed; without it they stay where
// they are.
void Prop::dropDebris(bool destroyMissed)
{
    if (!debrisParent)
        return;
    // The whole tree is listed before anything moves or is destroyed, with parents ahead of their
    // children, so a child is dropped from wherever its parent has taken it.
    std::vector<Transform*> pieces;
    std::vector<Transform*> open{debrisParent.get()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        for (int i = 0; i < t->childCount(); ++i) {
            pieces.push_back(t->child(i));
            open.push_back(t->child(i));
        }
    }
    // The rays must see colliders where their transforms are now, including meshes placed just
    // before by the bake methods.
    Physics::syncTransforms();
    for (Transform* piece : pieces) {
        if (!piece->gameObject()->activeInHierarchy() && destroyMissed)
            continue;
        // The piece's own collider is not the ground it falls on.
        const Vector3 from = piece->position() + Vector3::up();
        bool landed = false;
        for (const RaycastHit& hit : Physics::raycastAll(from, Vector3::down(), 1000.0f)) {
            const Transform* t = hit.transform();
            if (t && (t == piece || t->isChildOf(piece)))
                continue;
            piece->setPosition(hit.point);
            landed = true;
            break;
        }
        if (!landed && destroyMissed)
            GameObject::destroyImmediate(piece->gameObject());
    }
}

namespace {
Vector3 inverseScale(const Vector3& s)
{
    // Dividing by a near-zero scale would blow up, so anything smaller than MinScale is treated as
    // MinScale. A scale of 2 gives 0.5.
    auto inv = [](float v) { return std::fabs(v) < PropRecord::MinScale ? 1.0f / PropRecord::MinScale : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
} // namespace

// Adds static copies beside the bendable meshes and only disables the originals, so
// CancelPreBake() can go back to editing.
void Prop::PreBakeProp()
{
    for (BendableMesh* bendable : gameObject()->getComponentsInChildren<BendableMesh>()) {
        if (highlightedObject && bendable->gameObject() == highlightedObject.get())
            continue;
        GameObject* baked = GameObject::create("PreBakedMesh:" + bendable->gameObject()->name());
        baked->transform()->setPositionAndRotation(bendable->transform()->position(),
                                                   bendable->transform()->rotation());
        std::shared_ptr<Mesh> mesh = bendable->bakeMesh();
        baked->addComponent<MeshFilter>()->mesh = mesh;
        auto* renderer = baked->addComponent<MeshRenderer>();
        if (const MeshRenderer* shown = bendable->gameObject()->getComponent<MeshRenderer>()) {
            // Materials are cloned so that changes to the copy do not reach the original. Empty
            // slots are kept because a material's position decides which submesh it covers.
            for (const auto& m : shown->sharedMaterials)
                renderer->sharedMaterials.push_back(m ? std::make_shared<Material>(*m) : nullptr);
        }
        auto* collider = baked->addComponent<MeshCollider>();
        collider->setMesh(mesh->vertices, mesh->triangles);
        if (physicMaterial)
            collider->setSharedMaterial(physicMaterial);
        baked->transform()->setParent(transform(), true);
        // Local scale is the mesh's world scale divided by the prop's own: a world scale of 4
        // under a prop scaled by 2 needs a local 2.
        baked->transform()->setLocalScale(
            Vector3::scale(bendable->transform()->lossyScale(), inverseScale(transform()->localScale())));
        preBakedMeshes.emplace_back(baked);
        if (MeshRenderer* shown = bendable->gameObject()->getComponent<MeshRenderer>())
            shown->setEnabled(false);
        bendable->setEnabled(false);
    }
    if (placementCollider)
        placementCollider->setEnabled(false);
    // Last, so debris can land on the new mesh colliders and the placement collider is already out
    // of the way.
    dropDebris(false);
}

void Prop::CancelPreBake()
{
    for (const Ref<GameObject>& baked : preBakedMeshes)
        if (baked)
            GameObject::destroyImmediate(baked.get());
    preBakedMeshes.clear();
    for (BendableMesh* bendable : gameObject()->getComponentsInChildren<BendableMesh>(true)) {
        bendable->setEnabled(true);
        if (MeshRenderer* shown = bendable->gameObject()->getComponent<MeshRenderer>())
            shown->setEnabled(true);
    }
    if (placementCollider)
        placementCollider->setEnabled(true);
}

// Turns the prop into plain geometry for good. The pose must be baked while the affectors still
// exist; they, the joints, the supports and the highlight are then destroyed.
void Prop::BakeProp()
{
    for (BendableMesh* bendable : gameObject()->getComponentsInChildren<BendableMesh>(true)) {
        GameObject* holder = bendable->gameObject();
        // Gathered now because the list of affectors disappears with the bendable component
        // further down.
        std::vector<Transform*> bones;
        for (const Ref<Transform>& a : bendable->affectors)
            if (a)
                bones.push_back(a.get());
        if (!holder->activeInHierarchy()) {
            GameObject::destroyImmediate(holder);
            continue;
        }
        // The pose is in the mesh object's own space, so it keeps its scale.
        std::shared_ptr<Mesh> mesh = bendable->bakeMesh();
        MeshFilter* filter = holder->getComponent<MeshFilter>();
        if (!filter)
            filter = holder->addComponent<MeshFilter>();
        filter->mesh = mesh;
        holder->addComponent<MeshCollider>()->setMesh(mesh->vertices, mesh->triangles);
        GameObject::destroyImmediate(bendable);
        for (Transform* bone : bones)
            if (bone->gameObject() != holder && !holder->transform()->isChildOf(bone))
                GameObject::destroyImmediate(bone->gameObject());
    }
    for (SnapPoint& s : snapPoints) {
        for (Ref<Transform>* a : {&s.leftAffector, &s.rightAffector})
            if (*a)
                GameObject::destroyImmediate((*a)->gameObject());
        if (s.transform)
            GameObject::destroyImmediate(s.transform->gameObject());
    }
    for (Ref<Transform>* support : {&frontSupport, &rearSupport})
        if (*support)
            GameObject::destroyImmediate((*support)->gameObject());
    if (highlightedObject)
        GameObject::destroyImmediate(highlightedObject.get());
    dropDebris(true);
    // Must stay the last statement, as no member may be touched once the component is gone.
    GameObject::destroyImmediate(this);
}

// ---- system prop

void SystemProp::onFirstFrame()
{
    // The base call runs Initialize(); without it, snapping would stay switched off for system
    // props.
    Prop::onFirstFrame();
    mainCamera = Camera::main();
}

void SystemProp::onFrame()
{
    if (text && mainCamera) {
        // Runs from the camera to the label, so the label's forward points away from the viewer. A
        // near-zero vector has no direction to turn to and is skipped.
        const Vector3 look = text->position() - mainCamera->transform()->position();
        if (look.sqrMagnitude() > 1e-10f)
            text->setRotation(Quaternion::lookRotation(look));
    }
}

void SystemProp::RemoveEditorGizmos()
{
    if (visualElementsParent)
        GameObject::destroyImmediate(visualElementsParent.get());
}
