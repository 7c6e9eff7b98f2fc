/*
 * Finds the steepest slope a vehicle can drive up by simulating one try per degree. run walks the
 * slopes in low range and then in high, and hands each try to climbs, which builds its own
 * runtime, tilted box and car, lets the car settle, opens the throttle fully and checks it after
 * each frame. The two work together through stoppedBy: empty after a try means the slope was
 * climbed, text says why it was not. The bool result is separate: it is false when the template
 * cannot be used, not when a climb fails.
 */
#include "app/drivelab/ClimbTest.h"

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

#include <cmath>

using namespace engine;

namespace {

// Tipped more than 60 degrees from the slope's up: on its side or roof.
constexpr float rolledOverUp = 0.5f;
// Backwards down the slope from the start that counts as sliding back rather than rolling back while the drive
// takes up.
constexpr float slidBackMetres = 3.0f;

} // namespace

bool ClimbTest::climbs(const std::string& vehicle, float slopeDegrees, bool lowRange, std::string& stoppedBy,
                       std::string& error)
{
    Runtime runtime;
    InputSystem input;
    input.attach();
    // The pedals are touch controls: a finger rests on the screen for the whole climb.
    input.touchDown(0, {100.0f, 100.0f});
    VirtualInput::clear();
    HeadlessRunner runner(DriveLab::FrameTime);

    GameObject* ground = GameObject::create("TestSlope");
    ground->transform()->setRotation(Quaternion::euler(-slopeDegrees, 0.0f, 0.0f));
    // The box is 10 thick, so moving its centre 5 down its own up axis puts its top face through
    // the origin at any tilt.
    ground->transform()->setPosition(ground->transform()->up() * -5.0f);
    ground->addComponent<BoxCollider>()->setSize({400.0f, 10.0f, 400.0f});

    GameObject* original = Content::load("Vehicles/" + vehicle);
    auto* template_ = original ? original->getComponent<CustomVP::CarController1>() : nullptr;
    if (!template_ || !original->getComponent<RigidBody>()) {
        error = "no drivable vehicle template \"Vehicles/" + vehicle + "\"";
        return false;
    }
    const Quaternion tilt = ground->transform()->rotation();
    GameObject* car = GameObject::instantiate(*original, tilt * Vector3(0.0f, 1.0f, 0.0f), tilt);
    auto* controller = car->getComponent<CustomVP::CarController1>();
    controller->vehicleIsActive = true;
    if (controller->WheelsCount() >= 4) {
        controller->FWD = true;
        controller->RWD = true;
        controller->FrontDiffLock = controller->RearDiffLock = controller->InteraxleDiffLock = true;
    }
    controller->LowGear = lowRange;

    const Vector3 up = ground->transform()->up();
    const Vector3 uphill = ground->transform()->forward();
    const auto rolledOver = [&] { return Vector3::dot(car->transform()->up(), up) < rolledOverUp; };
    runner.runSeconds(DriveLab::SettleSeconds);
    if (rolledOver()) {
        stoppedBy = "rolled over standing on the slope";
        return true;
    }
    // Taken after settling, so the drop onto the slope and any creep while standing do not count
    // towards the distance climbed.
    const Vector3 start = car->transform()->position();
    VirtualInput::setAxis("Vertical", 1.0f);
    // 40 s at 0.02 s a frame is 2000 frames; rounding keeps a quotient just under that from losing
    // one.
    const int frames = static_cast<int>(std::lround(ClimbSeconds / DriveLab::FrameTime));
    for (int frame = 0; frame < frames; ++frame) {
        runner.runFrames(1);
        if (rolledOver()) {
            stoppedBy = "rolled over";
            return true;
        }
        // Measured along the slope: sideways drift adds nothing, and a negative value means the
        // car is below its start.
        const float climbed = Vector3::dot(car->transform()->position() - start, uphill);
        if (climbed >= ClimbMetres) {
            stoppedBy.clear();
            return true;
        }
        if (climbed <= -slidBackMetres) {
            stoppedBy = "slid backwards";
            return true;
        }
    }
    stoppedBy = "stalled on the slope";
    return true;
}

bool ClimbTest::run(const std::string& vehicle, ClimbFigures& figures, std::string& error)
{
    for (const bool low : {true, false}) {
        std::optional<float>& steepest = low ? figures.lowRangeDegrees : figures.highRangeDegrees;
        std::string& stoppedBy = low ? figures.lowRangeStoppedBy : figures.highRangeStoppedBy;
        for (float slope = 1.0f; slope <= MaxDegrees; slope += 1.0f) {
            if (!climbs(vehicle, slope, low, stoppedBy, error))
                return false;
            // If 23 degrees is climbed and 24 is not, steepest holds 23 and the text ends in "at
            // 24 degrees". A failure at 1 degree leaves steepest unset.
            if (!stoppedBy.empty()) {
                stoppedBy += " at " + std::to_string(static_cast<int>(slope)) + " degrees";
                break;
            }
            steepest = slope;
        }
    }
    return true;
}
