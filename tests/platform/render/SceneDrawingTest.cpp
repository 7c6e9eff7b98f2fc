/*
 * Covers the way from scene components to a list of draws, mostly by building a scene, collecting
 * it for one camera and inspecting the frame. Cameras, renderers, lights, detail levels,
 * projectors, terrains, flares and picture effects are tested through that path, while lines and
 * particles are also asked directly for the mesh they build. The last tests run whole frames
 * through Graphics without a window and check that components which are copied, switched or
 * destroyed are drawn once while they live. A Runtime has to exist before any GameObject is
 * created, and the screen size must be set before positions on screen are worked out.
 */
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Graphics.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/LodGroup.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Projector.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// A 200 by 100 screen with one main camera, left at the origin looking along +z unless a test
// moves it. A 90 degree view makes the arithmetic easy: half the view's height equals the
// distance, and half its width is twice that.
class SceneDrawing : public ::testing::Test
{
protected:
    SceneDrawing()
    {
        Device::setScreenSize(200, 100);
        eye = GameObject::create("Main Camera");
        eye->setTag(Camera::mainCameraTag);
        camera = eye->addComponent<Camera>();
        camera->fieldOfView = 90.0f;
    }

    // Every cube shares one mesh, and one material too unless another is passed, so tests that
    // need to tell draws apart must replace one of them.
    MeshRenderer* addCube(const char* name, const Vector3& position, std::shared_ptr<Material> material = nullptr)
    {
        GameObject* o = GameObject::create(name);
        o->transform()->setPosition(position);
        o->addComponent<MeshFilter>()->mesh = cube;
        return o->addComponent<MeshRenderer>(material ? material : paint);
    }

    // Collects afresh on each call, so changes made to the scene since the last call show up. The
    // draws point into live objects, so read the frame before destroying what it shows.
    RenderFrame collect()
    {
        RenderFrame frame;
        collector.collect(*camera, frame);
        return frame;
    }

    // Comes before the other members so that it outlives them and is ready when the constructor
    // body creates the camera.
    Runtime runtime;
    GameObject* eye = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> cube = PrimitiveMeshes::cube();
    std::shared_ptr<Material> paint = std::make_shared<Material>("Paint");
    SceneCollector collector;
};

} // namespace

TEST_F(SceneDrawing, CameraComponentProjectsFromItsTransformOntoTheScreen)
{
    eye->transform()->setPosition({0, 0, -10});
    EXPECT_EQ(Camera::main(), camera);
    // 20 m away a 90 degree view is 40 m tall and, at aspect 2, 80 m wide.
    const Vector3 s = camera->worldToScreenPoint({40, 20, 10});
    EXPECT_NEAR(s.x, 200.0f, 1e-3f);
    EXPECT_NEAR(s.y, 100.0f, 1e-3f);
    EXPECT_NEAR(s.z, 20.0f, 1e-4f);
    EXPECT_EQ(camera->pixelWidth(), 200);
    auto target = std::make_shared<RenderTarget>(64, 32);
    // A render target takes the place of the screen as the source of the camera's size.
    camera->targetTexture = target;
    EXPECT_EQ(camera->pixelWidth(), 64);

    eye->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(SceneDrawing, CamerasDrawByDepth)
{
    GameObject* second = GameObject::create("Overlay Camera");
    auto* overlay = second->addComponent<Camera>();
    // Lower depth comes first, so this camera leads the list although it was created later.
    overlay->depth = -1.0f;
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], overlay);
    EXPECT_EQ(all[1], camera);
}

TEST_F(SceneDrawing, OwnMaterialIsCopiedOnceAndKeepsTheSharedName)
{
    MeshRenderer* a = addCube("A", {0, 0, 5});
    MeshRenderer* b = addCube("B", {0, 0, 6});
    // The first call makes a private copy and puts it in place of the shared material, which is
    // why blackening it leaves paint white and B untouched.
    const auto own = a->material();
    own->setColor(Color::black());
    EXPECT_NE(own, paint);
    EXPECT_EQ(own->name, "Paint");
    EXPECT_EQ(a->material(), own) << "asking again gives the same copy";
    EXPECT_EQ(paint->color(), Color::white());
    EXPECT_EQ(b->sharedMaterial(), paint);

    // A copy of the object shares A's copy until it asks for its own.
    GameObject* clone = GameObject::instantiate(*a->gameObject());
    // The clone starts with A's copy as its shared material. Asking the clone for its own must
    // make another, or recolouring one object would recolour both.
    auto* cloned = clone->getComponent<MeshRenderer>();
    EXPECT_EQ(cloned->sharedMaterial(), own);
    EXPECT_NE(cloned->material(), own);
    EXPECT_EQ(a->material(), own);
    // An index past the last material gives null.
    EXPECT_EQ(a->material(5), nullptr);
}

