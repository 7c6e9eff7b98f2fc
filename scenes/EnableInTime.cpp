/*
 * Enabling hides the items and restarts the wait, while updates walk itemID forward through the
 * list; itemID is not reset by enabling.
 */
#include "scenes/EnableInTime.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

using namespace engine;

void EnableInTime::onEnable()
{
    for (const Ref<GameObject>& item : ItemsToEnable)
        if (GameObject* o = item.get())
            o->setActive(false);
    lastEnabledTime = Time::gameTime();
}

void EnableInTime::onUpdate()
{
    const float now = Time::gameTime();
    if (now - lastEnabledTime <= EnableInterval || itemID >= static_cast<int>(ItemsToEnable.size()))
        return;
    lastEnabledTime = now;
    if (GameObject* o = ItemsToEnable[static_cast<std::size_t>(itemID)].get())
        o->setActive(true);
    // An empty entry still takes its turn and costs one interval.
    ++itemID;
}
