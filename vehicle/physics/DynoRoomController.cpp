/*
 * Runs a staged power test on a parked vehicle. InitializeDyno places the car, StartDyno launches
 * a routine that moves DynoRatio from 0 to 1 and back, and onUpdate turns that ratio into wheel
 * speed, engine revs, body squat and roller spin on each frame. At the top of the ramp the routine
 * computes the horsepower and torque curves, fills the chart and reports the figures.
 * ReleaseVehicle stops the run and clears the faked values.
 */
#include "vehicle/physics/DynoRoomController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Chart.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

void DynoRoomController::onCreate()
{
    Instance = this;
}

void DynoRoomController::onDestroy()
{
    // Clears the shared pointer only if it still names this object, so a controller that has since
    // taken over stays registered.
    if (Instance.get() == this)
        Instance = nullptr;
}

// A null vehicle, or one without a CarController1, leaves car empty. onUpdate then does nothing
// until a later call supplies a usable one.
void DynoRoomController::InitializeDyno(GameObject* Vehicle)
{
    car = Vehicle ? Vehicle->getComponent<CustomVP::CarController1>() : nullptr;
    carRigidbody = Vehicle ? Vehicle->getComponent<RigidBody>() : nullptr;
    engineController = Vehicle ? Vehicle->getComponent<EngineController>() : nullptr;
    if (!car) {
        Log::warning("Dyno: no drivable vehicle to put on the rollers");
        return;
    }
    if (engineController)
        engineController->setEnabled(true);
    // The car must be moved before the stands, because they are lined up with the wheel positions
    // read afterwards.
    if (CarPos)
        Vehicle->transform()->setPositionAndRotation(CarPos->position(), CarPos->rotation());
    // The stands slide along the room to meet the first and the last axle.
    const auto meet = [](Transform* stand, const Vector3& wheel) {
        if (stand) {
            Vector3 p = stand->position();
            // Only z changes, so each stand keeps its own height and sideways place.
            p.z = wheel.z;
            stand->setPosition(p);
        }
    };
    if (!car->wheels.empty()) {
        meet(FrontDynoStand.get(), wheelPosition(0));
        meet(RearDynoStand.get(), wheelPosition(static_cast<int>(car->wheels.size()) - 1));
    }
    car->setEnabled(true);
    // Both axles are set as driven, and the flags are written before ApplySettings so that it
    // works from the new values.
    car->FWD = true;
    car->RWD = true;
    car->PreventFromSideSliding = false;
    car->ApplySettings();
}

void DynoRoomController::StartDyno()
{
    // A run still in progress is stopped first; two routines would both write DynoRatio and report
    // twice.
    if (dynoRoutine.running())
        stopRoutine(dynoRoutine);
    dynoRoutine = startRoutine(DoDyno());
}

void DynoRoomController::ReleaseVehicle()
{
    if (dynoRoutine.running())
        stopRoutine(dynoRoutine);
    dynoRoutine = RoutineHandle();
    DynoRatio = 0.0f;
    // The faked speeds have to be zeroed while the references still exist. Once car is empty,
    // onUpdate returns early and nothing here would overwrite the last values.
    if (car)
        for (const CustomVP::_Wheel& wheel : car->wheels)
            if (CustomVP::WheelComponent* wc = wheel.wc.get())
                if (wc->wheelCollider)
                    wc->wheelCollider->FakeRPM = 0.0f;
    if (engineController) {
        engineController->FakeRPMTarget = 0.0f;
        engineController->setEnabled(false);
    }
    car = nullptr;
    carRigidbody = nullptr;
    engineController = nullptr;
}

// The ramps advance by a fixed step per frame, so their length depends on the frame rate; only the
// hold at the top is timed in seconds.
Routine DynoRoomController::DoDyno()
{
    DynoRatio = 0.0f;
    co_await waitFrame();
    float counter = 0.0f;
    for (;;) {
        counter += RiseStep;
        if (counter > 1.0f)
            break;
        DynoRatio = counter;
        co_await waitFrame();
    }
    // The loop leaves without writing a counter above 1. With a step of 0.4 it ends at 0.8, and
    // this line brings the ratio to exactly full load.
    DynoRatio = 1.0f;
    co_await waitSeconds(HoldSeconds);
    // The value passed on as PeakHP is the car's maximum torque; BuildCurve scales it by a factor
    // for the vehicle type to get the peak power.
    BuildCurve(car ? car->GetMaxTorque() : 0.0f);
    DynoRatio = 1.0f;
    co_await waitFrame();
    counter = 1.0f;
    for (;;) {
        counter -= FallStep;
        if (counter < 0.0f)
            break;
        DynoRatio = counter;
        co_await waitFrame();
    }
    DynoRatio = 0.0f;
    // The routine clears its own handle at the end, so StartDyno and ReleaseVehicle find nothing
    // left to stop.
    dynoRoutine = RoutineHandle();
}

