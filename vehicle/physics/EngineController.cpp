/*
 * Turns wheel speed, gear and pedal into a smoothed engine speed, and drives shifting, engine
 * sound and engine-bay parts from it. Each frame runs in a fixed order: road speed, then engine
 * speed with the skid and grounded flags, then the gearbox that reads them, then sound and
 * pulleys. A gear chosen in one frame therefore shapes the engine speed and wheel spin limits of
 * the next. Without a car controller, speed comes from the object's own movement and the ratios
 * from a stock list. A FakeRPMTarget above 0 replaces the computed target and freezes the gearbox.
 */
#include "vehicle/physics/EngineController.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineSoundProcessor.h"
#include "vehicle/physics/GearsManager.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace engine::math;

namespace {

constexpr const char* kVertical = "Vertical";
constexpr const char* kShiftUp = "ShiftUp";
constexpr const char* kShiftDown = "ShiftDown";

// Wheel spin (rad/s) times radius that first gear with a final drive of 1 allows.
constexpr float spinLimitFactor = 275.0f;
// Wheel-speed to engine-speed mismatch beyond which the wheels count as skidding, and as skidding a lot.
constexpr float skidRatio = 2.0f;
constexpr float heavySkidRatio = 4.0f;
constexpr float upshiftSpacing = 0.5f;

} // namespace

void EngineController::onCreate()
{
    carController = gameObject()->getComponent<CustomVP::CarController1>();
    // The rest angles are stored before RotatePulleys first turns the valve; it adds the opening
    // to them every frame.
    if (ThrottleValve.t)
        ThrottleValveDefaultRotation = ThrottleValve.t->localEulerAngles();
}

void EngineController::onStart()
{
    // A car controller added to the object after this component is found here, before the first frame's work.
    if (!carController)
        carController = gameObject()->getComponent<CustomVP::CarController1>();
}

const std::vector<float>& EngineController::Gears() const
{
    if (const CustomVP::CarController1* car = carController.get())
        return car->GearRatios;
    // Built once, on the first call without a car controller, and shared by all engines; it must
    // be static because the method returns a reference.
    static const std::vector<float> stock = GearsManager::DefaultGears();
    return stock;
}

int EngineController::MaxGear() const
{
    // This is a count, so the highest Gear is one less: MaxGear 6 with 5 ratios gives 5, and Gear
    // stops at 4.
    if (const CustomVP::CarController1* car = carController.get())
        return std::min(car->MaxGear, static_cast<int>(car->GearRatios.size()));
    return GearsManager::GearCount;
}

float EngineController::CurrentRatio() const
{
    const std::vector<float>& gears = Gears();
    // An empty list must leave before the clamp, whose upper bound would be -1, below its lower
    // bound. Otherwise a Gear past the end takes the last ratio: Gear 4 with three ratios reads
    // index 2.
    if (gears.empty())
        return 0.0f;
    return gears[static_cast<size_t>(std::clamp(Gear, 0, static_cast<int>(gears.size()) - 1))];
}

void EngineController::onUpdate()
{
    // Tried every frame until a processor is fitted, since the car controller may not know its
    // vehicle data at first.
    if (!engineSoundProcessor)
        LoadEngineSounds();
    CalculateSpeed();
    SimulateEngine();
    DoGearShifting();
    DoEngineSounds();
    RotatePulleys();
}

void EngineController::onEnable()
{
    if (EngineSoundProcessor* sound = engineSoundProcessor.get())
        sound->setEnabled(true);
}

void EngineController::onDisable()
{
    if (EngineSoundProcessor* sound = engineSoundProcessor.get())
        sound->setEnabled(false);
}

std::string EngineController::SoundSetPath() const
{
    const CustomVP::CarController1* car = carController.get();
    if (!car || !car->vehicleDataManager)
        return {};
    // Diesel is tested before the kind, so a diesel of any kind takes the diesel set. Among petrol
    // trucks, block stages 0 and 1 take the ordinary set and 2 upwards the big block.
    if (Diesel)
        return DieselSoundSet;
    switch (car->vehicleDataManager->vehicleType) {
    case CustomVP::VehicleType::Crawler:
        return CrawlerSoundSet;
    case CustomVP::VehicleType::SideBySide:
        return SideBySideSoundSet;
    case CustomVP::VehicleType::Truck:
        return car->EngineBlockStage < 2 ? GasTruckSoundSet : BigBlockSoundSet;
    default:
        return SmallEngineSoundSet;
    }
}

