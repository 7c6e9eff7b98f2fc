/*
 * Checks that ListMeshVertCount logs the vertex and triangle totals of an object and the meshes
 * below it, and that AnimationEvents can hide its object through a call by name. The crate is
 * built inactive and switched on last, so the count runs when its children are in place.
 */
#include "scenes/ListMeshVertCount.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ListMeshVertCountTest, CountsEveryMeshBelowHiddenOnesTooAndAnimationEventsHide)
{
    Runtime runtime;
    GameObject* prop = GameObject::create("Crate");
    prop->setActive(false);
    prop->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({1.0f, 1.0f, 1.0f});
    GameObject* lid = GameObject::create("Lid", prop->transform());
    lid->setActive(false);
    lid->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({1.0f, 0.1f, 1.0f});
    // A filter with no mesh counts nothing.
    GameObject::create("Empty", prop->transform())->addComponent<MeshFilter>();
    prop->addComponent<ListMeshVertCount>();
    // Capturing starts before the activation, because that is when the totals are logged.
    LogCapture log;
    prop->setActive(true);
    EXPECT_TRUE(log.contains("Crate Vertices 48  Triangles 72")) << "two cubes of 24 vertices and 12 triangles";

    auto* events = prop->addComponent<AnimationEvents>();
    EXPECT_TRUE(SceneObjectExtensions::GetActive(*prop));
    EXPECT_FALSE(SceneObjectExtensions::GetActive(*lid));
    // Called by its name as text, as an animation event would; the result tells whether the call
    // was found.
    ASSERT_TRUE(CallRegistry::call(*events, "DisableObj"));
    EXPECT_FALSE(prop->activeSelf());
}
