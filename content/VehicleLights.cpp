/*
 * Builds a vehicle's lamps from the size and centre of its body box. Flares are made first and
 * stored in the lights controller's lists; the lens and glow loops then walk those lists, so a
 * lamp has to be registered before it can be dressed. The glowing faces join the controller's
 * light bars, while the real light sources go to LampBeams, which copies the controller's on/off
 * state to them on update. The roof bar is looked up by path under the root, so it has to be there
 * before the call to get its lamps.
 */
#include "content/VehicleLights.h"

#include "content/ShapedMeshes.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/catalogue/LightsController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Color kHeadlight{1.0f, 0.95f, 0.82f, 1.0f};
const Color kBrake{1.0f, 0.08f, 0.05f, 1.0f};
const Color kTurn{1.0f, 0.55f, 0.05f, 1.0f};
const Color kRoof{0.95f, 0.97f, 1.0f, 1.0f};

// A flare starts dark: the controller lights it on its first frame with the lights on, and a carried vehicle,
// which has no controller, never shows it.
LensFlare& flare(Transform& parent, const std::string& name, const Vector3& at, const Color& color)
{
    GameObject* object = GameObject::create(name, &parent);
    object->transform()->setLocalPosition(at);
    auto* f = object->addComponent<LensFlare>();
    f->color = color;
    f->brightness = 0.0f;
    return *f;
}

// A lamp's lens on the body at its flare, in the lamp's colour dimmed as glass that is not lit, and its glowing
// face just over it, shown by the controller with the light bars while the lights are on.
void lamp(LightsController& lights, LensFlare& flare, const Vector3& size, const Color& lens, const Color& glow,
          float facing)
{
    // The lens hangs under the flare's parent, not under the flare, which is why its place is
    // worked out from the flare's own local position.
    Transform* at = flare.transform();
    GameObject* glass = GameObject::create(at->gameObject()->name() + "Lens", at->parent());
    // Facing is 1 for a lamp looking ahead and -1 for one looking back. Stepping inwards by half
    // the depth puts the outer side of the lens level with the flare: a headlight lens 0.05 deep
    // gets its centre 0.025 behind the flare.
    glass->transform()->setLocalPosition(at->localPosition() - Vector3(0.0f, 0.0f, facing * size.z * 0.5f));
    glass->addComponent<MeshFilter>()->mesh = content::shapes::bevelledBox(size, size.y * 0.2f);
    auto lensMaterial = std::make_shared<Material>("LampLens");
    lensMaterial->setColor(lens);
    glass->addComponent<MeshRenderer>(lensMaterial);

    GameObject* face = GameObject::create(at->gameObject()->name() + "Glow", glass->transform());
    // Counted from the lens's centre, as the face is its child. The face is 0.006 thick and
    // centred 0.004 beyond the lens surface, so it leaves a gap of 0.001 and the two surfaces do
    // not coincide.
    face->transform()->setLocalPosition({0.0f, 0.0f, facing * (size.z * 0.5f + 0.004f)});
    face->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({size.x * 0.9f, size.y * 0.85f, 0.006f});
    auto lit = std::make_shared<Material>("LampGlow", ShaderKind::Unlit);
    lit->setColor(glow);
    auto* renderer = face->addComponent<MeshRenderer>(lit);
    renderer->castShadows = false;
    renderer->setEnabled(false);
    lights.LightBars.emplace_back(renderer);
}

} // namespace

// A missing controller counts as lights off. Beams whose reference is empty are skipped, and a
// light is touched only when its state differs from the wanted one.
void LampBeams::onUpdate()
{
    const bool on = lights && lights->LightsOn;
    for (const auto& beam : beams)
        if (Light* light = beam.get(); light && light->enabled() != on)
            light->setEnabled(on);
}

