// Draws the driving HUD over the desert story ground in a window of the given size and saves the picture:
//     hud_shot WIDTH HEIGHT OUT.png SCHEME DATA_DIR [WINDOW]
// (WINDOW: pause, lobby, finish or trail opens that window; map shows the minimap) with a parked vehicle that reads 38
// mph in second gear at 3500 rpm and 70% health, and a notification shown.

#include "content/ContentCatalog.h"
#include "core/DataStore.h"
#include "platform/core/DataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <cstdlib>
#include <string>

using namespace engine;

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        Log::error("usage: hud_shot WIDTH HEIGHT OUT.png SCHEME DATA_DIR [pause|lobby|finish|trail|map]");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    DataFolder::setPath(argv[5]);
    StoredSettings::current().open(argv[5]);
    DataStore::SetInt(CarUIControl::ControlsTypeKey, std::atoi(argv[4]));

    registerGameContent();
    Runtime runtime;
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.resizable = false;
    auto graphics = Graphics::windowed(options);
    if (!graphics)
        return 1;
    graphics->attach();
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    SceneManager::load(std::getenv("HUD_SCENE") ? std::getenv("HUD_SCENE") : "Sand");

    FrameLoopOptions loop;
    loop.maxFrames = 8;
    loop.fixedFrameTime = true;
    loop.beforeFrame = [&](int frame) {
        if (frame == 2) {
            // The scene's loading picture stays up until the vehicle loader starts; the picture is of the drive.
            if (GameObject* loading = GameObject::find("LoadingImage"))
                loading->setActive(false);
            // The stand-in truck parks near the middle of the ground, where the camera rig follows it.
            GameObject* truck = GameObject::create("Truck");
            truck->transform()->setPosition({256.0f, 30.0f, 90.0f});
            auto* car = truck->addComponent<CustomVP::CarController1>();
            car->setEnabled(false);
            car->Speed = 38.4f;
            car->CarHealth = 70.0f;
            auto* motor = truck->addComponent<EngineController>();
            motor->setEnabled(false);
            motor->RPM = 3500.0f;
            auto* loader = GameObject::create("ShotLoader")->addComponent<VehicleLoader>();
            loader->playerVehicle = truck;
            loader->playerCarController = car;
            loader->playerEngine = motor;
            CarUIControl* hud = CarUIControl::Instance.get();
            hud->SetCurrentGear(2);
            hud->UpdateThermometer(0.4f);
            hud->SetupGearButton(1);
            hud->SetupDiffLockButton(0);
            hud->SetupDriveButton(2);
            hud->ToggleRepairButton(true);
            hud->ShowNotification("4WD", false);
            const std::string window = argc == 7 ? argv[6] : "";
            if (window == "pause")
                hud->ShowPause();
            if (window == "map")
                hud->ToggleMap();
            if (window == "lobby") {
                hud->ShowEventLobby();
                hud->DisplayEventInfo(6543, {1250, 500, {9000, 8000, 7000}}, {900, 100, {0, 0, 0}});
            }
            if (window == "finish")
                hud->HideShowFinishWindow(true, {"Gold", 2750, 3, 200, false, 0}, 6543, 6000, 12, "Ann");
            if (window == "trail") {
                hud->currentTrailName = "Rock Garden";
                hud->HideShoTrailRaceFinishWindow(true, "YOU WON", 65.437f, 71.2f, "Me", "Bob");
            }
        }
        // Once the environment has arrived, the truck stands on its ground.
        if (frame == 5)
            if (Terrain* ground = Terrain::activeTerrain())
                if (GameObject* truck = GameObject::find("Truck"))
                    truck->transform()->setPosition(
                        {256.0f, ground->sampleHeight({256.0f, 0.0f, 90.0f}) + 1.0f, 90.0f});
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(argv[3]);
    };
    runFrameLoop(*graphics, loop);
    return graphics->lastScreenshotWritten() ? 0 : 3;
}
