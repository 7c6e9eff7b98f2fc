#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
class Transform;
} // namespace engine

namespace CustomVP {

class WheelComponent;

// The simpler tracked drive on car wheel components: it reads the steering and pedal axes itself, turns them into
// one torque a side (steering takes the pedal's place), stops a side that is not driven, turns the drawn road
// wheels, sprockets and idlers with the third wheel of their side, keeps the track bones on the wheels and scrolls
// the tread. Each side needs at least three wheel components.
class TankControllerOld : public engine::Component
{
public:
    // Wheel model spin limit while this drive holds the wheels.
    static constexpr float SpinLimit = 30.0f;
    static constexpr float SteerShare = 2.0f;
    static constexpr float WheelTurnPerRpm = -0.05f;
    static constexpr float TreadScrollPerRpm = 0.0002f;

    engine::Ref<engine::Transform> COM;
    std::vector<engine::Ref<WheelComponent>> LeftWheelColliders;
    std::vector<engine::Ref<WheelComponent>> RightWheelColliders;
    std::vector<engine::Ref<engine::Transform>> LeftWheels;
    std::vector<engine::Ref<engine::Transform>> RightWheels;
    engine::Ref<engine::Transform> FLDriveWheel;
    engine::Ref<engine::Transform> FRDriveWheel;
    engine::Ref<engine::Transform> RLDriveWheel;
    engine::Ref<engine::Transform> RRDriveWheel;
    std::vector<engine::Ref<engine::Transform>> LeftTrackBones;
    std::vector<engine::Ref<engine::Transform>> RightTrackBones;
    float torque = 0.0f;
    float RollingStopTorque = 0.0f;
    float xInput = 0.0f;
    float yInput = 0.0f;
    float smoothYinput = 0.0f;
    engine::Ref<engine::MeshRenderer> leftTracks;
    engine::Ref<engine::MeshRenderer> rightTracks;

    // One frame of the drive with the given steering and pedal axes.
    void Drive(float horizontal, float vertical, float dt);

    void onStart() override;
    void onUpdate() override;

private:
    void driveSide(const std::vector<engine::Ref<WheelComponent>>& side, float sideTorque);
    void turnSide(const std::vector<engine::Ref<WheelComponent>>& side, engine::Transform* front,
                  engine::Transform* rear, const std::vector<engine::Ref<engine::Transform>>& drawn,
                  const std::vector<engine::Ref<engine::Transform>>& bones, engine::Material* tread);

    std::shared_ptr<engine::Material> leftMaterial_;
    std::shared_ptr<engine::Material> rightMaterial_;
};

} // namespace CustomVP
