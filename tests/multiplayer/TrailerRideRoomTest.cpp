#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "scenes/DroneController.h"
#include "scenes/TrailerController.h"
#include "tests/support/DrivingRoomGames.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Players of one online free roam with their trucks; the rider's way up to another player's trailer.
class TrailerRideRoomTest : public DrivingRoomTest
{
protected:
    // The rider drives up behind the owner's trailer, sees the load button, asks and waits with its controls held.
    void askForARide(RoomGame& rider, RoomGame& owner)
    {
        const Transform* trailer = of(owner).loader->trailer->transform();
        const Vector3 behind = trailer->position() - trailer->forward() * 6.5f + Vector3(0.0f, 0.6f, 0.0f);
        in(rider, [&] {
            auto* body = vehicle(rider).getComponent<RigidBody>();
            body->setPosition(behind);
            body->setRotation(trailer->rotation());
            vehicle(rider).transform()->setPositionAndRotation(behind, trailer->rotation());
            return 0;
        });
        ASSERT_TRUE(runUntil([&] { return shown(of(rider).hud->loadOnOtherPlayerTrailerButton); }))
            << "no load button behind another player's hitched trailer";
        tap(rider, "LoadOnOtherTrailer");
        ASSERT_TRUE(runUntil([&] { return shown(of(owner).hud->traileringRequestWindow); }));
        EXPECT_TRUE(car(rider).waitingForTrailerResponse);
        EXPECT_FALSE(car(rider).vehicleIsActive) << "the wheels roll on while the rider waits";
        EXPECT_TRUE(shown(of(rider).hud->waitingForLoadOnTrailerResponseWindow));
    }

    // Whether each of the games has its copy of the owner's truck, and with `trailer` of the truck's trailer too.
    static bool seen(RoomGame& owner, std::initializer_list<RoomGame*> by, bool trailer = false)
    {
        const int actor = owner.client().LocalActorNumber();
        for (RoomGame* game : by)
            if (VehicleNetView* copy = copyOf(*game, actor); !copy || (trailer && !copy->trailer))
                return false;
        return true;
    }

    // The rider's copy in the game stands parented on that trailer.
    static bool ridesOn(VehicleNetView* copy, const GameObject* deck)
    {
        return copy && copy->onOtherPlayerTrailer && deck && copy->transform()->parent() == deck->transform();
    }
};

const std::vector<std::pair<std::string, bool>> truckAndTrailer = {{"FlatbedTrailer", true}, {"Truck", false}};
const std::vector<std::pair<std::string, bool>> truckAlone = {{"Truck", false}};

// Ben drives up behind Ann's hitched trailer, asks and is carried once Ann says yes: Ann's game and Cid's show Ben's
// truck on the deck, Ann's trailer heavier; Ben rides along as Ann drives off, then gets off, and every game lets go.
TEST_F(TrailerRideRoomTest, AnAcceptedRiderIsCarriedAlongAndGetsOffForEveryone)
{
    RoomGame& ann = player("Ann", truckAndTrailer);
    RoomGame& ben = player("Ben", truckAlone);
    RoomGame& cid = player("Cid", truckAlone);
    const int benActor = ben.client().LocalActorNumber();
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] { return seen(ann, {&ben, &cid}, true) && seen(ben, {&ann, &cid}); }));

    askForARide(ben, ann);
    tap(ann, "AcceptTrailering");
    GameObject* annsTrailer = of(ann).loader->trailer.get();
    const float emptyMass = annsTrailer->getComponent<RigidBody>()->mass();
    ASSERT_TRUE(runUntil([&] {
        return car(ben).loadedOnOtherPlayerTrailer && ridesOn(copyOf(ann, benActor), annsTrailer) &&
               ridesOn(copyOf(cid, benActor), copyOf(cid, annActor)->trailer.get());
    }));
    EXPECT_FALSE(shown(of(ann).hud->traileringRequestWindow));
    EXPECT_FALSE(car(ben).waitingForTrailerResponse);
    EXPECT_TRUE(car(ben).vehicleIsActive);
    EXPECT_TRUE(in(ben, [&] { return vehicle(ben).getComponent<ConfigurableJoint>() != nullptr; }));
    EXPECT_TRUE(shown(of(ben).hud->unloadFromOtherPlayerTrailerButton));
    EXPECT_FLOAT_EQ(annsTrailer->getComponent<RigidBody>()->mass(), VehicleNetView::TrailerMassWithRider);
    EXPECT_EQ(annsTrailer->getComponent<TrailerController>()->mpCarOnMe.get(), copyOf(ann, benActor)->gameObject());

    // Ann drives 20 m ahead; Ben's truck goes along on the deck of Ben's copy of the trailer.
    const Vector3 benStart = vehicle(ben).transform()->position();
    const Vector3 annStart = vehicle(ann).transform()->position();
    const Vector3 ahead = vehicle(ann).transform()->forward();
    in(ann, [&] {
        vehicle(ann).getComponent<RigidBody>()->setKinematic(true);
        return 0;
    });
    for (int frame = 1; frame <= 240; ++frame) {
        in(ann, [&] {
            vehicle(ann).getComponent<RigidBody>()->movePosition(annStart + ahead * (20.0f * frame / 240.0f));
            return 0;
        });
        runUntil([] { return true; });
    }
    runFor(1.0);
    const Vector3 moved = vehicle(ben).transform()->position() - benStart;
    EXPECT_GT(Vector3::dot(moved, ahead), 15.0f) << "Ben's truck stayed behind";
    const Transform* deck = copyOf(ben, annActor)->trailer->transform();
    const Vector3 onDeck = deck->inverseTransformPoint(vehicle(ben).transform()->position());
    EXPECT_LT(std::abs(onDeck.x) + std::abs(onDeck.z), 1.5f) << "Ben's truck slid off the deck";
    EXPECT_TRUE(ridesOn(copyOf(cid, benActor), copyOf(cid, annActor)->trailer.get()));

    tap(ben, "UnloadFromOtherTrailer");
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* onAnn = copyOf(ann, benActor);
        VehicleNetView* onCid = copyOf(cid, benActor);
        return !car(ben).loadedOnOtherPlayerTrailer && !onAnn->onOtherPlayerTrailer && !onCid->onOtherPlayerTrailer;
    }));
    EXPECT_FALSE(in(ben, [&] { return vehicle(ben).getComponent<ConfigurableJoint>() != nullptr; }));
    EXPECT_EQ(copyOf(ann, benActor)->transform()->parent(), nullptr);
    EXPECT_EQ(copyOf(cid, benActor)->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(annsTrailer->getComponent<RigidBody>()->mass(), emptyMass);
    EXPECT_FALSE(annsTrailer->getComponent<TrailerController>()->mpCarOnMe);
}

