/*
 * Lays out a flag game in the scene: a trigger zone with a light beam at each given point, and a
 * HUD canvas whose parts are handed to the CaptureTheFlagManager. The ground must already be in
 * the scene, since each point is dropped onto it by a ray. The canvas comes inactive from
 * DrivingHud::createCanvas and is switched on last, once the manager holds its indicators and
 * message.
 */
#include "content/FlagGame.h"

#include "content/DrivingHud.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "races/CaptureTheFlagManager.h"
#include "races/FlagPoint.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

// A flag point's zone: what a vehicle must drive into.
const Vector3 kZone(8.0f, 6.0f, 8.0f);
constexpr float kBeamRadius = 0.9f;
constexpr float kBeamHeight = 60.0f;

// Casts down from 500 above the point and takes the first hit, so the given height matters little;
// with no hit the point stays as it was given.
Vector3 onGround(const Vector3& at)
{
    if (RaycastHit hit; Physics::raycast({at.x, at.y + 500.0f, at.z}, Vector3::down(), hit))
        return hit.point;
    return at;
}

FlagPoint& flagPoint(int index, const Vector3& at)
{
    // Named so that their order by name is the order they were laid out in.
    GameObject* root = GameObject::create("FlagPoint" + std::to_string(index));
    root->transform()->setPosition(onGround(at));
    auto* zone = root->addComponent<BoxCollider>();
    zone->setSize(kZone);
    // Half the height as centre makes the zone stand on the ground and reach 6 up, instead of
    // being half buried.
    zone->setCenter({0.0f, kZone.y * 0.5f, 0.0f});
    zone->setTrigger(true);
    GameObject* beam = GameObject::create("Beam", root->transform());
    beam->transform()->setLocalPosition({0.0f, kBeamHeight * 0.5f, 0.0f});
    beam->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cylinder(kBeamRadius, kBeamHeight, 16);
    // Each beam gets its own material, so a flag that changes colour does not recolour the others.
    auto look = std::make_shared<Material>("FlagBeam");
    look->setColor(FlagPoint::Neutral);
    auto* shown = beam->addComponent<MeshRenderer>(look);
    shown->castShadows = false;
    auto* flag = root->addComponent<FlagPoint>();
    flag->CurrentRay = beam;
    return *flag;
}

RectTransform* node(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& at,
                    const Vector2& size)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors(anchor, anchor);
    // With the pivot on the anchor, a position is measured from that same edge: an anchor of (0,
    // 0.5) places the node's left edge.
    r->setPivot(anchor);
    r->setSizeDelta(size);
    r->setAnchoredPosition(at);
    return r;
}

Image* paint(RectTransform* r, const Color& colour)
{
    auto* image = r->gameObject()->addComponent<Image>();
    image->color = colour;
    return image;
}

} // namespace

namespace FlagGame {

CaptureTheFlagManager& build(const std::vector<Vector3>& points)
{
    auto* game = GameObject::create("CaptureTheFlagManager")->addComponent<CaptureTheFlagManager>();
    for (std::size_t i = 0; i < points.size(); ++i)
        flagPoint(static_cast<int>(i), points[i]);

    GameObject* canvas = DrivingHud::createCanvas("FlagGameHud", 6);
    // The width follows the number of flags: three give 80 + 168 = 248, with lamps at 72, 128 and
    // 184 and the last one ending at 224.
    RectTransform* strip = node("CTFIndicators", canvas->transform(), {0.5f, 1.0f}, {0.0f, -96.0f},
                                {80.0f + 56.0f * static_cast<float>(points.size()), 56.0f});
    paint(strip, Color(0.05f, 0.06f, 0.08f, 0.7f));
    game->CTFIndicators = strip->gameObject();
    game->PlayerTeamIndicator =
        paint(node("Team", strip->transform(), {0.0f, 0.5f}, {8.0f, 0.0f}, {48.0f, 40.0f}), Color(0.6f, 0.6f, 0.6f));
    // Lamps are added in the order of the points, so lamp i belongs to FlagPoint i.
    for (std::size_t i = 0; i < points.size(); ++i)
        game->FlagIndicators.emplace_back(paint(node("Flag" + std::to_string(i), strip->transform(), {0.0f, 0.5f},
                                                     {72.0f + 56.0f * static_cast<float>(i), 0.0f}, {40.0f, 40.0f}),
                                                FlagPoint::Neutral));
    RectTransform* waiting =
        node("WaitingForPlayers", canvas->transform(), {0.5f, 1.0f}, {0.0f, -160.0f}, {620.0f, 50.0f});
    paint(waiting, Color(0.05f, 0.06f, 0.08f, 0.7f));
    auto* text = GameObject::create("Text", waiting->transform())->addComponent<RectTransform>();
    text->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    text->setSizeDelta({0.0f, 0.0f});
    auto* words = text->gameObject()->addComponent<Text>();
    // PlayerCount is read once, here; changing it later does not alter this text.
    words->text = "WAITING FOR " + std::to_string(game->PlayerCount) + " PLAYERS";
    words->fontSize = 26;
    words->font = "DejaVuSans-Bold";
    words->color = Color::white();
    words->alignment = TextAnchor::MiddleCenter;
    // Hidden on its own, so it stays hidden when the canvas is switched on below.
    waiting->gameObject()->setActive(false);
    game->playersWaitingMessage = waiting->gameObject();
    canvas->setActive(true);
    return *game;
}

} // namespace FlagGame