TEST_F(SceneDrawing, RendererBoundsFollowTheTransform)
{
    MeshRenderer* r = addCube("Box", {3, 4, 5});
    // The cube measures 1 on each side, so the scale is also the expected size.
    r->transform()->setLocalScale({2, 1, 4});
    const Bounds b = r->bounds();
    EXPECT_EQ(b.center, Vector3(3, 4, 5));
    EXPECT_EQ(b.size(), Vector3(2, 1, 4));
    // Without a mesh the bounds shrink to zero size, so callers need no check of their own.
    r->gameObject()->getComponent<MeshFilter>()->mesh = nullptr;
    EXPECT_EQ(r->bounds().size(), Vector3::zero());
}

TEST_F(SceneDrawing, CollectsEnabledRenderersOnVisibleLayersWithTheirBlocks)
{
    MeshRenderer* shown = addCube("Shown", {0, 0, 5});
    MeshRenderer* disabled = addCube("Disabled", {0, 0, 5});
    disabled->setEnabled(false);
    MeshRenderer* hiddenLayer = addCube("Layer 8", {0, 0, 5});
    hiddenLayer->gameObject()->setLayer(8);
    // Clears bit 8 and leaves the other bits set, so the camera sees all layers but layer 8.
    camera->cullingMask = ~(1u << 8);
    MeshRenderer* inactive = addCube("Inactive", {0, 0, 5});
    inactive->gameObject()->setActive(false);
    MaterialPropertyBlock block;
    block.setColor("_Color", Color(1, 0, 0));
    shown->setPropertyBlock(block);
    // A renderer issues one draw per material over the same mesh, so this makes two draws out of
    // one object.
    shown->sharedMaterials.push_back(std::make_shared<Material>("Second"));

    const RenderFrame frame = collect();
    ASSERT_EQ(frame.meshes.size(), 2u) << "one draw per material of the one visible renderer";
    EXPECT_EQ(frame.meshes[0].material, paint.get());
    EXPECT_EQ(frame.meshes[1].material->name, "Second");
    ASSERT_NE(frame.meshes[0].block, nullptr);
    EXPECT_EQ(*frame.meshes[0].block->color("_Color"), Color(1, 0, 0));
    // Sending the mesh origin through the matrix reads back the object's position.
    EXPECT_EQ(frame.meshes[0].model.multiplyPoint3x4(Vector3::zero()), Vector3(0, 0, 5));
}

TEST_F(SceneDrawing, ShadowedSunComesFirstAmongLights)
{
    GameObject* lamp = GameObject::create("Lamp");
    auto* point = lamp->addComponent<Light>();
    point->type = LightType::Point;
    // Brighter than the others on purpose: the point light must still come last, so intensity does
    // not decide the order across light types.
    point->intensity = 5.0f;
    GameObject* fill = GameObject::create("Fill");
    fill->addComponent<Light>()->intensity = 0.3f;
    GameObject* sun = GameObject::create("Sun");
    // Pitching by 90 degrees turns the forward axis from +z to -y.
    sun->transform()->setRotation(Quaternion::euler(90, 0, 0));
    auto* sunLight = sun->addComponent<Light>();
    sunLight->shadows = true;
    // The sun was created last but leads because it casts shadows; the fill follows as the other
    // directional light.
    const RenderFrame frame = collect();
    ASSERT_EQ(frame.lights.size(), 3u);
    EXPECT_TRUE(frame.lights[0].shadows);
    EXPECT_NEAR(frame.lights[0].direction.y, -1.0f, 1e-5f) << "a sun pitched 90 degrees shines straight down";
    EXPECT_EQ(frame.lights[1].intensity, 0.3f);
    EXPECT_EQ(frame.lights[2].type, LightType::Point);
}

