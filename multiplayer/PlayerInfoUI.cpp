/*
 * Fills a player's name tag, switches between its two badges and removes the tag once the vehicle
 * it follows is gone.
 */
#include "multiplayer/PlayerInfoUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

void show(const Ref<GameObject>& badge, bool shown)
{
    if (GameObject* o = badge.get())
        o->setActive(shown);
}

} // namespace

void PlayerInfoUI::Populate(const std::string& displayName, Transform* followed)
{
    if (Text* t = nameText.get()) {
        t->richText = false;
        t->text = displayName;
    }
    target = followed;
}

void PlayerInfoUI::ToggleDroneBadge(bool drone)
{
    inDrone = drone;
    show(droneBadge, drone);
    show(NormalBadge, !drone);
}

// Only tags with followsView set remove themselves; for the others an empty target is allowed.
void PlayerInfoUI::onUpdate()
{
    // The tag goes the frame after its player's vehicle.
    if (followsView && !target)
        GameObject::destroy(gameObject());
}
