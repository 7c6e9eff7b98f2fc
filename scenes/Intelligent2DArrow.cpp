/*
 * Switches a mission's guidance between two displays: a turning arrow with its distance, and a
 * marker over the destination. The distance is measured first; its rounded value sets the text and
 * colours and, together with the target's place in the camera's view, picks the display.
 * GuidanceArrow supplies both the rounding and the arrow's rotation. Without a target the arrow
 * object and the marker are switched off and nothing is measured.
 */
#include "scenes/Intelligent2DArrow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GuidanceArrow.h"

#include <string>

using namespace engine;

namespace {

template <class T> void show(const Ref<T>& part, bool on)
{
    if (T* p = part.get())
        p->gameObject()->setActive(on);
}

void outline(const GameObject& o, const Color& c)
{
    if (Outline* line = o.getComponent<Outline>())
        line->effectColor = c;
}

} // namespace

void Intelligent2DArrow::onUpdate()
{
    Transform* target = targetDestination.get();
    Transform* eye = playerCamera.get();
    if (!target) {
        if (arrow2D_Object)
            arrow2D_Object->setActive(false);
        show(destinatonImage, false);
        return;
    }
    if (arrow2D_Object)
        arrow2D_Object->setActive(true);
    if (!eye)
        return;

    totalDistance = Vector3::distance(eye->position(), target->position());
    const int r = GuidanceArrow::roundedMetres(totalDistance);
    // Tested on the rounded figure, so the colours change with the number shown: "6m" is red with
    // a white edge, "7m" white with a nearly black one.
    const bool near = r <= 6;
    const Color edge = near ? Color(1.0f, 1.0f, 1.0f, 150.0f / 255.0f)
                            : Color(1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 150.0f / 255.0f);
    if (Text* text = distanceText.get()) {
        text->text = std::to_string(r) + "m";
        text->color = near ? Color::red() : Color::white();
        outline(*text->gameObject(), edge);
    }
    if (Image* arrow = arrowImage.get())
        outline(*arrow->gameObject(), edge);

    const Camera* camera = eye->gameObject()->getComponent<Camera>();
    // With no Camera component x becomes -1, which fails the range test below. That is why camera
    // can be used without a check once atDestination holds.
    const Vector3 v = camera ? camera->worldToViewportPoint(target->position()) : Vector3(-1.0f, 0.0f, 0.0f);
    const bool atDestination = v.x >= 0.0f && v.x <= 1.0f && v.z >= 1.0f && r <= 4;
    if (atDestination) {
        destinationPosition = camera->worldToScreenPoint(target->position()) + Vector3(0.0f, 50.0f, 0.0f);
        if (Image* marker = destinatonImage.get())
            marker->transform()->setPosition({destinationPosition.x, destinationPosition.y, 0.0f});
    }
    show(destinatonImage, atDestination);
    show(arrowImage, !atDestination);
    show(distanceText, !atDestination);

    if (arrow2D_Object)
        arrow2D_Object->transform()->setLocalEulerAngles(GuidanceArrow::arrowRotation(*eye, target->position()));
}