void addVehicleLights(GameObject& root, const VehicleSpec& spec)
{
    auto* lights = root.addComponent<LightsController>();
    // Far flares keep a visible core instead of shrinking to nothing; headlights glare from a car length or two.
    lights->minSize = 0.15f;
    lights->HeadlightsBrightness = 12.0f;
    lights->BrakeBrightness = 8.0f;
    lights->TurnlightsBrightness = 8.0f;
    lights->RooflightsBrightness = 10.0f;
    Transform& at = *root.transform();
    const Vector3 size = spec.bodySize, c = spec.bodyCenter;
    // The lamps stand 0.03 outside the ends of the body box: a body 4 long centred on z 0 has them
    // at 2.03 and -2.03.
    const float front = c.z + size.z * 0.5f + 0.03f, rear = c.z - size.z * 0.5f - 0.03f;
    const float lampY = c.y + size.y * 0.2f, side = size.x * 0.5f;
    const bool bike = spec.type == CustomVP::VehicleType::Bike;

    // The lens follows the body up to a fixed limit. A body 1.8 wide has a side of 0.9 and would
    // get 0.27, so it is held at 0.26; one 0.8 wide gets 0.12.
    const float lampWidth = std::min(0.26f, 0.3f * side), lampHeight = std::min(0.15f, size.y * 0.3f);
    const Vector3 headLens{lampWidth, lampHeight, 0.05f}, tailLens{lampWidth * 0.7f, lampHeight * 1.6f, 0.05f};
    const Vector3 turnLens{lampWidth * 0.4f, lampHeight * 0.5f, 0.04f};
    const Color lensWhite{0.85f, 0.86f, 0.84f}, lensRed{0.5f, 0.04f, 0.04f}, lensAmber{0.8f, 0.45f, 0.05f};
    const Color glowRed{1.0f, 0.12f, 0.08f};
    if (bike) {
        lights->HeadLights.emplace_back(&flare(at, "HeadLight", {0.0f, lampY, front}, kHeadlight));
        lights->BrakeLights.emplace_back(&flare(at, "BrakeLight", {0.0f, lampY, rear}, kBrake));
    } else {
        // Negative x is the left side. On a body 1.8 wide these lamps sit at 0.63 either side of
        // the middle.
        for (float x : {-0.7f * side, 0.7f * side}) {
            const std::string s = x < 0 ? "Left" : "Right";
            lights->HeadLights.emplace_back(&flare(at, "HeadLight" + s, {x, lampY, front}, kHeadlight));
            lights->BrakeLights.emplace_back(&flare(at, "BrakeLight" + s, {x, lampY, rear}, kBrake));
        }
        // The turn lights sit further out and 0.08 lower than the main lamps, at 0.855 on a body
        // 1.8 wide. A bike does not come through this branch, so its four turn light references
        // stay unassigned.
        lights->FLTurnLight = &flare(at, "TurnLightFL", {-0.95f * side, lampY - 0.08f, front}, kTurn);
        lights->FRTurnLight = &flare(at, "TurnLightFR", {0.95f * side, lampY - 0.08f, front}, kTurn);
        lights->RLTurnLight = &flare(at, "TurnLightRL", {-0.95f * side, lampY - 0.08f, rear}, kTurn);
        lights->RRTurnLight = &flare(at, "TurnLightRR", {0.95f * side, lampY - 0.08f, rear}, kTurn);
        for (LensFlare* turn : {lights->FLTurnLight.get(), lights->FRTurnLight.get()})
            lamp(*lights, *turn, turnLens, lensAmber, kTurn, 1.0f);
        for (LensFlare* turn : {lights->RLTurnLight.get(), lights->RRTurnLight.get()})
            lamp(*lights, *turn, turnLens, lensAmber, kTurn, -1.0f);
    }
    auto* beams = root.addComponent<LampBeams>();
    // LampBeams reads the lights state through this reference; without it the beams added below
    // would stay dark.
    beams->lights = lights;
    for (const auto& head : lights->HeadLights) {
        lamp(*lights, *head, headLens, lensWhite, kHeadlight, 1.0f);
        // The beam reaches a few car lengths ahead, dipped towards the ground.
        GameObject* beam = GameObject::create(head->gameObject()->name() + "Beam", head->transform());
        // Twelve degrees drops the beam's axis by about 0.21 for each unit ahead, so from a lamp 1
        // above flat ground the axis lands about 4.7 ahead, well within the range.
        beam->transform()->setLocalRotation(Quaternion::euler(12.0f, 0.0f, 0.0f));
        auto* light = beam->addComponent<Light>();
        light->type = LightType::Spot;
        light->color = kHeadlight;
        light->intensity = 2.5f;
        light->range = 22.0f;
        light->spotAngle = 55.0f;
        light->setEnabled(false);
        beams->beams.emplace_back(light);
    }
    for (const auto& brake : lights->BrakeLights) {
        lamp(*lights, *brake, tailLens, lensRed, glowRed, -1.0f);
        // The tail lights throw a red glow on what is close behind.
        GameObject* glow = GameObject::create(brake->gameObject()->name() + "Glow", brake->transform());
        glow->transform()->setLocalPosition({0.0f, 0.0f, -0.15f});
        auto* light = glow->addComponent<Light>();
        light->type = LightType::Point;
        light->color = glowRed;
        light->intensity = 1.2f;
        light->range = 2.5f;
        light->setEnabled(false);
        beams->beams.emplace_back(light);
    }

    // The roof light bar part carries four lamps and the bar's glowing face; both show only while it is fitted.
    if (Transform* bar = at.find("BodyParts/RoofLights2")) {
        const float half = size.x * 0.3f;
        for (int i = 0; i < 4; ++i) {
            // Spreads the four lamps evenly from one end to the other, in the bar's own space.
            // With a body 1.8 wide, half is 0.54 and the lamps land at -0.54, -0.18, 0.18 and
            // 0.54.
            const float x = -half + 2.0f * half * static_cast<float>(i) / 3.0f;
            lights->RoofLights.emplace_back(&flare(*bar, "RoofLamp" + std::to_string(i), {x, 0.0f, 0.08f}, kRoof));
        }
        GameObject* glow = GameObject::create("LightBarGlow", bar);
        glow->transform()->setLocalPosition({0.0f, 0.0f, 0.075f});
        // The strip's front surface ends at z 0.08, level with the lamps. At 0.66 of the body's
        // width it reaches a little past the outer lamps, which stand at 0.3 to each side.
        glow->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({size.x * 0.66f, 0.07f, 0.01f});
        auto lit = std::make_shared<Material>("LightBarGlow", ShaderKind::Unlit);
        lit->setColor(kRoof);
        auto* renderer = glow->addComponent<MeshRenderer>(lit);
        renderer->castShadows = false;
        renderer->setEnabled(false);
        lights->LightBars.emplace_back(renderer);
    }
}
