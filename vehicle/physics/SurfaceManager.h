#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Rect.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "vehicle/physics/SurfaceMaterial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class Terrain;
class Material;
class ParticleSystem;
class CameraBlur;
class RigidBody;
} // namespace engine

namespace CustomVP {

class CarController1;
class MudTerrain;
class TireMarksRenderer;
class VolumetricTireTrackRenderer;
struct MudStamp;

class WheelCollider;

// What the surface work reads of one wheel: a car wheel, or for a tracked vehicle one of its four border road wheels.
struct WheelView
{
    bool exists = false;
    bool tracked = false;
    bool grounded = false;
    // rpm, and the slip the particles follow.
    float spin = 0.0f;
    float slip = 0.0f;
    // Where the surface is looked up (the wheel object), the contact, and the wheel's axes.
    engine::Vector3 position;
    engine::Vector3 hitPoint;
    engine::Vector3 forward;
    engine::Quaternion rotation;
    const engine::Collider* ground = nullptr;
    // The car wheel's model; none for a road wheel.
    WheelCollider* model = nullptr;
};
// Entry i of the vehicle's wheels; exists is false when it has none yet.
WheelView wheelView(CarController1& car, size_t i);
// How many wheels the surface work follows: the wheel entries, or a tracked vehicle's border road wheels.
int fxWheelCount(CarController1& car);

// Per wheel of the player's vehicle: the surface found under it at the last update and its tyre-mark strip.
struct TireFxData
{
    // The strip the wheel drew into last, and its last point there (-1: start a new strip).
    engine::Ref<TireMarksRenderer> lastRenderer;
    int lastMarksIndex = -1;
    // Seconds gathered since the wheel's last mark point.
    float marksDelta = 0.0f;
    const SurfaceMaterial* surfaceMaterial = nullptr;
    // The strip the wheel should draw into now; none in the air or on ground that leaves no marks.
    engine::Ref<TireMarksRenderer> marksRenderer;
};

// Mud and wet look of a vehicle body, both 0..1, with the wetness the body is heading for.
struct BodyDirt
{
    float Dirtiness = 0.0f;
    float MudWetness = 0.0f;
    float CarWetnessTarget = 0.0f;

    // Flying mud off the body's surface u.
    void addDirt(const SurfaceMaterial& u, float frameTime);
    // Standing in water washes at 0.2 a second whatever the surface; splashing water at the surface's rate, never
    // below its minimum.
    void clean(const SurfaceMaterial& u, bool useDefault, float frameTime);
    // The wet look follows its target (twice as fast while mud or water touches the body), then dries.
    void updateWetness(float wetnessSpeed, float drynessSpeed, float frameTime);
};

// The scene's one surface manager, reached through Instance: what the player's vehicle drives on. Every
// UpdateEveryNFrame-th frame it finds the surface under the body and under each wheel, sinks the wheels into snow,
// gives the body its surface drag, keeps the grip per wheel the car controller fetches, dirties and washes the body
// and tints the view under water. It serves only the local player's vehicle, the one the vehicle loader spawned.
class SurfaceManager : public engine::Component
{
public:
    // What WhatWaterMeshIsCarOn() answers when the vehicle is in no water.
    static constexpr int NoWater = 999;

    static inline engine::RuntimeRef<SurfaceManager> Instance;

    engine::Ref<engine::Terrain> BaseTerrain;
    float maxDroneHeight = 0.0f;
    int hRes = 0;
    int aRes = 0;
    // The surface kinds; their order is the lookup order.
    std::vector<SurfaceMaterial> surfaceMaterials;
    const SurfaceMaterial* SurfaceMaterialUnderCar = nullptr;
    std::shared_ptr<engine::Material> WaterMaterial;
    float DrynessSpeed = 0.05f;
    float WetnessSpeed = 0.1f;
    float SkidSmokeSlipThreshold = 0.4f;
    float MudSlipThreshold = 0.3f;
    float SandDustMinRpm = 10.0f;
    float WaterSplashMinRpm = 10.0f;
    int SkidSmokeEmitStrength = 2;
    int SandDustEmitStrength = 1;
    int MudEmitStrength = 3;
    int WaterSplashEmitStrength = 3;
    int RipplesSpeedThreshold = 5;
    float SnowRPMThreshold = 30.0f;
    int SnowEmitStrength = 20;
    int UpdateEveryNFrame = 2;
    // Mud deformation: the brush window in heightmap samples, how hard a wheel presses, and how far ahead of the
    // contact in the rolling direction.
    int PushDiameter = 4;
    float PushStrength = 0.1f;
    float DeformationPointOffset = 0.1f;
    MaxSmallTerrainResolution maxSmallTerrainResolution = MaxSmallTerrainResolution::x65;
    int TargetVertexPerMeterNumber = 3;
    // Alphamap cells per chunk side when mud areas are found.
    int ChunkSize = 8;
    int SmallTerrainBasemapDistance = 10;
    // Mud-water sheets under mud that asks for them: their material and vertices per side.
    std::shared_ptr<engine::Material> MudWaterMaterial;
    int MudWaterResoultion = 32;
    // Seconds between two mark points of one wheel.
    float tireMarksUpdateInterval = 0.02f;
    std::vector<engine::Ref<MudTerrain>> MudTerrains;
    engine::Ref<MudTerrain> CurrentMudTerrain;
    std::vector<TireFxData> m_fxData;

