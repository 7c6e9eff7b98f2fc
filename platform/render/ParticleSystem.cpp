/*
 * Keeps a list of live particles in world space and turns it into quads for drawing. The frame
 * update runs simulate, which moves and ages particles, drops the expired ones and then calls emit
 * for the new ones. buildMesh only reads the list, so it can run once per camera without advancing
 * the effect. Enabling and disabling join and leave the draw list through which a renderer finds
 * the system.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float gravity = 9.81f;
} // namespace

// Copies settings only, so a new setting must be added to this list by hand. Live particles,
// emission debt and the playing flag keep their defaults; onCreate then sets the flag from
// playOnAwake.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), startLifetime(other.startLifetime), startSpeed(other.startSpeed), startSize(other.startSize),
      startColor(other.startColor), gravityModifier(other.gravityModifier), rateOverTime(other.rateOverTime),
      maxParticles(other.maxParticles), coneAngle(other.coneAngle), shapeRadius(other.shapeRadius),
      velocityStretch(other.velocityStretch), playOnAwake(other.playOnAwake), material(other.material)
{
}

void ParticleSystem::onCreate()
{
    playing_ = playOnAwake;
}

void ParticleSystem::onUpdate()
{
    simulate(Time::frameTime());
}

void ParticleSystem::emit(int count)
{
    const Vector3 origin = transform()->position();
    const Quaternion rotation = transform()->rotation();
    // Spread is the cone's radius one unit ahead: 25 degrees gives about 0.47. The clamp stops
    // short of 90, where the tangent has no finite value.
    const float spread = std::tan(std::clamp(coneAngle, 0.0f, 89.0f) * math::deg2Rad);
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        const float angle = random_.range(0.0f, 2.0f * math::pi);
        // The square root spreads directions evenly over the cone's disc; a plain random radius
        // would crowd them at the centre.
        const float radius = std::sqrt(random_.value()) * spread;
        const Vector3 local{std::cos(angle) * radius, std::sin(angle) * radius, 1.0f};
        Particle p;
        p.position = origin;
        if (shapeRadius > 0.0f) {
            const float at = random_.range(0.0f, 2.0f * math::pi);
            const float r = std::sqrt(random_.value()) * shapeRadius;
            p.position += rotation * Vector3(std::cos(at) * r, std::sin(at) * r, 0.0f);
        }
        p.velocity = (rotation * local).normalized() * startSpeed;
        // The floor keeps the lifetime above zero, because buildMesh divides by it for the fade.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt)
{
    if (dt <= 0.0f)
        return;
    for (Particle& p : particles_) {
        p.velocity.y -= gravity * gravityModifier * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expired particles go before emission, so their places under maxParticles are free for the
    // new ones in the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && rateOverTime > 0.0f) {
        // Carries fractions between steps: at 10 a second and 0.016 s, the debt reaches 1.12 on
        // the seventh step, emits one particle and keeps 0.12. Particles refused by maxParticles
        // are not owed later.
        emitDebt_ += rateOverTime * dt;
        const int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        emit(whole);
    }
}

void ParticleSystem::buildMesh(Mesh& mesh, const Vector3& cameraRight, const Vector3& cameraUp) const
{
    // Written in place, four corners and two triangles a particle: a rain of thousands is rebuilt every frame.
    const std::size_t quads = particles_.size();
    mesh.markDynamic();
    mesh.vertices.resize(quads * 4);
    mesh.uv.resize(quads * 4);
    mesh.colors.resize(quads * 4);
    mesh.normals.resize(quads * 4);
    mesh.triangles.resize(quads * 6);
    const Vector3 facing = Vector3::cross(cameraRight, cameraUp);
    Vector3* corner = mesh.vertices.data();
    Vector2* uv = mesh.uv.data();
    Color* colour = mesh.colors.data();
    Vector3* normal = mesh.normals.data();
    std::uint32_t* triangle = mesh.triangles.data();
    for (std::size_t i = 0; i < quads; ++i) {
        const Particle& p = particles_[i];
        const float left = p.lifetime - p.age;
        Color c = p.color;
        // With a 5 s lifetime the fade covers the last second, so 0.5 s before the end alpha is
        // halved.
        c.a *= std::clamp(left / (0.2f * p.lifetime), 0.0f, 1.0f);
        Vector3 r = cameraRight * (p.size * 0.5f), u = cameraUp * (p.size * 0.5f);
        if (velocityStretch > 0.0f) {
            // A streak: long along the flight as the camera sees it, the particle's size across it.
            const Vector3 along = Vector3::projectOnPlane(p.velocity, facing);
            // A particle flying almost straight along the view has no usable direction on screen
            // and stays a square.
            if (along.magnitude() > 1e-4f) {
                // Half length is half the stretched travel plus half the size: speed 10, stretch
                // 0.05 and size 0.02 give 0.26, a streak 0.52 long.
                u = along * (velocityStretch * 0.5f) + along.normalized() * (p.size * 0.5f);
                r = Vector3::cross(along, facing).normalized() * (p.size * 0.5f);
            }
        }
        corner[0] = p.position - r - u;
        corner[1] = p.position - r + u;
        corner[2] = p.position + r + u;
        corner[3] = p.position + r - u;
        corner += 4;
        uv[0] = {0, 0};
        uv[1] = {0, 1};
        uv[2] = {1, 1};
        uv[3] = {1, 0};
        uv += 4;
        colour[0] = colour[1] = colour[2] = colour[3] = c;
        colour += 4;
        normal[0] = normal[1] = normal[2] = normal[3] = facing;
        normal += 4;
        const auto base = static_cast<std::uint32_t>(i * 4);
        triangle[0] = base;
        triangle[1] = base + 1;
        triangle[2] = base + 2;
        triangle[3] = base;
        triangle[4] = base + 2;
        triangle[5] = base + 3;
        triangle += 6;
    }
    mesh.recalculateBounds();
    mesh.markChanged();
}

void ParticleSystem::onEnable()
{
    listed_.join(&DrawLists::particleSystems, this);
}

void ParticleSystem::onDisable()
{
    listed_.leave();
}

} // namespace engine