TEST_F(SceneDrawing, LevelOfDetailFollowsScreenShareAndCanBeForced)
{
    MeshRenderer* detailed = addCube("Detailed", {0, 0, 10});
    MeshRenderer* rough = addCube("Rough", {0, 0, 10});
    // The fixture gives both objects the same cube, and the lambda below tells draws apart by
    // mesh, so one of them needs a different shape.
    rough->gameObject()->getComponent<MeshFilter>()->mesh = PrimitiveMeshes::sphere();
    auto* group = detailed->gameObject()->addComponent<LodGroup>();
    group->size = 2.0f;
    // Levels run from most to least detailed, each with the smallest share of the view's height at
    // which it is used. Below the last share, 0.05, nothing is drawn.
    group->levels = {{0.5f, {Ref<MeshRenderer>(detailed)}}, {0.05f, {Ref<MeshRenderer>(rough)}}};
    auto drawn = [&] {
        std::vector<std::string> names;
        for (const MeshDraw& d : collect().meshes)
            names.push_back(d.mesh == detailed->mesh() ? "Detailed" : "Rough");
        return names;
    };
    // A 90 degree view at 10 m is 20 m tall: a 2 m object fills a tenth of it.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Rough"}));
    // At 1 m the view is 2 m tall, so the object fills all of it and passes 0.5.
    eye->transform()->setPosition({0, 0, 9});
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Detailed"}));
    // At 210 m the view is 420 m tall and the share is 2 / 420, about 0.005, which is under the
    // last level.
    eye->transform()->setPosition({0, 0, -200});
    EXPECT_TRUE(drawn().empty());
    // A forced level ignores the share, so the object is drawn again from the same distance.
    group->forceLod(0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Detailed"}));
}

TEST_F(SceneDrawing, ProjectorsCastDownTheirForwardAxisOnlyWithAMaterial)
{
    GameObject* marker = GameObject::create("Marker");
    marker->transform()->setPosition({10, 5, 0});
    marker->transform()->setRotation(Quaternion::euler(90, 0, 0));
    auto* projector = marker->addComponent<Projector>();
    // This is half the width, so the projector at x 10 covers x from 8 to 12. Looking down from y
    // 5 with a reach of 10, it ends at y -5.
    projector->orthographicSize = 2.0f;
    projector->farClipPlane = 10.0f;
    EXPECT_TRUE(collect().projectors.empty());
    projector->material = std::make_shared<Material>("Ring");
    const RenderFrame frame = collect();
    ASSERT_EQ(frame.projectors.size(), 1u);
    const ProjectorDraw& d = frame.projectors[0];
    EXPECT_NEAR(d.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(d.material, projector->material.get());
    // Inside means each projected coordinate lies within -1 to 1. For example x 11.9 is 1.9 off
    // the axis and gives 1.9 / 2 = 0.95, while 12.5 gives 1.25 and falls out.
    auto inside = [&](const Vector3& world) {
        const Vector3 p = d.viewProjection.multiplyPoint(world);
        return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f && std::fabs(p.z) <= 1.0f;
    };
    EXPECT_TRUE(inside({10, 0, 0}));
    EXPECT_TRUE(inside({11.9f, 0, 1.9f}));
    EXPECT_FALSE(inside({12.5f, 0, 0})) << "outside the 2 m half size";
    EXPECT_FALSE(inside({10, -6, 0})) << "beyond the far plane";
    EXPECT_FALSE(inside({10, 6, 0})) << "behind the projector";
}

TEST_F(SceneDrawing, TerrainsDrawFromTheirDataAtTheirPosition)
{
    auto data = std::make_shared<TerrainData>();
    // The resolution counts samples along one side, so 5 gives 5 * 5 = 25 vertices and the later 3
    // gives 9.
    data->setHeightmapResolution(5);
    data->setSize({40, 10, 40});
    GameObject* ground = Terrain::createTerrainGameObject(data);
    ground->transform()->setPosition({-20, -3, 0});
    RenderFrame frame = collect();
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].material->shader, ShaderKind::Terrain);
    EXPECT_EQ(frame.meshes[0].mesh->vertices.size(), 25u);
    // The terrain's origin is a corner, not its middle, so the object's position is where the
    // first sample lands.
    EXPECT_EQ(frame.meshes[0].model.multiplyPoint3x4(Vector3::zero()), Vector3(-20, -3, 0));

    data->setHeightmapResolution(3);
    EXPECT_EQ(collect().meshes[0].mesh->vertices.size(), 9u) << "a new resolution rebuilds";
    // Destroyed at once, so the next collection must not find the terrain or hold on to its mesh.
    GameObject::destroyImmediate(ground);
    EXPECT_TRUE(collect().meshes.empty());
}

