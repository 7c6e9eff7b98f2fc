/*
 * Simulates one scripted drive of a vehicle and turns what happens into figures and notes. run
 * builds a runtime, ground and car, lets the car settle, then for each frame feeds the script's
 * step to the virtual controls, advances the simulation once and reads the car's state back. The
 * figures fill in as their conditions are met, so the order inside the loop matters: input, frame,
 * rollover check, measurements. Circle gathers the positions and headings of the full-lock part.
 * After the loop the accumulated values become optional figures, and a note explains each headline
 * figure that is missing.
 */
#include "app/drivelab/DriveLab.h"

#include "content/GroundSurfaces.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/TextFormat.h"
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
constexpr float fullTurn = 2.0f * 3.14159265f;
// Tipped more than 60 degrees from the ground's up: on its side or roof.
constexpr float rolledOverUp = 0.5f;
// Backwards travel with the throttle open that counts as sliding back rather than settling.
constexpr float slideMetres = 1.0f;
// Forwards speed below which the vehicle never moved.
constexpr float movedMph = 0.5f;

// Measures a turning circle from positions and headings, without fitting a curve: it keeps the
// bounding box of the path and the angle turned. The figure means something only once complete()
// is true, because an arc shorter than a full turn does not fill the box.
struct Circle
{
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    bool started = false;
    // Heading turned through since measuring began, radians.
    float turned = 0.0f;
    Vector3 lastHeading;

    void add(const Vector3& p, const Vector3& heading, const Vector3& up)
    {
        // The first point only sets the baseline, since a turn needs two headings to compare.
        if (!started) {
            minX = maxX = p.x;
            minZ = maxZ = p.z;
            lastHeading = heading;
            started = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        // Signed angle from the last heading to this one about the ground's up, from sine and
        // cosine. Adding small steps lets the sum pass half a turn, which a single comparison with
        // the first heading could not show; left and right turns cancel.
        turned +=
            std::atan2(Vector3::dot(Vector3::cross(lastHeading, heading), up), Vector3::dot(lastHeading, heading));
        lastHeading = heading;
    }
    bool complete() const { return std::fabs(turned) >= fullTurn; }
    // The mean of the two extents: a path 12 m wide in x and 11 m in z gives 11.5 m.
    float diameter() const { return 0.5f * ((maxX - minX) + (maxZ - minZ)); }
};

std::string seconds(float value)
{
    return engine::text::formatFixed(value, 1) + " s";
}

// The vehicle's heading flattened onto the ground.
Vector3 headingOn(const Transform& car, const Vector3& groundUp)
{
    // Subtracting the part along the ground's up leaves the direction within the ground plane, so
    // pitching of the body does not count as turning.
    const Vector3 forward = car.forward();
    return (forward - groundUp * Vector3::dot(forward, groundUp)).normalized();
}

} // namespace

std::vector<std::string> DriveLab::vehicles()
{
    Runtime runtime;
    std::vector<std::string> drivable;
    for (const std::string& name : Content::templatesIn("Vehicles")) {
        GameObject* original = Content::load("Vehicles/" + name);
        // Uses the same two components that run insists on, so a listed name is not refused there
        // for lacking one.
        if (original && original->getComponent<CustomVP::CarController1>() && original->getComponent<RigidBody>())
            drivable.push_back(name);
    }
    return drivable;
}

