/*
 * Works out which surface lies under each wheel of the player's vehicle and turns it into tire
 * marks, particles, body dirt and drag, and also runs the underwater tint, blur and volume.
 * ProcessWheels runs every UpdateEveryNFrame frames and stores each wheel's surface and mark
 * renderer in m_fxData; UpdateTireMarks, called on every frame for wheeled vehicles, and
 * GetTireFriction read them from there. That list must match the current vehicle's wheel count, so
 * both ProcessWheels and UpdateTireMarks rebuild it on a mismatch. StartMaethod, delayed by a
 * second, loads the particles and collects the mud terrains.
 */
#include "vehicle/physics/SurfaceManager.h"

#include "core/GameConstant.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainCollider.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MudTerrain.h"
#include "vehicle/physics/SurfaceEffectPaths.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/TireMarksRenderer.h"
#include "vehicle/physics/VolumetricTireTrackRenderer.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/services/DrivingSceneServices.h"
#include "vehicle/suspension/SuspensionController.h"
#include <tuple>

#include <algorithm>
#include <cmath>

// The name registered here must stay the same as the string onStart passes to invoke.
ENGINE_CALLABLE(CustomVP::SurfaceManager, "StartMaethod", &CustomVP::SurfaceManager::StartMaethod);

namespace CustomVP {

namespace {

// Null while there is no loader or no vehicle; the water checks take that as being out of the
// water.
const engine::GameObject* playerVehicle()
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerVehicle.get() : nullptr;
}

CarController1* playerCar()
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerCarController.get() : nullptr;
}

} // namespace

// Puts road wheels and tank border wheels into one form, so callers need not know the vehicle
// kind. A bad index or an unfinished wheel gives a view with exists false. For tracks, slip is
// scaled by speed: nothing up to 3, half at 4.5 and full from 6.
WheelView wheelView(CarController1& car, size_t i)
{
    WheelView v;
    if (car.tankController) {
        const std::vector<TankWheelCollider*>& border = car.tankController->borderWheelColliders();
        if (i >= border.size() || !border[i])
            return v;
        const TankWheelCollider& w = *border[i];
        v.exists = true;
        v.tracked = true;
        v.grounded = w.grounded;
        v.spin = w.rpm();
        v.hitPoint = w.hitPoint;
        // Tracks slip all the time at a crawl; their slip counts only once the vehicle moves.
        v.slip = (w.sLat + w.sLong) * std::clamp((std::fabs(car.Speed) - 3.0f) / 3.0f, 0.0f, 1.0f);
        v.position = w.transform()->position();
        v.forward = w.transform()->forward();
        v.rotation = w.transform()->rotation();
        v.ground = w.hitCollider.get();
        return v;
    }
    if (i >= car.wheels.size() || !car.wheels[i].wc || !car.wheels[i].wc->wheelCollider)
        return v;
    WheelComponent& wc = *car.wheels[i].wc;
    v.exists = true;
    v.grounded = wc.IsGrounded;
    v.spin = wc.rpm;
    v.hitPoint = wc.wheelCollider->hitPoint;
    v.slip = wc.CommonSlip;
    v.position = wc.transform()->position();
    v.forward = wc.transform()->forward();
    v.rotation = wc.transform()->rotation();
    v.ground = wc.wheelCollider->hitCollider.get();
    // Set only for road wheels; ProcessWheels takes an empty model as the sign of a tracked wheel.
    v.model = wc.wheelCollider.get();
    return v;
}

