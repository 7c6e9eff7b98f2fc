#pragma once

#include "missions/ZoneTable.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class GameObject;
class RigidBody;
} // namespace engine

class CarUIControl;

// The story component on the player's vehicle template: the one place where the driving player reaches the
// scripted world. Every story or mission step the vehicle (not the walking character) sets off is a trigger zone
// whose tag picks a row of Zones; the row changes the day or mission script it belongs to through that script's
// instance, or raises an event of the story hub. The vehicle loader switches it on in story and free-mode scenes.
//
// It also hosts the delayed steps and routines of the days (the parking routine of day 1, the end sequences of
// later days), so that they stop with the vehicle.
class PlayerStoryScript : public engine::Component
{
public:
    using Zones = ZoneTable<PlayerStoryScript>;

    engine::Ref<engine::RigidBody> _rigidbody;
    engine::Ref<CarUIControl> _carUIControl;

    // True: the vehicle held still (every position and rotation frozen) and the on-foot controls hidden; false:
    // free again and the controls shown. For scene controls.
    void FreazeUnFreeazeRigidBody(bool check);
    // The vehicle rigid body dynamic again.
    void OnCarRb();

    // The timed ends of the river days, delayed steps by name that hand over to the day's script.
    // Day 3's ending at home (missions/DAY3.cpp).
    void SetVehiclePosition();
    void ControlFaidIn();
    void OffEndingCamera();
    void ControlFaidOut();
    // Day 4's drop-off (missions/DAY4.cpp).
    void CharacterOutFromCar();
    void OnDialoge();
    // Day 5's stuck point and delivery (missions/DAY5.cpp).
    void AttackAnimaltruck();
    void CharacterOutCar();
    void OFFFaidOutPanel();
    void CharacterOutFromCar1();
    void OnDialoge1();
    void OffEndCamera();
    void OnEndDialoge();

    // The helpers the rows share: to hide a zone is to switch its object off, so it fires once; to freeze the
    // vehicle is to make its body kinematic.
    static void hideZone(engine::GameObject& zone);
    void freezeVehicle();

    // The story services the vehicle loader switches this script through and the HUD finds the lockbox by; the
    // first provider of a runtime stays.
    static void provideServices();
    void onCreate() override;
    void onStart() override { announceDayStart(); }
    void onTriggerEnter(engine::Collider& other) override { zoneEntered(other); }
    void onTriggerExit(engine::Collider& other) override { zoneLeft(other); }

    void announceDayStart();
    void zoneEntered(engine::Collider& zone);
    void zoneLeft(engine::Collider& zone);

private:
    Zones::Presence presence_;
};
