/*
 * Runs the local player's winch: choosing a target, fastening the cable, pulling the vehicle and
 * drawing the cables of other players. ToggleWinch enters winch mode and collects the targets in
 * reach, AttachWinch fastens to one, and onUpdate then pulls through tug until detach clears the
 * state. Winching another vehicle goes through a request and an answer first, and the On...
 * methods take in the other side's messages. A player is either the one winching (WinchMode) or
 * the one being winched (BeingWinchTarget); both roles share myCableType and MinCableLength, so
 * the two must not overlap.
 */
#include "scenes/WinchManager.h"

#include "scenes/DrivingSceneProvider.h"

#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/terrain/TerrainCollider.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/TrailerController.h"
#include "scenes/WinchTarget.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <algorithm>

using namespace engine;

namespace {

// Cable ids come from a generator of their own: drawing them must not shift a reseeded shared sequence.
struct CableIds
{
    Random random = Random::fromEntropy();
};

bool inRoom()
{
    const RealtimeClient* client = RealtimeClient::existing();
    // A missing client counts as being outside a room, so single-player code can call this without
    // a check.
    return client && client->InRoom();
}

VehicleLoader* loader()
{
    return VehicleLoader::Instance.get();
}

GameObject* playerVehicle()
{
    VehicleLoader* l = loader();
    return l ? l->playerVehicle.get() : nullptr;
}

CustomVP::CarController1* playerCar()
{
    VehicleLoader* l = loader();
    return l ? l->playerCarController.get() : nullptr;
}

VehicleNetView* ownView()
{
    // The loader's stored view is preferred; the component lookup covers a vehicle whose view the
    // loader does not hold. Null means there is nobody to send events as.
    VehicleLoader* l = loader();
    if (VehicleNetView* view = l ? l->playerTView.get() : nullptr)
        return view;
    GameObject* v = playerVehicle();
    return v ? v->getComponent<VehicleNetView>() : nullptr;
}

CarUIControl* hud()
{
    return CarUIControl::Instance.get();
}

CameraController* camera()
{
    return CameraController::Instance.get();
}

void show(GameObject* object, bool shown)
{
    // Accepts null and skips objects already in the wanted state, so callers can repeat it each
    // frame.
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

float horizontalDistance(const Vector3& a, const Vector3& b)
{
    // Height is ignored: points at (0, 50, 0) and (3, 0, 4) are 5 apart.
    return Vector3(a.x - b.x, 0.0f, a.z - b.z).magnitude();
}

// The vehicle a marker sits on rides another player's trailer, or tows a hitched one.
bool ridesTrailer(VehicleNetView* view)
{
    return view && view->onOtherPlayerTrailer;
}

bool towsHitchedTrailer(VehicleNetView* view)
{
    GameObject* trailer = view ? view->trailer.get() : nullptr;
    const TrailerController* hitch = trailer ? trailer->getComponent<TrailerController>() : nullptr;
    return hitch && hitch->mpConnected;
}

Vector3 tyreForces(GameObject& vehicle)
{
    Vector3 sum;
    // A tank is summed from its own wheel list and returns early, so wheel components under the
    // same vehicle are not added on top.
    if (auto* tank = vehicle.getComponent<CustomVP::TankController>()) {
        for (const TankWheelCollider* wheel : tank->allWheelColliders())
            if (wheel)
                sum = sum + wheel->LongForce();
        return sum;
    }
    for (const CustomVP::WheelComponent* wheel : vehicle.getComponentsInChildren<CustomVP::WheelComponent>())
        if (const CustomVP::WheelCollider* collider = wheel->wheelCollider.get())
            sum = sum + collider->LongForce();
    return sum;
}

} // namespace

std::string WinchManager::RequestText(const std::string& displayName)
{
    return "Player " + displayName + " wants to attach winch to your vehicle";
}

bool WinchManager::Busy()
{
    const WinchManager* winch = Instance.get();
    return winch && (winch->WinchMode || winch->BeingWinchTarget);
}

Transform* WinchManager::GetClosestTransform(Transform* t1, Transform* t2, const Vector3& origin)
{
    // With one end missing the other is taken, and with both missing the result is null. Equal
    // distances choose t2.
    if (!t1 || !t2)
        return t1 ? t1 : t2;
    return Vector3::distance(t1->position(), origin) < Vector3::distance(t2->position(), origin) ? t1 : t2;
}

Transform* WinchManager::FrontWinchPoint(GameObject& vehicle)
{
    const BodyPartsSwitcher* body = vehicle.getComponent<BodyPartsSwitcher>();
    // Falling back to the vehicle's own transform gives callers a usable point on bodies that
    // define no winch point, so they use the result without a null check.
    return body && body->FrontWinchPoint ? body->FrontWinchPoint.get() : vehicle.transform();
}

Transform* WinchManager::RearWinchPoint(GameObject& vehicle)
{
    const BodyPartsSwitcher* body = vehicle.getComponent<BodyPartsSwitcher>();
    return body && body->RearWinchPoint ? body->RearWinchPoint.get() : vehicle.transform();
}

// --- the pull -------------------------------------------------------------------------------------------------------

WinchManager::PullResult WinchManager::Tug(const Pull& pull)
{
    // Works from the values in pull alone and touches no game state, leaving tug to apply the
    // force or to act on a release.
    PullResult result;
    const float d = Vector3::distance(pull.winchPoint, pull.target);
    const float overshoot = d - pull.minCableLength;
    // A cable pushes nothing when slack: fastened at 12 and now 15 long it is stretched by 3,
    // while at 10 the overshoot of -2 becomes 0.
    const float stretch = overshoot > 0.0f ? overshoot : 0.0f;
    // A slack cable between vehicles does nothing unless it is being wound in. This comes before
    // the release check, so such a cable is not let go for being short.
    if (pull.cableType == CableType::CarToCar && overshoot <= 0.0f && !pull.towing)
        return result;
    if (d < ReleaseDistance) {
        result.release = true;
        return result;
    }
    // The sign of the speed does not matter: 4 or -4 gives 0.6, and 10 or more gives 0.
    const float k = std::clamp(1.0f - std::abs(pull.speed) / 10.0f, 0.0f, 1.0f);
    const Vector3 u = (pull.target - pull.winchPoint).normalized();
    const Vector3 f = Vector3::projectOnPlane(u, pull.up).normalized();
    // Straight at the target while standing, level with the vehicle from 10 mph on.
    const Vector3 p = f + (u - f) * k;
    // Just the part of the velocity along the pull is damped, so sideways movement stays free. The
    // damping works against moving toward the target as well as away from it. A slack cable being
    // wound in is left undamped.
    const Vector3 v = Vector3::project(pull.velocity, p);
    const Vector3 damping = stretch == 0.0f && pull.towing ? Vector3::zero() : v * -pull.ropeDamping;
    const float m = pull.towing ? 1.0f : 0.0f;
    if (pull.cableType == CableType::CarToStatic) {
        // With no stretch and half throttle an ordinary pull is 0.5 * 2 = 1 times ropeForce, so
        // driving toward a fixed point is helped by the cable. Towing with no throttle gives 1 * 2
        // * 3 = 6 times ropeForce.
        const Vector3 P = p * pull.ropeForce * (m + stretch + std::clamp(pull.throttle, 0.0f, 1.0f)) * 2.0f *
                          std::max(3.0f * m, 1.0f);
        // A slack cable's help fades with forward speed: half of it is left at 5 and none from 10
        // on. Negative speeds clamp to 0 and keep the full force. A stretched cable keeps its
        // force at speed but is damped.
        result.force = stretch > 0.0f ? damping + P : P * (1.0f - std::clamp(pull.speed / 10.0f, 0.0f, 1.0f));
    } else {
        // Between vehicles the throttle plays no part: the wheels' own forces are added instead,
        // the rope pulls in proportion to its stretch, and towing adds 5 times ropeForce.
        result.force = damping + pull.tyreForces + p * pull.ropeForce * stretch + p * pull.ropeForce * m * 5.0f;
    }
    return result;
}

bool WinchManager::tug(const Vector3& target, Transform& winchPoint, bool towing)
{
    // Gathers the live vehicle values for Tug and applies the result. False means nothing was
    // pulled, either for lack of a vehicle or body or because the cable was released, so callers
    // must not go on to draw or tow.
    GameObject* vehicle = playerVehicle();
    VehicleLoader* l = loader();
    RigidBody* body = l ? l->playerRigidbody.get() : nullptr;
    if (!body && vehicle)
        body = vehicle->getComponent<RigidBody>();
    if (!vehicle || !body)
        return false;
    const CustomVP::CarController1* car = playerCar();
    Pull pull;
    pull.target = target;
    pull.winchPoint = winchPoint.position();
    pull.towing = towing;
    pull.cableType = myCableType;
    pull.minCableLength = MinCableLength;
    // A vehicle without this car controller counts as standing with no throttle, so a slack, fixed
    // cable gives it no force until it is towed.
    pull.speed = car ? car->Speed : 0.0f;
    pull.throttle = car ? car->Throttle : 0.0f;
    pull.up = vehicle->transform()->up();
    pull.velocity = body->velocity();
    // Collected just for cables between vehicles, since the formula for fixed targets does not use
    // them.
    if (myCableType == CableType::CarToCar)
        pull.tyreForces = tyreForces(*vehicle);
    pull.ropeForce = ropeForce;
    pull.ropeDamping = ropeDamping;
    const PullResult result = Tug(pull);
    if (result.release) {
        // For the player's own winch this leaves winch mode, and detach then clears the target and
        // hides the cable, so the caller's state has changed on return.
        ToggleWinch();
        return false;
    }
    // Applying the force at the winch point rather than the centre of mass lets an off-centre pull
    // turn the vehicle. The time scale removes the force while time is stopped.
    body->addForceAtPosition(result.force * Time::timeScale(), pull.winchPoint);
    return true;
}

// --- life cycle -----------------------------------------------------------------------------------------------------

void WinchManager::onCreate()
{
    DrivingSceneProvider::Provide();
    Instance = this;
}

void WinchManager::onDestroy()
{
    // A newer manager may already be the instance; it must stay.
    if (Instance.get() == this)
        Instance = nullptr;
}

LineRenderer* WinchManager::makeLine(const std::string& name) const
{
    // Builds the two-point line used for the player's own cable and for other players' cables. The
    // ends are world positions, so the line must not follow its object's transform. The game
    // object is left to the caller to hide or destroy.
    GameObject* object = GameObject::create(name);
    auto* line = object->addComponent<LineRenderer>();
    line->setPositionCount(2);
    line->useWorldSpace = true;
    line->material = Content::loadAsset<Material>(RopeMaterialPath);
    line->textureMode = LineTextureMode::Tile;
    line->widthMultiplier = 0.1f;
    return line;
}

void WinchManager::onStart()
{
    // The zone is created once and kept hidden. If its asset is missing the reference stays empty
    // and showZone does nothing.
    if (GameObject* original = Content::load(ZoneProjectorPath)) {
        WinchZoneProjector = GameObject::instantiate(*original);
        WinchZoneProjector->setActive(false);
    }
    OtherPlayersCables.clear();
    lineRenderer = makeLine(PlayerLineName);
    // Hidden until onUpdate has two real ends to draw between.
    lineRenderer->gameObject()->setActive(false);
}

void WinchManager::readButtons()
{
    namespace names = VirtualInputNames;
    if (VirtualInput::getButtonDown(names::ToggleWinch))
        ToggleWinch();
    if (VirtualInput::getButtonDown(names::LeftArrow))
        SwitchToLeftTarget();
    if (VirtualInput::getButtonDown(names::RightArrow))
        SwitchToRightTarget();
    if (VirtualInput::getButtonDown(names::Attach))
        AttachWinch(nullptr);
    if (VirtualInput::getButtonDown(names::SendWinchRequest))
        SendWinchRequest();
    if (VirtualInput::getButtonDown(names::AcceptWinchRequest))
        AcceptWinchRequest();
    if (VirtualInput::getButtonDown(names::DeclineWinchRequest))
        DeclineWinchRequest();
    if (VirtualInput::getButtonDown(names::Detach))
        DetachAttachedCar();
    // Reacts to the release of the button, unlike the others, which react to the press.
    if (VirtualInput::getButtonUp(names::LandAnchor))
        TurnToLandAnchor();
    // Towing lasts as long as the button is held, and the button is read just while a cable is
    // fastened; detach clears the flag.
    if (WinchAttached)
        WinchTowing = VirtualInput::getButton(names::TowWinch);
}

void WinchManager::readTouches()
{
    // Taps matter while an anchor spot is being chosen, and a second finger rules the gesture out.
    if (!LandAnchorMode || Input::touchCount() != 1)
        return;
    const Touch touch = Input::getTouch(0);
    if (touch.phase == TouchPhase::Moved)
        TouchMoved = true;
    // A finger that moved since it touched down was dragging the view, not choosing a spot. The
    // flag has to be read here before the reset below clears it.
    if (touch.phase == TouchPhase::Ended && !TouchMoved)
        CheckLandAnchorTap(touch.position);
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Began)
        TouchMoved = false;
}