namespace {

// Compares the squared distance over all four channels, so colours less than about 0.00001 apart
// count as equal.
bool sameColor(const engine::Color& a, const engine::Color& b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

} // namespace

// The surface's minimum is applied last, so it acts at once: from 0.3, a speed of 0.1 over 0.02 s
// gives 0.302, but a MinimumDirtiness of 0.5 lifts it straight to 0.5.
void BodyDirt::addDirt(const SurfaceMaterial& u, float frameTime)
{
    Dirtiness = std::max(u.MinimumDirtiness, std::clamp(Dirtiness + u.DirtinessSpeed * frameTime, 0.0f, 1.0f));
    CarWetnessTarget = 1.0f;
}

// The default way ignores the surface and can wash down to zero, taking 5 s from fully dirty at
// one call a frame. The other uses the surface's CleaningSpeed and stops at its MinimumDirtiness.
// Both wet the body.
void BodyDirt::clean(const SurfaceMaterial& u, bool useDefault, float frameTime)
{
    if (useDefault)
        Dirtiness = std::max(0.0f, Dirtiness - 0.2f * frameTime);
    else
        Dirtiness = std::max(u.MinimumDirtiness, std::clamp(Dirtiness - u.CleaningSpeed * frameTime, 0.0f, 1.0f));
    CarWetnessTarget = 1.0f;
}

// Moves the wetness towards its target, at double rate while the target is 1. On reaching the
// target it turns the target to 0, so the body dries unless addDirt or clean asks for wetness
// again.
void BodyDirt::updateWetness(float wetnessSpeed, float drynessSpeed, float frameTime)
{
    if (MudWetness == CarWetnessTarget)
        CarWetnessTarget = 0.0f;
    const float rate = CarWetnessTarget > MudWetness ? wetnessSpeed : drynessSpeed;
    const float factor = CarWetnessTarget == 1.0f ? 2.0f : 1.0f;
    const float stepSize = factor * rate * frameTime;
    const float gap = CarWetnessTarget - MudWetness;
    // Lands exactly on the target when the step covers the gap, which the equality test above
    // relies on. At 0.95 with a wetnessSpeed of 0.5 and a 0.1 s frame, the step is 0.1 and the gap
    // 0.05, so the result is 1.
    MudWetness = std::fabs(gap) <= stepSize ? CarWetnessTarget : MudWetness + std::copysign(stepSize, gap);
    // addDirt and clean apply the surface minimum after their own clamp, so a minimum above 1 is
    // cut back here.
    Dirtiness = std::clamp(Dirtiness, 0.0f, 1.0f);
}

void SurfaceManager::onCreate()
{
    Instance = this;
}

void SurfaceManager::onDestroy()
{
    destroyMarkRenderers();
    // A newer manager may have taken over Instance by now; only its own entry is cleared.
    if (Instance.get() == this)
        Instance = nullptr;
    // Without this, a scene left while under water would pass its lowered volume on to the next
    // one.
    if (underwaterVolume)
        engine::AudioListener::setVolume(volumeAboveWater);
}

// The water is listed anew each time the manager is enabled.
void SurfaceManager::onEnable()
{
    FindWater();
}

void SurfaceManager::onStart()
{
    invoke("StartMaethod", 1.0f);
}

void SurfaceManager::StartMaethod()
{
    // In story mode the scene is called before the terrain check below, so a terrain it assigns
    // still counts. In other modes BaseTerrain must be set already.
    if (GameConstant::gameModes == GameModes::Storymode) {
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->SurfaceManagerAssignTerrainMethod();
    } else {
        engine::Log::info("Assign in Other Scene");
    }
    // Returns before any loading, so a manager without a terrain has no particles and no mud list.
    if (!BaseTerrain) {
        engine::Log::error("Base terrain is not assigned. Surface manager is off.");
        setEnabled(false);
        return;
    }
    LoadParticles();
    MudTerrains.clear();
    for (MudTerrain* mud : BaseTerrain->gameObject()->getComponentsInChildren<MudTerrain>(true))
        MudTerrains.emplace_back(mud);
    // Taken once here; the underwater blur later goes by this copy, not by the live setting.
    CurrentQuality = engine::QualitySettings::current().level;
    // The blur under water belongs on the main camera; one is put there, off, when the scene gave it none.
    if (!BlurScript)
        if (engine::Camera* camera = engine::Camera::main()) {
            engine::CameraBlur* blur = camera->gameObject()->getComponent<engine::CameraBlur>();
            if (!blur) {
                blur = camera->gameObject()->addComponent<engine::CameraBlur>();
                // Starts from zero so that the blur grows in from a clear picture when it is first
                // switched on.
                blur->blurSize = 0.0f;
                blur->setEnabled(false);
            }
            BlurScript = blur;
        }
}

// Replaces whatever the six fields held, so it can run again without piling up copies. A template
// that fails to load leaves its field null, and DoParticles then emits nothing from it.
void SurfaceManager::LoadParticles()
{
    const std::pair<engine::Ref<engine::ParticleSystem>*, const char*> systems[] = {
        {&MudParticles, SurfaceEffectPaths::MudParticles},
        {&SandDustParticles, SurfaceEffectPaths::SandDustParticles},
        {&WaterSplashParticles, SurfaceEffectPaths::WaterSplashParticles},
        {&RippleParticles, SurfaceEffectPaths::RippleParticles},
        {&SnowParticles, SurfaceEffectPaths::SnowParticles},
        {&SkidSmokeParticles, SurfaceEffectPaths::SkidSmokeParticles}};
    for (const auto& [field, path] : systems) {
        if (*field)
            engine::GameObject::destroyImmediate((*field)->gameObject());
        *field = nullptr;
        if (const engine::GameObject* original = engine::Content::load(path))
            if (engine::GameObject* copy = engine::GameObject::instantiate(*original, transform()))
                *field = copy->getComponent<engine::ParticleSystem>();
    }
}

void SurfaceManager::onUpdate()
{
    const CarController1* car = playerCar();
    // Marks need a per-wheel list, which stays empty until ProcessWheels has seen a vehicle.
    // UpdateTireMarks may rebuild that list during the loop, so the size is read again on each
    // turn.
    if (!m_fxData.empty() && car && !car->tankController)
        for (size_t i = 0; i < m_fxData.size(); ++i)
            UpdateTireMarks(static_cast<int>(i));
    // An interval of 3 lets frames 3, 6 and 9 through; the lower bound of 1 prevents a modulo by
    // zero.
    if (engine::Time::frameCount() % std::max(1, UpdateEveryNFrame) != 0)
        return;
    ProcessWheels();
    UpdateUnderwaterView(engine::Time::frameTime());
}

// Caches the layers and resolutions of BaseTerrain, so it must run again after that terrain or its
// layers change. Without terrain data the cache is left empty.
void SurfaceManager::InitializeBaseTerrain()
{
    terrainTextures.clear();
    hRes = aRes = 0;
    if (!BaseTerrain || !BaseTerrain->terrainData())
        return;
    const engine::TerrainData& data = *BaseTerrain->terrainData();
    terrainTextures = data.terrainLayers();
    hRes = data.heightmapResolution();
    aRes = data.alphamapResolution();
}

// Gives heightmap units, with world z in the y of the result: on a terrain 1000 m wide with 513
// samples, 250 m from the origin becomes 128.25. Points off the terrain are not clamped, and the
// terrain must have data.
engine::Vector2 SurfaceManager::GetTerrainCoords(const engine::Vector3& WorldCoords, const engine::Terrain& ter)
{
    const engine::TerrainData& data = *ter.terrainData();
    const engine::Vector3 origin = ter.getPosition();
    const auto res = static_cast<float>(data.heightmapResolution());
    return {(WorldCoords.x - origin.x) / data.size().x * res, (WorldCoords.z - origin.z) / data.size().z * res};
}

// Expects texture-map coordinates and picks the layer that covers more than half of the cell. A
// blend such as 0.4, 0.3 and 0.3 has no such layer and gives null, as does a layer that no surface
// material names.
const SurfaceMaterial* SurfaceManager::GetSurfaceMaterialByTerrainCoords(const engine::Vector2& terCoords) const
{
    if (!BaseTerrain || !BaseTerrain->terrainData())
        return nullptr;
    const engine::TerrainData& data = *BaseTerrain->terrainData();
    // Written as a negated test so that NaN coordinates are turned away too, before they are cast
    // to int.
    if (!(terCoords.x >= 0.0f && terCoords.y >= 0.0f) || terCoords.x > static_cast<float>(data.alphamapWidth() - 1) ||
        terCoords.y > static_cast<float>(data.alphamapHeight() - 1))
        return nullptr;
    const engine::Array3D<float> cell =
        data.getAlphamaps(static_cast<int>(terCoords.x), static_cast<int>(terCoords.y), 1, 1);
    const auto& layers = terrainTextures.empty() ? data.terrainLayers() : terrainTextures;
    // The cached layer list and the texture map can differ in length; the smaller count keeps both
    // lookups in range.
    const int count = std::min(static_cast<int>(layers.size()), data.alphamapLayers());
    for (int i = 0; i < count; ++i) {
        if (cell(0, 0, i) <= 0.5f)
            continue;
        for (const SurfaceMaterial& s : surfaceMaterials)
            if (s.TerrainTexture && s.TerrainTexture == layers[static_cast<size_t>(i)])
                return &s;
    }
    return nullptr;
}

const SurfaceMaterial* SurfaceManager::GetSurfaceMaterialByWorldCoords(const engine::Vector3& WorldCoords) const
{
    if (!BaseTerrain || !BaseTerrain->terrainData())
        return nullptr;
    engine::Vector2 c = GetTerrainCoords(WorldCoords, *BaseTerrain);
    // Heightmap coordinates name the right texture cell only when the texture map is one smaller, as mud terrains
    // need; any other texture map is read at its own scale.
    const engine::TerrainData& data = *BaseTerrain->terrainData();
    // With 512 cells against 513 samples the coordinates pass unchanged. With 1024 cells, 128.25
    // is scaled by 1024 / 513 to 256.
    const int a = data.alphamapResolution(), h = data.heightmapResolution();
    if (a + 1 != h && h > 0)
        c = c * (static_cast<float>(a) / static_cast<float>(h));
    return GetSurfaceMaterialByTerrainCoords(c);
}

// Terrain is judged by its painted texture and other ground by its physics material; no collider
// means no surface. The call also changes state: it sets CurrentMudTerrain and the LODS_Baked
// flags, so the order of calls matters, and the last one that changes CurrentMudTerrain decides
// which mud drag ProcessWheels uses.
const SurfaceMaterial* SurfaceManager::GetSurfaceMaterialAtPoint(const engine::Vector3& point,
                                                                 const engine::Collider* hitCollider)
{
    if (!hitCollider)
        return nullptr;
    if (!dynamic_cast<const engine::TerrainCollider*>(hitCollider)) {
        // Other ground keeps its own material copy, named after the shared one + " (Instance)".
        const std::string& name = hitCollider->effectiveMaterial().name;
        // Matching goes by name, so of two surface materials whose physics materials share a name,
        // the first in the list wins.
        for (const SurfaceMaterial& s : surfaceMaterials)
            if (s.physicMaterial && name == s.physicMaterial->name + " (Instance)") {
                CurrentMudTerrain = nullptr;
                return &s;
            }
        CurrentMudTerrain = nullptr;
        return nullptr;
    }
    // Ruts left in a mud terrain are shown in full once the vehicle has driven out of it.
    for (const engine::Ref<MudTerrain>& mud : MudTerrains) {
        if (!mud)
            continue;
        if (mud->terRect.contains(engine::Vector2(point.x, point.z))) {
            // Marks the patch as having ruts still to be synced, which the first call that finds
            // the point outside it will do.
            mud->LODS_Baked = false;
            CurrentMudTerrain = mud;
            // Patches later in the list are not looked at in this call, so one of them that was
            // just left waits for a later call.
            break;
        }
        // The flag makes the sync run once for each time the patch is left, not on every call.
        if (!mud->LODS_Baked) {
            mud->LODS_Baked = true;
            if (mud->terrainData)
                mud->terrainData->syncHeightmap();
        }
    }
    return GetSurfaceMaterialByWorldCoords(point);
}

// Uses the surface found in the latest ProcessWheels pass. An unknown wheel, surface or tire gives
// the neutral factor 1.
float SurfaceManager::GetTireFriction(int wheelID, int InstalledTire) const
{
    if (wheelID < 0 || static_cast<size_t>(wheelID) >= m_fxData.size())
        return 1.0f;
    const SurfaceMaterial* s = m_fxData[static_cast<size_t>(wheelID)].surfaceMaterial;
    if (!s || InstalledTire < 0 || static_cast<size_t>(InstalledTire) >= s->TiresFriction.size())
        return 1.0f;
    return s->TiresFriction[static_cast<size_t>(InstalledTire)];
}

// Empties the fields as well as destroying the objects, since the rebuild in InitializeTireFxData
// fills only the kinds that some surface uses.
void SurfaceManager::destroyMarkRenderers()
{
    for (engine::Ref<TireMarksRenderer>* strip :
         {&SnowMarksRenderer, &SandMarksRenderer, &MudMarksRenderer, &SkidMarksRenderer}) {
        if (*strip)
            engine::GameObject::destroyImmediate((*strip)->gameObject());
        *strip = nullptr;
    }
    for (engine::Ref<VolumetricTireTrackRenderer>& track : SnowTracksRenderers)
        if (track)
            engine::GameObject::destroyImmediate(track->gameObject());
    SnowTracksRenderers.clear();
}

void SurfaceManager::InitializeTireFxData(CarController1& car)
{
    // Fresh entries have no open mark strip, and they carry no surface until the next pass over
    // the wheels.
    m_fxData.assign(static_cast<size_t>(car.WheelsCount()), TireFxData{});
    using Marks = SurfaceMaterial::TireTracks;
    // Templates are loaded only for mark kinds that at least one surface material asks for.
    auto used = [this](Marks kind) {
        return std::any_of(surfaceMaterials.begin(), surfaceMaterials.end(),
                           [kind](const SurfaceMaterial& s) { return s.tireTracks == kind; });
    };
    destroyMarkRenderers();
    const std::tuple<Marks, engine::Ref<TireMarksRenderer>*, const char*> strips[] = {
        {Marks::SnowMark, &SnowMarksRenderer, SurfaceEffectPaths::SnowMark},
        {Marks::SandMark, &SandMarksRenderer, SurfaceEffectPaths::SandMark},
        {Marks::MudMark, &MudMarksRenderer, SurfaceEffectPaths::MudMark},
        {Marks::SkidMark, &SkidMarksRenderer, SurfaceEffectPaths::SkidMark}};
    for (const auto& [kind, field, path] : strips)
        if (used(kind))
            if (const engine::GameObject* original = engine::Content::load(path))
                *field = engine::GameObject::instantiate(*original)->getComponent<TireMarksRenderer>();
    if (used(Marks::SnowTrack) && !car.tankController)
        if (const engine::GameObject* original = engine::Content::load(SurfaceEffectPaths::SnowTrack))
            for (size_t k = 0; k < m_fxData.size(); ++k) {
                auto* track = engine::GameObject::instantiate(*original)->getComponent<VolumetricTireTrackRenderer>();
                if (track && k < car.wheels.size())
                    track->wheelCollider = car.wheels[k].wc;
                // Added even when null, so that a track's index stays equal to its wheel's index
                // in m_fxData.
                SnowTracksRenderers.emplace_back(track);
            }
}

// Adds at most one mark for the given wheel, but refreshes the settings of all snow tracks
// whichever wheel is passed.
void SurfaceManager::UpdateTireMarks(int WheelID)
{
    CarController1* car = playerCar();
    if (!car)
        return;
    // After a vehicle change the list no longer fits; it is rebuilt, and this wheel gets no mark
    // in this call.
    if (WheelID >= car->WheelsCount() || m_fxData.size() != static_cast<size_t>(car->WheelsCount())) {
        InitializeTireFxData(*car);
        lastCarController = car;
        return;
    }
    TireFxData& fx = m_fxData[static_cast<size_t>(WheelID)];
    const SuspensionController* suspension =
        VehicleLoader::Instance ? VehicleLoader::Instance->playerSuspensionController.get() : nullptr;
    const float frontWidth = suspension ? suspension->FrontWheelsControls.WheelsWidth.FloatValue : 1.0f;
    const float rearWidth = suspension ? suspension->RearWheelsControls.WheelsWidth.FloatValue : 1.0f;
    const auto entries = static_cast<int>(car->wheels.size());

    // With four or six wheel entries, the first two tracks take the front width; with two entries,
    // only the first does.
    for (size_t i = 0; i < SnowTracksRenderers.size(); ++i) {
        VolumetricTireTrackRenderer* track = SnowTracksRenderers[i].get();
        if (!track)
            continue;
        const SurfaceMaterial* s = i < m_fxData.size() ? m_fxData[i].surfaceMaterial : nullptr;
        track->RenderTrack = s && s->tireTracks == SurfaceMaterial::TireTracks::SnowTrack;
        // The first two entries are the front axle; a third axle is a rear one.
        track->TireWidth = (static_cast<int>(i) < std::min(2, entries / 2) ? frontWidth : rearWidth) * 0.4f;
    }
    // Fewer than four entries all use the front width. A width setting of 1 gives a mark 0.3 wide.
    const float width = (WheelID > 1 && entries > 3 ? rearWidth : frontWidth) * 0.3f;

    if (WheelID >= entries || !car->wheels[static_cast<size_t>(WheelID)].wc)
        return;
    const WheelComponent& wc = *car->wheels[static_cast<size_t>(WheelID)].wc;
    const float frameTime = engine::Time::frameTime();
    // While a strip is being continued on the ground, time is only gathered until the interval is
    // full. With an interval of 0.1 and frames of 0.03, the sum reaches 0.12 on the fourth call
    // and the fifth lays the mark. A wheel in the air or without an open strip does not wait.
    if (fx.lastMarksIndex != -1 && wc.IsGrounded && fx.marksDelta < tireMarksUpdateInterval) {
        fx.marksDelta += frameTime;
        return;
    }
    const float dt = fx.marksDelta == 0.0f ? frameTime : fx.marksDelta;
    fx.marksDelta = 0.0f;
    // An index belongs to one renderer; dropping it on a change of surface keeps the new strip
    // from joining a mark of the old one.
    if (fx.marksRenderer != fx.lastRenderer) {
        fx.lastMarksIndex = -1;
        fx.lastRenderer = fx.marksRenderer;
    }
    TireMarksRenderer* strip = fx.marksRenderer.get();
    // The renderer is null on surfaces that leave no marks, and for skid marks while the slip is
    // low.
    if (!strip || !wc.wheelCollider)
        return;
    const WheelCollider& model = *wc.wheelCollider;
    // Places the mark a little ahead of the contact point, growing with speed: at 50 with dt 0.1
    // it lies 0.6 ahead.
    const engine::Vector3 point = model.realHitPoint + wc.transform()->forward() * (0.01f * car->Speed + dt);
    // The returned index links the next mark to this one.
    fx.lastMarksIndex = strip->AddMark(point, model.hitNormal, width, fx.lastMarksIndex);
}

// One pass: find the ground under the body, take over its dirt, handle each wheel, hand the dirt
// back, then set the drag. The wheels must come before the hand-back, because DoParticles changes
// bodyDirt.
void SurfaceManager::ProcessWheels()
{
    CarController1* car = playerCar();
    if (!car || car->WheelsCount() == 0)
        return;
    // A new vehicle, or the same one with more or fewer wheels: the per-wheel state follows its wheel list.
    if (car != lastCarController || m_fxData.size() != static_cast<size_t>(car->WheelsCount()))
        InitializeTireFxData(*car);
    lastCarController = car;

    const bool tracked = static_cast<bool>(car->tankController);
    // The body's ground is wheel 0's (a tracked vehicle's first border road wheel); a wheel whose model is not made
    // yet has none.
    SurfaceMaterialUnderCar = GetSurfaceMaterialAtPoint(car->transform()->position(), wheelView(*car, 0).ground);

    const float dt = engine::Time::frameTime();
    // The body's own mud is the truth (the garage washes it); the manager works on a copy and hands it back.
    BodyPartsSwitcher* body = car->bodyPartsSwitcher.get();
    if (body) {
        bodyDirt.Dirtiness = body->Dirtiness;
        bodyDirt.MudWetness = body->MudWetness;
    }
    // Runs before the wheels, so a wetness target they set in this pass takes effect in the next
    // one.
    bodyDirt.updateWetness(WetnessSpeed, DrynessSpeed, dt);

    for (size_t i = 0; i < m_fxData.size(); ++i) {
        TireFxData& fx = m_fxData[i];
        // Cleared first, so a wheel that has lost its ground or its model does not keep its old
        // friction and marks.
        fx.surfaceMaterial = nullptr;
        fx.marksRenderer = nullptr;
        const WheelView wheel = wheelView(*car, i);
        if (!wheel.exists)
            continue;
        fx.surfaceMaterial = GetSurfaceMaterialAtPoint(wheel.position, wheel.ground);
        // Tracks neither sink nor leave marks.
        if (wheel.model)
            wheel.model->hitOffset = 0.0f;
        if (!fx.surfaceMaterial)
            continue;
        if (!wheel.model) {
            PushTerrain(static_cast<int>(i));
            DoParticles(*car, static_cast<int>(i));
            continue;
        }
        // A non-null model means wheelView has already checked this entry and its wc.
        const WheelComponent& wc = *car->wheels[i].wc;
        WheelCollider& model = *wheel.model;
        using Marks = SurfaceMaterial::TireTracks;
        switch (fx.surfaceMaterial->tireTracks) {
        case Marks::SnowMark:
            fx.marksRenderer = SnowMarksRenderer;
            break;
        case Marks::SandMark:
            fx.marksRenderer = SandMarksRenderer;
            break;
        case Marks::MudMark:
            fx.marksRenderer = MudMarksRenderer;
            break;
        case Marks::SkidMark:
            // At lower slip the renderer stays null, which ends the strip; the next skid starts a
            // new one.
            if (wc.CommonSlip > 0.5f)
                fx.marksRenderer = SkidMarksRenderer;
            break;
        default:
            break;
        }
        // The offset was set to zero above, so it is non-zero only while the wheel stands on snow.
        if (fx.surfaceMaterial->surfaceType == SurfaceMaterial::SurfaceType::Snow)
            model.hitOffset = fx.surfaceMaterial->MaxDepth;
        PushTerrain(static_cast<int>(i));
        DoParticles(*car, static_cast<int>(i));
    }

    // The body is refreshed only when a value has really changed.
    if (body && (body->Dirtiness != bodyDirt.Dirtiness || body->MudWetness != bodyDirt.MudWetness)) {
        body->Dirtiness = bodyDirt.Dirtiness;
        body->MudWetness = bodyDirt.MudWetness;
        body->UpdateDirtiness();
    }

    float drag = 0.0f;
    // In the air or on unknown ground the drag goes back to zero.
    if (SurfaceMaterialUnderCar && car->Grounded) {
        drag = SurfaceMaterialUnderCar->AddedDrag;
        // A mud patch replaces the surface's drag but never adds any where the surface has none.
        // With AddedDrag 2 and a patch drag of 5 the result is 5, or 1.25 for a tracked vehicle.
        if (CurrentMudTerrain && drag > 0.0f && CurrentMudTerrain->drag != 0.0f)
            drag = CurrentMudTerrain->drag;
    }
    // This inner body is the rigid body and hides the parts switcher of the same name. Its drag is
    // written on every pass, so a value set elsewhere does not last.
    if (auto* body = car->gameObject()->getComponent<engine::RigidBody>())
        body->setDrag(tracked ? drag * 0.25f : drag);
}

// Mud and smoke grow with slip, while dust and snow give a fixed number above a wheel speed.
// Fractions are cut off: slip 0.8 with a strength of 5 gives 4, and an overcast of 0.5 makes that
// 6 for mud.
int SurfaceManager::particleCount(const SurfaceMaterial& s, float slip, float spin, bool tracked) const
{
    using P = SurfaceMaterial::ParticlesType;
    switch (s.particlesType) {
    case P::MudPieces: {
        const int n = slip > MudSlipThreshold ? static_cast<int>(slip * static_cast<float>(MudEmitStrength)) : 0;
        // Rain wets the mud: a fully overcast sky throws twice as much.
        const DrivingSceneServices* scene = DrivingSceneServices::get();
        return scene ? static_cast<int>((scene->Overcast() + 1.0f) * static_cast<float>(n)) : n;
    }
    case P::SkidSmoke:
        return !tracked && slip > SkidSmokeSlipThreshold
                   ? static_cast<int>(slip * static_cast<float>(SkidSmokeEmitStrength))
                   : 0;
    case P::SandDust:
        return std::fabs(spin) > SandDustMinRpm ? SandDustEmitStrength : 0;
    case P::Snow:
        return std::fabs(spin) > SnowRPMThreshold ? SnowEmitStrength : 0;
    default:
        return 0;
    }
}

// The wheel's surfaceMaterial must not be null, as it is dereferenced at once; ProcessWheels calls
// this only after checking it.
void SurfaceManager::DoParticles(CarController1& car, int wheelID)
{
    const WheelView wheel = wheelView(car, static_cast<size_t>(wheelID));
    if (!wheel.exists || !wheel.grounded)
        return;
    const SurfaceMaterial& s = *m_fxData[static_cast<size_t>(wheelID)].surfaceMaterial;
    const float dt = engine::Time::frameTime();
    engine::ParticleSystem* current = nullptr;
    int n = particleCount(s, wheel.slip, wheel.spin, wheel.tracked);
    using P = SurfaceMaterial::ParticlesType;
    if (s.particlesType == P::MudPieces)
        current = MudParticles.get();
    else if (s.particlesType == P::SkidSmoke)
        current = SkidSmokeParticles.get();
    else if (s.particlesType == P::SandDust)
        current = SandDustParticles.get();
    else if (s.particlesType == P::Snow)
        current = SnowParticles.get();
    const bool mud = s.particlesType == P::MudPieces;
    bool splash = false;
    // The test is made for the whole vehicle, so in water every grounded wheel splashes, whatever
    // its own surface would throw.
    const int water = WhatWaterMeshIsCarOn();
    if (water != NoWater) {
        current = WaterSplashParticles.get();
        n = std::fabs(wheel.spin) > WaterSplashMinRpm ? WaterSplashEmitStrength : 0;
        splash = true;
        // Runs for each grounded wheel, even one that stands still, so four wheels wash four times
        // as fast as one.
        if (SurfaceMaterialUnderCar)
            bodyDirt.clean(*SurfaceMaterialUnderCar, true, dt);
        // The water object may have been destroyed since FindWater listed it.
        if (RippleParticles && static_cast<size_t>(water) < WaterMeshes.size() && WaterMeshes[water]) {
            const engine::Vector3 p = car.transform()->position();
            // Just above the water's own height, so that the ripples do not lie in the same plane
            // as its surface.
            RippleParticles->transform()->setPosition(
                {p.x, WaterMeshes[static_cast<size_t>(water)]->transform()->position().y + 0.01f, p.z});
            RippleParticles->emit(std::fabs(car.Speed) > static_cast<float>(RipplesSpeedThreshold) ? 1 : 0);
        }
    }
    // The body's own surface decides how the dirt comes and goes; thrown mud dirties once per wheel.
    if (n > 0 && SurfaceMaterialUnderCar && current) {
        // Splashing wheels wash a second time at the surface's own rate, and this call holds the
        // dirt at or above that surface's minimum.
        if (splash)
            bodyDirt.clean(*SurfaceMaterialUnderCar, false, dt);
        else if (mud)
            bodyDirt.addDirt(*SurfaceMaterialUnderCar, dt);
    }
    // All wheels share one system for each effect, so it is moved to this wheel's contact point
    // before it emits. The half turn for forward spin, zero included, makes it throw backwards;
    // reverse spin throws forwards.
    if (current) {
        const engine::Vector3 e = wheel.rotation.eulerAngles();
        current->transform()->setPosition(wheel.hitPoint);
        current->transform()->setRotation(
            engine::Quaternion::euler(e.x - 45.0f, e.y + (wheel.spin >= 0.0f ? 180.0f : 0.0f), e.z));
        current->emit(n);
    }
}

// Fills two lists that share their index, so entries must be added to both together. Water is
// recognised by having the very same shared material, and renderers that are off are passed over.
void SurfaceManager::FindWater()
{
    WaterMeshes.clear();
    WaterMeshesRects.clear();
    if (!WaterMaterial)
        return;
    for (engine::MeshRenderer* renderer : engine::GameObject::findObjectsOfType<engine::MeshRenderer>()) {
        if (!renderer->enabled() || renderer->sharedMaterial() != WaterMaterial)
            continue;
        const engine::Bounds b = renderer->bounds();
        WaterMeshes.emplace_back(renderer->gameObject());
        // Taken from the world bounds at this moment: a turned mesh covers its whole bounding box,
        // and later movement is not followed.
        WaterMeshesRects.emplace_back(b.min().x, b.min().z, b.size().x, b.size().z);
    }
}

// Compares only x and z, not height; where water areas overlap, the first one listed wins.
int SurfaceManager::WhatWaterMeshIsCarOn() const
{
    const engine::GameObject* vehicle = playerVehicle();
    if (!vehicle)
        return NoWater;
    const engine::Vector3 p = vehicle->transform()->position();
    for (size_t i = 0; i < WaterMeshesRects.size(); ++i)
        if (WaterMeshesRects[i].contains(engine::Vector2(p.x, p.z)))
            return static_cast<int>(i);
    return NoWater;
}

bool SurfaceManager::IsCarInWater() const
{
    return WhatWaterMeshIsCarOn() != NoWater;
}

// Unlike the vehicle's test, this one also asks for height: the camera must be below the position
// of the water object.
bool SurfaceManager::IsCameraInWater() const
{
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !playerVehicle())
        return false;
    const engine::Vector3 c = camera->transform()->position();
    for (size_t i = 0; i < WaterMeshesRects.size() && i < WaterMeshes.size(); ++i)
        if (WaterMeshes[i] && WaterMeshesRects[i].contains(engine::Vector2(c.x, c.z)) &&
            WaterMeshes[i]->transform()->position().y > c.y)
            return true;
    return false;
}

