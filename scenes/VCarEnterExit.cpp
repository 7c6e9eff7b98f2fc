/*
 * Moves the character between walking and sitting with two timed routines. The vehicle is looked
 * up a while after the start, and until then EnterCar and ExitVehicle have nothing to act on.
 * EnterCar opens the door and starts GetInCar; ExitVehicle closes it and starts GetOutCar.
 * `_getInCar` changes at once and steers the animator, while `driving` becomes true only when the
 * seat is reached. Two separate limb sets are fed: Rig by GetInCar from the car's anchors, and
 * AnimatorGoals by onUpdate from the targets given to SetCarIkTransform.
 */
#include "scenes/VCarEnterExit.h"

#include "platform/anim/CharacterController.h"
#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "scenes/GameManager.h"
#include "scenes/IKDriverController.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace {

// What the character hides while seated: its third child (a backpack that would go through the seat).
constexpr int kHiddenChild = 2;

// Parenting without keeping the world pose and then clearing the local one puts the character
// exactly on the anchor, and it moves with the vehicle from there.
void placeAt(Transform& character, Transform* parent)
{
    character.setParent(parent, false);
    character.setLocalPosition(Vector3::zero());
    character.setLocalRotation(Quaternion::identity());
}

} // namespace

void VCarEnterExit::onCreate()
{
    // The first character keeps the slot; a later one leaves it alone.
    if (!_instance)
        _instance = this;
    _animator = gameObject()->getComponentInChildren<Figure>(true);
    if (!_charCtrl)
        _charCtrl = gameObject()->getComponent<CharacterController>();
}

void VCarEnterExit::onDestroy()
{
    // Only the registered character clears the slot, so destroying another one doesn't unregister
    // it.
    if (_instance.get() == this)
        _instance = nullptr;
}

void VCarEnterExit::onStart()
{
    // Without an animator the layer stays -1, which the later layer calls test for.
    if (Animator* a = animator())
        EnterExitLayer = a->layerIndex(EnterExitLayerName);
    startRoutine(DelayCallStart());
}

// The wait gives the vehicle time to be loaded. The routine looks once; a vehicle that comes later
// needs another call of SetVehicleAnimator.
Routine VCarEnterExit::DelayCallStart()
{
    co_await waitSeconds(VehicleLookupDelay);
    SetVehicleAnimator();
}

// Also forgets the former vehicle: when there is none, the reference becomes null.
void VCarEnterExit::SetVehicleAnimator()
{
    GameObject* vehicle = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
    currentVCarContol = vehicle ? vehicle->getComponent<VCarControl>() : nullptr;
    // The character drives this vehicle itself: the template's own driver figure leaves the seat to it.
    if (IKDriverController* driver = vehicle ? vehicle->getComponent<IKDriverController>() : nullptr)
        driver->ToggleDriver(false, false);
}

Animator* VCarEnterExit::animator() const
{
    return _animator ? _animator->animator() : nullptr;
}

// Copied on every fixed step, so the other methods only have to change the flag.
void VCarEnterExit::onFixedUpdate()
{
    if (Animator* a = animator())
        a->setBool(GetInCarParameter, _getInCar);
}

void VCarEnterExit::hideChild(bool hidden)
{
    if (Transform* child = transform()->child(kHiddenChild))
        child->gameObject()->setActive(!hidden);
}

// The two bools are set as opposites, so an old open request can't remain beside a new close
// request.
void VCarEnterExit::setDoor(bool open)
{
    Figure* door = currentVCarContol ? currentVCarContol->DoorAnimator.get() : nullptr;
    if (Animator* a = door ? door->animator() : nullptr) {
        a->setBool(VCarControl::OpenDoor, open);
        a->setBool(VCarControl::CloseDoor, !open);
    }
}

void VCarEnterExit::EnterCar()
{
    if (!currentVCarContol || driving)
        return;
    hideChild(true);
    if (Animator* a = animator(); a && EnterExitLayer >= 0)
        a->setLayerWeight(EnterExitLayer, 1.0f);
    _getInCar = true;
    setDoor(true);
    // GetInCar switches the controller off. A second call during the 2.5 s wait, while `driving`
    // is still false, therefore starts no second routine.
    if (_charCtrl && _charCtrl->enabled())
        startRoutine(GetInCar());
    if (GameManager* hub = GameManager::hub())
        hub->EnterInCarMethod();
}

// From here the character is carried by its parent. An active body could fall, collide with the
// vehicle or be pushed off its anchor.
void VCarEnterExit::HandleEnterVehicle()
{
    if (RigidBody* body = gameObject()->getComponent<RigidBody>()) {
        body->setKinematic(true);
        body->setUseGravity(false);
        body->setDetectCollisions(false);
        body->setConstraints(RigidbodyConstraints::FreezeAll);
    }
    if (_charCtrl)
        _charCtrl->setEnabled(false);
}

// Rotation stays frozen so that the walking character can't tip over. The controller is left off
// here; GetOutCar enables it after the character has been moved.
void VCarEnterExit::HandleExitVehicle()
{
    if (RigidBody* body = gameObject()->getComponent<RigidBody>()) {
        body->setKinematic(false);
        body->setUseGravity(true);
        body->setDetectCollisions(true);
        body->setConstraints(RigidbodyConstraints::FreezeRotation);
    }
}

