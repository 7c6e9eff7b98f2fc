/*
 * Runs the player's trailers from onUpdate, while a replica only checks there that its owner's
 * view still exists. The first trailer to update in a frame also does the work common to all of
 * them: it gathers a Situation for each, tests the offers, hitches the nearest on a tap and sets
 * the HUD's buttons. ConnectToCar builds the joint and Detach destroys it, and both change
 * `connected`, the support collider, the HUD and the listeners together, so a new way to hitch or
 * unhitch should go through them.
 */
#include "scenes/TrailerController.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "scenes/CarUIControl.h"
#include "scenes/DrivingSceneProvider.h"
#include "scenes/WinchManager.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TrailerWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <algorithm>
#include <limits>

using namespace engine;

namespace {

// Every live trailer of this game, and the frame the shared work last ran in.
struct Trailers
{
    // Plain pointers without ownership: onCreate adds a trailer and onDestroy removes it, which
    // keeps each entry valid for updateShared.
    std::vector<TrailerController*> list;
    // Starts below any real frame number, so the first update does the shared work.
    int sharedFrame = -1;
};

Trailers& trailers()
{
    return Runtime::current().state<Trailers>();
}

// Null is accepted, and setActive is called only on a real change, so this can run every frame.
void show(GameObject* object, bool shown)
{
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

// Height is left out, so a hitch above or below the mount still counts as near: from (3, 5, 4) to
// the origin this gives 5, not about 7.07.
float horizontalDistance(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, 0.0f, a.z - b.z).magnitude();
}

// The player's own trailer tells the room when it hitches or unhitches, for the replicas the others see.
void tellRoom(const GameObject* trailer, bool hitched)
{
    // Only the loader's current trailer is reported; another trailer hitching or unhitching passes
    // silently.
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    if (loader && loader->trailer.get() == trailer)
        if (VehicleNetView* view = loader->playerTView.get())
            view->ChangeTrailerMpConnectedState(hitched);
}

} // namespace

// The lookup is repeated while the reference is empty, so a HUD that appears after the trailer is
// still found.
CarUIControl* TrailerController::ui()
{
    if (!ui_)
        ui_ = CarUIControl::Instance.get();
    return ui_.get();
}

RigidBody* TrailerController::rb()
{
    if (!rb_)
        rb_ = gameObject()->getComponent<RigidBody>();
    return rb_.get();
}

// A gooseneck trailer needs a vehicle with that mount, while other trailers pass this test with
// any vehicle. The distance must be strictly under 2: at 1.9 the offer stands, at exactly 2 it
// doesn't.
bool TrailerController::attachOffered(const Situation& s)
{
    return (!s.trailerGooseneck || s.vehicleHasGooseneckMount) &&
           horizontalDistance(s.vehicleMount, s.trailerHitch) < AttachDistance && !s.hitched && !s.vehicleIsAtv &&
           s.upright && !s.winchBusy && !s.ridingOtherTrailer;
}

// Measures the full distance between the two origins, height included, unlike the attach test. It
// needs a load on the deck, but asks nothing about the mount or the vehicle's type.
bool TrailerController::swapOffered(const Situation& s)
{
    return (s.vehiclePosition - s.trailerPosition).magnitude() < SwapDistance && !s.hitched && s.vehicleLoaded &&
           s.upright && !s.winchBusy && !s.ridingOtherTrailer;
}

// Without a player vehicle this returns before writing anything, so the caller must not use the
// values of `s`.
bool TrailerController::situation(Situation& s)
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    if (!loader || !loader->playerVehicle)
        return false;
    const BodyPartsSwitcher* parts = loader->playerPartsSwitcher.get();
    const Transform* mount = parts ? parts->TrailerMountPos(gooseneck) : nullptr;
    const Transform& vehicle = *loader->playerVehicle->transform();
    s.trailerGooseneck = gooseneck;
    s.vehicleHasGooseneckMount = parts && parts->gooseneckMount;
    const VehicleDataManager* manager = loader->playerDataManager.get();
    s.vehicleIsAtv = manager && manager->vehicleType == CustomVP::VehicleType::ATV;
    s.hitched = connected;
    // Positive while the trailer is tilted less than 90 degrees; on its side or its roof it offers
    // nothing.
    s.upright = transform()->up().y > 0.0f;
    s.vehicleLoaded = loadedVehicle.get() != nullptr;
    s.winchBusy = WinchManager::Busy();
    const CustomVP::CarController1* car = loader->playerCarController.get();
    s.ridingOtherTrailer = car && car->loadedOnOtherPlayerTrailer;
    // A vehicle without a mount point is measured from its own origin, the same fallback
    // ConnectToCar uses when it places the trailer.
    s.vehicleMount = mount ? mount->position() : vehicle.position();
    s.trailerHitch = transform()->transformPoint(connectPoint);
    s.vehiclePosition = vehicle.position();
    s.trailerPosition = transform()->position();
    return true;
}