// TargetTintColor remembers which side the camera was on last, so the switch of blur and volume
// happens once at each crossing, while the easing below goes on over later calls.
void SurfaceManager::UpdateUnderwaterView(float frameTime)
{
    const bool under = IsCameraInWater();
    if (under && !sameColor(TargetTintColor, WaterTintColor)) {
        TargetTintColor = WaterTintColor;
        tintChanging = true;
        if (BlurScript && CurrentQuality > 1)
            BlurScript->setEnabled(true);
        // The player's own volume comes back on leaving the water.
        if (!underwaterVolume)
            volumeAboveWater = engine::AudioListener::volume();
        underwaterVolume = true;
        engine::AudioListener::setVolume(0.1f);
    } else if (!under && !sameColor(TargetTintColor, SkyTintColor)) {
        TargetTintColor = SkyTintColor;
        tintChanging = true;
        if (BlurScript) {
            BlurScript->setEnabled(false);
            // Reset so that the next dive starts from a clear picture.
            BlurScript->blurSize = 0.0f;
        }
        if (underwaterVolume)
            engine::AudioListener::setVolume(volumeAboveWater);
        underwaterVolume = false;
    }
    // Only while a tint change is under way, so the weather owns the ambient light the rest of the time.
    if (tintChanging) {
        engine::Color& ambient = engine::RenderSettings::current().ambientLight;
        // Closes a share of the gap on each call: 12% for a frame of 0.02 s. The clamp keeps a
        // long frame from overshooting the target.
        const float t = std::clamp(frameTime * 6.0f, 0.0f, 1.0f);
        ambient = engine::Color(
            ambient.r + (TargetTintColor.r - ambient.r) * t, ambient.g + (TargetTintColor.g - ambient.g) * t,
            ambient.b + (TargetTintColor.b - ambient.b) * t, ambient.a + (TargetTintColor.a - ambient.a) * t);
        const float dr = ambient.r - TargetTintColor.r, dg = ambient.g - TargetTintColor.g,
                    db = ambient.b - TargetTintColor.b, da = ambient.a - TargetTintColor.a;
        // Easing alone would only creep towards the target, so within a distance of 0.001 it snaps
        // to it and the change ends.
        if (dr * dr + dg * dg + db * db + da * da < 1e-6f) {
            ambient = TargetTintColor;
            tintChanging = false;
        }
    }
    // Grows towards 10 in the same easing way, at half the tint's rate.
    if (BlurScript && BlurScript->enabled())
        BlurScript->blurSize += (10.0f - BlurScript->blurSize) * std::clamp(frameTime * 3.0f, 0.0f, 1.0f);
}

} // namespace CustomVP
