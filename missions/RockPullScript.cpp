/*
 * Runs the winching of one rock as steps spread over frames. Coming within Range halts the vehicle
 * and waits for a tap on the rock; the tap attaches the rope and starts a fade, behind which the
 * vehicle is placed for the pull. The pull button then fills the slider, and a full slider starts
 * the force that moves the rock to its spot. Arrival gives back the controls, camera and drive,
 * and IsStoneonPoint keeps the approach from starting again. The flags carry the progress, so the
 * order in which they are set and cleared matters.
 */
#include "missions/RockPullScript.h"

#include "missions/DAY4.h"
#include "missions/FadeOverlay.h"
#include "missions/LessonHighlight.h"
#include "missions/StoryDay.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <optional>

using namespace engine;
using StoryDay::show;

// The delayed steps below are started by these names, so a renamed entry needs its invoke call
// changed too.
ENGINE_CALLABLE(RockPullScript, "SetCarPosition", &RockPullScript::SetCarPosition);
ENGINE_CALLABLE(RockPullScript, "OffFaidOut", &RockPullScript::OffFaidOut);
ENGINE_CALLABLE(RockPullScript, "MakeStoneKinamatic", &RockPullScript::MakeStoneKinamatic);
ENGINE_CALLABLE(RockPullScript, "OnButtonPress", &RockPullScript::OnButtonPress);
ENGINE_CALLABLE(RockPullScript, "OnButtonUnpress", &RockPullScript::OnButtonUnpress);

namespace {

Transform* vehicle()
{
    GameObject* v = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
    return v ? v->transform() : nullptr;
}

RigidBody* vehicleBody()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerRigidbody.get() : nullptr;
}

CustomVP::CarController1* car()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerCarController.get() : nullptr;
}

void cameraMode(CameraController::CameraMode mode)
{
    DAY4* day = DAY4::_instance.get();
    GameObject* eye = day ? day->carCamera.get() : nullptr;
    if (CameraController* camera = eye ? eye->getComponent<CameraController>() : nullptr)
        camera->cameraMode = mode;
}

void showHint(const Ref<LessonHighlight>& hint, bool shown)
{
    if (LessonHighlight* h = hint.get())
        h->gameObject()->setActive(shown);
}

// Where the primary pointer (the first finger or the mouse) went down this frame, if it did.
std::optional<Vector2> pointerWentDown()
{
    if (Input::getMouseButtonDown(0))
        return Input::mousePosition();
    if (Input::touchCount() > 0) {
        const Touch touch = Input::getTouch(0);
        if (touch.phase == TouchPhase::Began)
            return touch.position;
    }
    return std::nullopt;
}

} // namespace

void RockPullScript::onStart()
{
    Line = gameObject()->getComponent<LineRenderer>();
    if (LineRenderer* line = Line.get())
        line->setEnabled(false);
    if (Slider* s = slider.get())
        s->setValue(0.0f);
}

void RockPullScript::onUpdate()
{
    // The order delays two steps by a frame: a tap counts only from the frame after the approach
    // was noticed, and the pull begins in the frame after hold() fills the slider.
    checkTap();
    approach();
    pull();
    hold();
}

void RockPullScript::approach()
{
    Transform* v = vehicle();
    if (!v)
        return;
    // This is the plain distance, not its square, and is compared with Range as it is.
    Distance2 = Vector3::distance(transform()->position(), v->position());
    if (Distance2 >= Range || IsStoneonPoint)
        return;
    DAY4* day = DAY4::_instance.get();
    // Done once per approach. Repeating it each frame would make the body kinematic again after
    // SetCarPosition has released it.
    if (!IsMouseDown) {
        if (RigidBody* body = vehicleBody())
            body->setKinematic(true);
        if (day)
            showHint(day->HandIcon, true);
        cameraMode(CameraController::CameraMode::WinchTargetSelection);
    }
    // Despite its name, the flag records that the vehicle has reached the rock and taps are
    // accepted, not the state of a mouse button.
    IsMouseDown = true;
    if (day)
        show(day->VahecalsControls, false);
}

void RockPullScript::checkTap()
{
    if (!IsMouseDown)
        return;
    const std::optional<Vector2> pointer = pointerWentDown();
    Camera* eye = pointer ? Camera::main() : nullptr;
    if (!eye)
        return;
    RaycastHit hit;
    // The ray must meet this object first; a tap on something in front of the rock does nothing.
    // Once the rope is attached, further taps are ignored, so the placement is not scheduled
    // twice.
    if (!Physics::raycast(eye->screenPointToRay(*pointer), hit) || IsHittedToStone || hit.gameObject() != gameObject())
        return;
    DrawPullLine();
    // The rock has to be dynamic before pull() can move it by force.
    if (RigidBody* rock = StoneRb.get())
        rock->setKinematic(false);
    SeCarPositon();
}

void RockPullScript::DrawPullLine()
{
    DAY4* day = DAY4::_instance.get();
    if (Slider* s = slider.get())
        s->gameObject()->setActive(true);
    if (day) {
        showHint(day->HandIcon, false);
        showHint(day->PullingBtn, true);
    }
    LineRenderer* line = Line.get();
    Transform* v = vehicle();
    if (line && v) {
        line->setEnabled(true);
        // Both points must exist before their positions are set.
        line->setPositionCount(2);
        line->startWidth = RopeWidth;
        line->endWidth = RopeWidth;
        line->setPosition(0, v->position());
        line->setPosition(1, transform()->position() + Vector3(0.0f, RopeRise, 0.0f));
    }
    IsHittedToStone = true;
}

