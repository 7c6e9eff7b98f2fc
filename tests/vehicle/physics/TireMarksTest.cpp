/*
 * Checks the marks and furrows that wheels leave on the ground, first on the renderers alone and
 * then under driven vehicles. A flat strip grows by feeding the index AddMark returned back into
 * the next call, where -1 starts a new strip. The driving tests build a terrain with three
 * surfaces, hand it to a SurfaceManager and register the car with the loader before running time.
 * The furrow tests move one scripted wheel by hand and call the track's update themselves, which
 * makes the section positions exact.
 */
#include "CarScene.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceEffectPaths.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/TireMarksRenderer.h"
#include "vehicle/physics/VolumetricTireTrackRenderer.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/suspension/SuspensionController.h"

#include <cmath>
#include <memory>

namespace {

using CustomVP::SurfaceMaterial;
using CustomVP::TireMarksRenderer;
using CustomVP::VolumetricTireTrackRenderer;
using engine::Vector3;

// Loads the effect at the path, places a copy in the scene and returns the renderer on it. Both
// the load and the component lookup are dereferenced directly, so the path must name an object
// with a TireMarksRenderer on its root.
TireMarksRenderer& marksFrom(const char* path)
{
    engine::GameObject* copy = engine::GameObject::instantiate(*engine::Content::load(path));
    return *copy->getComponent<TireMarksRenderer>();
}

class TireMarksTest : public CarScene
{
};

TEST_F(TireMarksTest, AStripJoinsEachPointToTheOneBeforeItAndEndsOnLongGaps)
{
    TireMarksRenderer& marks = marksFrom(SurfaceEffectPaths::SandMark);
    const engine::Mesh& mesh = *marks.mesh();
    // Each slot owns four vertices and six indices, so slot n starts at vertex 4n and index 6n;
    // the offsets below rely on this.
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(marks.maxMarks) * 4);
    ASSERT_EQ(mesh.triangles.size(), static_cast<size_t>(marks.maxMarks) * 6);