TEST_F(SceneDrawing, FlaresShowOnlyWhenInFrontAndOnScreen)
{
    auto addFlare = [](const Vector3& at) {
        GameObject* o = GameObject::create("Glare");
        o->transform()->setPosition(at);
        return o->addComponent<LensFlare>();
    };
    // One flare passes and each of the others fails for one reason: behind the camera, outside the
    // view, no brightness, switched off. At 10 m the view reaches 20 m to the side, so x 100 is
    // far out. The first is dead ahead and lands at the middle of the screen, (100, 50).
    addFlare({0, 0, 10})->brightness = 0.7f;
    addFlare({0, 0, -10});
    addFlare({100, 0, 10});
    addFlare({0, 0, 20})->brightness = 0.0f;
    addFlare({0, 0, 30})->setEnabled(false);
    const auto flares = collector.flares(*camera);
    ASSERT_EQ(flares.size(), 1u);
    EXPECT_NEAR(flares[0].screen.x, 100.0f, 1e-3f);
    EXPECT_NEAR(flares[0].screen.y, 50.0f, 1e-3f);
    EXPECT_EQ(flares[0].brightness, 0.7f);
}

TEST_F(SceneDrawing, BlurAndGradingOnTheCameraReachItsPicture)
{
    EXPECT_FALSE(collect().post.active());
    auto* blur = eye->addComponent<CameraBlur>();
    blur->blurSize = 4.0f;
    EXPECT_EQ(collect().post.blurSize, 4.0f);
    blur->setEnabled(false);
    EXPECT_FALSE(collect().post.active()) << "a disabled blur leaves the picture alone";

    EXPECT_EQ(ColorGrading::instance(), nullptr);
    auto* grading = eye->addComponent<ColorGrading>();
    grading->lookupTable = std::make_shared<Texture2D>(256, 16);
    // Above 1 on purpose to show the clamp. The component keeps the value it was given and the
    // limit is applied to the collected effects.
    grading->amount = 1.5f;
    grading->brightness = 0.8f;
    EXPECT_EQ(ColorGrading::instance(), grading);
    const PostEffects post = collect().post;
    EXPECT_TRUE(post.active());
    EXPECT_EQ(post.lookupTable, grading->lookupTable.get());
    EXPECT_EQ(post.gradingAmount, 1.0f) << "amount is a blend, clamped to 1";
    EXPECT_EQ(post.brightness, 0.8f);

    // Grading on another object's camera does not reach this one.
    grading->setEnabled(false);
    GameObject::create("Other")->addComponent<ColorGrading>()->brightness = 0.5f;
    EXPECT_FALSE(collect().post.active());
    // The lookup finds the enabled grading on the other object, so a non-null instance does not
    // mean that this camera is graded.
    EXPECT_NE(ColorGrading::instance(), nullptr);
}

TEST(LineRenderer, StripHasTwoVerticesPerPointAndTilesByWidth)
{
    Runtime runtime;
    GameObject* o = GameObject::create("Line");
    auto* line = o->addComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}};
    line->startWidth = line->endWidth = 2.0f;
    line->textureMode = LineTextureMode::Tile;
    Mesh mesh;
    // The second argument is the viewpoint the strip is turned towards. Three points make six
    // vertices, and two segments of two triangles make 12 indices.
    line->buildMesh(mesh, {0, 10, 2});
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_EQ(mesh.triangles.size(), 12u);
    EXPECT_TRUE(mesh.isValid());
    EXPECT_NEAR(Vector3::distance(mesh.vertices[0], mesh.vertices[1]), 2.0f, 1e-5f);
    // Vertices come in pairs, so index 4 is the first of the third point. The path there is 4 + 4
    // = 8 long, and 8 / 2 = 4.
    EXPECT_FLOAT_EQ(mesh.uv[4].x, 4.0f) << "8 m of line at 2 m width repeat the texture four times";

    line->loop = true;
    line->buildMesh(mesh, {0, 10, 2});
    EXPECT_EQ(mesh.vertices.size(), 8u) << "a loop closes back to the first point";

    // Positions now count from the transform. The points span x 0 to 4 and move to 10 to 14, so
    // the middle is 12; the loose tolerance allows for the width of the strip.
    line->useWorldSpace = false;
    o->transform()->setPosition({10, 0, 0});
    line->loop = false;
    line->buildMesh(mesh, {0, 10, 2});
    EXPECT_NEAR(mesh.bounds().center.x, 12.0f, 1.1f);

    line->setPositionCount(1);
    // An index past the count is ignored when writing and gives zero when reading; the list does
    // not grow.
    line->setPosition(3, {1, 1, 1});
    EXPECT_EQ(line->getPosition(3), Vector3::zero());
    // The mesh still holds the previous strip, so this also shows that building replaces old
    // contents even when there is nothing to draw.
    line->buildMesh(mesh, {0, 10, 2});
    EXPECT_TRUE(mesh.vertices.empty()) << "one point draws nothing";
}

