#pragma once

#include "platform/core/Component.h"
#include "platform/core/FrameHook.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"

#include <utility>
#include <vector>

namespace engine {

class Runtime;

// A flat area of a 2D scene, in the plane of x and y (z is ignored): an axis-aligned box around the object's
// position, scaled with the object. Areas do not push one another; an overlap in which at least one of the two is
// a trigger is reported to both objects' components as onTriggerEnter2D, onTriggerStay2D and onTriggerExit2D, once
// per fixed step, in the order the areas were enabled.
class Collider2D : public Component
{
public:
    bool isTrigger = false;
    Vector2 offset;
    Vector2 size{1.0f, 1.0f};

    // The world rectangle: lower-left and upper-right corners.
    std::pair<Vector2, Vector2> bounds() const;
    bool overlaps(const Collider2D& other) const;

    void onEnable() override;
    void onDisable() override;
};

using BoxCollider2D = Collider2D;

// The 2D areas of one runtime and their overlaps (Runtime::current().state<Physics2DWorld>()).
class Physics2DWorld : public FrameHook
{
public:
    explicit Physics2DWorld(Runtime& runtime);
    ~Physics2DWorld() override;
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    void add(Collider2D& collider);
    // An area that goes away leaves every overlap it was in, with its exits told.
    void remove(Collider2D& collider);
    void onWorldStep(float fixedStep) override;

private:
    using Pair = std::pair<Ref<Collider2D>, Ref<Collider2D>>;
    void tell(const Pair& pair, int kind);

    Runtime& runtime_;
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Pair> overlaps_;
    bool hooked_ = false;
};

} // namespace engine