// Only trucks have separate diesel and petrol curves. Null means the type has no curve, and
// multiplier is written in that case too. The pointer refers to a member, so it's valid only as
// long as this controller.
const AnimationCurve* DynoRoomController::curveFor(CustomVP::VehicleType type, bool diesel, float& multiplier) const
{
    using CustomVP::VehicleType;
    switch (type) {
    case VehicleType::Truck:
        multiplier = TrucksHPMultiplier;
        return diesel ? &DieselTruckCurve : &GasTruckCurve;
    case VehicleType::ATV:
        multiplier = AtvsHPMultiplier;
        return &AtvCurve;
    case VehicleType::SideBySide:
        multiplier = UtvsHPMultiplier;
        return &UtvCurve;
    case VehicleType::Crawler:
        multiplier = CrawlersHPMultiplier;
        return &CrawlersCurve;
    case VehicleType::Bike:
        multiplier = BikesHPMultiplier;
        return &BikeCurve;
    default:
        multiplier = 0.0f;
        return nullptr;
    }
}

// Scales the curve so that its highest key equals P, then derives torque from power and revs. With
// keys 50 at 2000 and 100 at 4000 and P = 300, V is 100 and the power points are 150 and 300,
// averaging 225. On rejected input both lists stay empty and the figures are zero.
DynoFigures DynoRoomController::computeCurves(const AnimationCurve& curve, float P, float torqueMultiplier,
                                              std::vector<Vector2>& hp, std::vector<Vector2>& tq)
{
    hp.clear();
    tq.clear();
    float V = 0.0f;
    for (const CurveKey& key : curve.keys())
        if (key.time > 0.0f)
            V = std::max(V, key.value);
    // The comparisons are written negated so that NaN is rejected too. P = 0 is accepted and gives
    // points at zero height.
    if (!(V > 0.0f) || !std::isfinite(V) || !(P >= 0.0f) || !std::isfinite(P))
        return {};
    DynoFigures figures;
    float hpSum = 0.0f, tqSum = 0.0f;
    for (const CurveKey& key : curve.keys()) {
        const float t = key.time;
        if (!(t > 0.0f) || !std::isfinite(key.value))
            continue;
        const float h = P / V * key.value;
        const float q = torqueMultiplier * h * HorsepowerConstant / t;
        hp.emplace_back(t, h);
        tq.emplace_back(t, q);
        hpSum += h;
        tqSum += q;
        figures.maxTQ = std::max(figures.maxTQ, q);
    }
    if (hp.empty())
        return {};
    // The averages are per key and not weighted by rev range, so closely spaced keys count for
    // more.
    const float n = static_cast<float>(hp.size());
    figures.maxHP = P;
    figures.avgHP = hpSum / n;
    figures.avgTQ = tqSum / n;
    return figures;
}

void DynoRoomController::BuildCurve(float PeakHP)
{
    // Without vehicle data the type is Any, which has no curve and ends in a run of zeros.
    const CustomVP::VehicleType type =
        car && car->vehicleDataManager ? car->vehicleDataManager->vehicleType : CustomVP::VehicleType::Any;
    const bool diesel = engineController && engineController->Diesel;
    float multiplier = 0.0f;
    const AnimationCurve* curve = curveFor(type, diesel, multiplier);
    const float P = multiplier * PeakHP;
    DynoFigures figures;
    if (!curve) {
        // The points of an earlier run must go, or the chart would show them beside the zero
        // figures.
        HPCurve.clear();
        TQCurve.clear();
        Log::warning("Dyno: no power curve for this kind of vehicle; the run shows zeros");
    } else {
        figures = computeCurves(*curve, P, TorqueCurveMultiplier, HPCurve, TQCurve);
        if (HPCurve.empty())
            Log::warning("Dyno: the power curve has no keys above 0 rpm or no power (" +
                         std::to_string(curve->keyCount()) + " keys); the run shows zeros");
    }
    // The chart first, so the result screen finds it filled when the figures arrive.
    fillChart(figures.maxHP);
    DynoFinished(figures.maxHP, figures.avgHP, figures.maxTQ, figures.avgTQ);
}

