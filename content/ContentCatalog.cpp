/*
 * Runs the registration step of the game's scenes, vehicles, sounds and other content, one module
 * after another. Nothing is built here: CustomMapScene::add, for one, only stores a build callback
 * under the scene's name in the SceneRegistry, and the scene's objects are made when that callback
 * runs.
 */
#include "content/ContentCatalog.h"

#include "content/AtvVehicle.h"
#include "content/CustomMapScene.h"
#include "content/DirtBikeVehicle.h"
#include "content/DrivingHud.h"
#include "content/FieldFindCars.h"
#include "content/FreeRoamScene.h"
#include "content/GameSounds.h"
#include "content/GarageTutorial.h"
#include "content/LevelEditorResources.h"
#include "content/LevelEditorScene.h"
#include "content/MenuScenes.h"
#include "content/MinimapPictures.h"
#include "content/RaceCourses.h"
#include "content/RigTemplates.h"
#include "content/RigVehicles.h"
#include "content/SceneWeather.h"
#include "content/SixWheelerVehicle.h"
#include "content/SmallVehicles.h"
#include "content/StashCrates.h"
#include "content/StoryGrounds.h"
#include "content/StoryJungle.h"
#include "content/StoryRiver.h"
#include "content/StorySand.h"
#include "content/SurfaceEffects.h"
#include "content/TerrainTextures.h"
#include "content/TrailerAndDrone.h"
#include "content/TruckVehicle.h"
#include "content/VehicleBuilder.h"
#include "content/ViewScene.h"
#include "content/WheelModels.h"
#include "content/WinchParts.h"
#include "content/WrapTextures.h"

void registerGameContent()
{
    // A new content module needs both its header above and its call in this list; without the call
    // this function leaves its names unregistered.
    TerrainTextures::add();
    ViewScene::add();
    FreeRoamScene::add();
    MenuScenes::add();
    registerVehicleMaterials();
    GameSounds::add();
    WheelModels::add();
    RigTemplates::add();
    TruckVehicle::add();
    SixWheelerVehicle::add();
    AtvVehicle::add();
    DirtBikeVehicle::add();
    TrailerAndDrone::add();
    FieldFindCars::add();
    WrapTextures::add();
    RigVehicles::add();
    SmallVehicles::add();
    DrivingHud::add();
    GarageTutorial::add();
    StoryGrounds::add();
    StoryJungle::add();
    StoryRiver::add();
    StorySand::add();
    SurfaceEffects::add();
    MinimapPictures::add();
    LevelEditorContent::add();
    // Registers only the play scene. The ground and level-builder helpers in the same namespace
    // are plain functions that are called directly, so they need no entry here.
    CustomMapScene::add();
    LevelEditorScene::add();
    WinchParts::add();
    RaceCourses::add();
    StashCrates::add();
    SceneWeather::add();
}
