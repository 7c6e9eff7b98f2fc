#include "content/TrailCourses.h"

#include "content/RaceCourses.h"
#include "multiplayer/MultiplayerSceneHandler.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "races/LightTree.h"
#include "races/RaceServices.h"
#include "races/Route.h"
#include "races/RouteManager.h"
#include "races/TrailRaceManager.h"
#include "races/Trails.h"

#include <memory>
#include <vector>

using namespace engine;

namespace {

const Color kAmber(1.0f, 0.72f, 0.15f);
const Color kGreen(0.2f, 1.0f, 0.3f);
const Color kStageWhite(1.0f, 0.95f, 0.8f);
const Color kHousing(0.08f, 0.08f, 0.09f);

// Metres either side of the course's line where the two grid places stand.
constexpr float kLaneOffset = 3.0f;
// The tree stands this far up the course from the grid, between the lanes.
constexpr float kTreeAhead = 9.0f;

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

// A lamp: a dark lens in the tree's face and the glow it gives when lit.
Ref<LensFlare> lamp(Transform& parent, const std::string& name, const Vector3& at, const Color& glow)
{
    GameObject& lens = piece(parent, name, PrimitiveMeshes::sphere(0.16f, 12), at, kHousing);
    auto* flare = lens.addComponent<LensFlare>();
    flare->color = glow;
    flare->brightness = 0.0f;
    return Ref<LensFlare>(flare);
}

// One lane's lamps in a column at x: pre-stage and stage pairs at the top, then the three ambers, then green.
LightSet lane(Transform& tree, const std::string& side, float x)
{
    LightSet set;
    for (int i = 0; i < 2; ++i) {
        const float dx = i == 0 ? -0.18f : 0.18f;
        set.PreStageLights.push_back(
            lamp(tree, side + "PreStage" + std::to_string(i), {x + dx, 3.3f, -0.12f}, kStageWhite));
        set.StageLights.push_back(lamp(tree, side + "Stage" + std::to_string(i), {x + dx, 2.95f, -0.12f}, kStageWhite));
    }
    set.Countdown3Light = lamp(tree, side + "Countdown3", {x, 2.5f, -0.12f}, kAmber);
    set.Countdown2Light = lamp(tree, side + "Countdown2", {x, 2.1f, -0.12f}, kAmber);
    set.Countdown1Light = lamp(tree, side + "Countdown1", {x, 1.7f, -0.12f}, kAmber);
    set.StartLight = lamp(tree, side + "Start", {x, 1.25f, -0.12f}, kGreen);
    return set;
}

// One trail: its points in metres on the map plan (x east, z north), raised onto the ground later.
struct Plan
{
    const char* trail;
    std::vector<Vector2> course;
    int checkpoints;
    Color color;
};

// The trails run along stretches of the maps' trail loop, where the ground is driven already: a short sprint, a
// stretch through the western mud pits and a long run round the north.
std::vector<Plan> plansOf(const std::string& sceneName)
{
    if (sceneName == "Map1NG")
        return {
            {"Snakebit", {{610, 180}, {660, 230}, {730, 290}, {790, 380}, {830, 460}}, 4, Color(0.9f, 0.3f, 0.9f)},
            {"Mudpit", {{310, 450}, {260, 520}, {230, 600}, {300, 760}}, 4, Color(0.55f, 0.35f, 0.15f)},
            {"Long Road", {{470, 860}, {650, 810}, {790, 650}, {830, 460}, {730, 290}}, 6, Color(0.2f, 0.8f, 0.8f)},
        };
    if (sceneName == "MapDesertNG")
        return {
            {"The Strip", {{430, 380}, {500, 270}, {610, 180}}, 2, Color(0.95f, 0.8f, 0.2f)},
            {"Table Top", {{830, 460}, {790, 650}, {650, 810}}, 4, Color(0.9f, 0.45f, 0.2f)},
            {"Baja", {{230, 600}, {300, 760}, {470, 860}, {650, 810}, {790, 650}}, 6, Color(0.3f, 0.6f, 1.0f)},
        };
    return {};
}

Vector3 onGround(const Vector3& at)
{
    Vector3 point{at.x, at.y + 60.0f, at.z};
    if (RaycastHit hit; Physics::raycast(point, Vector3::down(), hit))
        return hit.point;
    return at;
}

void buildTrail(Transform& container, const Plan& plan)
{
    GameObject* root = GameObject::create(plan.trail, &container);
    root->transform()->setPosition(onGround({plan.course[0].x, 0.0f, plan.course[0].y}));
    auto* route = root->addComponent<Route>();
    route->RouteName = plan.trail;
    route->MultiplayerTrail = true;
    route->MultiplayerName = plan.trail;
    route->CheckpointsNumber = plan.checkpoints;
    route->RouteColor = plan.color;
    route->StartTemplate = Content::load(RaceCourses::StartTemplate);
    route->FinishTemplate = Content::load(RaceCourses::FinishTemplate);
    route->CheckpointsTemplates = {Content::load(RaceCourses::CheckpointTemplate)};
    for (std::size_t i = 0; i < plan.course.size(); ++i) {
        GameObject* w = GameObject::create("Waypoint" + std::to_string(i), root->transform());
        w->transform()->setPosition({plan.course[i].x, 60.0f, plan.course[i].y});
        route->Waypoints.emplace_back(w->transform());
    }
    // The waypoints start high above the map; the redraw drops them onto the ground.
    route->UpdateRoute();

    // The grid: the two places side by side at the start, both facing up the course; the host drives the left.
    const Vector3 start = route->Waypoints[0]->position();
    Vector3 ahead = route->Waypoints[1]->position() - start;
    ahead.y = 0.0f;
    ahead = ahead.normalized();
    const Vector3 side = Vector3::cross(Vector3::up(), ahead).normalized();
    const Quaternion facing = Quaternion::lookRotation(ahead);
    const auto gridPlace = [&](const char* name, float across) {
        GameObject* place = GameObject::create(name, root->transform());
        place->transform()->setPosition(onGround(start + side * across));
        place->transform()->setRotation(facing);
        return place->transform();
    };
    route->Player1StartPos = gridPlace("Player1StartPos", -kLaneOffset);
    route->Player2StartPos = gridPlace("Player2StartPos", kLaneOffset);

    GameObject* post = GameObject::create("LightTreePost", root->transform());
    post->transform()->setPosition(onGround(start + ahead * kTreeAhead));
    // The lamps face back down the course, toward the drivers on the grid.
    post->transform()->setRotation(Quaternion::lookRotation(ahead));
    route->lightTree = &TrailCourses::lightTree(*post->transform());
}

} // namespace

