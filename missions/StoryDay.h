#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

namespace CustomVP {
class CarController1;
}
namespace engine {
class RigidBody;
}

// What the story day scripts share: showing scene objects, holding the vehicle still (a kinematic body) and
// letting it go, the cut-scene routine and the press of the on-screen gear button around a drive change.
namespace StoryDay {

void show(const engine::Ref<engine::GameObject>& object, bool shown);
void freeze(const engine::Ref<engine::RigidBody>& body, bool frozen);

// The cut-scene routine of days 1 to 4: the car camera and car controls off and the cut-scene object shown for
// its length, then the other way round.
engine::Routine cutScene(engine::Ref<engine::GameObject> carCamera, engine::Ref<engine::GameObject> carControls,
                         engine::Ref<engine::GameObject> object, float seconds);

// The gear button pressed, the drive flags written, the button released: the HUD sees a full press of the button.
void pressGear(const std::string& button, CustomVP::CarController1* car, bool frontDrive, bool rearDrive);

// The interstitial advert of a day's results.
void showAdvert();

} // namespace StoryDay
