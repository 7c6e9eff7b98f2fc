#pragma once

#include "core/SharedTypes.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <functional>
#include <vector>

class EngineController;

namespace engine {
class Chart;
class GameObject;
class LineRenderer;
class RigidBody;
class Transform;
} // namespace engine

namespace CustomVP {
class CarController1;
}

// The four figures of a dyno run, in the order the result screen shows them.
struct DynoFigures
{
    float maxHP = 0.0f;
    float avgHP = 0.0f;
    float maxTQ = 0.0f;
    float avgTQ = 0.0f;
};

// The garage's dyno room. The menu straps the current vehicle onto the rollers (InitializeDyno) and starts a run
// (StartDyno): the load rises from 0 to 1 over about 100 frames, holds for 3 s, the curves are built and reported,
// and the load falls back over about 200 frames. Every frame the load spins the wheels and rollers, revs the engine,
// squats the body and keeps the straps on the vehicle.
//
// The figures come from the engine's tuned peak torque and a designer power shape per vehicle kind, not from the
// vehicle's physics, so a run always shows the same numbers for the same engine. A shape that cannot give figures
// (no keys, no key above 0 rpm, no value above 0, or a kind without a shape) gives zeros and a log line, never NaN.
class DynoRoomController : public engine::Component
{
public:
    static inline engine::RuntimeRef<DynoRoomController> Instance;

    // Load of a run: frames rising, seconds held, frames falling.
    static constexpr float RiseStep = 0.01f;
    static constexpr float HoldSeconds = 3.0f;
    static constexpr float FallStep = 0.005f;
    static constexpr float IdleRpm = 800.0f;
    static constexpr float FullLoadRpm = 6000.0f;
    static constexpr float WheelDegreesPerFrame = 15.0f;
    static constexpr float RollerDegreesPerFrame = 20.0f;
    static constexpr float SquatTorque = 5000.0f;
    // Horsepower from torque (lb-ft) and engine speed.
    static constexpr float HorsepowerConstant = 5252.0f;

    // The chart and its two series: Line0 the horsepower curve, Line1 the torque curve.
    engine::Ref<engine::Chart> graph;
    int Line0 = 0;
    int Line1 = 1;
    engine::Ref<engine::Transform> CarPos;
    std::vector<engine::Ref<engine::LineRenderer>> RStraps, FStraps;
    engine::Ref<engine::Transform> FrontDynoStand, RearDynoStand;
    std::vector<engine::Ref<engine::Transform>> Rollers;
    // Power shape per kind: key time = engine speed (rpm), key value = relative power.
    engine::AnimationCurve GasTruckCurve, DieselTruckCurve, AtvCurve, BikeCurve, CrawlersCurve, UtvCurve;
    float TorqueCurveMultiplier = 0.5f;
    float TrucksHPMultiplier = 2.0f;
    float AtvsHPMultiplier = 2.0f;
    float UtvsHPMultiplier = 2.0f;
    float BikesHPMultiplier = 2.0f;
    float CrawlersHPMultiplier = 2.0f;

    float DynoRatio = 0.0f;
    engine::Ref<CustomVP::CarController1> car;
    engine::Ref<engine::RigidBody> carRigidbody;
    engine::Ref<EngineController> engineController;
    engine::RoutineHandle dynoRoutine;
    std::vector<engine::Vector2> HPCurve, TQCurve;

    // Where the figures of a finished run go (the menu's result screen); unset, they are only logged.
    std::function<void(float maxHP, float avgHP, float maxTQ, float avgTQ)> onDynoFinished;

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    void InitializeDyno(engine::GameObject* Vehicle);
    // Starts a run; a run in progress starts again from 0.
    void StartDyno();
    bool running() const { return dynoRoutine.running(); }
    // Takes the vehicle off the rollers: the run stops, the wheels and the engine lose their fake speeds and the
    // engine goes quiet again, as on a display vehicle.
    void ReleaseVehicle();
    void BuildCurve(float PeakHP);
    void DynoFinished(float maxHP, float avgHP, float maxTQ, float avgTQ);

    // The power shape and horsepower multiplier for a kind of vehicle; null for kinds that have none.
    const engine::AnimationCurve* curveFor(CustomVP::VehicleType type, bool diesel, float& multiplier) const;
    // The curves and figures of one shape at peak horsepower P. Keys at or below 0 rpm are left out (the torque
    // there has no value); an empty result means the shape gives no figures.
    static DynoFigures computeCurves(const engine::AnimationCurve& curve, float P, float torqueMultiplier,
                                     std::vector<engine::Vector2>& hp, std::vector<engine::Vector2>& tq);

    // The ends of the straps: the body's winch points, else the wheels of a two- or four-wheeler, else the origin.
    engine::Vector3 RearStrapPoint() const;
    engine::Vector3 FrontStrapPoint() const;

private:
    engine::Routine DoDyno();
    void fillChart(float P);
    engine::Vector3 wheelPosition(int index) const;
};
