/*
 * Registers the scene in which a map is edited and test driven. build() lays the ground, then
 * makes one group of objects for editing and one for driving, and last puts the editor, its
 * manager and the level builder on one "Level" object. The manager is given both groups to switch
 * between. Each group holds a camera with the main tag, so only one group should be active at a
 * time; the scene starts with driving off.
 */
#include "content/LevelEditorScene.h"

#include "content/CustomMapScene.h"
#include "content/DrivingHud.h"
#include "content/GroundSurfaces.h"
#include "content/LevelEditorScreens.h"
#include "editor/LevelEditor.h"
#include "editor/LevelEditorManager.h"
#include "editor/LevelEditorTouchPad.h"
#include "maps/LevelBuilder.h"
#include "maps/LevelEditorTools.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace LevelEditorScene {

namespace {

void build()
{
    RenderSettings& look = RenderSettings::current();
    // The settings are shared through a reference, so assigning fresh defaults clears what an
    // earlier scene left behind.
    look = RenderSettings{};
    Terrain* terrain = CustomMapScene::addMapGround();
    const auto resources = LevelEditorTools::editorResources();
    // The resources may be missing; the manager then gets a null water material instead of the
    // code reading through a null pointer.
    GroundSurfaces::addManager(*terrain, resources ? resources->waterMaterial : nullptr);

    // What only editing has: the orbit camera and its target, the stamp projector, the touch pad.
    GameObject* editing = GameObject::create("LevelEditorComponents");
    GameObject* target = GameObject::create("CameraTarget", editing->transform());
    GameObject* eye = GameObject::create("Editor Camera", editing->transform());
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>()->farClipPlane = 2000.0f;
    eye->addComponent<AudioListener>();
    GameObject* projector = GameObject::create("StampProjector", editing->transform());
    auto* stamp = projector->addComponent<Projector>();
    // Orthographic, so the stamp's outline keeps its size however high the projector stands; the
    // quarter turn about x sets it vertical.
    stamp->orthographic = true;
    stamp->orthographicSize = 35.0f;
    stamp->farClipPlane = 400.0f;
    stamp->material = std::make_shared<Material>("Stamp preview", ShaderKind::Transparent);
    stamp->material->setColor(Color(0.2f, 0.9f, 1.0f, 0.8f));
    projector->transform()->setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
    projector->setActive(false);
    GameObject* pad = GameObject::create("TouchPad", editing->transform());
    pad->addComponent<RectTransform>();
    pad->addComponent<Canvas>()->sortingOrder = -10;
    auto* area = GameObject::create("Pad", pad->transform())->addComponent<RectTransform>();
    // Anchors in opposite corners with no extra size make the pad fill its canvas. The canvas
    // order of -10 keeps it beneath those with a higher order.
    area->setAnchors({0, 0}, {1, 1});
    area->setSizeDelta({0, 0});
    area->gameObject()->addComponent<Image>()->color = Color::clear();
    area->gameObject()->addComponent<LevelEditorTouchPad>();

    // What only the test drive has: the chase camera and the HUD.
    GameObject* driving = GameObject::create("GameplayComponents");
    GameObject* chase = GameObject::create("Main Camera", driving->transform());
    chase->setTag(Camera::mainCameraTag);
    chase->addComponent<Camera>()->farClipPlane = 900.0f;
    chase->addComponent<CameraController>()->cameraMode = CameraController::CameraMode::Follow;
    CarUIControl* hud = DrivingHud::create();
    // The HUD is created on its own, so it is moved under the driving group to be shown and hidden
    // with it.
    hud->transform()->setParent(driving->transform(), true);
    CustomMapScene::addPlayerRouteRaces();

    // The loader keeps the vehicle hidden until the first test drive.
    auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
    loader->loadVehicle = false;
    loader->customMap = true;
    loader->levelEditor = true;

    // The editor and the test-drive switch start (in editing, at no step) before the builder, which then takes the
    // editor to a new map's generation or builds a downloaded map into it.
    GameObject* map = GameObject::create("Level");
    auto* editor = map->addComponent<LevelEditor>();
    auto* manager = map->addComponent<LevelEditorManager>();
    CustomMapScene::addLevelBuilder(false, map);
    // The editor's references are filled in only after the components exist, so nothing that runs
    // while they are being added can count on them.
    editor->cameraTarget = target->transform();
    editor->stampProjector = stamp;
    editor->pathMaterial = std::make_shared<Material>("Path preview", ShaderKind::Transparent);
    editor->pathMaterial->setColor(Color(1.0f, 0.85f, 0.2f, 0.7f));
    manager->levelEditorComponents = editing;
    manager->gameplayComponents = driving;
    LevelEditorScreens::build(*editor, *manager, editing, driving);
    // Comes last, so the screens are built while the driving group is still active.
    driving->setActive(false);
}

} // namespace

void add()
{
    SceneRegistry::add(Name, [](Scene&) { build(); });
}

} // namespace LevelEditorScene