    // A wheel rolling along +z on level ground, a point every half metre, 0.3 m wide.
    const Vector3 up = Vector3::up();
    int last = marks.AddMark({1.0f, 0.0f, 0.0f}, up, 0.3f, -1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(marks.segmentCount(), 0) << "one point is no strip yet";
    for (int i = 1; i <= 4; ++i) {
        const int next = marks.AddMark({1.0f, 0.0f, 0.5f * static_cast<float>(i)}, up, 0.3f, last);
        EXPECT_EQ(next, i);
        last = next;
    }
    EXPECT_EQ(marks.segmentCount(), 4);
    // Segment of point 2: back corners at point 1, front corners at point 2, lifted 2 cm, drawn from above.
    const struct
    {
        size_t index;
        // Point 2 lies at z = 1.0 and uses vertices 8 to 11. The 0.3 m width puts the sides at x =
        // 1 - 0.15 and 1 + 0.15, and the back pair shares point 1's z of 0.5.
        Vector3 at;
    } corners[] = {
        {8, {0.85f, 0.02f, 0.5f}}, {9, {1.15f, 0.02f, 0.5f}}, {10, {0.85f, 0.02f, 1.0f}}, {11, {1.15f, 0.02f, 1.0f}}};
    for (const auto& c : corners) {
        EXPECT_NEAR((mesh.vertices[c.index] - c.at).magnitude(), 0.0f, 1e-5f) << c.index;
    }
    const std::uint32_t quad[6] = {10, 11, 9, 10, 9, 8};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(mesh.triangles[12 + static_cast<size_t>(k)], quad[k]);
    const Vector3 a = mesh.vertices[10], b = mesh.vertices[11], c = mesh.vertices[9];
    EXPECT_GT(Vector3::cross(b - a, c - a).y, 0.0f) << "clockwise seen from above: it faces up";
    // The bounds have to grow with the strip, since a mesh with stale bounds can be culled while
    // it is in view.
    EXPECT_TRUE(mesh.bounds().contains({1.0f, 0.02f, 1.0f}));

    struct Case
    {
        Vector3 point;
        int expected;
        const char* why;
    };
    // The last point is at z = 2.0. Moving to 2.05 is a 0.05 m step, so the same index comes back
    // and the strip can go on from it; moving to 12.5 is a 10.5 m step, so the caller gets -1 and
    // has to start afresh.
    for (const Case& c : {Case{{1.0f, 0.0f, 2.05f}, last, "closer than 0.1 m adds nothing"},
                          Case{{1.0f, 0.0f, 12.5f}, -1, "farther than 10 m ends the strip"}})
        EXPECT_EQ(marks.AddMark(c.point, up, 0.3f, last), c.expected) << c.why;
    EXPECT_EQ(marks.segmentCount(), 4);

    // A first point of a new strip draws nothing: its four corners sit in one spot.
    const int fresh = marks.AddMark({5.0f, 0.0f, 0.0f}, up, 0.3f, -1);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(mesh.vertices[static_cast<size_t>(fresh) * 4 + static_cast<size_t>(k)],
                  mesh.vertices[static_cast<size_t>(fresh) * 4]);

    // The index passed in is still a valid one, so the -1 can come only from the object being
    // inactive.
    marks.gameObject()->setActive(false);
    EXPECT_EQ(marks.AddMark({5.0f, 0.0f, 0.5f}, up, 0.3f, fresh), -1) << "an inactive strip takes no marks";
}

TEST_F(TireMarksTest, TheRingReusesItsOldestPointsOnceFull)
{
    engine::GameObject* fresh = engine::GameObject::create("Ring");
    // The object stays inactive while the component is added, so maxMarks is already 8 when
    // activation brings the renderer to life.
    fresh->setActive(false);
    auto* ring = fresh->addComponent<TireMarksRenderer>();
    ring->maxMarks = 8;
    fresh->setActive(true);
    int last = -1;
    // Points 1 m apart fall between the 0.1 m minimum and the 10 m limit, so all twelve are taken.
    // The last has i = 11 and lands in slot 11 - 8 = 3.
    for (int i = 0; i < 12; ++i)
        last = ring->AddMark({0.0f, 0.0f, static_cast<float>(i)}, Vector3::up(), 0.3f, last);
    EXPECT_EQ(last, 3) << "point 12 went into slot 3";
    // Slot 0 first held the unjoined start of the strip. Point i = 8 has overwritten it with a
    // joined one, which is why all eight slots now count.
    EXPECT_EQ(ring->segmentCount(), 8) << "the ring holds eight segments, all joined";
    EXPECT_NEAR(ring->mesh()->vertices[3 * 4 + 2].z, 11.0f, 1e-5f);
}

// A 100 m flat terrain centred on the origin in bands along z: sand marks, mud marks (firm ground, so no mud
// terrain), then deep snow that takes furrows.
class TireMarksDriveTest : public CarScene
{
protected:
    std::shared_ptr<engine::TerrainLayer> sand = std::make_shared<engine::TerrainLayer>();
    std::shared_ptr<engine::TerrainLayer> mud = std::make_shared<engine::TerrainLayer>();
    std::shared_ptr<engine::TerrainLayer> snow = std::make_shared<engine::TerrainLayer>();
    CustomVP::SurfaceManager* surfaces = nullptr;
    VehicleLoader* loader = nullptr;

    void SetUp() override
    {
        CarScene::SetUp();
        auto data = std::make_shared<engine::TerrainData>();
        data->setHeightmapResolution(65);
        data->setAlphamapResolution(64);
        data->setSize({100.0f, 50.0f, 100.0f});
        data->setTerrainLayers({sand, mud, snow});
        engine::Array3D<float> w(64, 64, 3);
        // A row covers 100 / 64 = 1.5625 m, so sand runs from z = -50 to about -9.4, mud from
        // there to about 9.4, and snow beyond. The indices are z, x, layer, and each cell gives
        // full weight to a single layer.
        for (int z = 0; z < 64; ++z)
            for (int x = 0; x < 64; ++x)
                w(z, x, z < 26 ? 0 : (z < 38 ? 1 : 2)) = 1.0f;
        data->setAlphamaps(0, 0, w);
        engine::GameObject* ground = engine::Terrain::createTerrainGameObject(data);
        // The terrain extends from its corner, so shifting it by half its size centres it on the
        // origin.
        ground->transform()->setPosition({-50.0f, 0.0f, -50.0f});

        surfaces = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
        surfaces->BaseTerrain = ground->getComponent<engine::Terrain>();
        SurfaceMaterial s;
        s.name = "Sand";
        s.TerrainTexture = sand;
        s.tireTracks = SurfaceMaterial::TireTracks::SandMark;
        SurfaceMaterial m;
        m.name = "Mud";
        m.TerrainTexture = mud;
        m.tireTracks = SurfaceMaterial::TireTracks::MudMark;
        SurfaceMaterial d;
        d.name = "Deep snow";
        d.TerrainTexture = snow;
        d.surfaceType = SurfaceMaterial::SurfaceType::Snow;
        d.tireTracks = SurfaceMaterial::TireTracks::SnowTrack;
        // Each material is tied to its ground by sharing the texture layer object that was given
        // to the terrain data.
        surfaces->surfaceMaterials = {s, m, d};
        surfaces->InitializeBaseTerrain();
        loader = engine::GameObject::create("Loader")->addComponent<VehicleLoader>();
    }