void WinchManager::onUpdate()
{
    GameObject* vehicle = playerVehicle();
    if (!vehicle)
        return;
    readButtons();
    readTouches();
    CustomVP::CarController1* car = playerCar();
    // The vehicle is held still while a target is being chosen and freed once the cable is
    // fastened, since the pull could not move it otherwise.
    if (car)
        car->ExtremeBraking = WinchMode && !WinchAttached ? 1.0f : 0.0f;
    if (WinchAttached) {
        // The target can vanish while fastened, for instance with the vehicle it sits on. Leaving
        // winch mode then goes through detach, which also informs the others.
        if (!CurrentWinchTarget) {
            if (WinchMode)
                ToggleWinch();
        } else {
            Transform* winchPoint = FrontWinchPoint(*vehicle);
            const Vector3 target = CurrentWinchTarget->position();
            // The ordinary pull runs first and may release the cable, in which case neither the
            // line nor the towing pull below follows.
            if (tug(target, *winchPoint, false)) {
                // The drawn ends are refreshed on even frames; the force is applied on every
                // update.
                if (Time::frameCount() % 2 == 0 && lineRenderer) {
                    show(lineRenderer->gameObject(), true);
                    lineRenderer->setPosition(0, winchPoint->position());
                    lineRenderer->setPosition(1, target);
                }
                // Towing is a second pull on top of the first, so both forces act in the same
                // frame.
                if (WinchTowing && WinchAttached)
                    tug(target, *winchPoint, true);
            }
        }
    }
    if (BeingWinchTarget) {
        // If the other vehicle or either end is gone, the role ends here without a message.
        // Otherwise this client pulls its own vehicle toward the other's winch; tug moves no body
        // but the local player's.
        if (!CarAttachedToUs || !WinchOfCarAttachedToUs || !MyCurrentWinchPoint)
            StopBeingWinchTarget();
        else
            tug(WinchOfCarAttachedToUs->position(), *MyCurrentWinchPoint, false);
    }
    // Set after both pulls, so a cable released earlier in this update already counts as gone.
    if (car)
        car->DontPreventFromSliding = WinchMode || BeingWinchTarget;
    drawOthersCables();
}

