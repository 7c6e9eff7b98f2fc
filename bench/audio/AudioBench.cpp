// Audio cost per frame of five vehicles driving with their engine and effect sounds: the engine feeds, the nine-layer
// engine stacks, the effects' surface, bump and smoke steps, and the audio system moving every source on and
// handing the voices to the back end, on the null back end and on OpenAL Soft (its null driver mixes without a
// sound card, so this runs headless). For scale, the same drive's whole frame (physics, controllers, rigs and sound).

#include "content/ContentCatalog.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/EngineSoundProcessor.h"
#include "vehicle/physics/SurfaceManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* const vehicles[] = {"Truck", "SixWheeler", "ATV", "DirtBike", "Tracked"};

// Five vehicles on a wide floor over gravel, pedal down, a listener behind them, run until every sound is loaded
// and playing.
struct Drive
{
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    std::unique_ptr<AudioSystem> audio;
    CustomVP::SurfaceMaterial gravel;
    std::vector<EngineController*> engines;
    std::vector<EngineSoundProcessor*> stacks;
    std::vector<CustomVP::CarEffects*> effects;

    explicit Drive(bool openAl)
    {
        registerGameContent();
        if (openAl) {
            setenv("ALSOFT_DRIVERS", "null", 1);
            audio = AudioSystem::openDevice();
        } else {
            audio = AudioSystem::headless();
        }
        audio->attach();
        GameObject* floor = GameObject::create("Floor");
        floor->transform()->setPosition({0.0f, -5.0f, 0.0f});
        floor->addComponent<BoxCollider>()->setSize({3000.0f, 10.0f, 3000.0f});
        gravel.OffroadSounds = true;
        gravel.SkidSounds = true;
        auto* surfaces = GameObject::create("SurfaceManager")->addComponent<CustomVP::SurfaceManager>();
        surfaces->SurfaceMaterialUnderCar = &gravel;
        CustomVP::SurfaceManager::Instance = surfaces;
        GameObject* ear = GameObject::create("Listener");
        ear->transform()->setPosition({20.0f, 3.0f, -10.0f});
        ear->addComponent<AudioListener>();
        float x = 0.0f;
        for (const char* name : vehicles) {
            GameObject* copy = GameObject::instantiate(*Content::load(std::string("Vehicles/") + name),
                                                       Vector3(x, 1.2f, 0.0f), Quaternion::identity());
            x += 10.0f;
            copy->getComponent<CustomVP::CarController1>()->vehicleIsActive = true;
            engines.push_back(copy->getComponent<EngineController>());
            effects.push_back(copy->getComponent<CustomVP::CarEffects>());
        }
        VirtualInput::setAxis("Vertical", 1.0f);
        runner.runFrames(50);
        for (EngineController* e : engines)
            stacks.push_back(e->engineSoundProcessor.get());
    }

    ~Drive()
    {
        VirtualInput::clear();
        CustomVP::SurfaceManager::Instance = nullptr;
    }

    int voices() const { return static_cast<int>(AudioSource::voicesOfAll().size()); }

    // One frame's sound work, in the frame loop's order.
    void soundFrame()
    {
        audio->onFrameStart(0);
        for (EngineController* e : engines)
            e->DoEngineSounds();
        for (EngineSoundProcessor* s : stacks)
            s->onUpdate();
        for (CustomVP::CarEffects* fx : effects)
            fx->onUpdate();
        audio->onDraw();
    }
};

void soundPerFrame(benchmark::State& state, bool openAl)
{
    Drive drive(openAl);
    if (openAl && drive.audio->backend().audible() == false) {
        state.SkipWithError("OpenAL Soft did not open its null driver");
        return;
    }
    for (auto _ : state)
        drive.soundFrame();
    state.counters["voices"] = drive.voices();
}

void BM_SoundFrameNullBackend(benchmark::State& state)
{
    soundPerFrame(state, false);
}
BENCHMARK(BM_SoundFrameNullBackend)->Unit(benchmark::kMicrosecond);

void BM_SoundFrameOpenAl(benchmark::State& state)
{
    soundPerFrame(state, true);
}
BENCHMARK(BM_SoundFrameOpenAl)->Unit(benchmark::kMicrosecond);

// The anchor: the same drive's whole frame (physics steps, controllers, wheels, rigs, sound) on the null back end.
void BM_WholeDriveFrameNullBackend(benchmark::State& state)
{
    Drive drive(false);
    for (auto _ : state)
        drive.runner.runFrames(1);
    state.counters["voices"] = drive.voices();
}
BENCHMARK(BM_WholeDriveFrameNullBackend)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
