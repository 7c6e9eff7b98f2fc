/*
 * Keeps each transform's world pose and matrix in step with its local values and its place in the
 * tree. Setters write local values and then mark kept results stale down the tree; the next read
 * works them out again through the parents. World-space setters first convert into the parent's
 * space and end in the local setters, so local values are the only source of truth. Reparenting
 * moves the owning pointer between child lists or the scene's roots and then marks the subtree
 * stale.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace engine {

namespace {

// A zero scale has no inverse, so that axis gives 0 instead of infinity or NaN, which would spread
// to every child.
float safeDivide(float a, float b)
{
    return b == 0.0f ? 0.0f : a / b;
}

Vector3 divide(const Vector3& a, const Vector3& b)
{
    return {safeDivide(a.x, b.x), safeDivide(a.y, b.y), safeDivide(a.z, b.z)};
}

} // namespace

Transform::~Transform() = default;

// Asking the parent for its rotation rebuilds a stale parent first, so a fresh pose here means
// fresh poses all the way up. turned() relies on this when it reads the parent's world_ directly.
void Transform::rebuildWorld() const
{
    if (parent_) {
        // The position goes through the parents' local values, as a point would, so it keeps its exact value.
        world_.position = parent_->transformPoint(localPosition_);
        world_.rotation = parent_->rotation() * localRotation_;
        world_.scale = Vector3::scale(parent_->lossyScale(), localScale_);
    } else {
        world_ = {localPosition_, localRotation_, localScale_};
    }
    poseStale_ = false;
}

void Transform::moved()
{
    // Pose and matrix are kept apart (drawing reads only matrices), and each is only ever worked out through the
    // parent's: with both stale here, nothing under this transform holds a fresh one.
    if (poseStale_ && matrixStale_)
        return;
    poseStale_ = true;
    matrixStale_ = true;
    for (const auto& child : children_)
        child->transform()->moved();
}

void Transform::turned()
{
    // Without a kept pose there is nothing to adjust in place, but the matrix may still be fresh
    // and has to be marked by moved().
    if (poseStale_) {
        moved();
        return;
    }
    // A kept pose means the parent's is kept too.
    world_.rotation = parent_ ? parent_->world_.rotation * localRotation_ : localRotation_;
    world_.scale = parent_ ? Vector3::scale(parent_->world_.scale, localScale_) : localScale_;
    matrixStale_ = true;
    // Children get moved() and not turned(), because their world positions do depend on this
    // rotation and scale.
    for (const auto& child : children_)
        child->transform()->moved();
}

std::vector<std::unique_ptr<GameObject>>& Transform::siblings() const
{
    return parent_ ? parent_->children_ : gameObject_->scene()->roots_;
}

void Transform::setParent(Transform* parent, bool keepWorldPose)
{
    if (parent == parent_)
        return;
    // isChildOf() also counts the transform itself, so this one test covers both refused cases.
    // Letting either through would close a loop, and the walks up parent_ would not end.
    if (parent && parent->isChildOf(this)) {
        Log::error("\"" + gameObject_->name() + "\" cannot go under its own child \"" + parent->gameObject()->name() +
                   "\"");
        return;
    }
    // The world pose has to be read while the old parent still applies; the local values below are
    // derived from it.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    Scene* scene = gameObject_->scene();
    std::unique_ptr<GameObject> self = gameObject_->detach();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        gameObject_->setScene(parent->gameObject()->scene());
    } else {
        scene->roots_.push_back(std::move(self));
        gameObject_->setScene(scene);
    }
    // Under an unrotated parent at (10, 0, 0) with scale 2, world position (14, 0, 0) becomes
    // local (2, 0, 0) and world scale 1 becomes local scale 0.5.
    if (keepWorldPose) {
        localPosition_ = parent ? parent->inverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ = parent ? parent->rotation().inverse() * worldRotation : worldRotation;
        localScale_ = parent ? divide(worldScale, parent->lossyScale()) : worldScale;
    }
    // The fields above were written without their setters, so this single call marks them stale
    // too. It must come after them.
    reparented();
    gameObject_->refreshActive();
}

Transform* Transform::root()
{
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<size_t>(index)]->transform();
}

int Transform::siblingIndex() const
{
    const auto& list = siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject_)
            return static_cast<int>(i);
    return -1;
}

// The index is the final place, counted after removal: in A B C D, moving B to 2 gives A C B D.
// Values out of range go to the nearest end.
void Transform::setSiblingIndex(int index)
{
    auto& list = siblings();
    const int from = siblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    // Ownership is taken out first, so that erase() destroys an empty pointer and not the object.
    std::unique_ptr<GameObject> self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

// Takes one name per turn and goes down into the first child that matches. It does not come back
// to try a second child of the same name, so with two children "a", "a/b" looks only under the
// first.
Transform* Transform::find(std::string_view path) const
{
    const Transform* t = this;
    while (t && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : t->children_)
            if (child->name() == name) {
                next = child->transform();
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // Still being at this means the path was empty, which finds nothing. A trailing slash is
    // harmless: "a/" finds the same as "a".
    return const_cast<Transform*>(t == this ? nullptr : t);
}

// The walk starts at this transform, so it counts as a child of itself. A null ancestor gives
// false.
bool Transform::isChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor)
            return true;
    return false;
}

Vector3 Transform::localEulerAngles() const
{
    return localRotation_.eulerAngles();
}

void Transform::setLocalEulerAngles(const Vector3& degrees)
{
    setLocalRotation(Quaternion::euler(degrees));
}

void Transform::setPosition(const Vector3& p)
{
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quaternion& q)
{
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vector3 Transform::eulerAngles() const
{
    return rotation().eulerAngles();
}

void Transform::setEulerAngles(const Vector3& degrees)
{
    setRotation(Quaternion::euler(degrees));
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q)
{
    setPosition(p);
    setRotation(q);
}

Matrix4x4 Transform::localToWorldMatrix() const
{
    // Working through the parent's matrix refreshes it as well, so a kept matrix implies kept ones
    // above it, as moved() expects.
    if (matrixStale_) {
        const Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
        matrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixStale_ = false;
    }
    return matrix_;
}

Matrix4x4 Transform::worldToLocalMatrix() const
{
    return localToWorldMatrix().inverse();
}

Vector3 Transform::transformPoint(const Vector3& p) const
{
    // A loop up the parents rather than a call per level: every stale bone's position comes through here.
    Vector3 q = p;
    // Each level scales, then rotates, then offsets. With scale 2, no rotation and position (1, 0,
    // 0), the point (3, 0, 0) becomes (7, 0, 0).
    for (const Transform* t = this; t; t = t->parent_)
        q = t->localPosition_ + t->localRotation_ * Vector3::scale(t->localScale_, q);
    return q;
}

// Undoes transformPoint() in reverse: the recursion strips the outermost parent first, then each
// level subtracts, unrotates and unscales, so 7 goes back to 6 and then 3. An axis with zero scale
// comes out as 0.
Vector3 Transform::inverseTransformPoint(const Vector3& p) const
{
    const Vector3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    return divide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::transformDirection(const Vector3& d) const
{
    return rotation() * d;
}

Vector3 Transform::inverseTransformDirection(const Vector3& d) const
{
    return rotation().inverse() * d;
}

// Applies rotation and scale level by level but no position, unlike transformDirection(), which
// leaves scale out.
Vector3 Transform::transformVector(const Vector3& v) const
{
    const Vector3 inParent = localRotation_ * Vector3::scale(localScale_, v);
    return parent_ ? parent_->transformVector(inParent) : inParent;
}

Vector3 Transform::inverseTransformVector(const Vector3& v) const
{
    const Vector3 inParent = parent_ ? parent_->inverseTransformVector(v) : v;
    return divide(localRotation_.inverse() * inParent, localScale_);
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp)
{
    const Vector3 direction = target - position();
    // Closer than 1e-5 units there is no usable direction to face.
    if (direction.sqrMagnitude() < 1e-10f)
        return;
    setRotation(Quaternion::lookRotation(direction, worldUp));
}

void Transform::lookAt(const Transform& target, const Vector3& worldUp)
{
    lookAt(target.position(), worldUp);
}

void Transform::rotate(const Vector3& eulerDegrees, Space space)
{
    const Quaternion turn = Quaternion::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::rotate(const Vector3& axis, float degrees, Space space)
{
    const Quaternion turn = Quaternion::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    const Quaternion turn = Quaternion::angleAxis(degrees, axis);
    // Swings the offset from the pivot: half a turn about up takes (1, 0, 0) to (-1, 0, 0) around
    // the origin. The rotation below then turns the object by the same amount.
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::translate(const Vector3& offset, Space space)
{
    // The step is measured in world units: under a parent with scale 2, moving by 1 changes the
    // local position by 0.5.
    setPosition(position() + (space == Space::Self ? transformDirection(offset) : offset));
}

} // namespace engine