void EngineController::LoadEngineSounds()
{
    const CustomVP::CarController1* car = carController.get();
    if (!car || !car->vehicleDataManager)
        return;
    // A template that brings its own engine sound keeps it as it is.
    if (EngineSoundProcessor* own = gameObject()->getComponentInChildren<EngineSoundProcessor>(true)) {
        engineSoundProcessor = own;
        return;
    }
    const std::string path = SoundSetPath();
    // Only the path that failed is skipped; if the kind, diesel flag or block stage later gives
    // another path, that one is tried.
    if (path == missingSoundSet_)
        return;
    const GameObject* set = Content::load(path);
    EngineSoundProcessor* processor = set ? set->getComponent<EngineSoundProcessor>() : nullptr;
    if (!processor) {
        Log::warning("Engine sound set " + path + " is missing: " + gameObject()->name() + " runs silent");
        missingSoundSet_ = path;
        return;
    }
    // The copy must hang below this object: the processor looks for the car controller among its
    // parents and drops its on-throttle layers when it finds none.
    GameObject* copy = GameObject::instantiate(*set, transform()->position(), Quaternion::identity(), transform());
    engineSoundProcessor = copy->getComponent<EngineSoundProcessor>();
    // Diesels always whistle; a petrol truck only with a turbo bought; the small engines never.
    Turbo = path == DieselSoundSet || ((path == GasTruckSoundSet || path == BigBlockSoundSet) && PurchasedTurbo);
    engineSoundProcessor->Turbo = Turbo;
}

void EngineController::DoEngineSounds()
{
    EngineSoundProcessor* sound = engineSoundProcessor.get();
    if (!sound)
        return;
    float target = smoothThrottle;
    // The dip is left out while skidding or on a fake engine speed, where the load should stay in
    // the note.
    if (TimeSinceGearSwitching < ShiftSoundDip && !Skidding && FakeRPMTarget == 0.0f)
        target = 0.0f;
    sound->RevLimiterAllowed = Skidding || NeutralGear || !CarGrounded || FakeRPMTarget > 0.0f;
    sound->RPM = RPM;
    // At 50 per second the load crosses from 0 to 1 in 0.02 s, so the dip sounds almost immediate
    // yet does not jump.
    sound->load = moveTowards(sound->load, target, SoundLoadRate * Time::frameTime());
    sound->Turbo = Turbo;
}

void EngineController::CalculateSpeed()
{
    if (const CustomVP::CarController1* car = carController.get()) {
        Speed = std::fabs(car->Speed);
        return;
    }
    // Without a car controller, speed is the distance moved across the object's own ground plane.
    // A move of 0.1 in 0.02 s gives 5 * 2.33 = 11.65, but Speed may change by only 20 * 0.02 = 0.4
    // in that frame, which damps sudden jumps in position. A frame of zero length keeps the old
    // Speed and avoids dividing by zero.
    const float dt = Time::frameTime();
    const Vector3 position = transform()->position();
    const Vector3 moved = Vector3::projectOnPlane(position - lastPos, transform()->up());
    if (dt > 0.0f)
        Speed = std::fabs(moveTowards(Speed, moved.magnitude() / dt * 2.33f, 20.0f * dt));
    lastPos = position;
}

float EngineController::smoothRpm(float rpm, float target, float& velocity, bool neutral, float dt)
{
    // The smoothing time is k frames long, not a fixed number of seconds: at 0.02 s a frame it is
    // 0.8 in neutral, 0.1 at or above the target and 0.5 below it. Neutral wins over the
    // direction. The caller must keep velocity between frames.
    const float k = neutral ? 40.0f : (rpm >= target ? 5.0f : 25.0f);
    return smoothDamp(rpm, target, velocity, k * dt, dt);
}

