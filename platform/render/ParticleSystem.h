#pragma once

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/render/DrawLists.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

struct Particle
{
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
};

// Particles emitted from the object's position into a cone about its forward axis, moved in world space by their
// speed and gravity with the game clock, and drawn as camera-facing squares that fade out over their last fifth.
class ParticleSystem : public Component
{
public:
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    // Multiplies the world's gravity (9.81 down).
    float gravityModifier = 0.0f;
    // Particles a second while playing.
    float rateOverTime = 10.0f;
    int maxParticles = 1000;
    // Half angle of the emission cone, degrees.
    float coneAngle = 25.0f;
    // Particles start anywhere on a disc of this radius across the emission axis (0: at the object's position).
    float shapeRadius = 0.0f;
    // Above 0 a particle is drawn as a streak along its flight, this many seconds of travel long (rain).
    float velocityStretch = 0.0f;
    bool playOnAwake = true;
    std::shared_ptr<Material> material;

    ParticleSystem() = default;
    // A copy starts empty, with its own random stream.
    ParticleSystem(const ParticleSystem& other);

    // Emits n particles at once (0 is allowed), playing or not.
    void emit(int count);
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt game seconds; the per-frame callback does this with the frame time.
    void simulate(float dt);

    void buildMesh(Mesh& mesh, const Vector3& cameraRight, const Vector3& cameraUp) const;

    void onCreate() override;
    void onUpdate() override;

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<ParticleSystem> listed_;
    std::vector<Particle> particles_;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
    Random random_{Random::fromEntropy()};
};

} // namespace engine
