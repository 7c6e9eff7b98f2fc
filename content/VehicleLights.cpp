#include "content/VehicleLights.h"

#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/catalogue/LightsController.h"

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

} // namespace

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
    const float front = c.z + size.z * 0.5f + 0.03f, rear = c.z - size.z * 0.5f - 0.03f;
    const float lampY = c.y + size.y * 0.2f, side = size.x * 0.5f;
    const bool bike = spec.type == CustomVP::VehicleType::Bike;

    if (bike) {
        lights->HeadLights.emplace_back(&flare(at, "HeadLight", {0.0f, lampY, front}, kHeadlight));
        lights->BrakeLights.emplace_back(&flare(at, "BrakeLight", {0.0f, lampY, rear}, kBrake));
    } else {
        for (float x : {-0.7f * side, 0.7f * side}) {
            const std::string s = x < 0 ? "Left" : "Right";
            lights->HeadLights.emplace_back(&flare(at, "HeadLight" + s, {x, lampY, front}, kHeadlight));
            lights->BrakeLights.emplace_back(&flare(at, "BrakeLight" + s, {x, lampY, rear}, kBrake));
        }
        lights->FLTurnLight = &flare(at, "TurnLightFL", {-0.95f * side, lampY - 0.08f, front}, kTurn);
        lights->FRTurnLight = &flare(at, "TurnLightFR", {0.95f * side, lampY - 0.08f, front}, kTurn);
        lights->RLTurnLight = &flare(at, "TurnLightRL", {-0.95f * side, lampY - 0.08f, rear}, kTurn);
        lights->RRTurnLight = &flare(at, "TurnLightRR", {0.95f * side, lampY - 0.08f, rear}, kTurn);
    }

    // The roof light bar part carries four lamps and the bar's glowing face; both show only while it is fitted.
    if (Transform* bar = at.find("BodyParts/RoofLights2")) {
        const float half = size.x * 0.3f;
        for (int i = 0; i < 4; ++i) {
            const float x = -half + 2.0f * half * static_cast<float>(i) / 3.0f;
            lights->RoofLights.emplace_back(&flare(*bar, "RoofLamp" + std::to_string(i), {x, 0.0f, 0.08f}, kRoof));
        }
        GameObject* glow = GameObject::create("LightBarGlow", bar);
        glow->transform()->setLocalPosition({0.0f, 0.0f, 0.075f});
        glow->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({size.x * 0.66f, 0.07f, 0.01f});
        auto lit = std::make_shared<Material>("LightBarGlow", ShaderKind::Unlit);
        lit->setColor(kRoof);
        auto* renderer = glow->addComponent<MeshRenderer>(lit);
        renderer->castShadows = false;
        renderer->setEnabled(false);
        lights->LightBars.emplace_back(renderer);
    }
}