void RockPullScript::SeCarPositon()
{
    if (IsStoneonPoint)
        return;
    StoryDay::fadeThrough(FaidandFaidOutPanel);
    invoke("SetCarPosition", PlaceAt);
    invoke("OffFaidOut", ClearAt);
}

void RockPullScript::SetCarPosition()
{
    StoryDay::place(vehicle(), VehicleSetPoint.get());
    // The vehicle has just been moved, so the rope is drawn again from its new position.
    DrawPullLine();
    if (CustomVP::CarController1* c = car()) {
        // The drive setting is saved before it is overwritten, because stopPulling() restores it
        // from here.
        rearDriveBefore_ = c->RWD;
        c->RWD = true;
    }
    cameraMode(CameraController::CameraMode::Side);
    if (RigidBody* body = vehicleBody()) {
        // The body is dynamic again but stays held by the placement constraints until hold() lifts
        // them at LetGoAt.
        body->setKinematic(false);
        body->setConstraints(PlacedConstraints);
    }
    if (DAY4* day = DAY4::_instance.get())
        show(day->StonebullBtn, true);
}

void RockPullScript::OffFaidOut()
{
    show(FaidandFaidOutPanel, false);
}

void RockPullScript::OnButtonPress()
{
    if (DAY4* day = DAY4::_instance.get())
        if (LessonHighlight* highlight = day->PullingBtn.get()) {
            highlight->setEnabled(false);
            if (Outline* outline = highlight->gameObject()->getComponent<Outline>())
                outline->setEnabled(false);
        }
    // Each press flips the state, so one press starts the filling and the next stops it, while
    // OnButtonUnpress always stops it.
    isButtonPressed = !isButtonPressed;
}

void RockPullScript::OnButtonUnpress()
{
    isButtonPressed = false;
}

void RockPullScript::hold()
{
    Slider* s = slider.get();
    if (!isButtonPressed || !s)
        return;
    // Frame time makes the filling independent of the frame rate: at a speed of 0.5 an empty
    // slider is full after 2 seconds. Stopping keeps the value reached, and the next press goes on
    // from there.
    s->setValue(s->value() + incrementSpeed * Time::frameTime());
    if (s->value() >= 1.0f) {
        // Cleared so that the next frame's hold() returns early instead of starting the pull
        // again.
        isButtonPressed = false;
        startPulling();
    }
    if (s->value() >= LetGoAt)
        if (RigidBody* body = vehicleBody())
            body->setConstraints(RigidbodyConstraints::None);
}

void RockPullScript::startPulling()
{
    Slider* s = slider.get();
    if (!s || s->value() < 1.0f || !IsHittedToStone)
        return;
    isPulling = true;
    if (RigidBody* body = vehicleBody())
        body->setKinematic(false);
}

void RockPullScript::pull()
{
    if (!isPulling)
        return;
    LineRenderer* line = Line.get();
    if (Transform* v = vehicle(); line && v)
        line->setPosition(0, v->position());
    Transform* spot = PullPosition.get();
    RigidBody* rock = StoneRb.get();
    if (!spot || !rock)
        return;
    const Vector3 fromSpot = transform()->position() - spot->position();
    if (fromSpot.magnitude() >= ArrivalDistance) {
        // The vector points from the spot to the rock, so it is negated to pull inward. With the
        // spot at the origin and the rock at (10, 0, 0), the force points along (-1, 0, 0). Its
        // size depends on pullForce and the frame time, not on the distance left.
        rock->addForce(-fromSpot.normalized() * pullForce * Time::frameTime());
        return;
    }
    invoke("MakeStoneKinamatic", HoldFastAt);
    IsStoneonPoint = true;
    // This must come before resetRope(), which clears IsHittedToStone: stopPulling() returns at
    // once without that flag, and the pull would stay on with the drive and camera unrestored.
    stopPulling();
    resetRope();
    if (DAY4* day = DAY4::_instance.get()) {
        show(day->StonebullBtn, false);
        show(day->VahecalsControls, true);
    }
}

void RockPullScript::stopPulling()
{
    if (!IsHittedToStone)
        return;
    isPulling = false;
    if (RigidBody* body = vehicleBody()) {
        body->setConstraints(RigidbodyConstraints::None);
        body->setKinematic(false);
    }
    // The pull drove the rear wheels; the vehicle goes on with the drive it had.
    if (CustomVP::CarController1* c = car())
        c->RWD = rearDriveBefore_;
    cameraMode(CameraController::CameraMode::Follow);
    IsMouseDown = false;
}

void RockPullScript::resetRope()
{
    if (LineRenderer* line = Line.get())
        line->setEnabled(false);
    // The hold's slider goes with the rope it was for.
    if (Slider* s = slider.get())
        s->gameObject()->setActive(false);
    IsHittedToStone = false;
    IsMouseDown = false;
    // These constraints hold the rock from arrival until the delayed MakeStoneKinamatic step makes
    // it kinematic.
    if (RigidBody* rock = StoneRb.get())
        rock->setConstraints(ArrivedConstraints);
}

void RockPullScript::MakeStoneKinamatic()
{
    if (RigidBody* rock = StoneRb.get())
        rock->setKinematic(true);
}
