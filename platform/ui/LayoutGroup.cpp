/*
 * Lines up a group's active children along one axis and can size the group to fit them. Enabled
 * groups are listed in the current Runtime's state, and rebuildAll rebuilds them deepest first, so
 * that a parent measures nested groups after they have fitted their own content.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct EnabledGroups
{
    std::vector<LayoutGroup*> list;
};

std::vector<LayoutGroup*>& enabledGroups()
{
    return Runtime::current().state<EnabledGroups>().list;
}

// Counts the parents above a transform: a root has 0. The transform must not be null.
int depthOf(const Transform* t)
{
    int depth = 0;
    for (; t->parent(); t = t->parent())
        ++depth;
    return depth;
}

} // namespace

// A group torn down without its disabled callback must not stay listed.
LayoutGroup::~LayoutGroup()
{
    std::erase(enabledGroups(), this);
}

void LayoutGroup::onEnable()
{
    enabledGroups().push_back(this);
}

void LayoutGroup::onDisable()
{
    std::erase(enabledGroups(), this);
}

void LayoutGroup::rebuild()
{
    RectTransform* self = gameObject()->getComponent<RectTransform>();
    if (!self)
        return;
    const bool vertical = axis == LayoutAxis::Vertical;
    std::vector<RectTransform*> children;
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->child(i)->gameObject();
        // Inactive children and those without a rectangle take no space and no spacing.
        if (RectTransform* r = child->getComponent<RectTransform>(); r && child->activeSelf())
            children.push_back(r);
    }
    // Paddings of 10 and 10, three children of 40 and a spacing of 5 need 20 + 120 + 10 = 150.
    float needed = vertical ? paddingTop + paddingBottom : paddingLeft + paddingRight;
    for (size_t i = 0; i < children.size(); ++i)
        needed += (vertical ? children[i]->rect().height : children[i]->rect().width) + (i > 0 ? spacing : 0.0f);
    if (fitContent) {
        const Vector2 size = self->rect().size();
        // Only the size along the axis is fitted; the other one is kept.
        self->setSize(vertical ? Vector2(size.x, needed) : Vector2(needed, size.y));
    }
    // Children are anchored at the group's top-left corner; their own size along the axis is kept.
    float offset = vertical ? paddingTop : paddingLeft;
    for (RectTransform* child : children) {
        // Read before the anchors change, since the rectangle's size depends on them.
        const Vector2 own = child->rect().size();
        if (vertical) {
            child->setAnchors({0, 1}, {stretchAcross ? 1.0f : 0.0f, 1});
            child->setPivot({0, 1});
            // With stretched anchors the delta is relative to the group's width: paddings of 10
            // and 10 give -20, so a group 300 wide gets a child of 280. With anchors that meet, it
            // is the size itself.
            child->setSizeDelta({stretchAcross ? -paddingLeft - paddingRight : own.x, own.y});
            // y points up, so going down from the top edge is negative: with the numbers above the
            // children sit at -10, -55 and -100.
            child->setAnchoredPosition({paddingLeft, -offset});
            offset += own.y + spacing;
        } else {
            child->setAnchors({0, stretchAcross ? 0.0f : 1.0f}, {0, 1});
            child->setPivot({0, 1});
            child->setSizeDelta({own.x, stretchAcross ? -paddingTop - paddingBottom : own.y});
            child->setAnchoredPosition({offset, -paddingTop});
            offset += own.x + spacing;
        }
    }
}

void LayoutGroup::rebuildAll()
{
    // Sorting a copy leaves the registry in the order the groups were enabled, and the stable sort
    // keeps that order among groups of equal depth.
    std::vector<LayoutGroup*> groups = enabledGroups();
    std::stable_sort(groups.begin(), groups.end(), [](const LayoutGroup* a, const LayoutGroup* b) {
        return depthOf(a->transform()) > depthOf(b->transform());
    });
    for (LayoutGroup* g : groups)
        g->rebuild();
}

} // namespace engine