void WinchManager::drawOthersCables()
{
    // A cable whose vehicle left goes with it; the others follow their ends.
    std::erase_if(OtherPlayersCables, [](const WinchCable& cable) {
        // A cable between vehicles needs both ends, while one to the ground needs just its
        // vehicle, because its far end is a stored position.
        const bool ends = cable.cableType == CableType::CarToCar ? cable.t1 && cable.t2 : static_cast<bool>(cable.Car);
        if (!ends) {
            // The line is a game object of its own and would stay in the scene if the entry alone
            // were removed.
            if (LineRenderer* line = cable.lineRenderer.get())
                GameObject::destroy(line->gameObject());
            return true;
        }
        if (LineRenderer* line = cable.lineRenderer.get()) {
            const bool toCar = cable.cableType == CableType::CarToCar;
            line->setPosition(0, toCar ? cable.t1->position() : cable.Car->position());
            line->setPosition(1, toCar ? cable.t2->position() : cable.CarTargetPos);
        }
        return false;
    });
}

// --- winch mode -----------------------------------------------------------------------------------------------------

WinchTarget* WinchManager::selected() const
{
    // Index 0 on an empty list gives null here, which is why ToggleWinch can reset the index
    // without looking at the list. A marker that has gone since the list was made gives null too.
    if (SelectedTargetIndex < 0 || SelectedTargetIndex >= static_cast<int>(AvailableWinchTargets.size()))
        return nullptr;
    return AvailableWinchTargets[static_cast<std::size_t>(SelectedTargetIndex)].get();
}

