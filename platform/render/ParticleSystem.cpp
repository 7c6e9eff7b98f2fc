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
    const float spread = std::tan(std::clamp(coneAngle, 0.0f, 89.0f) * math::deg2Rad);
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        const float angle = random_.range(0.0f, 2.0f * math::pi);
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
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && rateOverTime > 0.0f) {
        emitDebt_ += rateOverTime * dt;
        const int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        emit(whole);
    }
}

void ParticleSystem::buildMesh(Mesh& mesh, const Vector3& cameraRight, const Vector3& cameraUp) const
{
    mesh.clear();
    mesh.markDynamic();
    for (const Particle& p : particles_) {
        const float left = p.lifetime - p.age;
        Color c = p.color;
        c.a *= std::clamp(left / (0.2f * p.lifetime), 0.0f, 1.0f);
        Vector3 r = cameraRight * (p.size * 0.5f), u = cameraUp * (p.size * 0.5f);
        if (velocityStretch > 0.0f) {
            // A streak: long along the flight as the camera sees it, the particle's size across it.
            const Vector3 facing = Vector3::cross(cameraRight, cameraUp);
            const Vector3 along = Vector3::projectOnPlane(p.velocity, facing);
            if (along.magnitude() > 1e-4f) {
                u = along * (velocityStretch * 0.5f) + along.normalized() * (p.size * 0.5f);
                r = Vector3::cross(along, facing).normalized() * (p.size * 0.5f);
            }
        }
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(),
                             {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u});
        mesh.uv.insert(mesh.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh.colors.insert(mesh.colors.end(), 4, c);
        mesh.normals.insert(mesh.normals.end(), 4, Vector3::cross(cameraRight, cameraUp));
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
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
