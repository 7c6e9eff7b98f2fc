/*
 * Synthesises the game's audio in code and registers it as content templates. add() stores a
 * builder under each path. When a builder runs, it attaches components to the root it is given and
 * gets its clips through clip(), which asks samples(), which runs the matching entry of makers()
 * once and answers from its cache afterwards. Names join the two halves: a string a builder asks
 * for must be a key of the maker table, or the clip comes back null with an error line. add() has
 * to run before the two placing methods can find these templates.
 */
#include "content/GameSounds.h"

#include "content/SoundSynthesis.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/SoundManager.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/EngineSoundProcessor.h"

#include <functional>
#include <map>
#include <mutex>

using namespace engine;
using namespace SoundSynthesis;

namespace {

// Game engine speeds at idle and cut-off, and the speeds the stack's recordings stand for.
constexpr float gameIdle = EngineController::minRpm;
constexpr float gameMax = EngineController::maxRpm;
// These are game speeds, which realRpm() turns into the voice's own. They must stay in rising
// order between idle and cut-off, because buildEngineSet() uses them as the keys of neighbouring
// curves.
constexpr float lowRpm = 2100.0f;
constexpr float medRpm = 3400.0f;
constexpr float highRpm = 4700.0f;
// Curve positions: the sets map the cut-off to 1, so the limiter sounds at the top of the curves.
constexpr float position(float rpm)
{
    return rpm / gameMax;
}

struct EngineKind
{
    const char* path;
    // Held as a function, so the voice is fetched when it is needed and not while this table is
    // being initialised.
    const EngineVoice& (*voice)();
    // Turbo whistle, Hz; the layer sounds only when the engine has a turbo.
    float whistle;
};

// The order of the rows counts: makers() numbers its seeds by position, so a row put in the middle
// changes the sound of the sets after it. New kinds belong at the end.
const EngineKind engineKinds[] = {
    {EngineController::DieselSoundSet, dieselTruck, 3200.0f},
    {EngineController::CrawlerSoundSet, crawlerV6, 4200.0f},
    {EngineController::SideBySideSoundSet, sideBySideTwin, 4800.0f},
    {EngineController::GasTruckSoundSet, gasTruckV8, 3800.0f},
    {EngineController::BigBlockSoundSet, bigBlockV8, 3500.0f},
    {EngineController::SmallEngineSoundSet, atvSingle, 5000.0f},
    {GameSounds::TwoStrokeBikeSet, twoStrokeBike, 5500.0f},
    {GameSounds::TrackedDieselSet, trackedDiesel, 2600.0f},
};

// Cuts the path after its first slash, so "Sounds/TwoStrokeBike" gives "TwoStrokeBike". Without a
// slash, find() gives npos, adding one wraps to 0, and the whole string is kept.
std::string kindName(const char* path)
{
    const std::string p = path;
    return p.substr(p.find('/') + 1);
}

using Maker = std::function<std::vector<float>()>;

// Every clip the game has, by name.
const std::map<std::string, Maker>& makers()
{
    // Built on the first call and kept. It holds only recipes, so filling it synthesises nothing.
    static const std::map<std::string, Maker> table = [] {
        std::map<std::string, Maker> m;
        uint32_t seed = 1;
        for (const EngineKind& kind : engineKinds) {
            const std::string name = kindName(kind.path);
            const EngineVoice& v = kind.voice();
            // The seed is copied into each recipe because the counter moves on before any recipe
            // runs. The voice is captured by reference, so voice() must return an object that
            // lives as long as the table.
            const auto loop = [&v, s = seed](float gameRpm, float load) {
                return [&v, gameRpm, load, s] { return engineLoop(v, v.realRpm(gameRpm), load, 1.0f, s); };
            };
            // Idle has a single clip for throttle on and off, hence the load halfway between the 0
            // of the Off clips and the 1 of the On clips.
            m[name + "/idle"] = loop(gameIdle, 0.5f);
            m[name + "/lowOff"] = loop(lowRpm, 0.0f);
            m[name + "/lowOn"] = loop(lowRpm, 1.0f);
            m[name + "/medOff"] = loop(medRpm, 0.0f);
            m[name + "/medOn"] = loop(medRpm, 1.0f);
            m[name + "/highOff"] = loop(highRpm, 0.0f);
            m[name + "/highOn"] = loop(highRpm, 1.0f);
            m[name + "/maxRPM"] = [&v, s = seed] { return limiterLoop(v, s); };
            m[name + "/turbo"] = [w = kind.whistle, s = seed] { return turboLoop(w, s); };
            // All layers of one set share a seed. The eight kinds use 1 to 8, which keeps them
            // clear of the single sounds' seeds from 11 up.
            ++seed;
        }
        m["GearShift"] = [] { return gearShiftSound(11); };
        m["Hit"] = [] { return hitSound(12); };
        m["WheelBump"] = [] { return bumpSound(13); };
        m["Skid"] = [] { return skidLoop(14); };
        m["Offroad"] = [] { return gravelLoop(15); };
        m["WaterSplash"] = [] { return splashLoop(16); };
        // The menu's tune: an easy A minor, F, C, G; the drive's: a quicker E minor, C, G, D.
        m["BG_Music"] = [] {
            // The chords are given by MIDI root notes, with true for minor: 57 is A, 53 is F, 48
            // is C and 55 is G.
            return musicLoop(Tune{92.0f, {{57, true}, {53, false}, {48, false}, {55, false}}, true, 21});
        };
        m["BG_Music1"] = [] {
            return musicLoop(Tune{124.0f, {{52, true}, {48, false}, {55, false}, {50, false}}, true, 22});
        };
        m["UI_Click"] = [] { return clickSound(); };
        m["LevelComplete"] = [] {
            // The notes climb a C major chord to the octave, C5, E5, G5, C6, while those of
            // LevelFail step downwards.
            return chime({{523.3f, 0.12f}, {659.3f, 0.12f}, {784.0f, 0.12f}, {1046.5f, 0.3f}}, 1.0f);
        };
        m["LevelFail"] = [] { return chime({{392.0f, 0.2f}, {370.0f, 0.2f}, {349.2f, 0.2f}, {261.6f, 0.4f}}, 0.3f); };
        m["Purchased"] = [] { return chime({{1318.5f, 0.06f}, {1760.0f, 0.3f}}, 1.0f); };
        m["LetsGo"] = [] { return whoosh(0.5f, true, 23); };
        m["CheckPoint"] = [] { return chime({{880.0f, 0.1f}, {1174.7f, 0.2f}}, 0.7f); };
        m["Coin"] = [] { return chime({{987.8f, 0.07f}, {1318.5f, 0.2f}}, 0.8f); };
        m["Parked"] = [] { return chime({{659.3f, 0.15f}, {523.3f, 0.3f}}, 0.2f); };
        m["NoMoney"] = [] { return buzz(0.35f); };
        m["CarChange"] = [] { return whoosh(0.4f, false, 24); };
        m["CamChange"] = [] { return whoosh(0.25f, true, 25); };
        return m;
    }();
    return table;
}

// Synthesis takes tens of milliseconds a sound set, and every game runtime builds its own templates; the samples
// depend on nothing but their name, so one process makes each once and hands out copies.
std::shared_ptr<const std::vector<float>> samples(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const std::vector<float>>> made;
    // Held during synthesis too, so two threads asking for the same name never make it twice; the
    // second waits and finds it in the cache. A maker must not call samples() itself, since this
    // mutex cannot be locked again by the thread that holds it.
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto it = made.find(name); it != made.end())
        return it->second;
    const auto maker = makers().find(name);
    // An unknown name is not cached, so every request for it searches again and ends here.
    if (maker == makers().end())
        return nullptr;
    auto result = std::make_shared<const std::vector<float>>(maker->second());
    made.emplace(name, result);
    return result;
}