void WinchManager::showTargets(bool shown)
{
    GameObject* vehicle = playerVehicle();
    if (!vehicle)
        return;
    const Vector3 at = vehicle->transform()->position();
    for (const Ref<WinchTarget>& marker : WinchTargets) {
        WinchTarget* target = marker.get();
        if (!target)
            continue;
        VehicleNetView* view = target->netView();
        // A vehicle towing a hitched trailer is passed over when showing but not when hiding, so a
        // marker shown before the trailer was hitched can still be put away.
        if (ridesTrailer(view) || (shown && towsHitchedTrailer(view)))
            continue;
        if (MeshRenderer* sprite = target->sprite())
            if (std::shared_ptr<Material> look = sprite->material())
                look->setColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
        Transform* t = target->transform();
        // Reach is measured level with the ground, so a marker on a slope is not hidden for its
        // height alone.
        show(target->gameObject(), shown && horizontalDistance(t->position(), at) < WinchRadius);
        const Vector3 toward = at - t->position();
        // A marker at the vehicle's own position has no direction to face and keeps its rotation.
        if (toward.sqrMagnitude() > 1e-8f)
            t->setRotation(Quaternion::lookRotation(toward));
    }
}

void WinchManager::showZone(bool shown)
{
    GameObject* zone = WinchZoneProjector.get();
    GameObject* vehicle = playerVehicle();
    // Without a zone there is nothing to show. Without a vehicle the zone still switches on or off
    // but stays where it was.
    if (!zone)
        return;
    show(zone, shown);
    if (auto* projector = zone->getComponent<Projector>())
        projector->orthographicSize = 2.0f * WinchRadius;
    if (vehicle)
        zone->transform()->setPosition(vehicle->transform()->position() + Vector3::up() * ProjectorHeight);
}

void WinchManager::offerSelected()
{
    // Does nothing when no target is selected. The attach button is told whether the marker sits
    // on another vehicle, because that kind needs a request instead of a direct attach.
    WinchTarget* target = selected();
    if (CarUIControl* ui = hud(); ui && target)
        ui->ToggleAttachButton(target->DynamicTarget, true);
    if (CameraController* cam = camera(); cam && target)
        cam->SelectedWinchTarget = target->transform();
}