    // One flat strip per mark kind the surfaces use, and one snow track per wheel where deep snow is.
    engine::Ref<TireMarksRenderer> SnowMarksRenderer, SandMarksRenderer, MudMarksRenderer, SkidMarksRenderer;
    std::vector<engine::Ref<VolumetricTireTrackRenderer>> SnowTracksRenderers;

    // Water bodies and their ground rectangles (x, z), index for index; a body's height is its object's y.
    std::vector<engine::Ref<engine::GameObject>> WaterMeshes;
    std::vector<engine::Rect> WaterMeshesRects;

    // Particle systems the wheels throw from; a missing one throws nothing.
    engine::Ref<engine::ParticleSystem> MudParticles, SandDustParticles, SkidSmokeParticles, WaterSplashParticles,
        RippleParticles, SnowParticles;

    // The player's body dirt, read from and handed back to the vehicle's body parts each processing frame.
    BodyDirt bodyDirt;

    engine::Color SkyTintColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color WaterTintColor{0.0f, 0.0f, 1.0f, 1.0f};
    engine::Color TargetTintColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::CameraBlur> BlurScript;
    int CurrentQuality = 0;

    bool IsCarInWater() const;
    // Index of the first water rectangle under the vehicle, NoWater when there is none.
    int WhatWaterMeshIsCarOn() const;
    bool IsCameraInWater() const;
    // Collects every active mesh drawn with WaterMaterial as a water body.
    void FindWater();
    // The surface's grip for that tyre under that wheel; 1 when either is unknown.
    float GetTireFriction(int wheelID, int InstalledTire) const;

    void InitializeBaseTerrain();
    // Also notes the mud terrain the point lies in (CurrentMudTerrain).
    const SurfaceMaterial* GetSurfaceMaterialAtPoint(const engine::Vector3& point, const engine::Collider* hitCollider);
    const SurfaceMaterial* GetSurfaceMaterialByWorldCoords(const engine::Vector3& WorldCoords) const;
    const SurfaceMaterial* GetSurfaceMaterialByTerrainCoords(const engine::Vector2& terCoords) const;
    static engine::Vector2 GetTerrainCoords(const engine::Vector3& WorldCoords, const engine::Terrain& ter);

    // Turns the painted mud of the base terrain into mud terrains and lowers the base under them; the stamps set
    // depth and drag where they lie.
    void CreateMudTerrains(const std::vector<MudStamp>* mudStamps);
    // Destroys the mud terrains and gives every base cell back exactly what it lost.
    void RemoveMudTerrains(const std::vector<MudStamp>* mudStamps);
    // Presses the current mud terrain under one wheel.
    void PushTerrain(int wheelID);
    // Lays a sheet of muddy water under a mud terrain, deep where the ground below is hard.
    void CreateMudWaterMesh(engine::Terrain& ter);

    // One wheel's strip step, every frame: a mark point at most every tireMarksUpdateInterval seconds while it
    // rolls, a new strip when its surface changes. Also keeps the snow tracks on and sized.
    void UpdateTireMarks(int WheelID);
    // The start-up step, a second after the first frame: the terrain handed over in story scenes, the particle
    // systems, the mud terrains already under the terrain and the quality level.
    void StartMaethod();
    // Makes the six wheel particle systems from their templates, under this manager.
    void LoadParticles();

    // The processing frame's work for the player's vehicle: surfaces, sink, particles, dirt, drag.
    void ProcessWheels();
    // How many particles a wheel throws on its surface this processing frame.
    int particleCount(const SurfaceMaterial& s, float slip, float spin, bool tracked) const;
    // The view under water: tint, blur and quiet sound while the camera is below a water surface.
    void UpdateUnderwaterView(float frameTime);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    engine::Ref<CarController1> lastCarController;
    std::vector<std::shared_ptr<engine::TerrainLayer>> terrainTextures;
    // The player's own listener volume while the camera is under water.
    float volumeAboveWater = 1.0f;
    bool underwaterVolume = false;
    bool tintChanging = false;
    // What lowering took from each base cell: index into the heightmap, its height before and after.
    struct LoweredCell
    {
        int index;
        float before;
        float after;
    };
    std::vector<LoweredCell> loweredCells;
    // Mud's own draws, so loading a map leaves every other user of random numbers alone.
    engine::Random mudRandom;

    void InitializeTireFxData(CarController1& car);
    void destroyMarkRenderers();
    void DoParticles(CarController1& car, int wheelID);
};

} // namespace CustomVP
