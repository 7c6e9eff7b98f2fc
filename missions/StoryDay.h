#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

namespace CustomVP {
class CarController1;
}
namespace engine {
class Figure;
class RigidBody;
class Transform;
} // namespace engine
class FadeOverlay;

// What the story day scripts share: showing scene objects, holding the vehicle still (a kinematic body) and
// letting it go, the cut-scene routine and the press of the on-screen gear button around a drive change.
namespace StoryDay {

void show(const engine::Ref<engine::GameObject>& object, bool shown);
void freeze(const engine::Ref<engine::RigidBody>& body, bool frozen);
// A bool of a figure's animator; nothing without the figure.
void setBool(const engine::Ref<engine::Figure>& figure, const char* name, bool value);
// The object moved to the point's position and rotation.
void place(engine::Transform* object, const engine::Transform* point);
// The fade panel shown and its fade played.
void fadeThrough(const engine::Ref<FadeOverlay>& overlay);
void show(const engine::Ref<FadeOverlay>& overlay, bool shown);

// The cut-scene routine: the car camera and car controls off and the cut-scene object shown for its length, then
// the object hidden and the car camera back, with the car controls too unless the day brings those back itself
// (day 5 does, at its next step).
engine::Routine cutScene(engine::Ref<engine::GameObject> carCamera, engine::Ref<engine::GameObject> carControls,
                         engine::Ref<engine::GameObject> object, float seconds, bool controlsBack = true);

// The gear button pressed, the drive flags written, the button released: the HUD sees a full press of the button.
void pressGear(const std::string& button, CustomVP::CarController1* car, bool frontDrive, bool rearDrive);

// The interstitial advert of a day's results.
void showAdvert();

} // namespace StoryDay