void WinchManager::ToggleWinch()
{
    const CustomVP::CarController1* car = playerCar();
    // A player being winched, or loaded on another player's trailer, can neither enter nor leave
    // winch mode. Callers that need the mode changed must clear those states first.
    if (BeingWinchTarget || (car && car->loadedOnOtherPlayerTrailer))
        return;
    WinchMode = !WinchMode;
    if (CarUIControl* ui = hud()) {
        ui->ToggleCarControls(!WinchMode);
        if (!WinchMode)
            ui->ToggleCarExtras(true);
        ui->SwitchWinchTargetSelector(WinchMode);
    }
    // Has to run before the list below is built: the list takes active markers, and it is this
    // call that activates those in reach.
    showTargets(WinchMode);
    showZone(WinchMode);
    if (!WinchMode) {
        // Leaving the mode also drops a fastened cable, so other code ends a winch by toggling it
        // off.
        detach();
        return;
    }
    if (CameraController* cam = camera())
        cam->SetWinchCamera();
    AvailableWinchTargets.clear();
    if (GameObject* vehicle = playerVehicle()) {
        const Vector3 at = vehicle->transform()->position();
        for (const Ref<WinchTarget>& marker : WinchTargets)
            if (WinchTarget* target = marker.get();
                target && target->gameObject()->activeSelf() &&
                Vector3::distance(target->transform()->position(), at) < WinchRadius)
                AvailableWinchTargets.push_back(marker);
    }
    // The list is new, so an index from the previous round could point past its end or at another
    // target.
    SelectedTargetIndex = 0;
    offerSelected();
    if (CarUIControl* ui = hud())
        ui->ShowNotification(AvailableWinchTargets.empty() ? NoTargetsText : ChooseTargetText, true);
}

void WinchManager::SwitchToLeftTarget()
{
    const int n = static_cast<int>(AvailableWinchTargets.size());
    if (n < 2)
        return;
    // Adding n keeps the value from going negative: from 0 with three targets it is (0 - 1 + 3) %
    // 3 = 2, the last one.
    SelectedTargetIndex = (SelectedTargetIndex - 1 + n) % n;
    offerSelected();
}

void WinchManager::SwitchToRightTarget()
{
    const int n = static_cast<int>(AvailableWinchTargets.size());
    if (n < 2)
        return;
    // Past the end the choice wraps to the first: from 2 with three targets it is 3 % 3 = 0.
    SelectedTargetIndex = (SelectedTargetIndex + 1) % n;
    offerSelected();
}

void WinchManager::TurnToLandAnchor()
{
    if (CarUIControl* ui = hud()) {
        ui->SwitchWinchTargetSelector(false);
        ui->ShowNotification(TapGroundText, true);
    }
    // From here readTouches passes taps to CheckLandAnchorTap. The markers are hidden but the zone
    // stays visible, showing how far an anchor may be placed.
    LandAnchorMode = true;
    if (CameraController* cam = camera())
        cam->cameraMode = CameraController::CameraMode::Free;
    showTargets(false);
}

void WinchManager::CheckLandAnchorTap(const Vector2& screenPoint)
{
    Camera* eye = Camera::main();
    GameObject* vehicle = playerVehicle();
    if (!eye || !vehicle)
        return;
    RaycastHit hit;
    if (!Physics::raycast(eye->screenPointToRay(screenPoint), hit))
        return;
    const Vector3 at = vehicle->transform()->position();
    // The spot must be within reach in a straight line and on terrain; a tap on a vehicle or a
    // prop is ignored and the player can tap again.
    if (Vector3::distance(hit.point, at) >= WinchRadius || !dynamic_cast<TerrainCollider*>(hit.collider.get()))
        return;
    GameObject* original = Content::load(LandAnchorPath);
    if (!original)
        return;
    const Vector3 point = hit.point + Vector3::up() * AnchorLift;
    const Vector3 toward = at - point;
    // The anchor faces the vehicle. The fallback covers a spot so close to it that no direction
    // can be computed.
    GameObject* anchor = GameObject::instantiate(
        *original, point, toward.sqrMagnitude() > 1e-8f ? Quaternion::lookRotation(toward) : Quaternion::identity());
    // Kept so that detach can destroy the anchor; AttachWinch itself stores just its transform.
    LandAnchor = anchor;
    AttachWinch(anchor);
}

