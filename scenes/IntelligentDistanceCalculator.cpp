/*
 * Refreshes the guide's arrow and its two distance texts from one measurement per frame, which is
 * skipped while the target or the camera is missing. The texts share one rounded figure, while the
 * thresholds for hiding use the unrounded distance.
 */
#include "scenes/IntelligentDistanceCalculator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GuidanceArrow.h"

#include <string>

using namespace engine;

void IntelligentDistanceCalculator::onStart()
{
    // The first component to start claims the shared instance; one that starts while it is held
    // leaves it alone.
    if (!instance)
        instance = this;
}

void IntelligentDistanceCalculator::onUpdate()
{
    Transform* goal = target.get();
    Transform* eye = playerCamera.get();
    if (!goal || !eye)
        return;
    totalDistance = Vector3::distance(eye->position(), goal->position());
    const std::string metres = std::to_string(GuidanceArrow::roundedMetres(totalDistance));
    if (Image* arrow = arrowImage.get())
        arrow->gameObject()->setActive(true);
    if (Image* marker = destinatonImage.get())
        marker->gameObject()->setActive(false);
    if (arrow2D_Object) {
        arrow2D_Object->transform()->setLocalEulerAngles(GuidanceArrow::arrowRotation(*eye, goal->position()));
        // Compared before rounding: at 4.8 the arrow is already hidden although the rounded figure
        // may read 5.
        arrow2D_Object->setActive(totalDistance >= 5.0f);
    }
    if (Text* text = distanceWithArrow_Text.get()) {
        text->gameObject()->setActive(true);
        text->text = metres;
        if (Transform* holder = text->transform()->parent())
            holder->gameObject()->setActive(totalDistance >= 5.0f);
    }
    if (Text* text = distanceOnDestination_Text.get())
        text->text = totalDistance < 3.0f ? " " : metres + "m";
}