    // Registers the car with the loader as the player's vehicle and returns it, so a spawn can be
    // wrapped in this call. The suspension entry is null when the car has no SuspensionController.
    CustomVP::CarController1& player(CustomVP::CarController1& car)
    {
        loader->playerVehicle = car.gameObject();
        loader->playerCarController = &car;
        loader->playerSuspensionController = car.gameObject()->getComponent<SuspensionController>();
        return car;
    }
};

TEST_F(TireMarksDriveTest, WheelsLayStripsByTheirSurfaceWithGapsWhereTheyLeaveTheGround)
{
    CustomVP::CarController1& car = player(spawn("Truck", {0.0f, 1.0f, -40.0f}));
    seconds(1.0f);
    // The truck has touched nothing but sand so far. The mud renderer and the furrows exist
    // already, so they follow from the list of materials and not from the ground driven on.
    ASSERT_TRUE(surfaces->SandMarksRenderer);
    ASSERT_TRUE(surfaces->MudMarksRenderer);
    EXPECT_FALSE(surfaces->SnowMarksRenderer) << "no surface leaves snow marks";
    EXPECT_EQ(surfaces->SnowTracksRenderers.size(), car.wheels.size()) << "a furrow per wheel";
    const int standing = surfaces->SandMarksRenderer->segmentCount();

    pedal(1.0f);
    seconds(2.0f);
    const int rolled = surfaces->SandMarksRenderer->segmentCount();
    EXPECT_GT(rolled, standing + 8 * static_cast<int>(car.wheels.size())) << "each wheel lays its strip as it rolls";
    // Each strip follows its wheel, as wide as the tyre.
    const SuspensionController* suspension = loader->playerSuspensionController.get();
    // A strip is 0.3 times the tyre width set for its axle; a vehicle without suspension controls
    // counts as width 1.
    const float front = (suspension ? suspension->FrontWheelsControls.WheelsWidth.FloatValue : 1.0f) * 0.3f;
    for (size_t i = 0; i < car.wheels.size(); ++i) {
        const CustomVP::TireFxData& fx = surfaces->m_fxData[i];
        ASSERT_GE(fx.lastMarksIndex, 0) << i;
        EXPECT_EQ(fx.lastRenderer, surfaces->SandMarksRenderer) << i;
        const engine::Mesh& mesh = *surfaces->SandMarksRenderer->mesh();
        const size_t base = static_cast<size_t>(fx.lastMarksIndex) * 4;
        // Vertices 2 and 3 of a slot are its front corners, so their midpoint is the newest point
        // of this wheel's strip.
        const Vector3 tip = (mesh.vertices[base + 2] + mesh.vertices[base + 3]) * 0.5f;
        const Vector3 contact = car.wheels[i].wc->wheelCollider->realHitPoint;
        // Height is left out because marks are lifted above the ground, and the 0.6 m allows for
        // the wheel having rolled on since its last point.
        EXPECT_LT(Vector3::distance({tip.x, 0.0f, tip.z}, {contact.x, 0.0f, contact.z}), 0.6f) << i;
        // The expected width was taken from the front axle, which carries the first two wheels.
        if (i < 2) {
            EXPECT_NEAR((mesh.vertices[base + 3] - mesh.vertices[base + 2]).magnitude(), front, 1e-3f) << i;
        }
    }

    // Lifted off the ground the wheels have no surface: the strips end, and the next points start new ones.
    const int before = surfaces->SandMarksRenderer->segmentCount();
    car.transform()->setPosition(car.transform()->position() + Vector3(0.0f, 3.0f, 0.0f));
    auto* body = car.gameObject()->getComponent<engine::RigidBody>();
    // The vertical speed is cleared but the forward speed kept, so the truck flies on along the
    // sand. A 3 m fall takes about 0.8 s, far longer than the five frames checked here.
    body->setVelocity({0.0f, 0.0f, body->velocity().z});
    frames(4);
    for (const CustomVP::TireFxData& fx : surfaces->m_fxData)
        EXPECT_EQ(fx.marksRenderer, nullptr);
    frames(1);
    // The lost renderer was checked a frame earlier; by now the strip index has to be gone too, or
    // the landing point would be joined to the take-off point.
    for (const CustomVP::TireFxData& fx : surfaces->m_fxData)
        EXPECT_EQ(fx.lastMarksIndex, -1) << "in the air";
    seconds(1.5f);
    // Both counts are added because the truck may come down in either band.
    const int landed = surfaces->SandMarksRenderer->segmentCount() + surfaces->MudMarksRenderer->segmentCount();
    EXPECT_GT(landed, before) << "marks again after landing";

    // On to the mud band: the sand strips end and mud strips begin, in the mud's own colour.
    seconds(4.0f);
    ASSERT_GT(car.transform()->position().z, -10.0f) << "the truck reached the mud band";
    EXPECT_GT(surfaces->MudMarksRenderer->segmentCount(), 8);
    auto colour = [](const engine::Ref<TireMarksRenderer>& r) {
        return r->gameObject()->getComponent<engine::MeshRenderer>()->sharedMaterial()->color();
    };
    EXPECT_LT(colour(surfaces->MudMarksRenderer).r, colour(surfaces->SandMarksRenderer).r) << "mud marks are darker";
}

// Runs each vehicle through the same course: settle, change the tyre widths, roll on sand,
// compare. Furrow widths can be checked here without reaching snow, because the track renderers
// exist from the start and carry TireWidth.
TEST_F(TireMarksDriveTest, StripsAndFurrowsTakeTheirAxlesTyreWidth)
{
    struct Case
    {
        const char* vehicle;
        std::vector<float> strips, floors;
    };
    // Front tyres 1.2 wide, rear 1.5: strips 0.3 and furrow floors 0.4 of that; a third axle is a rear axle.
    for (const Case& c :
         {Case{"Truck", {0.36f, 0.36f, 0.45f, 0.45f}, {0.48f, 0.48f, 0.6f, 0.6f}},
          Case{"SixWheeler", {0.36f, 0.36f, 0.45f, 0.45f, 0.45f, 0.45f}, {0.48f, 0.48f, 0.6f, 0.6f, 0.6f, 0.6f}}}) {
        CustomVP::CarController1& car = player(spawn(c.vehicle, {0.0f, 1.0f, -30.0f}));
        auto* suspension = car.gameObject()->getComponent<SuspensionController>();
        ASSERT_NE(suspension, nullptr) << c.vehicle;
        seconds(1.0f);
        // The widths change only after the first second of running, so the test passes only if
        // later changes are picked up and not just the values at start-up.
        suspension->FrontWheelsControls.WheelsWidth.FloatValue = 1.2f;
        suspension->RearWheelsControls.WheelsWidth.FloatValue = 1.5f;
        ASSERT_EQ(car.wheels.size(), c.strips.size()) << c.vehicle;
        pedal(1.0f);
        seconds(1.0f);
        pedal(0.0f);
        ASSERT_EQ(surfaces->SnowTracksRenderers.size(), c.floors.size()) << c.vehicle;
        for (size_t i = 0; i < c.strips.size(); ++i) {
            EXPECT_NEAR(surfaces->SnowTracksRenderers[i]->TireWidth, c.floors[i], 1e-5f) << c.vehicle << " " << i;
            const CustomVP::TireFxData& fx = surfaces->m_fxData[i];
            ASSERT_GE(fx.lastMarksIndex, 0) << c.vehicle << " " << i;
            const engine::Mesh& mesh = *surfaces->SandMarksRenderer->mesh();
            const size_t base = static_cast<size_t>(fx.lastMarksIndex) * 4;
            EXPECT_NEAR((mesh.vertices[base + 3] - mesh.vertices[base + 2]).magnitude(), c.strips[i], 1e-3f)
                << c.vehicle << " " << i;
        }
        // Both vehicles spawn at the same spot, so the first has to be gone at once and not merely
        // queued for removal.
        engine::GameObject::destroyImmediate(car.gameObject());
    }
}

// Starts at z = 30, well inside the snow band. A section has six vertices across the track: 1 and
// 4 are the ridge tops, 2 and 3 the edges of the floor between them.
TEST_F(TireMarksDriveTest, DeepSnowTakesFurrowsWithRaisedRidgesBehindEachWheel)
{
    CustomVP::CarController1& car = player(spawn("Truck", {0.0f, 1.0f, 30.0f}));
    seconds(1.0f);
    pedal(1.0f);
    seconds(2.5f);
    ASSERT_EQ(surfaces->SnowTracksRenderers.size(), car.wheels.size());
    for (size_t i = 0; i < car.wheels.size(); ++i) {
        const VolumetricTireTrackRenderer& track = *surfaces->SnowTracksRenderers[i];
        EXPECT_TRUE(track.RenderTrack) << i;
        EXPECT_GT(track.currentMark, 4) << "a section every half metre " << i;
        size_t drawn = 0;
        // A cleared triangle repeats its indices, so comparing the first two counts only real
        // ones. Five quads make ten triangles, and 30 therefore means at least three joined pairs
        // of sections.
        for (size_t k = 0; k + 2 < track.triangles.size(); k += 3)
            drawn += track.triangles[k] != track.triangles[k + 1] ? 1 : 0;
        EXPECT_GE(drawn, 30u) << "the sections are joined by five quads each " << i;
        // A finished section: ridges above the floor, floor edges tyre-width apart.
        const size_t s = static_cast<size_t>(track.currentMark - 3) * 6;
        const std::vector<Vector3>& v = track.vertices;
        EXPECT_GT(v[s + 1].y, v[s + 2].y + 0.04f) << i;
        EXPECT_GT(v[s + 4].y, v[s + 3].y + 0.04f) << i;
        EXPECT_NEAR((v[s + 3] - v[s + 2]).magnitude(), track.TireWidth, 0.01f) << i;
    }
}

// One wheel scripted along a path: the track's ring, its breaks and its winding.
class SnowTrackTest : public CarScene
{
protected:
    VolumetricTireTrackRenderer* track = nullptr;
    CustomVP::WheelComponent* wheel = nullptr;

