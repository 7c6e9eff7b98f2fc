#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicle/suspension/RigKit.h"

#include <initializer_list>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// What the beam-axle rigs share: a rigid axle hung between two hubs that follow their wheels. Each rig class poses
// itself in its own short routine with these steps; the steps take bones that may be missing and skip them, since
// optional parts (a track bar, a driveshaft) vary by template.
namespace SolidAxle {

using BoneRef = engine::Ref<engine::Transform>;
using Models = std::vector<engine::Ref<engine::GameObject>>;

// The axle's tilt in degrees: the angle from the hub's reference direction r to the line between the wheel centres
// d, positive when (r x d) points along n (the left wheel's forward).
float tiltAngle(const engine::Vector3& r, const engine::Vector3& d, const engine::Vector3& n);
// Places the left hub, then lifts its local z by (axis width + 0.03) x tan(tilt), so the hub sits on the tilted
// beam rather than at the wheel's drawn centre.
void placeTiltedHub(engine::Transform& hub, const engine::Vector3& centre, RigKit::HubMode mode, float tiltDegrees,
                    float axisWidth);
// The beam takes the left hub's height in its parent and points at the right hub: one rigid line between them.
void placeBeam(engine::Transform* beam, const engine::Transform* leftHub, const engine::Transform* rightHub,
               const engine::Vector3& up);
// The wheel components' holders go out to -w and +w along x, times the rig's scale.
void placeHolders(const engine::Transform& rig, engine::Transform* left, engine::Transform* right, float w);
// Model i of every wheel's list is shown exactly when i == index, for i below the reference list's length.
void showShocks(std::initializer_list<const Models*> wheels, size_t referenceLength, int index);
// The upper half aims at the lower one, then the lower at the upper, each with its own up hint.
void aimShock(engine::Transform* ups, engine::Transform* downs, const engine::Vector3& upsHint,
              const engine::Vector3& downsHint);
void scaleShocks(std::initializer_list<engine::Transform*> halves, float size);
// A spring bracket hangs under the frame, or is flipped over it for an upper mount.
void flipBracket(engine::Transform* bracket, int upperMount);
// The bone's world position becomes the marker's: the leaf spring follows wherever the axle carried its marker.
void followMarker(engine::Transform* bone, const engine::Transform* marker);
// The first model is shown for 0, the second for 1, neither for anything else.
void showModels(engine::GameObject* first, engine::GameObject* second, int type);
// Turns the bone about one of its own axes (right, up or forward as (1,0,0), (0,1,0), (0,0,1)).
void turn(engine::Transform* bone, const engine::Vector3& ownAxis, float degrees);
void setLocal(engine::Transform* bone, const engine::Vector3& position);
void setEuler(engine::Transform* bone, const engine::Vector3& degrees);
void link(engine::Transform* start, engine::Transform* end, const engine::Vector3& up);
void aimAt(engine::Transform* bone, const engine::Transform* target, const engine::Vector3& up);
// How far across its travel the steering is, 0 at full lock one way and 1 at full lock the other, clamped.
float rackShare(float steer, float maxSteer);

// The two axle and two brake models of a link-located or crawler axle, and where the driveshaft ends on each axle.
struct AxleModels
{
    engine::Transform* regularAxle = nullptr;
    engine::Transform* rockwellAxle = nullptr;
    engine::Transform* regularBrake = nullptr;
    engine::Transform* pinionBrake = nullptr;
    engine::Transform* driveshaftEnd = nullptr;
    engine::Transform* regularEnd = nullptr;
    engine::Transform* rockwellEnd = nullptr;
};
// Shows the chosen axle and brake models (0 or 1; anything else hides both) and moves the driveshaft's end onto the
// chosen axle's input, the Rockwell one for every type but 0.
void switchAxleModels(const AxleModels& models, int axleType, int brakeType);
// The link-located axles' shafts: start, end and pinion turn with the wheel, the middle shaft against it.
void spinShafts(engine::Transform* start, engine::Transform* end, engine::Transform* pinion, engine::Transform* middle,
                float degrees);

constexpr engine::Vector3 OwnX{1.0f, 0.0f, 0.0f};
constexpr engine::Vector3 OwnY{0.0f, 1.0f, 0.0f};
constexpr engine::Vector3 OwnZ{0.0f, 0.0f, 1.0f};

} // namespace SolidAxle