// Ann says no: Ben gets his controls back and stays where he is. A ride Ben then claims without asking is not put on
// Ann's trailer.
TEST_F(TrailerRideRoomTest, ARefusedOrUnaskedRideLoadsNothingOntoTheOwnersTrailer)
{
    RoomGame& ann = player("Ann", truckAndTrailer);
    RoomGame& ben = player("Ben", truckAlone);
    const int benActor = ben.client().LocalActorNumber();
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] { return seen(ann, {&ben}, true) && seen(ben, {&ann}); }));

    askForARide(ben, ann);
    tap(ann, "DeclineTrailering");
    ASSERT_TRUE(runUntil([&] { return !car(ben).waitingForTrailerResponse; }));
    EXPECT_TRUE(car(ben).vehicleIsActive);
    EXPECT_FALSE(car(ben).loadedOnOtherPlayerTrailer);
    EXPECT_FALSE(shown(of(ben).hud->waitingForLoadOnTrailerResponseWindow));
    EXPECT_FALSE(shown(of(ann).hud->traileringRequestWindow));

    const int trailerView = copyOf(ben, annActor)->netView()->viewID;
    in(ben, [&] {
        of(ben).loader->playerTView->TellEveryoneImOnTrailer(trailerView);
        return 0;
    });
    runFor(1.0);
    EXPECT_FALSE(copyOf(ann, benActor)->onOtherPlayerTrailer);
    EXPECT_FALSE(of(ann).loader->trailer->getComponent<TrailerController>()->mpCarOnMe);
}

// Ann leaves the room while Ben rides: Ben is let go on his own game and his truck stays in Cid's, off the deck of
// the trailer that went with Ann.
TEST_F(TrailerRideRoomTest, TheOwnerLeavingMidRideLetsTheRiderGo)
{
    RoomGame& ann = player("Ann", truckAndTrailer);
    RoomGame& ben = player("Ben", truckAlone);
    RoomGame& cid = player("Cid", truckAlone);
    const int benActor = ben.client().LocalActorNumber();
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] { return seen(ann, {&ben, &cid}, true) && seen(ben, {&cid}); }));
    askForARide(ben, ann);
    tap(ann, "AcceptTrailering");
    ASSERT_TRUE(runUntil([&] {
        return car(ben).loadedOnOtherPlayerTrailer &&
               ridesOn(copyOf(cid, benActor), copyOf(cid, annActor)->trailer.get());
    }));

    games.remove(0);
    ASSERT_TRUE(runUntil([&] { return !car(ben).loadedOnOtherPlayerTrailer && !copyOf(cid, annActor); }));
    EXPECT_FALSE(in(ben, [&] { return vehicle(ben).getComponent<ConfigurableJoint>() != nullptr; }));
    EXPECT_TRUE(car(ben).vehicleIsActive);
    runFor(0.5);
    VehicleNetView* benOnCid = copyOf(cid, benActor);
    ASSERT_NE(benOnCid, nullptr) << "Ben's truck went with Ann's trailer";
    EXPECT_FALSE(benOnCid->onOtherPlayerTrailer);
    EXPECT_EQ(benOnCid->transform()->parent(), nullptr);
}

// Ann has a drone: Ben's game keeps its replica and its name label out of sight while it stands parked, and shows
// both only while Ann flies it.
TEST_F(TrailerRideRoomTest, ARemoteDronesLabelShowsOnlyWhileItFlies)
{
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    RoomGame& ann = player("Ann", truckAlone);
    DataStore::SetBool(CarUIControl::DronePurchasedKey, false);
    RoomGame& ben = player("Ben", truckAlone);
    const int annActor = ann.client().LocalActorNumber();
    ASSERT_TRUE(runUntil([&] {
        VehicleNetView* annOnBen = copyOf(ben, annActor);
        return annOnBen && annOnBen->drone && annOnBen->myDroneInfoBox;
    }));
    VehicleNetView* annOnBen = copyOf(ben, annActor);
    EXPECT_FALSE(annOnBen->myDroneInfoBox->activeSelf()) << "a label floats at the parked drone";
    for (const bool flying : {true, false}) {
        in(ann, [&] {
            if (flying)
                of(ann).loader->EnterDroneMode();
            else
                of(ann).loader->ExitDroneMode();
            return 0;
        });
        ASSERT_TRUE(runUntil([&] { return annOnBen->droneMode == flying; }));
        EXPECT_EQ(annOnBen->myDroneInfoBox->activeSelf(), flying);
        EXPECT_EQ(in(ben, [&] { return annOnBen->drone->gameObject()->activeSelf(); }), flying);
    }
}

} // namespace
