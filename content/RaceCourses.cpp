#include "content/RaceCourses.h"

#include "content/GameSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"
#include "races/RaceServices.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "races/RouteManager.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

const Color kStartColor(0.15f, 0.75f, 0.25f);
const Color kFinishColor(0.9f, 0.15f, 0.15f);
const Color kGateColor(1.0f, 0.6f, 0.05f);
const Color kPostColor(0.45f, 0.32f, 0.2f);

GameObject& piece(Transform& parent, const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& at,
                  const Color& c)
{
    GameObject* object = GameObject::create(name, &parent);
    object->transform()->setLocalPosition(at);
    object->addComponent<MeshFilter>()->mesh = std::move(mesh);
    auto look = std::make_shared<Material>(name);
    look->setColor(c);
    object->addComponent<MeshRenderer>(look);
    return *object;
}

// Two posts either side of the course and a banner across at a truck's height and more; nothing to hit.
void arch(GameObject& root, const Color& banner, float span)
{
    Transform& t = *root.transform();
    for (float side : {-1.0f, 1.0f})
        piece(t, side < 0 ? "LeftPost" : "RightPost", PrimitiveMeshes::cylinder(0.25f, 6.0f), {side * span, 3.0f, 0.0f},
              Color(0.9f, 0.9f, 0.9f));
    piece(t, "Banner", PrimitiveMeshes::cube({span * 2.0f, 1.2f, 0.15f}), {0.0f, 5.6f, 0.0f}, banner);
}

// A gate of two flag poles and a bar, the course running through between them.
void gate(GameObject& root)
{
    Transform& t = *root.transform();
    for (float side : {-1.0f, 1.0f})
        piece(t, side < 0 ? "LeftPole" : "RightPole", PrimitiveMeshes::cylinder(0.12f, 4.0f),
              {side * Route::CheckpointWidth * 0.5f, 2.0f, 0.0f}, kGateColor);
    piece(t, "Bar", PrimitiveMeshes::cube({Route::CheckpointWidth, 0.3f, 0.1f}), {0.0f, 3.8f, 0.0f}, kGateColor);
}

// A wide ring on the ground where the event starts, with a flag: the lobby opens when the vehicle stands in it.
void eventMark(GameObject& root)
{
    Transform& t = *root.transform();
    piece(t, "Ring", PrimitiveMeshes::cylinder(7.0f, 0.06f, 40), {0.0f, 0.05f, 0.0f}, Color(1.0f, 0.8f, 0.1f, 0.9f));
    piece(t, "Pole", PrimitiveMeshes::cylinder(0.08f, 5.0f), {7.5f, 2.5f, 0.0f}, Color(0.9f, 0.9f, 0.9f));
    piece(t, "Flag", PrimitiveMeshes::cube({1.6f, 1.0f, 0.04f}), {8.3f, 4.4f, 0.0f}, kGateColor);
}

void fencePost(GameObject& root)
{
    GameObject& post =
        piece(*root.transform(), "Post", PrimitiveMeshes::cylinder(0.12f, 1.3f), {0.0f, 0.65f, 0.0f}, kPostColor);
    auto* collider = post.addComponent<CapsuleCollider>();
    collider->setRadius(0.12f);
    collider->setHeight(1.3f);
}

std::shared_ptr<Texture2D> twistedRope()
{
    constexpr int size = 16;
    auto strands = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float band = 0.5f + 0.5f * std::sin(static_cast<float>(x + y) * 0.785f);
            strands->setPixel(x, y, Color(0.75f + 0.2f * band, 0.6f + 0.15f * band, 0.35f, 1.0f));
        }
    strands->apply();
    return strands;
}

// One designer route: its points in metres on the map plan (x east, z north), raised onto the ground later.
struct Plan
{
    const char* name;
    std::vector<Vector2> course;
    bool circuit;
    int laps;
    int checkpoints;
    // Waypoints whose leg to the next one gets a rope fence each side.
    std::vector<int> fenced;
    Color color;
};