namespace TrailCourses {

LightTree& lightTree(Transform& parent)
{
    GameObject* tree = GameObject::create("LightTree", &parent);
    // Built switched off, so that the tree shuts and lists its lamps once they are all in place.
    tree->setActive(false);
    Transform& t = *tree->transform();
    piece(t, "Post", PrimitiveMeshes::cylinder(0.08f, 1.1f), {0.0f, 0.55f, 0.0f}, Color(0.6f, 0.6f, 0.62f));
    piece(t, "Face", PrimitiveMeshes::cube({1.3f, 2.5f, 0.16f}), {0.0f, 2.3f, 0.0f}, Color(0.16f, 0.16f, 0.18f));
    auto* lights = tree->addComponent<LightTree>();
    // Full glare at about the grid's distance from the tree.
    lights->Brightness = 10.0f;
    lights->Player1Lights = lane(t, "Player1", -0.35f);
    lights->Player2Lights = lane(t, "Player2", 0.35f);
    tree->setActive(true);
    return *lights;
}

void build(const std::string& sceneName)
{
    GameObject::create("TrailRaceManager")->addComponent<TrailRaceManager>();
    GameObject::create("MultiplayerSceneHandler")->addComponent<MultiplayerSceneHandler>();
    GameObject* container = GameObject::find("Routes");
    if (!container) {
        container = GameObject::create("Routes");
        container->addComponent<RouteManager>()->mapName = sceneName;
    }
    for (const Plan& plan : plansOf(sceneName))
        buildTrail(*container->transform(), plan);
    RaceServices::registerOnRuntime();
}

} // namespace TrailCourses
