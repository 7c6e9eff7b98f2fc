/*
 * Builds the scene in which a community map is driven, entirely in code. The registered callback
 * runs build, which resets the render settings, then makes the ground, camera, vehicle loader,
 * HUD, map menu and race services, and adds the level builder last. The ground and the builder
 * come from functions of their own, so that another scene can use them with its own map object.
 * The builder reaches the races and crates through CustomMapServices, whose current object is the
 * PlayerRouteRaces component here.
 */
#include "content/CustomMapScene.h"

#include "content/DrivingHud.h"
#include "content/GroundSurfaces.h"
#include "content/MenuLayout.h"
#include "content/SceneWeather.h"
#include "editor/InGameMapMenu.h"
#include "maps/LevelBuilder.h"
#include "maps/LevelEditorTools.h"
#include "maps/LevelWebHandler.h"
#include "maps/MapServices.h"
#include "missions/CustomMapStashManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "races/PlayerRouteRacingManager.h"
#include "races/RaceServices.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace {

// Forwards the two set-up calls of CustomMapServices to the race and crate managers. It stores
// neither manager, so a call made while one is missing does nothing.
class PlayerRouteRaces : public Component, public CustomMapServices
{
public:
    void onCreate() override { CustomMapServices::set(this); }
    void onDestroy() override
    {
        // Clears the slot only while it still points here. If another instance has registered
        // since, an unconditional reset would cut that one off.
        if (CustomMapServices::current() == this)
            CustomMapServices::set(nullptr);
    }
    void InitializePlayerRoutes() override
    {
        // Looked up at each call, so the order in which the holder's components are created does
        // not matter.
        if (PlayerRouteRacingManager* races = PlayerRouteRacingManager::Instance())
            races->Initialize();
    }
    void InitializeStashes() override
    {
        if (CustomMapStashManager* crates = CustomMapStashManager::Instance.get())
            crates->Initialize();
    }
};

} // namespace