void WinchManager::AttachWinch(GameObject* landAnchor)
{
    GameObject* vehicle = playerVehicle();
    // Reached from the attach button, a ground tap or an accepted request, so winch mode may have
    // ended in the meantime.
    if (!WinchMode || !vehicle)
        return;
    Transform* winchPoint = FrontWinchPoint(*vehicle);
    CableType kind = CableType::CarToStatic;
    WinchTarget* chosen = selected();
    Transform* target = chosen ? chosen->transform() : nullptr;
    // A marker on another vehicle is fastened to only with its owner's yes, which comes as CarWeWantToAttachTo.
    if (chosen && chosen->DynamicTarget)
        target = nullptr;
    if (VehicleNetView* asked = CarWeWantToAttachTo.get()) {
        // The cable goes to whichever end of the asked vehicle is nearer. This replaces the
        // selected marker, and a land anchor, checked next, replaces both.
        target = GetClosestTransform(FrontWinchPoint(*asked->gameObject()), RearWinchPoint(*asked->gameObject()),
                                     vehicle->transform()->position());
        kind = CableType::CarToCar;
    }
    if (landAnchor) {
        target = landAnchor->transform();
        kind = CableType::CarToStatic;
    }
    // With no usable target nothing has been changed yet, so the player stays in the choosing
    // state.
    if (!target)
        return;
    myCableType = kind;
    CurrentWinchTarget = target;
    showTargets(false);
    showZone(false);
    WinchAttached = true;
    WaitingForResponse = false;
    // The distance at this moment becomes the rest length, so the cable starts without stretch and
    // pulls harder as the ends move apart.
    MinCableLength = Vector3::distance(target->position(), winchPoint->position());
    LandAnchorMode = false;
    if (CarUIControl* ui = hud()) {
        ui->HideNotification();
        ui->ToggleAttachButton(false, false);
        ui->ToggleCarControls(true);
        ui->ToggleCarExtras(true);
        ui->SwitchWinchTowButton(true);
        ui->SwitchWinchTargetSelector(false);
    }
    if (CameraController* cam = camera()) {
        cam->SetSideCamera();
        cam->GetCameraBack();
    }
    VehicleNetView* mine = ownView();
    // Everything above also applies outside a room; what follows just tells other players.
    if (!inRoom() || !mine)
        return;
    // A fresh id for this fastening, kept in MyCableID because detach must name the same cable
    // when it is removed.
    MyCableID = WinchCableText::NewCableID(Runtime::current().state<CableIds>().random);
    if (VehicleNetView* asked = CarWeWantToAttachTo.get()) {
        // Two messages with separate jobs: the first tells the asked player that they are now
        // being pulled, the second describes the cable for drawing, naming the other end by its
        // owner's number.
        mine->SendWinchAttachEvent(*asked);
        mine->SendDynamicCableCreationEvent(MyCableID, std::to_string(asked->OwnerActor()));
    } else {
        mine->SendStaticCableCreationEvent(MyCableID, target->position());
    }
}

void WinchManager::detach()
{
    // Also runs when winch mode is left without having fastened, so each step has to cope with
    // nothing being attached.
    WinchAttached = false;
    CurrentWinchTarget = nullptr;
    if (lineRenderer)
        show(lineRenderer->gameObject(), false);
    LandAnchorMode = false;
    if (CarUIControl* ui = hud()) {
        ui->ToggleAttachButton(false, false);
        ui->HideNotification();
        ui->SwitchWinchTowButton(false);
    }
    if (CameraController* cam = camera()) {
        cam->GetCameraBack();
        cam->SelectedWinchTarget = nullptr;
    }
    WaitingForResponse = false;
    WinchTowing = false;
    if (GameObject* anchor = LandAnchor.get())
        GameObject::destroy(anchor);
    LandAnchor = nullptr;
    VehicleNetView* mine = ownView();
    // The id is empty until the first cable has been announced, and then there is none to remove.
    if (inRoom() && mine && !MyCableID.empty())
        mine->SendCableDestroyingEvent(MyCableID);
    // Sent even if the cable was never fastened, so a player who had already agreed can drop that
    // agreement. It must come before CarWeWantToAttachTo is cleared, as that names the receiver.
    if (VehicleNetView* asked = CarWeWantToAttachTo.get(); asked && mine && inRoom())
        mine->SendWinchDetachEvent(*asked);
    CarWeWantToAttachTo = nullptr;
}

WinchTarget* WinchManager::AddWinchTarget(const Vector3& Pos, Transform* Parent, bool DynamicTarget)
{
    GameObject* original = Content::load(WinchTarget::Path);
    if (!original)
        return nullptr;
    GameObject* marker = GameObject::instantiate(*original, Pos, Quaternion::identity(), Parent);
    marker->transform()->setLocalScale(Vector3::one());
    // Markers start hidden; showTargets reveals them when winch mode begins.
    marker->setActive(false);
    auto* target = marker->getComponent<WinchTarget>();
    // The script is added if the asset lacks it, so the list below does not receive an empty
    // entry.
    if (!target)
        target = marker->addComponent<WinchTarget>();
    target->DynamicTarget = DynamicTarget;
    // Markers of vehicles that left went with them.
    std::erase_if(WinchTargets, [](const Ref<WinchTarget>& marker) { return !marker; });
    WinchTargets.emplace_back(target);
    return target;
}