// Moves the trailer to the vehicle, not the reverse. The order matters: drop the old hitch,
// freeze, place the trailer, place its load, build the joint, then release the bodies. Nothing
// changes when a required body or the vehicle is missing.
void TrailerController::ConnectToCar()
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    RigidBody* body = rb();
    if (!loader || !loader->playerVehicle || !loader->playerRigidbody || !body)
        return;
    // Keeps the trailer to one joint at a time. Listeners hear of this unhitching before they hear
    // of the new hitch.
    if (connected || joint)
        Detach();
    const Transform& vehicle = *loader->playerVehicle->transform();
    const BodyPartsSwitcher* parts = loader->playerPartsSwitcher.get();
    const Transform* mountPoint = parts ? parts->TrailerMountPos(gooseneck) : nullptr;
    const Vector3 mount = mountPoint ? mountPoint->position() : vehicle.position();

    // Kinematic while it is placed, so the simulation can't push the body away before the joint
    // holds it.
    body->setKinematic(true);
    // Puts the origin where the hitch point will meet the mount once the trailer has the vehicle's
    // rotation. With connectPoint (0, 0, 3), scale 1, an unturned vehicle and the mount at (10, 1,
    // 5), the origin goes to (10, 1, 2). The x scale stands for all axes, so the trailer must be
    // scaled evenly.
    transform()->setPosition(mount - vehicle.transformDirection(connectPoint * transform()->localScale().x));
    transform()->setRotation(vehicle.rotation());
    RigidBody* carried = loadedVehicle ? loadedVehicle->gameObject()->getComponent<RigidBody>() : nullptr;
    if (carried)
        carried->setKinematic(true);
    // The load is aligned only after the trailer has its new pose, otherwise it would be fitted to
    // the old one.
    if (VehicleDataManager* load = loadedVehicle.get())
        load->AlignOnTrailer(*gameObject());

    // Both anchors name the same world point, one in the trailer's space and one in the vehicle's,
    // so the locked linear axes have no gap to close. The angular axes keep some play for turning
    // and uneven ground.
    ConfigurableJoint* hitch = gameObject()->addComponent<ConfigurableJoint>();
    hitch->setConnectedBody(loader->playerRigidbody.get());
    hitch->xMotion = hitch->yMotion = hitch->zMotion = ConfigurableJointMotion::Locked;
    hitch->angularXMotion = hitch->angularYMotion = hitch->angularZMotion = ConfigurableJointMotion::Limited;
    hitch->setAnchor(connectPoint);
    hitch->setAutoConfigureConnectedAnchor(false);
    hitch->setConnectedAnchor(vehicle.inverseTransformPoint(mount));
    hitch->lowAngularXLimit.limit = -30.0f;
    hitch->highAngularXLimit.limit = 30.0f;
    hitch->angularYLimit.limit = 60.0f;
    hitch->angularZLimit.limit = 30.0f;
    joint = hitch;

    if (supportCollider)
        show(supportCollider->gameObject(), false);
    connected = true;

    // Trailer and load return to the simulation together, with no speed left from before the move.
    // The second entry is null when the deck is empty.
    for (RigidBody* b : {body, carried}) {
        if (!b)
            continue;
        b->setVelocity(Vector3::zero());
        b->setAngularVelocity(Vector3::zero());
        b->setKinematic(false);
    }
    if (CarUIControl* hud = ui())
        show(hud->detachTrailerButton.get(), true);
    tellRoom(gameObject(), true);
    // By now `connected` and `joint` are set, so a listener that reads them sees the hitched
    // state.
    if (onHitchChanged)
        onHitchChanged(true);
}

// Doesn't test whether hitching is offered; updateShared has done that before it calls.
void TrailerController::Attach()
{
    if (VehicleLoader::Instance && VehicleLoader::Instance->playerVehicle)
        ConnectToCar();
}

// Also works when the joint is already gone: the flag, collider, button and listeners are still
// brought in line.
void TrailerController::Detach()
{
    // Destroyed at once, because ConnectToCar may add the next joint within the same call.
    if (ConfigurableJoint* hitch = joint.get())
        GameObject::destroyImmediate(hitch);
    joint = nullptr;
    connected = false;
    if (supportCollider)
        show(supportCollider->gameObject(), true);
    if (CarUIControl* hud = ui())
        show(hud->detachTrailerButton.get(), false);
    tellRoom(gameObject(), false);
    if (onHitchChanged)
        onHitchChanged(false);
}

// Null empties the deck: both the load and its wheels are cleared. The order of the wheels found
// here decides which strap holds which wheel.
void TrailerController::VehicleLoadedOnMe(GameObject* vehicle)
{
    loadedVehicle = vehicle ? vehicle->getComponent<VehicleDataManager>() : nullptr;
    loadedVehicleWheelColliders.clear();
    if (vehicle)
        for (CustomVP::WheelComponent* w : vehicle->getComponentsInChildren<CustomVP::WheelComponent>())
            loadedVehicleWheelColliders.emplace_back(w);
}