TEST(ParticleSystem, EmitsAtTheTransformMovesWithGravityAndExpires)
{
    Runtime runtime;
    GameObject* o = GameObject::create("Dust");
    o->transform()->setPosition({1, 2, 3});
    auto* dust = o->addComponent<ParticleSystem>();
    dust->playOnAwake = false;
    // With no steady rate and no starting speed, particles come from emit alone and move by
    // gravity alone, which makes counts and velocities exact.
    dust->rateOverTime = 0.0f;
    dust->startSpeed = 0.0f;
    dust->gravityModifier = 1.0f;
    dust->startLifetime = 1.0f;
    dust->maxParticles = 5;
    dust->emit(0);
    EXPECT_EQ(dust->particleCount(), 0);
    dust->emit(3);
    ASSERT_EQ(dust->particleCount(), 3);
    EXPECT_EQ(dust->particles()[0].position, Vector3(1, 2, 3));
    // Only two more fit: 3 + 10 would be 13, and the surplus is dropped while the living particles
    // stay.
    dust->emit(10);
    EXPECT_EQ(dust->particleCount(), 5) << "capped at maxParticles";

    dust->simulate(0.5f);
    EXPECT_NEAR(dust->particles()[0].velocity.y, -9.81f * 0.5f, 1e-4f);
    EXPECT_LT(dust->particles()[0].position.y, 2.0f);
    // The age is now 0.5 + 0.5 = 1, and a particle is removed on reaching its lifetime, not after
    // passing it.
    dust->simulate(0.5f);
    EXPECT_EQ(dust->particleCount(), 0) << "gone after their lifetime";
}

TEST(ParticleSystem, RateOverTimeEmitsWhilePlayingOnTheGameClock)
{
    Runtime runtime;
    auto* rain = GameObject::create("Rain")->addComponent<ParticleSystem>();
    rain->rateOverTime = 30.0f;
    // Much longer than the two seconds run here, so no particle expires and the count shows
    // emission alone.
    rain->startLifetime = 100.0f;
    EXPECT_TRUE(rain->isPlaying()) << "plays on awake";
    // Ten frames of 0.1 s make one second, hence 30 particles. The tolerance of one covers
    // fractions carried between frames.
    HeadlessRunner(0.1f).runFrames(10);
    EXPECT_NEAR(rain->particleCount(), 30, 1);
    // Stopping ends emission but does not clear what is already alive.
    rain->stop();
    HeadlessRunner(0.1f).runFrames(10);
    EXPECT_NEAR(rain->particleCount(), 30, 1);
    // Built over a mesh that held something bigger before, as a reused one does.
    Mesh mesh = *PrimitiveMeshes::sphere();
    // The old mesh must be the bigger one, or leftover vertices and indices would go unnoticed by
    // the size checks below.
    ASSERT_GT(mesh.vertices.size(), 4u * static_cast<std::size_t>(rain->particleCount()));
    rain->buildMesh(mesh, Vector3::right(), Vector3::up());
    const auto quads = static_cast<std::size_t>(rain->particleCount());
    ASSERT_EQ(mesh.vertices.size(), 4 * quads);
    ASSERT_EQ(mesh.triangles.size(), 6 * quads);
    EXPECT_EQ(mesh.uv.size(), 4 * quads);
    EXPECT_EQ(mesh.colors.size(), 4 * quads);
    EXPECT_EQ(mesh.normals.size(), 4 * quads);
    // First vertex of the last square. Its two triangles share the diagonal from this corner to
    // the one two further on.
    const std::uint32_t last = static_cast<std::uint32_t>(4 * quads - 4);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.triangles.end() - 6, mesh.triangles.end()),
              (std::vector<std::uint32_t>{last, last + 1, last + 2, last, last + 2, last + 3}));
    // Each particle is a square of its size about its position.
    const Vector3 centre = (mesh.vertices[0] + mesh.vertices[2]) * 0.5f;
    EXPECT_LT(Vector3::distance(centre, rain->particles()[0].position), 1e-4f);
    EXPECT_NEAR(Vector3::distance(mesh.vertices[0], mesh.vertices[1]), rain->startSize, 1e-4f);
}