void DynoRoomController::fillChart(float P)
{
    Chart* chart = graph.get();
    if (!chart)
        return;
    chart->restart();
    // Leaves a tenth of headroom above peak power: 300 gives an axis up to 330.
    chart->yAxisMax = 1.1f * P;
    for (const Vector2& point : HPCurve)
        chart->addPoint(Line0, point);
    for (const Vector2& point : TQCurve)
        chart->addPoint(Line1, point);
}

// Listeners are told after a run without a curve as well, with zeros for all four figures.
void DynoRoomController::DynoFinished(float maxHP, float avgHP, float maxTQ, float avgTQ)
{
    Log::info("Dyno: " + std::to_string(maxHP) + " hp peak, " + std::to_string(avgHP) + " hp average, " +
              std::to_string(maxTQ) + " torque peak, " + std::to_string(avgTQ) + " torque average");
    if (onDynoFinished)
        onDynoFinished(maxHP, avgHP, maxTQ, avgTQ);
}

// A missing car or wheel, or an index out of range, gives the world origin, which callers can't
// tell from a real position.
Vector3 DynoRoomController::wheelPosition(int index) const
{
    if (!car || index < 0 || index >= static_cast<int>(car->wheels.size()))
        return Vector3::zero();
    const CustomVP::WheelComponent* wc = car->wheels[static_cast<std::size_t>(index)].wc.get();
    return wc ? wc->transform()->position() : Vector3::zero();
}

// The body's winch point comes first. Otherwise four wheels use the middle of wheels 2 and 3, and
// two wheels use the last one, so the wheel list must run from front to rear. Other counts give
// the origin.
Vector3 DynoRoomController::RearStrapPoint() const
{
    const BodyPartsSwitcher* body = car ? car->bodyPartsSwitcher.get() : nullptr;
    if (body && body->RearWinchPoint)
        return body->RearWinchPoint->position();
    const int n = car ? static_cast<int>(car->wheels.size()) : 0;
    if (n == 4)
        return (wheelPosition(2) + wheelPosition(3)) * 0.5f;
    if (n == 2)
        return wheelPosition(1);
    return Vector3::zero();
}

// Mirrors RearStrapPoint with the front winch point, wheels 0 and 1, or the first of two wheels.
Vector3 DynoRoomController::FrontStrapPoint() const
{
    const BodyPartsSwitcher* body = car ? car->bodyPartsSwitcher.get() : nullptr;
    if (body && body->FrontWinchPoint)
        return body->FrontWinchPoint->position();
    const int n = car ? static_cast<int>(car->wheels.size()) : 0;
    if (n == 4)
        return (wheelPosition(0) + wheelPosition(1)) * 0.5f;
    if (n == 2)
        return wheelPosition(0);
    return Vector3::zero();
}

void DynoRoomController::onUpdate()
{
    CustomVP::CarController1* vehicle = car.get();
    if (!vehicle)
        return;
    const float load = DynoRatio;
    for (const CustomVP::_Wheel& wheel : vehicle->wheels)
        if (CustomVP::WheelComponent* wc = wheel.wc.get())
            if (wc->wheelCollider)
                wc->wheelCollider->FakeRPM = (load + 0.3f) * WheelDegreesPerFrame;
    // The first wheel stands for the whole car: while it is off the ground, no squat torque is
    // applied. The torque grows with load and is zero at ratio 0.
    if (!vehicle->wheels.empty() && vehicle->wheels.front().wc && vehicle->wheels.front().wc->IsGrounded &&
        carRigidbody)
        carRigidbody->addRelativeTorque(Vector3(-SquatTorque * load, 0.0f, 0.0f));
    if (engineController)
        engineController->FakeRPMTarget = IdleRpm + (FullLoadRpm - IdleRpm) * math::clamp(load, 0.0f, 1.0f);
    for (const Ref<Transform>& roller : Rollers)
        if (roller)
            roller->rotate(Vector3(0.0f, 0.0f, 1.0f), (load + 0.3f) * RollerDegreesPerFrame, Space::Self);
    // The strap ends are set again on each frame because the body moves under the squat torque.
    // Only point 1 follows the car; point 0 is left where it is, and a line with fewer than two
    // points is skipped.
    const Vector3 rear = RearStrapPoint();
    const Vector3 front = FrontStrapPoint();
    for (const Ref<LineRenderer>& strap : RStraps)
        if (strap && strap->positionCount() >= 2)
            strap->setPosition(1, rear);
    for (const Ref<LineRenderer>& strap : FStraps)
        if (strap && strap->positionCount() >= 2)
            strap->setPosition(1, front);
}