// Both maps share the trail loop: the sprint runs north up the start straight from a little way up it, the loop
// laps the trail from the western hill. Both starts stand clear of the start pad, so a drive begins without a lobby
// over it and each lobby opens on its own.
std::vector<Plan> plansOf(const std::string&)
{
    return {
        {"Route1", {{500, 150}, {500, 185}, {500, 220}, {500, 262}}, false, 1, 3, {0, 1, 2}, Color(1.0f, 0.55f, 0.1f)},
        {"Route2",
         {{310, 450},
          {230, 600},
          {300, 760},
          {470, 860},
          {650, 810},
          {790, 650},
          {830, 460},
          {730, 290},
          {610, 180},
          {500, 270},
          {430, 380}},
         true,
         2,
         8,
         {},
         Color(0.2f, 0.6f, 1.0f)},
    };
}

void buildRoute(Transform& container, const Plan& plan)
{
    GameObject* root = GameObject::create(plan.name, &container);
    // The lobby opens around the start, on the ground.
    Vector3 start{plan.course[0].x, 60.0f, plan.course[0].y};
    if (RaycastHit hit; Physics::raycast(start, Vector3::down(), hit))
        start = hit.point;
    root->transform()->setPosition(start);
    auto* route = root->addComponent<Route>();
    route->RouteName = plan.name;
    route->Circuit = plan.circuit;
    route->LapsNumber = plan.laps;
    route->CheckpointsNumber = plan.checkpoints;
    route->RouteColor = plan.color;
    route->StartTemplate = Content::load(RaceCourses::StartTemplate);
    route->FinishTemplate = Content::load(RaceCourses::FinishTemplate);
    route->EventMarkTemplate = Content::load(RaceCourses::EventMarkTemplate);
    route->CheckpointsTemplates = {Content::load(RaceCourses::CheckpointTemplate)};
    for (size_t i = 0; i < plan.course.size(); ++i) {
        GameObject* w = GameObject::create("Waypoint" + std::to_string(i), root->transform());
        w->transform()->setPosition({plan.course[i].x, 60.0f, plan.course[i].y});
        route->Waypoints.emplace_back(w->transform());
    }
    for (int start : plan.fenced)
        route->RopeFencedSegments.push_back({9.0f, Content::load(RaceCourses::FencePostTemplate), start});
    // The waypoints start high above the map; the redraw drops them onto the ground.
    route->UpdateRoute();
}

} // namespace

namespace RaceCourses {

void add()
{
    Content::registerTemplate(StartTemplate, [](GameObject& root) { arch(root, kStartColor, 6.0f); });
    Content::registerTemplate(FinishTemplate, [](GameObject& root) { arch(root, kFinishColor, 6.0f); });
    Content::registerTemplate(CheckpointTemplate, gate);
    Content::registerTemplate(EventMarkTemplate, eventMark);
    Content::registerTemplate(FencePostTemplate, fencePost);
    Content::registerTemplate(RacingManager::CheckpointSoundTemplate, [](GameObject& root) {
        auto* source = root.addComponent<AudioSource>();
        source->playOnAwake = false;
        source->setClip(GameSounds::clip("CheckPoint"));
    });
    Content::registerAsset<Material>(Route::RopeMaterialPath, [] {
        auto rope = std::make_shared<Material>("Rope");
        rope->setColor(Color(0.8f, 0.68f, 0.45f));
        rope->setMainTexture(twistedRope());
        return rope;
    });
}

void build(const std::string& sceneName)
{
    GameObject::create("RacingManager")->addComponent<RacingManager>();
    GameObject* container = GameObject::create("Routes");
    container->addComponent<RouteManager>()->mapName = sceneName;
    for (const Plan& plan : plansOf(sceneName))
        buildRoute(*container->transform(), plan);
    RaceServices::registerOnRuntime();
}

} // namespace RaceCourses