TEST(Graphics, HeadlessDrawsEveryCameraWithTheNullBackEndEachFrame)
{
    Runtime runtime;
    auto graphics = Graphics::headless();
    // Attaching makes this instance the current one, which the frames run below draw through.
    graphics->attach();
    ASSERT_EQ(Graphics::current(), graphics.get());
    EXPECT_FALSE(graphics->backend().drawsPixels());
    GameObject::create("Camera")->addComponent<Camera>();
    GameObject* box = GameObject::create("Box");
    box->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube();
    box->addComponent<MeshRenderer>(std::make_shared<Material>("Paint"));
    box->transform()->setPosition({0, 0, 5});
    HeadlessRunner().runFrames(2);
    // Two frames were run, yet the tally shows one camera, one draw and a cube's 12 triangles,
    // because it restarts with each frame.
    EXPECT_EQ(graphics->backend().stats().cameras, 1);
    EXPECT_EQ(graphics->backend().stats().drawCalls, 1);
    EXPECT_EQ(graphics->backend().stats().triangles, 12);

    // The null back end has no pixels to read and the folder does not exist, so the request must
    // end in a false result and not stop the frame.
    graphics->requestScreenshot("/nonexistent/never.png");
    HeadlessRunner().runFrames(1);
    EXPECT_FALSE(graphics->lastScreenshotWritten());
    graphics.reset();
    EXPECT_EQ(Graphics::current(), nullptr);
    // Frames must still run once the graphics object is gone.
    HeadlessRunner().runFrames(1);
}

TEST(SceneDrawingLists, CopiesReenablingAndDestroysAreDrawnOnceEachWhileTheyLive)
{
    Runtime runtime;
    Device::setScreenSize(200, 100);
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    GameObject* spare = GameObject::create("Spare Camera");
    // Switched off from the start, so it must stay out of the camera list until it is enabled
    // below.
    spare->addComponent<Camera>()->setEnabled(false);
    auto paint = std::make_shared<Material>("Paint");
    GameObject* original = GameObject::create("Cube");
    original->transform()->setPosition({0, 0, 5});
    original->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube();
    original->addComponent<MeshRenderer>(paint);
    original->addComponent<Light>();
    SceneCollector collector;
    // Each cube carries a light, so every count also checks that lights are listed and dropped in
    // step with renderers.
    auto count = [&] {
        RenderFrame frame;
        collector.collect(*camera, frame);
        EXPECT_EQ(frame.lights.size(), frame.meshes.size()) << "one light on each cube";
        return frame.meshes.size();
    };

    GameObject* copy = GameObject::instantiate(*original, {1, 0, 5}, Quaternion::identity());
    EXPECT_EQ(count(), 2u);
    copy->getComponent<MeshRenderer>()->setEnabled(false);
    copy->getComponent<Light>()->setEnabled(false);
    EXPECT_EQ(count(), 1u);
    copy->getComponent<MeshRenderer>()->setEnabled(true);
    copy->getComponent<Light>()->setEnabled(true);
    // Nothing is collected between these two calls, so an object that was listed again without
    // having been removed would be counted twice.
    original->setActive(false);
    original->setActive(true);
    EXPECT_EQ(count(), 2u) << "switched off and on, each is still drawn once";
    GameObject::destroyImmediate(copy);
    EXPECT_EQ(count(), 1u);

    EXPECT_EQ(Camera::main(), camera);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    spare->getComponent<Camera>()->setEnabled(true);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    eye->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "the spare camera is not tagged main";
}