Routine VCarEnterExit::GetInCar()
{
    HandleEnterVehicle();
    // This reference into the vehicle's component is used only before the wait, since the vehicle
    // may be gone afterwards.
    const vPlayerPositionSystem& places = currentVCarContol->PlayerPositionSystem;
    if (places.sitPoint)
        placeAt(*transform(), places.sitPoint->transform());
    co_await waitSeconds(SeatSeconds);
    // Read again after the wait: if the vehicle has disappeared meanwhile, the routine ends
    // without setting `driving`.
    VCarControl* car = currentVCarContol.get();
    if (!car)
        co_return;
    driving = true;
    if (car->PlayerPositionSystem.Seat)
        placeAt(*transform(), car->PlayerPositionSystem.Seat.get());
    if (LimbIK* rig = Rig.get()) {
        rig->setEnabled(true);
        // The highest slot used is 3, so the rig needs at least four limbs; with fewer, no goals
        // are assigned.
        if (rig->limbs.size() > RightFoot) {
            rig->limbs[RightHand].goal = car->IkTargetRight;
            rig->limbs[LeftHand].goal = car->IkTargetLeft;
            rig->limbs[RightFoot].goal = car->RightFootIK;
            rig->limbs[LeftFoot].goal = car->LeftFootIK;
        }
    }
}

void VCarEnterExit::ExitVehicle()
{
    // Called by a story step while no vehicle was taken yet: there is no seat or door point to get out from.
    if (!currentVCarContol) {
        Log::warning("ExitVehicle without the player's vehicle: nothing to get out of");
        return;
    }
    hideChild(false);
    if (GameObject* point = currentVCarContol->PlayerPositionSystem.sitPoint.get())
        transform()->setPositionAndRotation(point->transform()->position(), point->transform()->rotation());
    // Leaves the vehicle but keeps the world pose, unlike placeAt, which gives it up.
    transform()->setParent(nullptr, true);
    driving = false;
    // The next fixed step passes this to the animator, which takes the character out of the seated
    // state.
    _getInCar = false;
    _getInLowCar = false;
    startRoutine(GetOutCar());
    setDoor(false);
    if (GameManager* hub = GameManager::hub())
        hub->ExitInCarMethod();
}

// Puts the character back on the seat, so that getting out starts there, and moves it to the door
// point after the wait.
Routine VCarEnterExit::GetOutCar()
{
    // A copy, not a reference, and the door point is held as a Ref: it can be tested after the
    // wait even if the vehicle has gone.
    const vPlayerPositionSystem places = currentVCarContol->PlayerPositionSystem;
    if (places.Seat)
        placeAt(*transform(), places.Seat.get());
    if (Rig)
        Rig->setEnabled(false);
    const Ref<GameObject> sitPoint = places.sitPoint;
    co_await waitSeconds(SeatSeconds);
    HandleExitVehicle();
    if (sitPoint)
        transform()->setPositionAndRotation(sitPoint->transform()->position(), sitPoint->transform()->rotation());
    driving = false;
    transform()->setParent(nullptr, true);
    // Enabled only once the character stands at its final place and no longer hangs on the
    // vehicle.
    if (_charCtrl)
        _charCtrl->setEnabled(true);
    transform()->setRotation(Quaternion::identity());
    // Out of the get-out clip, the walking layer shows through again.
    if (Animator* a = animator(); a && EnterExitLayer >= 0)
        a->play("Empty", EnterExitLayer);
}

// Only stores the values; the next onUpdate applies them. allowIK must be on by then, or the
// weights are cleared first.
void VCarEnterExit::SetCarIkTransform(Transform* rHand_, Transform* lHand_, Transform* rLeg_, Transform* lLeg_,
                                      Transform* rKne, Transform* lKne, float handWeight_, float legWeight_)
{
    rHand = rHand_;
    lHand = lHand_;
    rLeg = rLeg_;
    lLeg = lLeg_;
    rKnee = rKne;
    lKnee = lKne;
    handWeight = handWeight_;
    legWeight = legWeight_;
}

void VCarEnterExit::onUpdate()
{
    // The animator's goals: right hand, left hand, right foot, left foot, in that order.
    LimbIK* goals = AnimatorGoals.get();
    // Slot 0 is the right hand here but the left hand in Rig, so the Rig constants must not be
    // used for these goals.
    if (!goals || goals->limbs.size() < 4)
        return;
    // The weights stay zero after this. Turning allowIK on again isn't enough; they have to be set
    // anew.
    if (!allowIK) {
        handWeight = 0.0f;
        legWeight = 0.0f;
    }
    // The right hand has a switch of its own besides allowIK, so it can be free while the other
    // limbs hold on.
    const bool right = rHand && allowRh;
    goals->limbs[0].goal = allowIK && right ? rHand : nullptr;
    goals->limbs[1].goal = allowIK ? lHand : nullptr;
    goals->limbs[2].goal = allowIK ? rLeg : nullptr;
    goals->limbs[3].goal = allowIK ? lLeg : nullptr;
    goals->limbs[2].hint = rKnee;
    goals->limbs[3].hint = lKnee;
    // With handWeight 0.6 and legWeight 0.3, slots 0 and 1 get 0.6, and slots 2 and 3 get 0.3.
    for (int i = 0; i < 4; ++i) {
        const float w = i < 2 ? handWeight : legWeight;
        goals->limbs[static_cast<std::size_t>(i)].positionWeight = w;
        goals->limbs[static_cast<std::size_t>(i)].rotationWeight = w;
    }
}
