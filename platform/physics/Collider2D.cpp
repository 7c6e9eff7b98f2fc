/*
 * Finds overlapping 2D areas on each world step and tells the components of both objects. Areas
 * join the list when enabled and leave it when disabled, and the first to join hooks the world
 * into the runtime. Each step builds the current pairs and compares them with those kept in
 * overlaps_ to choose between enter, stay and exit.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
enum Kind
{
    Enter,
    Stay,
    Exit
};
} // namespace

std::pair<Vector2, Vector2> Collider2D::bounds() const
{
    const Vector3 at = transform()->position();
    const Vector3 scale = transform()->lossyScale();
    const Vector2 centre(at.x + offset.x * scale.x, at.y + offset.y * scale.y);
    // The absolute value keeps the first corner lower-left under a mirroring scale.
    const Vector2 half(std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f);
    return {centre - half, centre + half};
}

bool Collider2D::overlaps(const Collider2D& other) const
{
    const auto [a0, a1] = bounds();
    const auto [b0, b1] = other.bounds();
    // Edges that just touch count: spans 0 to 1 and 1 to 2 overlap at 1.
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

void Collider2D::onEnable()
{
    Runtime::current().state<Physics2DWorld>().add(*this);
}

void Collider2D::onDisable()
{
    if (Runtime::exists())
        Runtime::current().state<Physics2DWorld>().remove(*this);
}

Physics2DWorld::Physics2DWorld(Runtime& runtime) : runtime_(runtime) {}

Physics2DWorld::~Physics2DWorld()
{
    if (hooked_)
        runtime_.removeHook(this);
}

void Physics2DWorld::add(Collider2D& collider)
{
    colliders_.emplace_back(&collider);
    if (!hooked_) {
        runtime_.addHook(this, 110);
        hooked_ = true;
    }
}

void Physics2DWorld::remove(Collider2D& collider)
{
    std::erase_if(colliders_, [&](const Ref<Collider2D>& c) { return !c || c.get() == &collider; });
    std::vector<Pair> left;
    // Ended pairs leave overlaps_ before their exits are told, because a handler may disable
    // another area and so come back into remove().
    std::erase_if(overlaps_, [&](const Pair& p) {
        const bool gone = p.first.get() == &collider || p.second.get() == &collider;
        if (gone)
            left.push_back(p);
        return gone;
    });
    for (const Pair& pair : left)
        tell(pair, Exit);
}

void Physics2DWorld::onWorldStep(float)
{
    std::erase_if(colliders_, [](const Ref<Collider2D>& c) { return !c; });
    std::vector<Pair> now;
    // Each pair is tested once with the area enabled earlier in front. That order holds from step
    // to step, so contains() need not try the pair reversed.
    for (size_t i = 0; i < colliders_.size(); ++i)
        for (size_t j = i + 1; j < colliders_.size(); ++j) {
            Collider2D& a = *colliders_[i];
            Collider2D& b = *colliders_[j];
            if ((a.isTrigger || b.isTrigger) && a.gameObject() != b.gameObject() && a.overlaps(b))
                now.emplace_back(&a, &b);
        }
    auto contains = [](const std::vector<Pair>& pairs, const Pair& p) {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const Pair& q) { return q.first == p.first && q.second == p.second; });
    };
    const std::vector<Pair> before = std::move(overlaps_);
    // The new pairs are stored before any handler runs, so a remove() called from one works on the
    // current overlaps, while the loops below walk local lists it cannot change.
    overlaps_ = now;
    for (const Pair& pair : now)
        tell(pair, contains(before, pair) ? Stay : Enter);
    for (const Pair& pair : before)
        if (!contains(now, pair))
            tell(pair, Exit);
}

void Physics2DWorld::tell(const Pair& pair, int kind)
{
    for (const auto& [self, other] : {std::pair(pair.first, pair.second), std::pair(pair.second, pair.first)}) {
        Collider2D* a = self.get();
        Collider2D* b = other.get();
        if (!a || !b)
            continue;
        GameObject* receiver = a->gameObject();
        // Handlers may add, remove or destroy components, so the calls go through a snapshot of
        // Refs. Both the component and the other area are checked again before each call, as b is
        // a plain pointer.
        std::vector<Ref<Component>> components;
        for (int i = 0; i < receiver->componentCount(); ++i)
            components.emplace_back(receiver->component(i));
        for (const Ref<Component>& component : components) {
            Component* c = component.get();
            if (!c || !c->isActiveAndEnabled() || !other)
                continue;
            if (kind == Enter)
                c->onTriggerEnter2D(*b);
            else if (kind == Stay)
                c->onTriggerStay2D(*b);
            else
                c->onTriggerExit2D(*b);
        }
    }
}

} // namespace engine
