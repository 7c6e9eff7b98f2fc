#include "CarScene.h"

#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Chart.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/physics/DynoRoomController.h"

#include <cmath>
#include <vector>

using CustomVP::CarController1;
using CustomVP::VehicleType;
using engine::AnimationCurve;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A dyno room with its chart, stands, one roller and a strap at each end; every kind gets a shape of its own, told
// apart by the power at its one key.
class DynoRoomTest : public CarScene
{
protected:
    DynoRoomController* dyno = nullptr;
    engine::Chart* chart = nullptr;
    std::vector<float> reported;
    int reports = 0;

    void SetUp() override
    {
        CarScene::SetUp();
        floor();
        GameObject* room = GameObject::create("Dyno Room");
        dyno = room->addComponent<DynoRoomController>();
        GameObject* graph = GameObject::create("Graph");
        graph->addComponent<engine::RectTransform>();
        chart = graph->addComponent<engine::Chart>();
        dyno->graph = chart;
        GameObject* place = GameObject::create("Car Position");
        place->transform()->setPosition({10.0f, 1.0f, 20.0f});
        dyno->CarPos = place->transform();
        dyno->FrontDynoStand = GameObject::create("Front Stand")->transform();
        dyno->RearDynoStand = GameObject::create("Rear Stand")->transform();
        dyno->FrontDynoStand->setPosition({3.0f, 0.0f, 0.0f});
        dyno->RearDynoStand->setPosition({3.0f, 0.0f, 0.0f});
        dyno->Rollers.emplace_back(GameObject::create("Roller")->transform());
        for (auto* straps : {&dyno->FStraps, &dyno->RStraps}) {
            auto* line = GameObject::create("Strap")->addComponent<engine::LineRenderer>();
            line->setPositionCount(2);
            straps->emplace_back(line);
        }
        dyno->GasTruckCurve = single(3000.0f, 1.0f);
        dyno->DieselTruckCurve = single(3000.0f, 2.0f);
        dyno->AtvCurve = single(3000.0f, 3.0f);
        dyno->UtvCurve = single(3000.0f, 4.0f);
        dyno->CrawlersCurve = single(3000.0f, 5.0f);
        dyno->BikeCurve = single(3000.0f, 6.0f);
        dyno->onDynoFinished = [this](float a, float b, float c, float d) {
            reported = {a, b, c, d};
            ++reports;
        };
    }

    static AnimationCurve single(float rpm, float value)
    {
        AnimationCurve curve;
        curve.addKey(rpm, value);
        return curve;
    }

    CarController1& onDyno(int wheels, VehicleType type = VehicleType::Truck)
    {
        CarController1& car = bareVehicle(wheels);
        car.gameObject()->getComponent<VehicleDataManager>()->vehicleType = type;
        frames(1);
        dyno->InitializeDyno(car.gameObject());
        return car;
    }

    Vector3 wheelAt(CarController1& car, int i)
    {
        return car.wheels[static_cast<size_t>(i)].wc->transform()->position();
    }
};

// The worked case of a petrol truck whose engine gives 300: 600 hp at the top of the chart's 660, and a key at the
// shape's greatest value gives (3000, 600) and (3000, 0.5 x 600 x 5252 / 3000). The averages are over the keys.
TEST_F(DynoRoomTest, CurvesFiguresAndChartFollowThePeakTorque)
{
    onDyno(4);
    AnimationCurve shape;
    shape.addKey(1500.0f, 0.5f);
    shape.addKey(3000.0f, 1.0f);
    dyno->GasTruckCurve = shape;
    dyno->BuildCurve(300.0f);

    const float q3000 = 0.5f * 600.0f * 5252.0f / 3000.0f;
    const float q1500 = 0.5f * 300.0f * 5252.0f / 1500.0f;
    ASSERT_EQ(dyno->HPCurve.size(), 2u);
    EXPECT_EQ(dyno->HPCurve[1], Vector2(3000.0f, 600.0f));
    EXPECT_FLOAT_EQ(dyno->TQCurve[1].y, q3000);
    EXPECT_FLOAT_EQ(dyno->HPCurve[0].y, 300.0f);
    EXPECT_FLOAT_EQ(dyno->TQCurve[0].y, q1500);
    ASSERT_EQ(reports, 1);
    EXPECT_FLOAT_EQ(reported[0], 600.0f);
    EXPECT_FLOAT_EQ(reported[1], 450.0f);
    EXPECT_FLOAT_EQ(reported[2], std::max(q1500, q3000));
    EXPECT_FLOAT_EQ(reported[3], (q1500 + q3000) / 2.0f);
    EXPECT_FLOAT_EQ(chart->yAxisMax, 660.0f);
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->series[0].points, dyno->HPCurve);
    EXPECT_EQ(chart->series[1].points, dyno->TQCurve);

    // A second run starts the chart afresh.
    dyno->BuildCurve(300.0f);
    EXPECT_EQ(chart->series[0].points.size(), 2u);
}