// Fades in from `from` to full at `peak` and out again to nothing at `to`; zero slopes, so neighbours sum to one.
AnimationCurve crossFade(float from, float peak, float to)
{
    // Each key is position, value and the two slopes. Halfway between lowRpm and medRpm, at 2750,
    // the low layer has fallen to 0.5 and the medium one has risen to 0.5, so the loudness does
    // not dip.
    return AnimationCurve{{from, 0.0f, 0.0f, 0.0f}, {peak, 1.0f, 0.0f, 0.0f}, {to, 0.0f, 0.0f, 0.0f}};
}

// A recording made at `recordedRpm` played at any engine speed: the pitch is the ratio of the real speeds.
AnimationCurve pitchFrom(const EngineVoice& v, float recordedRpm)
{
    const float at = v.realRpm(recordedRpm);
    // Only the two ends are worked out and a straight line joins them. For the limiter's clip,
    // recorded at gameMax, the right end is realRpm(gameMax) / realRpm(gameMax) = 1, so it plays
    // unshifted at the cut-off.
    return AnimationCurve::linear(position(gameIdle), v.realRpm(gameIdle) / at, position(gameMax),
                                  v.realRpm(gameMax) / at);
}

// Builds one engine's layers. The speeds used for the curves must be those the clips were
// synthesised at in makers(), or a layer plays at the wrong pitch. The on and off clips of a speed
// share one volume curve and one pitch curve.
void buildEngineSet(GameObject& root, const EngineKind& kind)
{
    const std::string name = kindName(kind.path);
    const EngineVoice& v = kind.voice();
    auto* p = root.addComponent<EngineSoundProcessor>();
    p->RPMLimit = gameMax;
    p->idleClip = GameSounds::clip(name + "/idle");
    p->lowOffClip = GameSounds::clip(name + "/lowOff");
    p->lowOnClip = GameSounds::clip(name + "/lowOn");
    p->medOffClip = GameSounds::clip(name + "/medOff");
    p->medOnClip = GameSounds::clip(name + "/medOn");
    p->highOffClip = GameSounds::clip(name + "/highOff");
    p->highOnClip = GameSounds::clip(name + "/highOn");
    p->maxRPMClip = GameSounds::clip(name + "/maxRPM");
    p->turboClip = GameSounds::clip(name + "/turbo");

    const float idle = position(gameIdle), low = position(lowRpm), med = position(medRpm), high = position(highRpm);
    // Idle has no rising side: it starts full and falls exactly as the low layer rises. The high
    // layer likewise has no falling key, so the limiter comes in on top of it.
    p->idleVolCurve = AnimationCurve{{idle, 1.0f, 0.0f, 0.0f}, {low, 0.0f, 0.0f, 0.0f}};
    p->lowVolCurve = crossFade(idle, low, med);
    p->medVolCurve = crossFade(low, med, high);
    p->highVolCurve = AnimationCurve{{med, 0.0f, 0.0f, 0.0f}, {high, 1.0f, 0.0f, 0.0f}};
    // The limiter comes in over the last few hundred rpm before the cut-off.
    p->maxRPMVolCurve = AnimationCurve{{0.9f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    p->idlePitchCurve = pitchFrom(v, gameIdle);
    p->lowPitchCurve = pitchFrom(v, lowRpm);
    p->medPitchCurve = pitchFrom(v, medRpm);
    p->highPitchCurve = pitchFrom(v, highRpm);
    p->maxRPMPitchCurve = pitchFrom(v, gameMax);
}

// A sound template: one placed audio source, silent until played.
void soundTemplate(const char* path, const char* clipName, bool loop, float volume, float maxDistance)
{
    // The builder copies the two pointers, not their text, so path and clipName must be literals
    // or otherwise outlive the registration. The clip is fetched only when the template is built.
    Content::registerTemplate(path, [=](GameObject& root) {
        auto* s = root.addComponent<AudioSource>();
        s->playOnAwake = false;
        s->setClip(GameSounds::clip(clipName));
        s->loop = loop;
        s->volume = volume;
        s->spatialBlend = 1.0f;
        s->minDistance = 5.0f;
        s->maxDistance = maxDistance;
    });
}

void exhaustSmoke(GameObject& root)
{
    auto* smoke = root.addComponent<ParticleSystem>();
    // Puffs the engine emits one at a time: dark, rising slowly and spreading as they go.
    smoke->playOnAwake = false;
    // No steady stream: with a rate of zero the system gives off nothing by itself.
    smoke->rateOverTime = 0.0f;
    smoke->startLifetime = 1.6f;
    smoke->startSpeed = 1.8f;
    smoke->startSize = 0.45f;
    smoke->startColor = Color(0.1f, 0.1f, 0.1f, 0.75f);
    // Negative gravity pulls the smoke upwards.
    smoke->gravityModifier = -0.04f;
    smoke->coneAngle = 12.0f;
    // With a life of 1.6 seconds, the limit of 200 is reached at about 125 puffs a second.
    smoke->maxParticles = 200;
}

// A flat (not placed) source on a child of the manager.
AudioSource* flatSource(GameObject& root, const char* name, bool loop)
{
    auto* s = GameObject::create(name, root.transform())->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    s->spatialBlend = 0.0f;
    return s;
}

// Puts three players into one template: SoundManager on the root, with SoundManager1 and BGMusic
// on children of their own. Each has its own sources, so playing through one does not take over
// another's source.
void soundManager(GameObject& root)
{
    auto* manager = root.addComponent<SoundManager>();
    manager->musicAudioSource = flatSource(root, "Music", true);
    manager->sfxAudioSource = flatSource(root, "Sfx", false);
    manager->UiAudioSource = flatSource(root, "UI", false);
    manager->MusicVolumeSfxPlaying = 0.25f;
    manager->SoundsList = {{SoundManager::MenuMusicName, GameSounds::clip("BG_Music"), 0.6f, true},
                           {SoundManager::DriveMusicName, GameSounds::clip("BG_Music1"), 0.6f, true},
                           {SoundManager::UIClickName, GameSounds::clip("UI_Click"), 1.0f, false}};

    GameObject* older = GameObject::create("SoundManager1", root.transform());
    auto* effects = older->addComponent<SoundManager1>();
    effects->effects = flatSource(*older, "Effects", false);
    effects->levelComplete = GameSounds::clip("LevelComplete");
    effects->levelFail = GameSounds::clip("LevelFail");
    effects->uiClick = GameSounds::clip("UI_Click");
    effects->purchased = GameSounds::clip("Purchased");
    effects->letsGo = GameSounds::clip("LetsGo");
    effects->checkPoint = GameSounds::clip("CheckPoint");
    effects->coin = GameSounds::clip("Coin");
    effects->parked = GameSounds::clip("Parked");
    effects->noMoney = GameSounds::clip("NoMoney");
    effects->carChange = GameSounds::clip("CarChange");
    effects->camchange = GameSounds::clip("CamChange");

    GameObject* music = GameObject::create("BGMusic", root.transform());
    auto* holder = music->addComponent<BGMusic>();
    holder->Music = flatSource(*music, "Music", true);
    // The same tune as the menu's entry above; its samples come from the cache, not from a second
    // synthesis.
    holder->bg = GameSounds::clip("BG_Music");
}

} // namespace

std::shared_ptr<AudioClip> GameSounds::clip(const std::string& name)
{
    const std::shared_ptr<const std::vector<float>> data = samples(name);
    if (!data) {
        Log::error("No sound is made under the name " + name);
        return nullptr;
    }
    // A new one-channel clip on each call. The cached samples are const, so the clip cannot take
    // them over and later calls still find them whole.
    return std::make_shared<AudioClip>(name, 1, SampleRate, *data);
}

void GameSounds::fitEngineSound(GameObject& vehicleRoot, const std::string& soundSetPath)
{
    // If nothing is registered under the path, the vehicle is left as it was, without an error
    // line from here.
    if (const GameObject* set = Content::load(soundSetPath))
        GameObject::instantiate(*set, vehicleRoot.transform());
}

void GameSounds::placeSoundManager()
{
    // A second manager would bring a second set of music sources, so a scene may call this freely.
    if (SoundManager::Instance())
        return;
    if (const GameObject* manager = Content::load(SoundManagerPath))
        GameObject::instantiate(*manager);
}

void GameSounds::add()
{
    // Capturing the row by reference is sound because the table is static and outlasts every
    // registered builder.
    for (const EngineKind& kind : engineKinds)
        Content::registerTemplate(kind.path, [&kind](GameObject& root) { buildEngineSet(root, kind); });
    soundTemplate(EngineSoundProcessor::GearShiftPath, "GearShift", false, 0.7f, 20.0f);
    soundTemplate(CustomVP::CarEffects::HitPath, "Hit", false, 1.0f, 40.0f);
    soundTemplate(CustomVP::CarEffects::WheelBumpPath, "WheelBump", false, 0.6f, 20.0f);
    // This loop and the next two start at volume 0, so they stay inaudible, even while playing,
    // until other code raises the volume.
    soundTemplate(CustomVP::CarEffects::SkidPath, "Skid", true, 0.0f, 40.0f);
    soundTemplate(CustomVP::CarEffects::OffroadPath, "Offroad", true, 0.0f, 20.0f);
    soundTemplate(CustomVP::CarEffects::WaterSplashPath, "WaterSplash", true, 0.0f, 30.0f);
    Content::registerTemplate(CustomVP::CarEffects::ExhaustParticlePath, exhaustSmoke);
    Content::registerTemplate(SoundManagerPath, soundManager);
}
