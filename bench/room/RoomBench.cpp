// CPU cost of one frame of a driving room: 1, 5, 20 or 50 vehicles from the shipped templates (Truck, SixWheeler,
// ATV and DirtBike in turn) 25 m apart on one 513 x 513 terrain of rolling hills painted in bands of grass, mud and
// rock, with the game's surfaces over it, the driving HUD over the first vehicle, the chase camera's rig following
// it and drawing through the null back end, and the sound heard there (OpenAL Soft's null driver mixes without a
// sound card). Two fingers hold the HUD's gas pedal and right arrow, and every vehicle is active, so all of them
// drive in circles at full throttle and full lock.
// The whole frame loop at 60 frames a second counts: physics steps, wheels, surfaces, controllers, per-frame
// updates, the camera rig, sound, the HUD and draw collection. The figure is this thread's CPU time per frame.

#include "bench/support/RollingHills.h"
#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/GroundSurfaces.h"
#include "content/TerrainTextures.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Content.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CameraController.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FrameTime = 1.0f / 60.0f;
constexpr float Spacing = 25.0f;
const char* const Templates[] = {"Truck", "SixWheeler", "ATV", "DirtBike"};

// Grass, mud and rock in bands 40 m wide across the driving circles, so some wheels are in each.
void paintBands(TerrainData& data)
{
    data.setTerrainLayers(TerrainTextures::grassMudRock());
    const int cells = data.heightmapResolution() - 1;
    data.setAlphamapResolution(cells);
    Array3D<float> weights(cells, cells, 3);
    const float metresPerCell = RollingHills::width / static_cast<float>(cells);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            weights(z, x, static_cast<int>(static_cast<float>(x) * metresPerCell / 40.0f) % 3) = 1.0f;
    data.setAlphamaps(0, 0, weights);
}

// Milliseconds of CPU per frame by vehicle count, for the closing table.
std::map<int, double> results;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Room(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const TempFolder folder("room-bench");
    StoredSettings::current().open(folder.path().string());
    Device::setScreenSize(1280, 720);
    registerGameContent();
    Runtime runtime;
    InputSystem input;
    input.attach();
    // Drawing first: the UI hands its draw lists to the drawing it finds when it attaches.
    auto graphics = Graphics::headless();
    graphics->attach();
    UiSystem ui;
    ui.attach();
    VirtualInput::clear();

    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::unique_ptr<AudioSystem> audio = AudioSystem::openDevice();
    audio->attach();

    Terrain* terrain = RollingHills{.height = 30.0f, .amplitude = 0.1f, .xWave = 0.02f, .zWave = 0.015f}.create();
    paintBands(*terrain->terrainData());
    GroundSurfaces::addManager(*terrain);
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    std::vector<GameObject*> vehicles;
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i % perRow) - 0.5f * static_cast<float>(perRow - 1)) * Spacing;
        const float z = (static_cast<float>(i / perRow) - 0.5f * static_cast<float>(perRow - 1)) * Spacing;
        const float y = terrain->getPosition().y + terrain->sampleHeight({x, 0.0f, z}) + 1.5f;
        GameObject* original = Content::load(std::string("Vehicles/") + Templates[i % 4]);
        GameObject* car = GameObject::instantiate(*original, {x, y, z}, Quaternion::identity());
        car->getComponent<CustomVP::CarController1>()->vehicleIsActive = true;
        vehicles.push_back(car);
    }
    // The HUD reads the player's vehicle from the loader.
    auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
    loader->playerVehicle = vehicles.front();
    loader->playerCarController = vehicles.front()->getComponent<CustomVP::CarController1>();
    loader->playerEngine = vehicles.front()->getComponent<EngineController>();
    DrivingHud::create();

    // The free-roam map's camera: the rig follows the player's vehicle, and the listener rides on it.
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    const Vector3 first = vehicles.front()->transform()->position();
    eye->transform()->setPosition(first + Vector3(0.0f, 3.0f, -7.0f));
    eye->addComponent<Camera>()->farClipPlane = 900.0f;
    eye->addComponent<AudioListener>();
    auto* rig = eye->addComponent<CameraController>();
    rig->cameraMode = CameraController::CameraMode::Follow;
    rig->YStart = 20.0f;

    HeadlessRunner runner(FrameTime);
    // The HUD lays itself out in its first frames; then the fingers go down and stay.
    runner.runFrames(2);
    Vector2 gas;
    Vector2 right;
    if (!UiDriver::centerOf(DrivingHud::Gas, gas) || !UiDriver::centerOf(DrivingHud::SteerRight, right)) {
        state.SkipWithError("the HUD shows no gas pedal or right arrow");
        return;
    }
    input.touchDown(1, gas);
    input.touchDown(2, right);
    runner.runFrames(120);

    double cpu = 0.0;
    for (auto _ : state) {
        const double begin = threadSeconds();
        runner.runFrames(1);
        cpu += threadSeconds() - begin;
    }
    const double ms = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["ms_cpu_per_frame"] = ms;
    results[count] = ms;
    int moving = 0;
    for (GameObject* car : vehicles)
        if (auto* body = car->getComponent<RigidBody>(); body && body->velocity().magnitude() > 1.0f)
            ++moving;
    state.counters["vehicles_moving"] = moving;
    StoredSettings::current().close();
}

} // namespace

BENCHMARK(Room)->Arg(1)->Arg(5)->Arg(20)->Arg(50)->Iterations(600)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!results.empty()) {
        std::printf("ms of CPU per frame at 60 frames a second:");
        for (const auto& [count, ms] : results)
            std::printf(" %d vehicles %.3f,", count, ms);
        std::printf("\n");
    }
    return 0;
}