// Each kind reads its own shape and multiplier; a diesel truck the diesel shape.
TEST_F(DynoRoomTest, EachKindTakesItsShapeAndMultiplier)
{
    struct Case
    {
        VehicleType type;
        bool diesel;
        float DynoRoomController::*multiplier;
        float shapeValue;
    };
    const Case cases[] = {
        {VehicleType::Truck, false, &DynoRoomController::TrucksHPMultiplier, 1.0f},
        {VehicleType::Truck, true, &DynoRoomController::TrucksHPMultiplier, 2.0f},
        {VehicleType::ATV, false, &DynoRoomController::AtvsHPMultiplier, 3.0f},
        {VehicleType::SideBySide, false, &DynoRoomController::UtvsHPMultiplier, 4.0f},
        {VehicleType::Crawler, false, &DynoRoomController::CrawlersHPMultiplier, 5.0f},
        {VehicleType::Bike, false, &DynoRoomController::BikesHPMultiplier, 6.0f},
    };
    CarController1& car = onDyno(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.diesel);
        car.vehicleDataManager->vehicleType = c.type;
        car.engine->Diesel = c.diesel;
        // Only this kind's multiplier is set apart, and only its shape has a second key, at half its power.
        dyno->TrucksHPMultiplier = dyno->AtvsHPMultiplier = dyno->UtvsHPMultiplier = dyno->CrawlersHPMultiplier =
            dyno->BikesHPMultiplier = 2.0f;
        dyno->*(c.multiplier) = 3.0f;
        for (AnimationCurve* shape : {&dyno->GasTruckCurve, &dyno->DieselTruckCurve, &dyno->AtvCurve, &dyno->UtvCurve,
                                      &dyno->CrawlersCurve, &dyno->BikeCurve})
            *shape = single(3000.0f, shape->key(0).value);
        const float value = c.shapeValue;
        AnimationCurve* own = nullptr;
        for (AnimationCurve* shape : {&dyno->GasTruckCurve, &dyno->DieselTruckCurve, &dyno->AtvCurve, &dyno->UtvCurve,
                                      &dyno->CrawlersCurve, &dyno->BikeCurve})
            if (shape->key(0).value == value)
                own = shape;
        ASSERT_NE(own, nullptr);
        own->addKey(1500.0f, value / 2.0f);
        dyno->BuildCurve(100.0f);
        EXPECT_FLOAT_EQ(reported[0], 300.0f);
        EXPECT_EQ(dyno->HPCurve.size(), 2u);
        EXPECT_FLOAT_EQ(reported[1], 225.0f);
    }
}