void TrailerController::onCreate()
{
    DrivingSceneProvider::Provide();
    trailers().list.push_back(this);
}

// updateShared uses the list's entries without a null check, so a destroyed trailer must not stay
// in it.
void TrailerController::onDestroy()
{
    std::erase(trailers().list, this);
}

void TrailerController::onStart()
{
    if (RigidBody* body = rb())
        body->setDrag(Drag);
}

// Strap i runs from mount i to wheel i, so the three lists pair by index and may differ in length.
// With four straps, four mounts and three wheels, the last strap is hidden.
void TrailerController::updateStraps()
{
    const bool loaded = loadedVehicle.get() != nullptr;
    for (std::size_t i = 0; i < straps.size(); ++i) {
        LineRenderer* strap = straps[i].get();
        if (!strap)
            continue;
        // A strap with no wheel to hold stays stowed.
        const bool used = loaded && i < loadedVehicleWheelColliders.size() && loadedVehicleWheelColliders[i] &&
                          i < strapsMounts.size() && strapsMounts[i];
        show(strap->gameObject(), used);
        if (!used)
            continue;
        // Both ends are set again each frame because the trailer and the wheel on its suspension
        // move.
        strap->setPositionCount(2);
        strap->setPosition(0, strapsMounts[i]->position());
        strap->setPosition(1, loadedVehicleWheelColliders[i]->GetVisualWheelPosition());
    }
}

void TrailerController::updateWheels()
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    const CustomVP::CarController1* car = loader ? loader->playerCarController.get() : nullptr;
    // Hitched without a car controller means no braking; unhitched, the fixed torque holds the
    // trailer.
    const float brake = connected ? (car ? car->currentBrakeTorque : 0.0f) : UnhitchedBrakeTorque;
    for (std::size_t j = 0; j < wc.size(); ++j) {
        CustomVP::TrailerWheelCollider* collider = wc[j].get();
        if (!collider)
            continue;
        collider->currentBrakeTorque = brake;
        Transform* wheel = j < wheels.size() ? wheels[j].get() : nullptr;
        if (!wheel)
            continue;
        wheel->setPosition(collider->GetVisualWheelPosition());
        // Even and odd wheels turn in opposite senses: a rotation of 12 becomes -12 for wheel 0
        // and 12 for wheel 1.
        const float spin = collider->perFrameRotation() * (j % 2 == 0 ? -1.0f : 1.0f);
        // About the axle: the drawn tyres lie on their side, so their own right axis is not the axle.
        wheel->rotate(transform()->right(), spin, Space::World);
    }
}

void TrailerController::updateShared()
{
    Trailers& all = trailers();
    bool anyAttach = false, anySwap = false;
    TrailerController* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    const bool attachTapped = VirtualInput::getButtonUp(VirtualInputNames::AttachTrailer);
    bool playerVehicle = false;
    for (TrailerController* t : all.list) {
        if (t->multiplayerTrailer || !t->isActiveAndEnabled())
            continue;
        Situation s;
        if (!t->situation(s))
            continue;
        playerVehicle = true;
        const bool attach = attachOffered(s);
        anyAttach = anyAttach || attach;
        anySwap = anySwap || swapOffered(s);
        const float d = horizontalDistance(s.vehicleMount, s.trailerHitch);
        // Only trailers that offer attaching compete. With offers at 1.6 and 1.2 the second wins;
        // at equal distances the earlier in the list stays.
        if (attach && d < nearestDistance) {
            nearest = t;
            nearestDistance = d;
        }
    }
    if (attachTapped && nearest) {
        nearest->Attach();
        // The offers were gathered before this hitch, so the button is hidden now instead of a
        // frame later.
        anyAttach = false;
    }
    CarUIControl* hud = CarUIControl::Instance.get();
    // Without a player vehicle the buttons keep their last state.
    if (!hud || !playerVehicle)
        return;
    show(hud->attachTrailerButton.get(), anyAttach);
    if (Button* swap = hud->swapVehiclesButton.get())
        show(swap->gameObject(), anySwap);
}

void TrailerController::onUpdate()
{
    // Replicas leave before the frame check below, so they never take the shared turn from a local
    // trailer.
    if (multiplayerTrailer) {
        if (!playerView)
            GameObject::destroy(gameObject());
        return;
    }
    updateStraps();
    const bool detachTapped =
        Input::getKeyDown(KeyCode::Alpha2) || VirtualInput::getButtonUp(VirtualInputNames::DetachTrailer);
    // A joint that vanished by other means counts as an unhitching too, so `connected` doesn't
    // outlive it.
    if (connected && (detachTapped || !joint))
        Detach();
    Trailers& all = trailers();
    const int frame = Time::frameCount();
    // With three trailers in frame 500, the first stores 500 and does the work, and the other two
    // skip it.
    if (all.sharedFrame != frame) {
        all.sharedFrame = frame;
        updateShared();
    }
    // Comes after any hitching or unhitching, so the brakes follow this frame's state.
    updateWheels();
}
