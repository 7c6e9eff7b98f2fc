/*
 * Registers the game content, starts a runtime and walks the asset table the map toolkit works
 * from. Each list gets the test its use calls for: props need a mesh, a placement collider and
 * something solid, extra objects must also be found among the props, masks must fade out, and
 * route templates need their checkpoint component. Preconditions are asserted, so a missing table
 * or template ends the test, while a failed detail only marks it and the walk goes on.
 */
#include "content/ContentCatalog.h"
#include "core/MapText.h"
#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

using namespace engine;

// Every template of the asset table can be drawn and collided with, and the ids the toolkit reads fit its lists.
TEST(LevelEditorResources, EveryTemplateDrawsAndCollidesAndEveryIdFits)
{
    registerGameContent();
    Runtime runtime;
    const std::shared_ptr<LevelEditorResources> r = LevelEditorTools::editorResources();
    ASSERT_TRUE(r);
    // The map server holds uploads to the tables the game ships.
    EXPECT_EQ(r->limits(), MapText::GameTables);
    ASSERT_GE(r->propsDictionary.size(), 10u);
    for (const Ref<GameObject>& t : r->propsDictionary) {
        ASSERT_TRUE(t);
        const Prop* prop = t->getComponent<Prop>();
        ASSERT_NE(prop, nullptr) << t->name();
        EXPECT_FALSE(t->getComponentsInChildren<MeshRenderer>(true).empty()) << t->name();
        EXPECT_TRUE(prop->placementCollider) << t->name();
        bool solid = false;
        // Triggers don't count as solid, so a prop with nothing but triggers leaves solid false
        // and passes below only as a marker or a bending piece.
        for (Collider* c : t->getComponentsInChildren<Collider>(true))
            solid = solid || !c->isTrigger();
        // A spawn point is only a marker; a bending piece gets its collider from its pose when baked.
        const bool marker = dynamic_cast<const SystemProp*>(prop) != nullptr;
        const bool bends = !t->getComponentsInChildren<BendableMesh>(true).empty();
        EXPECT_TRUE(solid || marker || bends) << t->name() << " has something to drive into";
    }
    for (const ExtraObjectArray& set : r->extraObjectsDictionary) {
        ASSERT_FALSE(set.templates.empty());
        // A negative index means the template isn't among the props.
        for (const Ref<GameObject>& t : set.templates)
            EXPECT_GE(r->propIndexOf(t.get()), 0) << set.displayedName << " objects can be taken over as props";
    }
    for (const auto& list : {r->stampTextures, r->pathPatterns, r->terrainGenerationStamps, r->mudStampTextures}) {
        ASSERT_FALSE(list.empty());
        // One corner pixel is sampled per mask: alpha 0 there means the mask has no weight at that
        // corner.
        for (const auto& mask : list)
            EXPECT_EQ(mask->getPixel(0, 0).a, 0.0f) << mask->name << " leaves no step at its edge";
    }
    for (const auto& cliff : r->cliffTemplates)
        EXPECT_FALSE(cliff->getComponentsInChildren<Collider>(true).empty());
    for (const Ref<GameObject>* m : {&r->routeStartTemplate, &r->routeCheckpointTemplate, &r->routeFinishTemplate})
        EXPECT_NE((*m)->getComponent<PlayerRouteCheckpoint>(), nullptr);
    const int layers = static_cast<int>(r->terrainLayers.size());
    // Ids index terrainLayers from 0, so with 6 layers the highest that fits is 5.
    for (int id : {r->underwaterTextureID, r->rockTextureID, r->mudTextureID})
        EXPECT_LT(id, layers);
    EXPECT_FALSE(r->treePrototypes.empty());
    EXPECT_TRUE(r->mudIndicatorTemplate && r->waterMaterial && r->frozenWaterMaterial && r->routeMaterial);
}