void EngineController::SimulateEngine()
{
    const float dt = Time::frameTime();
    CustomVP::CarController1* car = carController.get();
    throttle = car ? std::fabs(car->Throttle) : 0.0f;
    // A fake target above 1000 counts as full pedal, while a fake idle of 800 leaves the real
    // throttle in place.
    if (FakeRPMTarget > 1000.0f)
        throttle = 1.0f;
    // Full pedal takes a tenth of a second to arrive here; sound and pulleys read this value, not
    // the raw throttle.
    smoothThrottle = moveTowards(smoothThrottle, throttle, 10.0f * dt);
    SkiddingReallyMuch = false;
    CarGrounded = true;
    Skidding = false;

    const float ratio = CurrentRatio();
    float target = 0.0f;
    if (!car) {
        target = Speed * 5.0f * ratio * TopGear + minRpm;
    } else {
        const float pedal = Input::getAxis(kVertical) + VirtualInput::getAxis(kVertical);
        const float range = car->LowGear ? car->LowGearRatio : 1.0f;
        CarGrounded = car->Grounded;
        float gain = throttleRpmBoost;
        // An inactive vehicle revs on the raw pedal axes. A negative pedal cannot pull the engine
        // below idle, because the target is clamped to minRpm.
        if (!car->vehicleIsActive) {
            gain = freeRevBoost;
            throttle = pedal;
        }
        if (NeutralGear)
            gain = freeRevBoost;

        // Speeds are summed as rpm times radius, so wheels of different sizes can be averaged.
        float sum = 0.0f;
        int count = 0;
        for (const CustomVP::_Wheel& w : car->wheels) {
            CustomVP::WheelComponent* wc = w.wc.get();
            if (!wc || !wc->wheelCollider)
                continue;
            // The taller the gearing, the lower the cap: radius 0.5, ratio 1, TopGear 9 and range
            // 1 give 275 / 0.5 / 9, about 61, and ratio 2 halves that. All wheels are capped, but
            // only powered ones count towards the engine speed.
            wc->wheelCollider->rpmLimit = spinLimitFactor / wc->wheelRadius / ratio / TopGear / range;
            if (w.power) {
                sum += wc->rpm * wc->wheelRadius;
                ++count;
            }
        }
        // A tracked vehicle's engine turns with all its road wheels.
        if (car->tankController)
            for (TankWheelCollider* road : car->tankController->allWheelColliders()) {
                if (!road)
                    continue;
                road->rpmLimit = spinLimitFactor / road->wheelRadius / ratio / TopGear / range;
                sum += road->rpm() * road->wheelRadius;
                ++count;
            }
        // With no driven wheel the sum is 0 and is used as it is, avoiding 0 / 0.
        const float wheelSpeed = count >= 1 ? sum / static_cast<float>(count) : sum;
        // A standing vehicle with spinning wheels skids without bound; with still wheels too the ratio is NaN and
        // both comparisons fail, so it does not skid.
        const float slip = std::fabs(wheelSpeed / 2.5f / Speed);
        // At Speed 20 a wheelSpeed of 120 gives 120 / 2.5 / 20 = 2.4: skidding, but short of the
        // heavy limit of 4. Two-wheelers are exempt from the first flag only.
        Skidding = slip > skidRatio && CarGrounded && car->WheelsCount() != 2;
        SkiddingReallyMuch = slip > heavySkidRatio && CarGrounded;
        // At wheelSpeed 100, ratio 1, TopGear 9, high range and full throttle in gear this is 500
        // + 1800 + 800 = 3100.
        target =
            clamp(gain * throttle + range * std::fabs(2.0f * wheelSpeed) * ratio * TopGear + minRpm, minRpm, maxRpm);
    }
    // Comes after the normal calculation so that it overrides it; wheel limits and skid flags are
    // still updated.
    if (FakeRPMTarget > 0.0f)
        target = FakeRPMTarget;
    RPM = smoothRpm(RPM, target, revvingSpeed, NeutralGear, dt);
}

