// Draws the driving HUD over the desert story ground in a window of the given size and saves the picture:
//     hud_shot WIDTH HEIGHT OUT.png SCHEME DATA_DIR
// with a parked vehicle that reads 38 mph in second gear at 3500 rpm and 70% health, and a notification shown.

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
    if (argc != 6) {
        Log::error("usage: hud_shot WIDTH HEIGHT OUT.png SCHEME DATA_DIR");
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
    SceneManager::load("Sand");

    FrameLoopOptions loop;
    loop.maxFrames = 8;
    loop.fixedFrameTime = true;
    loop.beforeFrame = [&](int frame) {
        if (frame == 2) {
            // The scene's loading picture stays up until the vehicle loader starts; the picture is of the drive.
            if (GameObject* loading = GameObject::find("LoadingImage"))
                loading->setActive(false);
            GameObject* truck = GameObject::create("Truck");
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
        }
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(argv[3]);
    };
    runFrameLoop(*graphics, loop);
    return graphics->lastScreenshotWritten() ? 0 : 3;
}
