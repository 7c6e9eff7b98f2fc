/*
 * Copies a vehicle's specification into the menu's five bars, a fill and a written number for
 * each, when CheckSpecification() is called directly or by its registered name.
 */
#include "garage/SliderVehicle.h"

#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "platform/core/CallRegistry.h"
#include "platform/ui/Image.h"

#include <string>

using namespace engine;

ENGINE_CALLABLE(SliderVehicle, "CheckSpecification", &SliderVehicle::CheckSpecification);

void SliderVehicle::CheckSpecification()
{
    MenuManager* m = menu ? menu.get() : MenuManager::Instance.get();
    if (!m)
        return;
    // The fill and the number are independent values, neither computed from the other, so a
    // changed specification needs both. A missing image skips just the fill.
    const auto bar = [](const Ref<Image>& image, const Ref<Text>& text, float fill, int shown) {
        if (Image* i = image.get())
            i->setFillAmount(fill);
        menuwidgets::write(text, std::to_string(shown));
    };
    bar(m->speed, m->speedText, speedIndex, speedIndexx);
    bar(m->brake, m->brakeText, brakeIndex, brakeIndexx);
    bar(m->handling, m->handlingText, handlingIndex, handlingIndexx);
    bar(m->acelartion, m->acelartionText, accelationIndex, accelationIndexx);
    bar(m->torque, m->torqueText, torgeIndex, torgeIndexx);
}
