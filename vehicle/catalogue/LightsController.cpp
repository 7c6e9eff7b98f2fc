/*
 * Fades and scales a vehicle's flares each frame from one stored master value and two stored side
 * factors, front and rear. onStart gathers the camera, net view and car controller that onUpdate
 * reads; a vehicle without a controller takes its steering from the multiplayer services instead.
 * onUpdate eases the three factors first, because the flare writes after that multiply by them,
 * and reads the toggle last, so a switch shows from the next frame. onDestroy darkens the listed
 * flares and gives up the shared instance.
 */
#include "vehicle/catalogue/LightsController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/services/MultiplayerServices.h"

#include <algorithm>
#include <cmath>

using engine::LensFlare;
using engine::Vector3;

namespace {

float moveTowards(float value, float target, float step)
{
    // Clamping to the target stops an overshoot: from 0.95 towards 1 with a step of 0.08 the
    // result is 1, not 1.03.
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

float pingPong(float t, float length)
{
    // A triangle wave from 0 up to length and back, for t of zero or more. With length 0.5, t =
    // 0.3 gives 0.3 and t = 0.75 gives 0.25 on the way down.
    return length - std::fabs(std::fmod(t, 2.0f * length) - length);
}

// Whether the camera sees the side that `facing` points to from `from`: within 90 degrees, or a direction of zero
// length.
bool seesSide(const Vector3& facing, const Vector3& from, const Vector3& camera)
{
    const Vector3 toCamera = camera - from;
    if (facing.sqrMagnitude() < 1e-12f || toCamera.sqrMagnitude() < 1e-12f)
        return true;
    return Vector3::dot(facing.normalized(), toCamera.normalized()) > 0.0f;
}

void setBrightness(const engine::Ref<LensFlare>& flare, float value)
{
    if (LensFlare* f = flare.get())
        f->brightness = value;
}

engine::Transform* topmost(engine::Transform* t)
{
    // Climbs until a transform has no parent; a null argument comes back as null.
    while (t && t->parent())
        t = t->parent();
    return t;
}

} // namespace

void LightsController::onCreate()
{
    // The first controller created keeps the slot; later ones leave it alone.
    if (!_instance)
        _instance = this;
}

void LightsController::onStart()
{
    // A camera assigned beforehand wins over the main one.
    if (!mainCamera)
        mainCamera = engine::Camera::main();
    const MultiplayerServices* rooms = MultiplayerServices::get();
    vehicleNetView = rooms ? rooms->NetViewOf(*gameObject()) : nullptr;
    carController = gameObject()->getComponent<CustomVP::CarController1>();
    for (LensFlare* flare : gameObject()->getComponentsInChildren<LensFlare>())
        flare->fadeSpeed = 100.0f;
}

void LightsController::onUpdate()
{
    engine::Camera* camera = mainCamera.get();
    if (!camera)
        return;
    const float dt = engine::Time::frameTime();
    const Vector3 eye = camera->transform()->position();
    const Vector3 here = transform()->position();
    // The floor keeps the divisions by d below finite when the camera sits on the vehicle.
    const float d = std::max(0.001f, Vector3::distance(here, eye));

    float frontTarget = 0.0f;
    // One flare stands for the whole front: the first headlight, or the first roof light when
    // there are no headlights.
    const LensFlare* reference =
        !HeadLights.empty() ? HeadLights[0].get() : (!RoofLights.empty() ? RoofLights[0].get() : nullptr);
    if (reference)
        frontTarget = seesSide(transform()->forward(), reference->transform()->position(), eye) ? 1.0f : 0.0f;
    float rearTarget = 0.0f;
    if (!BrakeLights.empty() && BrakeLights[0])
        rearTarget = seesSide(-transform()->forward(), BrakeLights[0]->transform()->position(), eye) ? 1.0f : 0.0f;
    // At 5 per second a side fades fully in or out in 0.2 seconds instead of popping as the camera
    // crosses over.
    FrontVisiblityMultiplier = moveTowards(FrontVisiblityMultiplier, frontTarget, 5.0f * dt);
    RearVisiblityMultiplier = moveTowards(RearVisiblityMultiplier, rearTarget, 5.0f * dt);

    // Only what stands between the camera and the vehicle hides its lights: the ray ends at the vehicle, so ground
    // behind a vehicle it slipped past does not count, and it walks no terrain beyond.
    float occlusion = 1.0f;
    engine::RaycastHit hit;
    const Vector3 toVehicle = here - eye;
    if (toVehicle.sqrMagnitude() > 1e-12f &&
        engine::Physics::raycast(eye, toVehicle.normalized(), hit, d, engine::Physics::DefaultRaycastLayers,
                                 engine::QueryTriggerInteraction::Ignore))
        if (engine::Collider* c = hit.collider.get())
            occlusion = topmost(c->transform()) == transform() ? 1.0f : 0.0f;
    // The product is stored, so cover darkens the lights at once, and they fade in from 0 over 0.2
    // seconds when it clears.
    MasterBrightnessMultiplier = occlusion * moveTowards(MasterBrightnessMultiplier, LightsOn ? 1.0f : 0.0f, 5.0f * dt);
    const float master = MasterBrightnessMultiplier;
    // Brightness falls with distance but not below minSize: 5 at a distance of 10 gives 0.5.
    const auto size = [&](float brightness) { return std::max(minSize, brightness / d); };

    for (const auto& flare : HeadLights)
        setBrightness(flare, master * size(HeadlightsBrightness) * FrontVisiblityMultiplier);

    MultiplayerServices* rooms = MultiplayerServices::get();
    const float steering =
        carController ? carController->Steering : (rooms ? rooms->LastSteeringAngle(vehicleNetView) : 0.0f);
    // On for the middle half of every second, from 0.25 to 0.75.
    const bool blink = pingPong(engine::Time::gameTime(), 0.5f) > 0.25f;
    const float left = steering < -15.0f && blink ? 1.0f : 0.0f;
    const float right = steering > 15.0f && blink ? 1.0f : 0.0f;
    const float turn = master * size(TurnlightsBrightness);
    setBrightness(FLTurnLight, left * turn * FrontVisiblityMultiplier);
    setBrightness(FRTurnLight, right * turn * FrontVisiblityMultiplier);
    setBrightness(RLTurnLight, left * turn * RearVisiblityMultiplier);
    setBrightness(RRTurnLight, right * turn * RearVisiblityMultiplier);

    // With a controller the brake lights keep a faint 0.1 glow and reach 0.6 at a Braking of 1;
    // without one they hold 0.5.
    const float brake = carController ? carController->Braking * 0.5f + 0.1f : 0.5f;
    for (const auto& flare : BrakeLights)
        setBrightness(flare, brake * master * size(BrakeBrightness) * RearVisiblityMultiplier);
    for (const auto& flare : RoofLights)
        setBrightness(flare, master * size(RooflightsBrightness) * FrontVisiblityMultiplier * 0.5f);
    // Police lights alternate in pairs: even ones against odd ones, never brighter than the roof lights' scale.
    const float police = pingPong(engine::Time::gameTime() * 10.0f, 1.0f);
    for (size_t i = 0; i < PoliceLights.size(); ++i)
        setBrightness(PoliceLights[i],
                      master * size(RooflightsBrightness) * std::fabs(static_cast<float>(i % 2) - police));
    for (const auto& bar : LightBars)
        if (bar)
            bar->setEnabled(LightsOn);

    // Only a vehicle with a controller answers the key, and the early return above means it is not
    // read without a camera.
    if (carController && engine::VirtualInput::getButtonDown(engine::VirtualInputNames::ToggleLights)) {
        LightsOn = !LightsOn;
        if (rooms && rooms->NetViewEnabled(vehicleNetView))
            rooms->SendLightsChangingEvent(vehicleNetView, LightsOn ? 1 : 0);
    }
}

void LightsController::Shut()
{
    // Only brightness is written. LightsOn stays as it was, so a later onUpdate lights the listed
    // flares again while the switch is on.
    for (LensFlare* flare : gameObject()->getComponentsInChildren<LensFlare>(true))
        flare->brightness = 0.0f;
}

void LightsController::onDestroy()
{
    for (const engine::Ref<LensFlare>* f : {&FLTurnLight, &FRTurnLight, &RLTurnLight, &RRTurnLight})
        setBrightness(*f, 0.0f);
    for (const auto* group : {&BrakeLights, &RoofLights, &HeadLights, &PoliceLights})
        for (const auto& flare : *group)
            setBrightness(flare, 0.0f);
    for (const auto& bar : LightBars)
        if (bar)
            bar->setEnabled(false);
    // Another controller may hold the slot, so only the holder clears it.
    if (_instance.get() == this)
        _instance = nullptr;
}
