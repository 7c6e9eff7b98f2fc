/*
 * Shows a player's name and copies alpha to the tag's canvas group each frame. Populate has to run
 * before the first update, since a tag without a live myDrone destroys itself.
 */
#include "scenes/DroneInfoUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "scenes/DroneController.h"

using namespace engine;

void DroneInfoUI::Populate(const std::string& name, DroneController* drone)
{
    PlayerName = name;
    if (auto* label = gameObject()->getComponentInChildren<Text>(true))
        label->text = name;
    myDrone = drone;
    alpha = 1.0f;
}

void DroneInfoUI::onUpdate()
{
    if (!myDrone) {
        GameObject::destroy(gameObject());
        return;
    }
    if (!myCanvasGroup)
        myCanvasGroup = gameObject()->getComponent<CanvasGroup>();
    if (myCanvasGroup)
        myCanvasGroup->alpha = alpha;
}