    // The first frame lets the car start up before its wheel is taken, and the second starts the
    // track with maxMarks already set. Contact state is written after that, and rollTo calls the
    // track's update without running a frame, so the scripted values hold.
    void SetUp() override
    {
        CarScene::SetUp();
        CustomVP::CarController1& car = bareVehicle(2);
        frames(1);
        wheel = car.wheels[0].wc.get();
        // A kinematic body is not moved by gravity or contact forces, so the wheel keeps its
        // heading.
        car.gameObject()->getComponent<engine::RigidBody>()->setKinematic(true);
        engine::GameObject* object = engine::GameObject::create("SnowTrack");
        track = object->addComponent<VolumetricTireTrackRenderer>();
        track->maxMarks = 10;
        // Without random offsets the vertices can be compared with exact positions.
        track->Randomness = 0.0f;
        track->RenderTrack = true;
        frames(1);
        track->wheelCollider = wheel;
        wheel->IsGrounded = true;
        wheel->wheelCollider->hitNormal = Vector3::up();
    }

    // The wheel rolls to (x, 0, z) this frame.
    void rollTo(float x, float z, float rpm = 100.0f)
    {
        // The sign of rpm tells the track which way the wheel rolls: positive is forward, negative
        // is reversing.
        wheel->rpm = rpm;
        wheel->wheelCollider->realHitPoint = {x, 0.0f, z};
        track->onUpdate();
    }
};

TEST_F(SnowTrackTest, SectionsFollowTheWheelAndTheRingWraps)
{
    const float forward = wheel->transform()->forward().z;
    // The wheel faces +z, so "ahead" in the checks below means a larger z.
    ASSERT_NEAR(forward, 1.0f, 1e-4f);
    rollTo(0.0f, 0.0f);
    for (int i = 1; i <= 10; ++i)
        rollTo(0.0f, 0.6f * static_cast<float>(i));
    EXPECT_EQ(track->currentMark, 10);
    EXPECT_FALSE(track->firstLapPassed);
    // Section 5 lies across the track 0.2 m ahead of where the wheel was when it was laid.
    const std::vector<Vector3>& v = track->vertices;
    const float half = track->TireWidth * 0.5f;
    EXPECT_NEAR(v[5 * 6 + 2].x, -half, 1e-4f);
    EXPECT_NEAR(v[5 * 6 + 3].x, half, 1e-4f);
    EXPECT_NEAR(v[5 * 6 + 0].x, -(half + track->BumpWidth), 1e-4f);
    EXPECT_NEAR(v[5 * 6 + 2].y, track->VerticalOffset, 1e-5f);
    EXPECT_NEAR(v[5 * 6 + 1].y, track->BumpHeight, 1e-5f);
    // A section settles where the wheel was one section later, 0.2 m ahead of it.
    EXPECT_NEAR(v[5 * 6 + 2].z, 0.6f * 7.0f + 0.2f, 1e-4f);
    // Quads of slot 4 join it to slot 5, wound for rolling forward.
    EXPECT_EQ(track->triangles[4 * 30 + 0], 24u);
    // A slot owns 30 indices, five quads of two triangles. Slot 4's vertices start at 4 * 6 = 24
    // and slot 5's at 30, so the first triangle 24, 30, 31 spans both sections.
    EXPECT_EQ(track->triangles[4 * 30 + 1], 30u);
    EXPECT_EQ(track->triangles[4 * 30 + 2], 31u);

    rollTo(0.0f, 6.6f);
    EXPECT_EQ(track->currentMark, 0) << "slots 0..10: eleven sections";
    EXPECT_TRUE(track->firstLapPassed);
    rollTo(0.0f, 7.2f);
    // Slot 1 still holds the oldest section. Quads left in slot 0 would stretch from the wheel
    // back to the start of the track; with all indices zero they have no area.
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(track->triangles[static_cast<size_t>(k)], 0u) << "the newest section is not joined to the oldest";
    EXPECT_EQ(track->triangles[10 * 30 + 0], 60u) << "slot 10 joins the new slot 0";
    EXPECT_EQ(track->triangles[10 * 30 + 2], 1u);

    // Halfway to the next section the oldest one has shrunk halfway into the one after it.
    const Vector3 oldest = track->LastVerticlesPositions[0];
    const Vector3 target = v[(*track->LastVerticlesTargetsIDs)[0]];
    // From 7.2 to 7.45 is 0.25 m, half of the 0.5 m between sections, hence the factor 0.5 below.
    rollTo(0.0f, 7.45f);
    const Vector3 now = v[(*track->LastVerticlesIDs)[0]];
    EXPECT_NEAR((now - (oldest + (target - oldest) * 0.5f)).magnitude(), 0.0f, 1e-3f);
}

TEST_F(SnowTrackTest, ReversingLiftingAndSlidingBreakTheTrack)
{
    rollTo(0.0f, 0.0f);
    for (int i = 1; i <= 3; ++i)
        rollTo(0.0f, 0.6f * static_cast<float>(i));
    ASSERT_EQ(track->currentMark, 3);

    // Reversing: the first frame breaks, the next sections go 0.2 m behind and wind the other way.
    rollTo(0.0f, 1.8f, -50.0f);
    // Either sign of a break is accepted: the flag being set, or the previous section's vertices
    // having been dropped.
    EXPECT_TRUE(track->breakStamp || !track->PrevVerticesIDs);
    rollTo(0.0f, 1.2f, -50.0f);
    rollTo(0.0f, 0.6f, -50.0f);
    // The slot before the newest placed section; its quads are the ones that join the two reversed
    // sections.
    const int p = track->currentMark - 2;
    EXPECT_NEAR(track->vertices[static_cast<size_t>(track->currentMark - 1) * 6 + 2].z, 0.6f - 0.2f, 1e-4f);
    // Rolling forward, the second index would be (p + 1) * 6. Taking vertex 1 there swaps the
    // winding, which keeps the surface facing up although the sections now advance towards -z.
    EXPECT_EQ(track->triangles[static_cast<size_t>(p) * 30 + 1], static_cast<std::uint32_t>((p + 1) * 6 + 1))
        << "reversed winding";

    // A wheel in the air leaves nothing and breaks the track.
    const int laid = track->currentMark;
    wheel->IsGrounded = false;
    rollTo(0.0f, -0.6f, -50.0f);
    EXPECT_EQ(track->currentMark, laid);
    // With no current vertices, the next ground contact has nothing to join to.
    EXPECT_FALSE(track->CurrentVerticesIDs);
    wheel->IsGrounded = true;

    // Sliding sideways leaves no furrow either.
    rollTo(0.6f, 0.6f);
    // Each of these moves goes 0.6 m sideways and 0.2 m forward, about 0.63 m in all. That is more
    // than the section spacing, so it is the direction and not the distance that keeps sections
    // from being laid.
    rollTo(1.2f, 0.8f);
    rollTo(1.8f, 1.0f);
    EXPECT_EQ(track->currentMark, laid);
}

} // namespace