// Shapes that cannot give figures, a kind without a shape and an engine figure that is not a number: the run shows
// zeros and says why, and nothing that is not a number reaches the screen or the chart.
TEST_F(DynoRoomTest, ShapesWithoutFiguresGiveZerosAndALogLine)
{
    CarController1& car = onDyno(4);
    AnimationCurve zeroKeys;
    zeroKeys.addKey(2000.0f, 0.0f);
    zeroKeys.addKey(4000.0f, 0.0f);
    AnimationCurve atIdle;
    atIdle.addKey(0.0f, 1.0f);
    AnimationCurve negative;
    negative.addKey(2000.0f, -1.0f);
    struct Case
    {
        const char* name;
        AnimationCurve shape;
        VehicleType type;
        float peak;
    };
    const Case cases[] = {
        {"no keys", AnimationCurve(), VehicleType::Truck, 300.0f},
        {"zero maximum", zeroKeys, VehicleType::Truck, 300.0f},
        {"only a key at 0 rpm", atIdle, VehicleType::Truck, 300.0f},
        {"no power above 0", negative, VehicleType::Truck, 300.0f},
        {"a kind without a shape", single(3000.0f, 1.0f), VehicleType::TurnKey, 300.0f},
        {"a peak that is not a number", single(3000.0f, 1.0f), VehicleType::Truck, std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car.vehicleDataManager->vehicleType = c.type;
        dyno->GasTruckCurve = c.shape;
        chart->addPoint(0, {1.0f, 1.0f});
        engine::LogCapture log;
        reports = 0;
        dyno->BuildCurve(c.peak);
        ASSERT_EQ(reports, 1);
        EXPECT_EQ(reported, std::vector<float>(4, 0.0f));
        EXPECT_TRUE(dyno->HPCurve.empty());
        EXPECT_TRUE(dyno->TQCurve.empty());
        EXPECT_TRUE(chart->series[0].points.empty());
        EXPECT_EQ(chart->yAxisMax, 0.0f);
        EXPECT_TRUE(log.contains("Dyno:")) << "says why";
        EXPECT_GE(log.count(engine::LogLevel::Warning), 1);
    }

    // A key at 0 rpm beside good ones is left out rather than dividing by zero.
    car.vehicleDataManager->vehicleType = VehicleType::Truck;
    AnimationCurve mixed = single(0.0f, 0.5f);
    mixed.addKey(3000.0f, 1.0f);
    dyno->GasTruckCurve = mixed;
    dyno->BuildCurve(300.0f);
    ASSERT_EQ(dyno->TQCurve.size(), 1u);
    EXPECT_EQ(dyno->TQCurve[0].x, 3000.0f);
    for (float figure : reported)
        EXPECT_TRUE(std::isfinite(figure));
}

// Putting a vehicle on: at the dyno's place, the stands under its first and last axle, all wheels driven, free to
// slide sideways, its engine running.
TEST_F(DynoRoomTest, InitializeDynoPlacesTheVehicleAndMeetsItsAxles)
{
    CarController1& car = bareVehicle(6);
    car.PreventFromSideSliding = true;
    frames(1);
    car.engine->setEnabled(false);
    dyno->InitializeDyno(car.gameObject());
    EXPECT_EQ(car.transform()->position(), Vector3(10.0f, 1.0f, 20.0f));
    EXPECT_TRUE(car.FWD);
    EXPECT_TRUE(car.RWD);
    EXPECT_FALSE(car.PreventFromSideSliding);
    EXPECT_TRUE(car.engine->enabled());
    EXPECT_FLOAT_EQ(dyno->FrontDynoStand->position().z, wheelAt(car, 0).z);
    EXPECT_FLOAT_EQ(dyno->RearDynoStand->position().z, wheelAt(car, 5).z);
    EXPECT_FLOAT_EQ(dyno->RearDynoStand->position().x, 3.0f) << "only z moves";
}

// The load turns into wheel spin, engine speed, roller spin and a squat; the straps end at the winch points, the
// wheels of two- and four-wheelers, or the origin.
TEST_F(DynoRoomTest, TheLoadSpinsWheelsRevsTheEngineAndHoldsTheStraps)
{
    CarController1& car = onDyno(4);
    struct Load
    {
        float ratio, wheelDegrees, engineRpm, rollerDegrees;
    };
    for (const Load& l : {Load{1.0f, 19.5f, 6000.0f, 26.0f}, Load{0.0f, 4.5f, 800.0f, 6.0f}}) {
        SCOPED_TRACE(l.ratio);
        dyno->DynoRatio = l.ratio;
        const engine::Quaternion before = dyno->Rollers[0]->localRotation();
        frames(1);
        EXPECT_FLOAT_EQ(car.engine->FakeRPMTarget, l.engineRpm);
        for (const CustomVP::_Wheel& w : car.wheels)
            EXPECT_FLOAT_EQ(w.wc->wheelCollider->perFrameRotation(), l.wheelDegrees);
        const engine::Quaternion turn = before.inverse() * dyno->Rollers[0]->localRotation();
        EXPECT_NEAR(turn.eulerAngles().z, l.rollerDegrees, 1e-3f);
    }
    EXPECT_EQ(dyno->FStraps[0]->getPosition(1), (wheelAt(car, 0) + wheelAt(car, 1)) * 0.5f);
    EXPECT_EQ(dyno->RStraps[0]->getPosition(1), (wheelAt(car, 2) + wheelAt(car, 3)) * 0.5f);

    // Winch points win over the wheels.
    auto* body = car.gameObject()->addComponent<BodyPartsSwitcher>();
    car.bodyPartsSwitcher = body;
    body->FrontWinchPoint = GameObject::create("Front Winch")->transform();
    body->FrontWinchPoint->setPosition({1, 2, 3});
    body->RearWinchPoint = GameObject::create("Rear Winch")->transform();
    body->RearWinchPoint->setPosition({4, 5, 6});
    frames(1);
    EXPECT_EQ(dyno->FStraps[0]->getPosition(1), Vector3(1, 2, 3));
    EXPECT_EQ(dyno->RStraps[0]->getPosition(1), Vector3(4, 5, 6));

    // A bike without winch points: rear straps at wheel 1, front at wheel 0; six wheels: the origin.
    CarController1& bike = onDyno(2, VehicleType::Bike);
    frames(1);
    EXPECT_EQ(dyno->FStraps[0]->getPosition(1), wheelAt(bike, 0));
    EXPECT_EQ(dyno->RStraps[0]->getPosition(1), wheelAt(bike, 1));
    onDyno(6);
    frames(1);
    EXPECT_EQ(dyno->FStraps[0]->getPosition(1), Vector3::zero());
    EXPECT_EQ(dyno->RStraps[0]->getPosition(1), Vector3::zero());
}

// A run: about 100 frames up, 3 s at full load, one report, about 200 frames down and back to idle. Started again
// half way up, it begins at 0 and still reports once.
TEST_F(DynoRoomTest, ARunRisesHoldsReportsOnceAndFalls)
{
    CarController1& car = onDyno(4);
    dyno->StartDyno();
    ASSERT_TRUE(dyno->running());
    frames(50);
    EXPECT_NEAR(dyno->DynoRatio, 0.49f, 0.02f);
    dyno->StartDyno();
    EXPECT_EQ(dyno->DynoRatio, 0.0f) << "a restart begins at rest";
    int rising = 0;
    while (dyno->DynoRatio < 1.0f && rising < 1000) {
        frames(1);
        ++rising;
    }
    EXPECT_NEAR(rising, 100, 2);
    frames(140);
    EXPECT_EQ(reports, 0) << "still holding at 2.8 s";
    EXPECT_EQ(dyno->DynoRatio, 1.0f);
    frames(12);
    EXPECT_EQ(reports, 1);
    EXPECT_FLOAT_EQ(reported[0], 2.0f * car.GetMaxTorque());
    int falling = 0;
    while (dyno->running() && falling < 1000) {
        frames(1);
        ++falling;
    }
    EXPECT_NEAR(falling, 201, 3);
    EXPECT_EQ(dyno->DynoRatio, 0.0f);
    EXPECT_EQ(reports, 1);
    frames(1);
    EXPECT_FLOAT_EQ(car.engine->FakeRPMTarget, 800.0f);

    // Taken off the rollers, the wheels and the engine lose their fake speeds.
    dyno->ReleaseVehicle();
    EXPECT_FALSE(dyno->car);
    EXPECT_EQ(car.engine->FakeRPMTarget, 0.0f);
    EXPECT_EQ(car.wheels[0].wc->wheelCollider->FakeRPM, 0.0f);
}

} // namespace