namespace CustomMapScene {

// The managers and the adapter share one object, so they are destroyed together.
void addPlayerRouteRaces()
{
    GameObject* holder = GameObject::create("PlayerRouteRaces");
    holder->addComponent<PlayerRouteRacingManager>();
    holder->addComponent<PlayerRouteRaces>();
    holder->addComponent<CustomMapStashManager>();
    RaceServices::registerOnRuntime();
}

// Without editor resources the ground still gets its size and grids, but no layers or tree
// prototypes, and the water has a null material.
Terrain* addMapGround()
{
    const auto resources = LevelEditorTools::editorResources();
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(HeightmapResolution);
    data->setAlphamapResolution(AlphamapResolution);
    // 500 units across 513 samples means 512 steps, so one height step covers about 0.98 units of
    // ground.
    data->setSize({500.0f, 500.0f, 500.0f});
    if (resources) {
        data->setTerrainLayers(resources->terrainLayers);
        data->setTreePrototypes(resources->treePrototypes);
    }
    Terrain* terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
    // Named with LevelBuilder's own constant, so the name is kept in one place; a literal here
    // could drift away from it.
    GameObject* water = GameObject::create(LevelBuilder::WaterPlaneName);
    water->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(10, 10);
    auto* look = water->addComponent<MeshRenderer>(resources ? resources->waterMaterial : nullptr);
    look->castShadows = false;
    // Starts inactive, so no water is drawn until something activates the plane.
    water->setActive(false);

    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->addComponent<Light>();
    light->color = Color(1.0f, 0.95f, 0.86f);
    light->shadows = true;
    light->shadowStrength = 0.7f;
    // Called once the light has its colour and shadow values, because the weather is handed this
    // same light by reference.
    SceneWeather::build(*light);
    return terrain;
}

// Exactly one of the two mode flags ends up true: passing true sets playingScene, passing false
// sets editScene. A null map makes a new object named Level.
LevelBuilder* addLevelBuilder(bool playingScene, GameObject* map)
{
    if (!map)
        map = GameObject::create("Level");
    map->addComponent<LevelWebHandler>();
    auto* builder = map->addComponent<LevelBuilder>();
    builder->playingScene = playingScene;
    builder->editScene = !playingScene;

    // The loading window: the build's status over a dark screen, and the way back to the menu.
    GameObject* canvas = DrivingHud::createCanvas("MapLoading", 50);
    RectTransform* window = menulayout::fill("LoadingWindow", canvas->transform());
    menulayout::paint(window, menulayout::slate);
    RectTransform* statusBox = menulayout::box("Status", window->transform(), {0.5f, 0.5f}, {0, 20}, {900, 60});
    builder->mapBuildStatusText = menulayout::label(statusBox->transform(), "", 34, menulayout::white);
    RectTransform* cancel = menulayout::box("Cancel", window->transform(), {0.5f, 0.5f}, {0, -80}, {240, 64});
    menulayout::button(cancel, "Cancel", menulayout::mud, 28, [builder] { builder->CancelBuildingMap(); });
    // The builder gets the whole window as well as its text, so it can put both away together.
    builder->sceneLoadingWindow = window->gameObject();
    canvas->setActive(true);
    return builder;
}

namespace {

// The map's own menu, opened from the top bar beside the HUD's buttons: the favourite star and the vote.
void addMapMenu()
{
    using namespace menulayout;
    GameObject* canvas = DrivingHud::createCanvas("MapMenu", 30);
    auto* menu = canvas->addComponent<InGameMapMenu>();
    // The button callbacks hold this Ref and test it on each tap, so a tap after the menu is gone
    // does nothing.
    Ref<InGameMapMenu> m = menu;
    button(box("Rate", canvas->transform(), {1, 1}, {-464, -20}, {76, 76}), "RATE", slateLight, 18, [m] {
        if (m)
            m->OpenMenu();
    });
    RectTransform* body = window("Map Menu", canvas->transform(), {520, 330});
    // window returns the inner body; its parent is the frame, and the menu needs that one to show
    // or hide the whole window.
    menu->menu = body->parentRect()->gameObject();
    label(box("Question", body->transform(), {0.5f, 1}, {0, -16}, {480, 56})->transform(), "How do you like this map?",
          30, white);
    RectTransform* star = box("Favourite", body->transform(), {0.5f, 1}, {0, -84}, {480, 70});
    button(star, "", slateLight, 26, [m] {
        if (m)
            m->AddMapToFavs();
    });
    // Both captions lie on the same button, whose own text is empty, and are handed over as
    // separate objects so that one can replace the other.
    menu->inactiveStar = label(star->transform(), "ADD TO FAVOURITES", 26, white)->gameObject();
    menu->activeStar = label(star->transform(), "* FAVOURITE *", 28, sand)->gameObject();
    // Buttons 230 wide, centred at -125 and 125, cover -240 to -10 and 10 to 240, which matches
    // the 480 width of the favourite row above.
    const auto vote = [&](const char* name, float x, bool up) {
        RectTransform* r = box(name, body->transform(), {0.5f, 1}, {x, -170}, {230, 70});
        return button(r, up ? "VOTE UP" : "VOTE DOWN", menu->deselectedVoteButtonColor, 26, [m, up] {
            if (m)
                m->VoteForMap(up);
        });
    };
    menu->upvoteButton = vote("Up", -125, true);
    menu->downvoteButton = vote("Down", 125, false);
    button(box("Close", body->transform(), {0.5f, 0}, {0, 18}, {240, 62}), "CLOSE", mud, 26, [m] {
        if (m)
            m->CloseMenu();
    });
    canvas->setActive(true);
}

void build()
{
    RenderSettings& look = RenderSettings::current();
    // The settings are shared by the scenes, so they go back to defaults first; otherwise values
    // left by the previous scene would show here.
    look = RenderSettings{};
    look.fog.enabled = true;
    look.fog.mode = FogMode::Linear;
    look.fog.start = 200.0f;
    look.fog.end = 700.0f;
    // Read after the reset, so the fog fades into the horizon colour of the same sky.
    look.fog.color = look.sky.horizon;

    Terrain* terrain = addMapGround();
    const auto resources = LevelEditorTools::editorResources();
    GroundSurfaces::addManager(*terrain, resources ? resources->waterMaterial : nullptr);

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->transform()->setPosition({250.0f, 300.0f, 0.0f});
    eye->transform()->setRotation(Quaternion::euler(35.0f, 0.0f, 0.0f));
    // Beyond the fog's end at 700, so the ground is fully fogged before the far plane cuts it off.
    eye->addComponent<Camera>()->farClipPlane = 900.0f;
    eye->addComponent<AudioListener>();
    auto* rig = eye->addComponent<CameraController>();
    rig->cameraMode = CameraController::CameraMode::Follow;
    rig->YStart = 20.0f;

    // The loader waits for the map's spawn points; the builder tells it to spawn.
    auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
    loader->loadVehicle = false;
    loader->customMap = true;

    DrivingHud::create();
    addMapMenu();
    addPlayerRouteRaces();
    // Last, so the loader, the HUD and the map services are already there when the builder starts
    // its work.
    addLevelBuilder(true);
}

} // namespace

void add()
{
    SceneRegistry::add(Name, [](Scene&) { build(); });
}

} // namespace CustomMapScene