// --- between players ------------------------------------------------------------------------------------------------

void WinchManager::SendWinchRequest()
{
    // Winching other vehicles is not offered in this game type.
    if (GameState::GameType == GameType::TrailRace)
        return;
    WinchTarget* target = selected();
    // The view is looked for on the topmost object above the marker, which is the vehicle for a
    // marker attached to one. A marker in the scenery finds none and the request ends here.
    VehicleNetView* asked =
        target ? target->transform()->root()->gameObject()->getComponent<VehicleNetView>() : nullptr;
    VehicleNetView* mine = ownView();
    if (!asked || !mine)
        return;
    CarWeWantToAttachTo = asked;
    mine->SendWinchRequest(*asked);
    // An acceptance counts just while this is set; AttachWinch clears it on success and detach
    // clears it on giving up.
    WaitingForResponse = true;
    if (CarUIControl* ui = hud()) {
        ui->ToggleAttachButton(false, false);
        ui->ShowNotification(WaitingText, true);
    }
}

void WinchManager::OnWinchRequest(VehicleNetView& requester, const std::string& displayName)
{
    const VehicleLoader* l = loader();
    // The request is dropped without an answer, so the asking player goes on waiting until they
    // give up.
    if (l && l->droneMode)
        return;
    // Kept as a number in text form instead of a reference, because the player may leave before
    // the answer. A later request replaces an earlier one.
    CarThatSentWinchRequest = std::to_string(requester.OwnerActor());
    if (CarUIControl* ui = hud())
        ui->ShowWinchRequestWindow(RequestText(displayName));
}

void WinchManager::AcceptWinchRequest()
{
    // Own winching has to end first: the coming cable will overwrite myCableType and
    // MinCableLength, which an own cable would still be using.
    if (WinchMode)
        ToggleWinch();
    VehicleNetView* requester = VehicleNetView::FindNetViewByID(CarThatSentWinchRequest);
    VehicleNetView* mine = ownView();
    // Answered once: a request whose player is gone, or that was already answered, is forgotten.
    CarThatSentWinchRequest.clear();
    if (CarUIControl* ui = hud())
        ui->HideWinchRequestWindow();
    if (!requester || !mine || requester == mine)
        return;
    // OnOtherCarAttachedToUs compares the cable's owner with this number, so it is set before the
    // answer that lets the cable come.
    AcceptedRequester = requester->OwnerActor();
    mine->SendWinchAcceptation(*requester);
}

void WinchManager::DeclineWinchRequest()
{
    // Looked up before the stored id is cleared. A player who has left gives null and gets no
    // answer.
    VehicleNetView* requester = VehicleNetView::FindNetViewByID(CarThatSentWinchRequest);
    VehicleNetView* mine = ownView();
    CarThatSentWinchRequest.clear();
    if (CarUIControl* ui = hud())
        ui->HideWinchRequestWindow();
    if (requester && mine && requester != mine)
        mine->SendWinchDeclination(*requester);
    StopBeingWinchTarget();
}

void WinchManager::DetachAttachedCar()
{
    VehicleNetView* attached = CarAttachedToUs.get();
    VehicleNetView* mine = ownView();
    // BeingWinchTarget can outlast the other vehicle, so the state is still cleared when there is
    // nobody left to tell.
    if (!attached && !BeingWinchTarget)
        return;
    // The message for a refusal also ends a fastened cable: on the pulling side
    // OnWinchRequestDeclined takes it from the player it is attached to.
    if (attached && mine)
        mine->SendWinchDeclination(*attached);
    StopBeingWinchTarget();
}

void WinchManager::StopBeingWinchTarget()
{
    BeingWinchTarget = false;
    CarAttachedToUs = nullptr;
    WinchOfCarAttachedToUs = nullptr;
    MyCurrentWinchPoint = nullptr;
    // Zero means nobody has permission, so another cable needs a new request and a new yes.
    AcceptedRequester = 0;
    if (CarUIControl* ui = hud())
        ui->SwitchDetachButton(false);
}

void WinchManager::OnWinchRequestAccepted(VehicleNetView& AcceptingCar)
{
    // A late or repeated acceptance is ignored, since fastening clears WaitingForResponse, and so
    // is one from a player other than the one asked.
    if (WaitingForResponse && &AcceptingCar == CarWeWantToAttachTo.get())
        AttachWinch(nullptr);
}

void WinchManager::OnWinchRequestDeclined(VehicleNetView& decliningCar)
{
    // Only the player this player asked (or is pulling) can say no.
    if (&decliningCar != CarWeWantToAttachTo.get())
        return Log::warning("Winch: dropped a decline from a player who was not asked");
    if (CarUIControl* ui = hud())
        ui->ShowNotification(DeclinedText, false);
    // Runs before the reference is cleared, because detach uses it to notify the other player. The
    // two lines after it cover the case where winch mode was already off.
    if (WinchMode)
        ToggleWinch();
    CarWeWantToAttachTo = nullptr;
    WaitingForResponse = false;
}

