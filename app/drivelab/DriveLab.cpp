#include "app/drivelab/DriveLab.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace engine;

namespace {

constexpr float targetMph = 30.0f;
constexpr float stoppedMph = 0.5f;
// A circle is measured once the vehicle has held full lock this long, so the run-in curve does not count.
constexpr float circleRunIn = 6.0f;

struct Circle
{
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    bool started = false;

    void add(const Vector3& p)
    {
        if (!started) {
            minX = maxX = p.x;
            minZ = maxZ = p.z;
            started = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    float diameter() const { return 0.5f * ((maxX - minX) + (maxZ - minZ)); }
};

} // namespace

bool DriveLab::run(const std::string& vehicle, float slopeDegrees, const DriveScript& script, DriveFigures& figures,
                   std::string& error, std::ostream* trace)
{
    Runtime runtime;
    InputSystem input;
    input.attach();
    // The pedals are touch controls: a finger rests on the screen for the whole drive.
    input.touchDown(0, {100.0f, 100.0f});
    VirtualInput::clear();
    HeadlessRunner runner(FrameTime);

    GameObject* ground = GameObject::create("TestGround");
    ground->transform()->setRotation(Quaternion::euler(-slopeDegrees, 0.0f, 0.0f));
    ground->transform()->setPosition(ground->transform()->up() * -5.0f);
    ground->addComponent<BoxCollider>()->setSize({5000.0f, 10.0f, 5000.0f});

    GameObject* original = Content::load("Vehicles/" + vehicle);
    if (!original) {
        error = "no vehicle template \"Vehicles/" + vehicle + "\"";
        return false;
    }
    const Quaternion groundTilt = ground->transform()->rotation();
    GameObject* car = GameObject::instantiate(*original, groundTilt * Vector3(0.0f, 1.0f, 0.0f), groundTilt);
    auto* controller = car->getComponent<CustomVP::CarController1>();
    auto* body = car->getComponent<RigidBody>();
    if (!controller || !body) {
        error = "\"Vehicles/" + vehicle + "\" has no car controller and rigid body";
        return false;
    }
    controller->vehicleIsActive = true;

    runner.runSeconds(SettleSeconds);
    const Vector3 groundUp = ground->transform()->up();
    float lowest = 0.0f;
    for (const Ref<Collider>& collider : controller->BodyColliders)
        if (collider) {
            const float height =
                Vector3::dot(collider->closestPoint(car->transform()->position() - groundUp * 10.0f), groundUp);
            lowest = collider == controller->BodyColliders.front() ? height : std::min(lowest, height);
        }
    figures.restHeight = lowest;

    bool handbrakeHeld = false;
    bool braking = false;
    std::optional<float> throttleStart;
    Vector3 brakeStart;
    float fullLockTime = 0.0f;
    Circle circle;
    bool circling = false;
    const int frames = static_cast<int>(std::ceil(script.endTime() / FrameTime));
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        const float time = static_cast<float>(frame) * FrameTime;
        const DriveStep step = script.at(time);
        VirtualInput::setAxis("Vertical", step.throttle - step.brake);
        VirtualInput::setAxis("Horizontal", step.steer);
        if (step.handbrake != handbrakeHeld) {
            if (step.handbrake)
                VirtualInput::setButtonDown("Ebrake");
            else
                VirtualInput::setButtonUp("Ebrake");
            handbrakeHeld = step.handbrake;
        }
        runner.runFrames(1);

        const float mph = std::fabs(controller->Speed);
        const Vector3 position = car->transform()->position();
        if (trace && frame % static_cast<int>(std::lround(1.0f / FrameTime)) == 0) {
            const EngineController* motor = controller->engine.get();
            const Vector3 up = car->transform()->up();
            *trace << "t " << time << " mph " << controller->Speed << " gear " << (motor ? motor->DisplayGear() : 0)
                   << " rpm " << (motor ? motor->RPM : 0.0f) << " at " << position.x << ' ' << position.y << ' '
                   << position.z << " up " << up.x << ' ' << up.y << ' ' << up.z << '\n';
        }
        figures.topSpeedMph = std::max(figures.topSpeedMph, mph);
        if (!throttleStart && step.throttle > 0.0f)
            throttleStart = time;
        if (throttleStart && !figures.timeTo30Mph && mph >= targetMph)
            figures.timeTo30Mph = time + FrameTime - *throttleStart;

        if (step.brake > 0.0f && !braking && mph >= targetMph)
            braking = true;
        if (braking && !figures.stoppingDistanceFrom30Mph) {
            if (mph > targetMph)
                brakeStart = position;
            else if (mph < stoppedMph)
                figures.stoppingDistanceFrom30Mph = Vector3::distance(position, brakeStart);
        }

        if (std::fabs(step.steer) >= 1.0f && step.brake == 0.0f) {
            fullLockTime += FrameTime;
            if (fullLockTime >= circleRunIn) {
                circle.add(position);
                circling = true;
            }
        } else {
            fullLockTime = 0.0f;
        }
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    if (circling)
        figures.turningCircle = circle.diameter();
    figures.simulatedSeconds = static_cast<float>(frames) * FrameTime;
    figures.msPerSimulatedSecond =
        frames > 0 ? static_cast<float>(spent.count() / static_cast<double>(figures.simulatedSeconds)) : 0.0f;
    return true;
}
