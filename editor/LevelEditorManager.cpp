/*
 * Moves the editor scene between editing and a test drive, and fades a short warning. SwitchMode
 * does both directions: the way into the drive hides the spawn points, readies the vehicle and
 * lays the mud, and the way back undoes this. The spawnPoints list is kept between the two, so
 * that the return can show the points again and put the vehicle back on one. onStart enters
 * editing mode through the same method, before any drive has taken place.
 */
#include "editor/LevelEditorManager.h"

#include "core/Utility1.h"
#include "editor/LevelEditor.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapServices.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceManager.h"

using namespace engine;
namespace Tools = LevelEditorTools;

ENGINE_CALLABLE(LevelEditorManager, "SwitchMode", &LevelEditorManager::SwitchMode);

GameObject* LevelEditorManager::playerVehicle() const
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
}

void LevelEditorManager::onStart()
{
    // The editor is taken first, because SwitchMode returns at once without one.
    levelEditor = LevelEditor::Instance;
    if (warningPanel)
        warningPanel->alpha = 0.0f;
    SwitchMode(true);
}

void LevelEditorManager::onUpdate()
{
    // The value goes on falling below 0 once the warning is gone; only the panel's alpha is
    // clamped.
    warningAlpha -= Time::frameTime();
    if (warningPanel)
        warningPanel->alpha = std::clamp(warningAlpha, 0.0f, 1.0f);
}

void LevelEditorManager::ShowWarning(const std::string& text)
{
    if (warningText)
        warningText->text = text;
    // Starting above the visible limit of 1 holds the warning at full strength for one second
    // before it fades: after 1.5 s the alpha is 0.5.
    warningAlpha = 2.0f;
}

namespace {

// Puts the vehicle at a random one of the points, at rest on the ground.
void dropAt(GameObject& vehicle, const std::vector<Ref<Transform>>& points)
{
    // Points whose object is gone are dropped before the draw, so the random index always meets a
    // live one: with three left it is 0, 1 or 2.
    std::vector<Transform*> live;
    for (const Ref<Transform>& p : points)
        if (p)
            live.push_back(p.get());
    if (live.empty())
        return;
    Transform* at = live[static_cast<std::size_t>(Random::shared().range(0, static_cast<int>(live.size())))];
    vehicle.transform()->setPosition(at->position());
    vehicle.transform()->setRotation(at->rotation());
    if (RigidBody* body = vehicle.getComponent<RigidBody>()) {
        // A vehicle reused from an earlier drive would otherwise carry its old speed and spin to
        // the new place.
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    Utility1::AlignVehicleByGround(vehicle.transform(), true);
}

void setActive(const Ref<GameObject>& object, bool on)
{
    if (object)
        object->setActive(on);
}

} // namespace

void LevelEditorManager::SwitchMode(bool editing)
{
    LevelEditor* editor = levelEditor.get();
    if (!editor)
        return;
    Terrain* terrain = editor->terrain();
    CustomVP::SurfaceManager* surfaces = CustomVP::SurfaceManager::Instance.get();
    if (!editing) {
        // This is checked before anything is switched, so without a spawn point the scene stays
        // wholly in editing mode.
        const std::vector<Transform*> points = editor->GetSpawnPoints();
        if (points.empty()) {
            ShowWarning(NoSpawnPoint);
            return;
        }
        // References are kept because the points are hidden next and have to be found again on the
        // way back.
        spawnPoints.assign(points.begin(), points.end());
        spawnPointsTaken = true;
        for (Transform* p : points)
            p->gameObject()->setActive(false);
        setActive(levelEditorComponents, false);
        setActive(gameplayComponents, true);
        setActive(playMapButton, false);
        setActive(editMapButton, true);
        if (VehicleLoader* loader = VehicleLoader::Instance.get())
            loader->UpdateUiAccordingToCar();
        editor->PreBakeProps();
        if (terrain)
            if (Collider* c = terrain->gameObject()->getComponent<Collider>()) {
                c->setEnabled(false);
                c->setEnabled(true);
            }
        // The first drive spawns the player's vehicle.
        if (VehicleLoader* loader = VehicleLoader::Instance.get(); loader && !playerVehicle()) {
            // The loader gets the points before it loads. Later drives skip this, since going back
            // to editing only deactivates the vehicle.
            loader->SpawnPoints = spawnPoints;
            loader->LoadVehicle(false);
        }
        // The vehicle is asked for again, as the loader may just have made it.
        if (GameObject* vehicle = playerVehicle()) {
            vehicle->setActive(true);
            dropAt(*vehicle, spawnPoints);
        }
        editor->ChangeLevelCreationStep(LevelCreationStep::None);
        if (CustomMapServices* services = CustomMapServices::current())
            services->InitializePlayerRoutes();
        // The painted ground has to be stored before the mud stamps are applied, or the mud would
        // be stored with it and come back with RestoreSplatMaps.
        editor->CacheSplatMaps();
        if (terrain)
            Tools::ApplyMudStamps(editor->mudStamps, *terrain);
        if (surfaces)
            surfaces->CreateMudTerrains(&editor->mudStamps);
        Tools::ToggleMudIndicators(false);
        return;
    }
    // The first call, from onStart, has hidden no points yet. It still runs the undo calls further
    // down, so those must cope with having nothing to undo.
    if (spawnPointsTaken)
        for (const Ref<Transform>& p : spawnPoints)
            if (p)
                p->gameObject()->setActive(true);
    setActive(levelEditorComponents, true);
    setActive(gameplayComponents, false);
    setActive(playMapButton, true);
    setActive(editMapButton, false);
    editor->CancelPreBakeProps();
    if (CarUIControl* hud = CarUIControl::Instance.get())
        hud->LandDrone();
    // The vehicle is put back on a spawn point while inactive, so it does not stay where the drive
    // ended.
    if (GameObject* vehicle = playerVehicle(); vehicle && !spawnPoints.empty()) {
        vehicle->setActive(false);
        dropAt(*vehicle, spawnPoints);
    }
    editor->ChangeLevelCreationStep(LevelCreationStep::None);
    Tools::ToggleMudIndicators(true);
    if (surfaces)
        surfaces->RemoveMudTerrains(&editor->mudStamps);
    editor->RestoreSplatMaps();
}