void WinchManager::OnOtherCarAttachedToUs(VehicleNetView& AttachingCar)
{
    GameObject* vehicle = playerVehicle();
    if (!vehicle)
        return;
    // Zero is tested on its own so that an owner number of 0 cannot pass for an accepted one.
    if (AcceptedRequester == 0 || AttachingCar.OwnerActor() != AcceptedRequester)
        return Log::warning("Winch: dropped a cable from a player whose request was not accepted");
    GameObject& other = *AttachingCar.gameObject();
    CarAttachedToUs = &AttachingCar;
    WinchOfCarAttachedToUs =
        GetClosestTransform(FrontWinchPoint(other), RearWinchPoint(other), vehicle->transform()->position());
    // The rest length is taken on this side too, because each client computes the pull on its own
    // vehicle.
    MinCableLength = Vector3::distance(FrontWinchPoint(*vehicle)->position(), WinchOfCarAttachedToUs->position());
    BeingWinchTarget = true;
    if (CarUIControl* ui = hud())
        ui->SwitchDetachButton(true);
    myCableType = CableType::CarToCar;
    // The end of this vehicle facing the other one is chosen once, here, and kept for as long as
    // the cable lasts.
    MyCurrentWinchPoint =
        GetClosestTransform(FrontWinchPoint(*vehicle), RearWinchPoint(*vehicle), other.transform()->position());
}

void WinchManager::OnOtherCarDetachedFromUs(VehicleNetView& detachingCar)
{
    // The player this player said yes to gave up before fastening: the yes is spent.
    if (!CarAttachedToUs && AcceptedRequester != 0 && detachingCar.OwnerActor() == AcceptedRequester) {
        AcceptedRequester = 0;
        return;
    }
    if (&detachingCar != CarAttachedToUs.get())
        return Log::warning("Winch: dropped a release from a player whose cable this is not");
    StopBeingWinchTarget();
}

void WinchManager::OnDynamicCableCreated(const std::string& CableID, VehicleNetView& car1, VehicleNetView& car2)
{
    GameObject& first = *car1.gameObject();
    GameObject& second = *car2.gameObject();
    // A repeated message with the same id and owner replaces the earlier cable, which would
    // otherwise leave a second line behind.
    OnCableDestroyed(CableID, car1.OwnerActor());
    WinchCable cable;
    cable.cableType = CableType::CarToCar;
    cable.CableID = CableID;
    cable.ownerActor = car1.OwnerActor();
    cable.t1 = FrontWinchPoint(first);
    // The winching vehicle uses its front point, and the other one whichever point is nearer to
    // it.
    cable.t2 = GetClosestTransform(FrontWinchPoint(second), RearWinchPoint(second), first.transform()->position());
    cable.lineRenderer = makeLine(CableLinePrefix + CableID);
    OtherPlayersCables.push_back(std::move(cable));
    // Places the new line's ends at once instead of leaving them unset until the next update.
    drawOthersCables();
}

void WinchManager::OnStaticCableCreated(const std::string& CableID, VehicleNetView& car, const Vector3& Target)
{
    GameObject& vehicle = *car.gameObject();
    OnCableDestroyed(CableID, car.OwnerActor());
    const BodyPartsSwitcher* body = vehicle.getComponent<BodyPartsSwitcher>();
    WinchCable cable;
    cable.cableType = CableType::CarToStatic;
    cable.CableID = CableID;
    cable.ownerActor = car.OwnerActor();
    // The cable starts at the visible winch if the body has one, otherwise at the front winch
    // point.
    cable.Car = body && body->Winch ? body->Winch->transform() : FrontWinchPoint(vehicle);
    cable.CarTargetPos = Target;
    cable.lineRenderer = makeLine(CableLinePrefix + CableID);
    OtherPlayersCables.push_back(std::move(cable));
    drawOthersCables();
}

void WinchManager::OnCableDestroyed(const std::string& CableID, int ownerActor)
{
    auto it = std::find_if(OtherPlayersCables.begin(), OtherPlayersCables.end(), [&](const WinchCable& cable) {
        // An owner of 0 matches on the id alone. Otherwise both must match: for a cable "A" of
        // player 3, a call with player 5 leaves it and one with 0 or 3 removes it.
        return cable.CableID == CableID && (ownerActor == 0 || cable.ownerActor == ownerActor);
    });
    if (it == OtherPlayersCables.end())
        return;
    // The line is destroyed while the entry still refers to it; after the erase it could no longer
    // be reached.
    if (LineRenderer* line = it->lineRenderer.get())
        GameObject::destroy(line->gameObject());
    OtherPlayersCables.erase(it);
}