bool DriveLab::run(const std::string& vehicle, float slopeDegrees, const DriveScript& script, DriveFigures& figures,
                   std::string& error, std::ostream* trace, const std::string& surface, const DriveSetup& setup)
{
    Runtime runtime;
    InputSystem input;
    input.attach();
    // The pedals are touch controls: a finger rests on the screen for the whole drive.
    input.touchDown(0, {100.0f, 100.0f});
    VirtualInput::clear();
    HeadlessRunner runner(FrameTime);

    // A named surface excludes a slope because the tilt is applied only to the plain box below.
    if (!surface.empty() && (!GroundSurfaces::isTestGround(surface) || slopeDegrees != 0.0f)) {
        error = "--surface takes one of the test ground's kinds on level ground";
        return false;
    }
    GameObject* ground = nullptr;
    if (surface.empty()) {
        ground = GameObject::create("TestGround");
        // The negative pitch makes the ground rise ahead of the car for a positive slopeDegrees.
        // The offset below then brings the top of the 10 m thick box through the origin.
        ground->transform()->setRotation(Quaternion::euler(-slopeDegrees, 0.0f, 0.0f));
        ground->transform()->setPosition(ground->transform()->up() * -5.0f);
        ground->addComponent<BoxCollider>()->setSize({5000.0f, 10.0f, 5000.0f});
    } else {
        ground = GroundSurfaces::makeTestGround(surface);
    }

    GameObject* original = Content::load("Vehicles/" + vehicle);
    if (!original) {
        error = "no vehicle template \"Vehicles/" + vehicle + "\"";
        return false;
    }
    // The car takes the ground's rotation and starts 1 m off it along its normal, so it drops
    // square onto its wheels on a slope too.
    const Quaternion groundTilt = ground->transform()->rotation();
    GameObject* car = GameObject::instantiate(*original, groundTilt * Vector3(0.0f, 1.0f, 0.0f), groundTilt);
    auto* controller = car->getComponent<CustomVP::CarController1>();
    auto* body = car->getComponent<RigidBody>();
    if (!controller || !body) {
        error = "\"Vehicles/" + vehicle + "\" has no car controller and rigid body";
        return false;
    }
    controller->vehicleIsActive = true;
    if (setup.fourWheelDrive) {
        controller->FWD = true;
        controller->RWD = true;
        controller->ApplySettings();
    }
    controller->LowGear = setup.lowRange;
    // The surface manager serves the player's vehicle.
    auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
    loader->playerVehicle = car;
    loader->playerCarController = controller;
    const Vector3 groundUp = ground->transform()->up();
    const auto rolledOver = [&] { return Vector3::dot(car->transform()->up(), groundUp) < rolledOverUp; };

    runner.runSeconds(SettleSeconds);
    if (rolledOver()) {
        // Zero is reserved for going over while settling. The drive loop is then skipped, and the
        // later note, which asks for a time above zero, is not added to this one.
        figures.rolledOverAt = 0.0f;
        figures.notes.push_back("rolled over while settling, before the drive began");
    } else {
        float lowest = 0.0f;
        for (const Ref<Collider>& collider : controller->BodyColliders)
            if (collider) {
                // Seen from 10 m below the car, the closest point of a collider lies on the side
                // facing the ground. Its component along the ground's up is the height, as the
                // plain ground's top passes through the origin.
                const float height =
                    Vector3::dot(collider->closestPoint(car->transform()->position() - groundUp * 10.0f), groundUp);
                // The front collider replaces the initial 0, which min would otherwise keep for a
                // body standing clear of the ground.
                lowest = collider == controller->BodyColliders.front() ? height : std::min(lowest, height);
            }
        figures.restHeight = lowest;
    }

    bool handbrakeHeld = false;
    bool braking = false;
    bool heldFullLock = false;
    float topMph = 0.0f;
    std::optional<float> throttleStart;
    Vector3 brakeStart;
    float fullLockTime = 0.0f;
    Circle circle;
    // The standard script ends at 65 s; with the 10 s hold that is 75 s, or 3750 frames. A partly
    // used last frame is run whole.
    const int frames = static_cast<int>(std::ceil((script.endTime() + HoldLastStepSeconds) / FrameTime - 1e-4f));
    int ran = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames && !figures.rolledOverAt; ++frame) {
        // Worked out from the frame number rather than summed, so rounding errors do not build up
        // over a long drive.
        const float time = static_cast<float>(frame) * FrameTime;
        const DriveStep step = script.at(time);
        // Both pedals share one axis: full brake is -1, and throttle and brake of 0.5 each cancel
        // to 0.
        VirtualInput::setAxis("Vertical", step.throttle - step.brake);
        VirtualInput::setAxis("Horizontal", step.steer);
        // The button is sent only when its state changes, not again in each frame it is held.
        if (step.handbrake != handbrakeHeld) {
            if (step.handbrake)
                VirtualInput::setButtonDown("Ebrake");
            else
                VirtualInput::setButtonUp("Ebrake");
            handbrakeHeld = step.handbrake;
        }
        runner.runFrames(1);
        ++ran;

        const float mph = controller->Speed;
        const Vector3 position = car->transform()->position();
        // 1 / 0.02 rounds to 50, so frames 0, 50, 100 and so on write a line.
        if (trace && frame % static_cast<int>(std::lround(1.0f / FrameTime)) == 0) {
            const EngineController* motor = controller->engine.get();
            const Vector3 up = car->transform()->up();
            *trace << "t " << time << " mph " << controller->Speed << " gear " << (motor ? motor->DisplayGear() : 0)
                   << " rpm " << (motor ? motor->RPM : 0.0f) << " at " << position.x << ' ' << position.y << ' '
                   << position.z << " up " << up.x << ' ' << up.y << ' ' << up.z << '\n';
        }
        // Checked before the measurements, so the frame in which the car tips over adds nothing to
        // them, though it still counts as simulated time.
        if (rolledOver()) {
            figures.rolledOverAt = time + FrameTime;
            break;
        }
        topMph = std::max(topMph, mph);
        // Input acts from the start of a frame and results are read at its end, hence the extra
        // FrameTime below. Throttle from 3.0 s and 30 mph reached in the frame starting at 10.0 s
        // give 7.02 s.
        if (!throttleStart && step.throttle > 0.0f)
            throttleStart = time;
        if (throttleStart && !figures.timeTo30Mph && mph >= targetMph)
            figures.timeTo30Mph = time + FrameTime - *throttleStart;

        const float forwardSpeed = Vector3::dot(body->velocity(), car->transform()->forward());
        if (step.throttle > 0.0f && step.brake == 0.0f && forwardSpeed < 0.0f) {
            // Distance is speed times frame time: 0.5 m/s backwards adds 0.01 m a frame, so the 1
            // m mark takes about 100 frames. The sum keeps growing after that mark, while its time
            // stays fixed.
            figures.slidBackwardsMetres += -forwardSpeed * FrameTime;
            if (!figures.slidBackwardsAt && figures.slidBackwardsMetres >= slideMetres)
                figures.slidBackwardsAt = time + FrameTime;
        }

        if (step.brake > 0.0f && !braking && mph >= targetMph)
            braking = true;
        if (braking && !figures.stoppingDistanceFrom30Mph) {
            // The start point is overwritten while the speed is above 30 mph, so readings of 30.8,
            // 30.3 and 29.9 measure from the 30.3 position, not from where the pedal went down.
            if (mph > targetMph)
                brakeStart = position;
            else if (std::fabs(mph) < stoppedMph)
                figures.stoppingDistanceFrom30Mph = Vector3::distance(position, brakeStart);
        }

        // Easing the steering or touching the brake resets the run-in. The standard script holds
        // full lock from 37 to 60 s, which leaves about 17 s to measure after the 6 s run-in.
        if (std::fabs(step.steer) >= 1.0f && step.brake == 0.0f) {
            fullLockTime += FrameTime;
            if (fullLockTime >= circleRunIn) {
                heldFullLock = true;
                circle.add(position, headingOn(*car->transform(), groundUp), groundUp);
            }
        } else {
            fullLockTime = 0.0f;
        }
    }
    // Covers the drive loop only; loading and settling are left out, as they are from
    // simulatedSeconds.
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    if (topMph >= movedMph)
        figures.topSpeedMph = topMph;
    if (circle.complete())
        figures.turningCircle = circle.diameter();
    figures.simulatedSeconds = static_cast<float>(ran) * FrameTime;
    // No frames run when the car rolled over while settling, and the division would then be by
    // zero.
    figures.msPerSimulatedSecond =
        ran > 0 ? static_cast<float>(spent.count() / static_cast<double>(figures.simulatedSeconds)) : 0.0f;

    // What did not happen, and why a figure is missing.
    std::vector<std::string>& notes = figures.notes;
    if (figures.rolledOverAt && *figures.rolledOverAt > 0.0f)
        notes.push_back("rolled over at " + seconds(*figures.rolledOverAt) + "; nothing after that counts");
    if (figures.slidBackwardsAt)
        notes.push_back("slid backwards with the throttle open from " + seconds(*figures.slidBackwardsAt) + ", " +
                        engine::text::formatFixed(figures.slidBackwardsMetres, 1) + " m in all");
    if (!figures.topSpeedMph)
        notes.push_back("never moved forwards");
    if (!figures.timeTo30Mph)
        notes.push_back("never reached 30 mph");
    // The flags tell apart a manoeuvre the script never attempted and one that began but did not
    // finish.
    if (!figures.stoppingDistanceFrom30Mph)
        notes.push_back(braking ? "never came to a stop after braking from 30 mph" : "never braked from 30 mph");
    if (!figures.turningCircle)
        notes.push_back(heldFullLock ? "never turned a full circle at full lock"
                                     : "never held full lock long enough to measure a circle");
    // A rollover or a missing figure is still a successful run; false is kept for a drive that
    // could not be set up.
    return true;
}
