/*
 * Places single props from the asset table and checks what they do in a scene. Two neighbours are
 * joined at their snap points and released again, a prop is written to a line from which another
 * is rebuilt, and one is baked down to plain geometry. The joining tests sync the physics world
 * after placing and before DoSnapping, so that it is up to date with the new positions.
 */
#include "maps/Prop.h"
#include "content/ContentCatalog.h"
#include "maps/LevelEditorTools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Props : public ::testing::Test
{
protected:
    Props() { registerGameContent(); }

    // Returns the placed prop, or null if no template has that name. propID is set before
    // Initialize to the table index, which is how map lines refer to a prop.
    Prop* place(const char* name, const Vector3& at, float yaw = 0.0f)
    {
        const auto r = LevelEditorTools::editorResources();
        for (std::size_t i = 0; i < r->propsDictionary.size(); ++i)
            if (r->propsDictionary[i]->name() == name) {
                GameObject* o = GameObject::instantiate(*r->propsDictionary[i], at, Quaternion::euler(0, yaw, 0),
                                                        LevelEditorTools::PropsParent());
                Prop* prop = o->getComponent<Prop>();
                prop->propID = static_cast<int>(i);
                prop->Initialize();
                return prop;
            }
        return nullptr;
    }

    // Members are built before the constructor's body, so the runtime exists when
    // registerGameContent runs. Each test gets a fresh one with its fixture.
    Runtime runtime;
};

std::vector<Vector3> debrisPositions(const Prop& prop)
{
    std::vector<Vector3> out;
    for (GameObject* piece : LevelEditorTools::GetAllChildren(prop.debrisParent.get()))
        out.push_back(piece->transform()->position());
    return out;
}

} // namespace

TEST_F(Props, ARoadPieceJoiningOneWithTwoJointsIsPulledLevelAndBends)
{
    Prop* a = place("Road", {0, 0, 0});
    Prop* b = place("Road", {0, 1, 10.5f});
    ASSERT_TRUE(a && b);
    Physics::syncTransforms();
    EXPECT_TRUE(b->DoSnapping());
    EXPECT_FLOAT_EQ(b->transform()->position().y, 1.0f) << "the road rule keeps the height";
    EXPECT_LT(b->transform()->position().z, 10.5f);
    EXPECT_EQ(b->snappedPointsCount(), 1);
    EXPECT_EQ(a->snappedPointsCount(), 1);
    EXPECT_EQ(b->attachedSnapPoints.size(), 1u);
    // The joint's handles meet: the left of one is the right of the other.
    const SnapPoint& joined = b->snapPoints[1];
    EXPECT_LT(Vector3::distance(joined.leftAffector->position(), a->snapPoints[0].rightAffector->position()), 1e-4f);

    // Undone by a reset, on both sides.
    b->ResetSnapping();
    // Only b is reset, yet a must let go too, or it would go on counting a joint that no longer
    // exists.
    EXPECT_EQ(a->snappedPointsCount(), 0);
    EXPECT_TRUE(a->attachedSnapPoints.empty());
    EXPECT_EQ(b->snappedPointsCount(), 0);
}

TEST_F(Props, PropsOfDifferentTypesNeverJoin)
{
    place("Road", {0, 0, 0});
    Prop* bridge = place("Bridge", {0, -2.5f, 11.5f});
    Physics::syncTransforms();
    EXPECT_FALSE(bridge->DoSnapping());
    EXPECT_EQ(bridge->snappedPointsCount(), 0);
}

TEST_F(Props, APropRebuiltFromItsLineHasTheSameJointsAndDebris)
{
    Prop* road = place("Road", {20, 0, 30}, 45.7f);
    road->snapPoints[0].leftAffector->setPosition(road->snapPoints[0].leftAffector->position() + Vector3(0, 0.5f, 0));
    const std::string line = road->Serialize();
    EXPECT_EQ(text::split(line, '|').size(), 18u) << "16 items and one record per joint with both handles";
    const std::vector<Vector3> debris = debrisPositions(*road);
    ASSERT_FALSE(debris.empty());

    // The copy starts at the origin with yaw 0, so whatever matches later must come from the line.
    Prop* copy = place("Road", {0, 0, 0});
    ASSERT_TRUE(copy->Deserialize(line, LevelEditorTools::editorResources()->limits()));
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 45.0f, 1e-3f) << "whole degrees";
    EXPECT_EQ(copy->debrisSeed, road->debrisSeed);
    EXPECT_EQ(copy->debrisCount, road->debrisCount);
    const std::vector<Vector3> again = debrisPositions(*copy);
    ASSERT_EQ(again.size(), debris.size());
    // The copy's yaw is 0.7 degrees less, which would shift a handle 1 unit off the axis by about
    // 0.012, so the line must carry the handle's own place.
    EXPECT_LT(
        Vector3::distance(copy->snapPoints[0].leftAffector->position(), road->snapPoints[0].leftAffector->position()),
        1e-3f);

    // A shared line asking for a thousand pieces gets the prop's own most.
    copy->PlaceDebris(5, 1000);
    // The cap never falls below 3: a prop whose maxDebrisCount is 2 still gets 3 pieces.
    EXPECT_EQ(copy->debrisCount, std::max(copy->maxDebrisCount, 3));
}

TEST_F(Props, BakingLeavesStaticGeometryWithColliders)
{
    Prop* road = place("Road", {0, 0, 0});
    // The object is fetched before baking, because BakeProp removes the Prop component and road
    // must not be used afterwards.
    GameObject* root = road->gameObject();
    road->BakeProp();
    EXPECT_EQ(root->getComponent<Prop>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<BendableMesh>(true), nullptr);
    EXPECT_NE(root->getComponentInChildren<MeshCollider>(true), nullptr);
    EXPECT_EQ(root->transform()->find("SnapPoint"), nullptr);
    EXPECT_EQ(root->transform()->find("LeftAffector"), nullptr);
}
