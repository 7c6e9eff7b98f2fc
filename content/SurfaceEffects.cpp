#include "content/SurfaceEffects.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "vehicle/physics/SurfaceEffectPaths.h"
#include "vehicle/physics/TireMarksRenderer.h"
#include "vehicle/physics/VolumetricTireTrackRenderer.h"

#include <memory>

using namespace engine;

namespace {

// How one kind of wheel particle looks and flies. The surface manager emits them in bursts; none play by
// themselves.
struct ParticleLook
{
    Color color;
    float size;
    float lifetime;
    float speed;
    float gravity;
    float cone;
};

void addParticles(const char* path, const ParticleLook& look)
{
    Content::registerTemplate(path, [look](GameObject& root) {
        auto* p = root.addComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->rateOverTime = 0.0f;
        p->startColor = look.color;
        p->startSize = look.size;
        p->startLifetime = look.lifetime;
        p->startSpeed = look.speed;
        p->gravityModifier = look.gravity;
        p->coneAngle = look.cone;
        p->maxParticles = 400;
    });
}

// Tread blocks across the strip: solid bars with fainter gaps, so a mark reads as a tyre's print.
std::shared_ptr<Texture2D> tread()
{
    constexpr int size = 16;
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = "TireTread";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool block = (y / 4) % 2 == 0 ? (x > 1 && x < 7) || (x > 8 && x < 14) : (x > 3 && x < 12);
            const float edge = x == 0 || x == size - 1 ? 0.3f : 1.0f;
            t->setPixel(x, y, Color(1.0f, 1.0f, 1.0f, (block ? 1.0f : 0.6f) * edge));
        }
    t->apply();
    return t;
}

void addMarks(const char* path, const Color& color)
{
    Content::registerTemplate(path, [color](GameObject& root) {
        auto material = std::make_shared<Material>(root.name(), ShaderKind::Transparent);
        material->setColor(color);
        material->setMainTexture(tread());
        auto* marks = root.addComponent<CustomVP::TireMarksRenderer>();
        marks->material = material;
        marks->textureLength = 0.6f;
    });
}

} // namespace

namespace SurfaceEffects {

void add()
{
    namespace paths = SurfaceEffectPaths;
    // Clods of mud: heavy, flung back and falling fast.
    addParticles(paths::MudParticles, {{0.22f, 0.14f, 0.07f, 1.0f}, 0.35f, 1.2f, 5.0f, 1.0f, 20.0f});
    // Dust hangs in the air and drifts up a little.
    addParticles(paths::SandDustParticles, {{0.8f, 0.7f, 0.5f, 0.35f}, 1.4f, 2.0f, 1.5f, -0.02f, 45.0f});
    addParticles(paths::WaterSplashParticles, {{0.8f, 0.9f, 1.0f, 0.7f}, 0.35f, 0.8f, 4.0f, 1.0f, 30.0f});
    // Rings on the water around the vehicle: they stay where they were made.
    addParticles(paths::RippleParticles, {{0.9f, 0.95f, 1.0f, 0.35f}, 2.0f, 1.5f, 0.0f, 0.0f, 0.0f});
    addParticles(paths::SnowParticles, {{0.97f, 0.98f, 1.0f, 0.9f}, 0.25f, 1.0f, 3.0f, 0.6f, 35.0f});
    addParticles(paths::SkidSmokeParticles, {{0.75f, 0.75f, 0.75f, 0.4f}, 1.6f, 2.5f, 1.0f, -0.05f, 45.0f});

    addMarks(paths::SnowMark, {0.72f, 0.76f, 0.84f, 0.7f});
    addMarks(paths::SandMark, {0.45f, 0.36f, 0.22f, 0.6f});
    addMarks(paths::MudMark, {0.17f, 0.11f, 0.06f, 0.85f});
    addMarks(paths::SkidMark, {0.05f, 0.05f, 0.05f, 0.65f});

    // The furrow's vertices are world positions: the template stays at the origin.
    Content::registerTemplate(paths::SnowTrack, [](GameObject& root) {
        auto material = std::make_shared<Material>("SnowTrack", ShaderKind::Lit);
        // Pressed snow shows blue-grey against the fresh snow around it.
        material->setColor({0.62f, 0.68f, 0.78f, 1.0f});
        root.addComponent<CustomVP::VolumetricTireTrackRenderer>()->material = material;
    });
}

} // namespace SurfaceEffects