void EngineController::DoGearShifting()
{
    if (FakeRPMTarget > 0.0f)
        return;
    // Only Gear is compared, so moving between first, neutral and reverse neither plays the shift
    // sound nor restarts the timer.
    const int before = Gear;
    const CustomVP::CarController1* car = carController.get();
    if (car && car->transmissionType == static_cast<int>(CustomVP::TransmissionType::Manual)) {
        if (VirtualInput::getButtonDown(kShiftUp) && Gear + 1 < MaxGear())
            ShiftGear(true);
        if (VirtualInput::getButtonDown(kShiftDown))
            ShiftGear(false);
    } else {
        if (RPM > gearUpRpm && !Skidding && TimeSinceGearSwitching > upshiftSpacing && CarGrounded &&
            Gear + 1 < MaxGear())
            ShiftGear(true);
        // The Gear >= 1 test keeps the automatic in its forward gears, since ShiftGear(false) in
        // first would select neutral.
        if ((RPM < gearDownRpm || SkiddingReallyMuch || (RPM < underThrottleGearDownRpm && throttle > 0.5f)) &&
            Gear >= 1)
            ShiftGear(false);
        // This can drop a second gear in the same frame: in Gear 2 below 3000 rpm with low range
        // on, the check above gives 1 and this one 0.
        if (car && (car->LowGear || MovingBack()) && Gear >= 1)
            ShiftGear(false);
    }
    TimeSinceGearSwitching += Time::frameTime();
    if (Gear != before) {
        // Upshifts need only 0.5 s between them, so one 0.6 s after the last change happens
        // without a sound.
        if (TimeSinceGearSwitching > ShiftSoundSpacing)
            if (EngineSoundProcessor* sound = engineSoundProcessor.get())
                sound->GearShift();
        TimeSinceGearSwitching = 0.0f;
    }
}

int EngineController::DisplayGear() const
{
    if (ReverseGear)
        return ReverseDisplay;
    if (NeutralGear)
        return NeutralDisplay;
    return Gear + 1;
}

void EngineController::ShiftGear(bool Up)
{
    // Going up runs R, N, 1, 2 and going down the reverse, one step a call; a downshift in reverse
    // changes nothing. The limit here is the number of ratios, while DoGearShifting applies the
    // possibly lower MaxGear() first.
    if (Up) {
        if (ReverseGear) {
            ReverseGear = false;
            NeutralGear = true;
        } else if (NeutralGear) {
            NeutralGear = false;
        } else if (Gear + 1 < static_cast<int>(Gears().size())) {
            ++Gear;
        }
    } else if (NeutralGear && !ReverseGear) {
        NeutralGear = false;
        ReverseGear = true;
    } else if (!NeutralGear && !ReverseGear) {
        if (Gear > 0)
            --Gear;
        else
            NeutralGear = true;
    }
    if (DrivingSceneServices* scene = DrivingSceneServices::get(); carController && scene)
        scene->SetCurrentGear(DisplayGear());
}

bool EngineController::MovingBack() const
{
    const CustomVP::CarController1* car = carController.get();
    if (!car)
        return false;
    // With a tank controller only its border wheels decide, and the ordinary wheels are not looked
    // at.
    if (car->tankController) {
        for (const TankWheelCollider* road : car->tankController->borderWheelColliders())
            if (road && road->perFrameRotation() > 0.0f)
                return false;
        return true;
    }
    for (const CustomVP::_Wheel& w : car->wheels)
        if (w.wc && w.wc->rpm > 0.0f)
            return false;
    return true;
}

void EngineController::RotatePulleys()
{
    // Pulleys turn by Rotation per frame at no throttle and by twice that at full: 10 degrees
    // becomes 15 at half throttle. The valve is set from its rest angles instead of turned
    // further, so it cannot drift.
    for (const Pulley& p : pulleys)
        if (p.t)
            p.t->rotate(p.Rotation + p.Rotation * smoothThrottle);
    if (ThrottleValve.t)
        ThrottleValve.t->setLocalEulerAngles(ThrottleValveDefaultRotation +
                                             ThrottleValve.Rotation * clamp01(smoothThrottle));
}
