/*
 * Checks the defaults of unset material properties, the independence of copies, the mapping
 * between shader names and kinds, and the property block's notion of unset.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Material, UnsetPropertiesReadNeutral)
{
    const Material m("Paint");
    EXPECT_EQ(m.color(), Color::white());
    // The second argument is what an unset property returns, so the caller chooses the neutral
    // value.
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness", 0.25f), 0.25f);
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(m.getTextureOffset("_Dirt"), Vector2::zero());
    EXPECT_EQ(m.getTextureScale("_Dirt"), Vector2::one());
}

TEST(Material, CopyKeepsTheNameAndEditsStayOnTheCopy)
{
    Material shared("Dirt");
    shared.setColor(Color(0.5f, 0.4f, 0.3f));
    shared.setTextureOffset("_Dirt", {0.1f, 0.2f});
    // Colour and texture offset are both edited on the copy, so storage shared between the two
    // materials would show up in the original's values.
    Material own = shared;
    own.setColor(Color::black());
    own.setTextureOffset("_Dirt", {0.5f, 0.5f});
    EXPECT_EQ(own.name, "Dirt");
    EXPECT_EQ(shared.color(), Color(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(shared.getTextureOffset("_Dirt"), Vector2(0.1f, 0.2f));
    EXPECT_EQ(own.getTextureOffset("_Dirt"), Vector2(0.5f, 0.5f));
}

TEST(Material, ShaderNamesAndDrawOrder)
{
    struct Case
    {
        const char* name;
        ShaderKind kind;
        bool transparent;
    };
    const Case cases[] = {
        {"Lit", ShaderKind::Lit, false},
        {"Unlit", ShaderKind::Unlit, false},
        {"VertexColor", ShaderKind::VertexColor, false},
        {"Terrain", ShaderKind::Terrain, false},
        {"Transparent", ShaderKind::Transparent, true},
        {"Particles", ShaderKind::Particles, true},
        {"Lines", ShaderKind::Lines, true},
        {"Water", ShaderKind::Water, true},
        {"Sky", ShaderKind::Sky, false},
        {"Skybox/Blended", ShaderKind::SkyboxBlended, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tested in both directions, so a kind added to one mapping but not to the other, or spelt
        // differently, is caught once it is listed here.
        EXPECT_EQ(shaderFromName(c.name), c.kind);
        EXPECT_STREQ(shaderName(c.kind), c.name);
        const Material m("m", c.kind);
        EXPECT_EQ(m.isTransparent(), c.transparent);
        // Transparent kinds get the higher queue number, 3000 against 2000. Both sky kinds count
        // as opaque here.
        EXPECT_EQ(m.renderQueue, c.transparent ? 3000 : 2000);
    }
    // An unknown name falls back to Lit instead of failing.
    EXPECT_EQ(shaderFromName("Nonsense"), ShaderKind::Lit);
}

TEST(MaterialPropertyBlock, TellsUnsetFromSetToNull)
{
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    // Two levels of absence: an empty optional means that the block says nothing about the
    // texture, while an optional holding null means that it was set to no texture.
    EXPECT_FALSE(block.texture("_MainTex").has_value());
    block.setTexture("_MainTex", nullptr);
    ASSERT_TRUE(block.texture("_MainTex").has_value());
    EXPECT_EQ(*block.texture("_MainTex"), nullptr);
    block.setFloat("_Wet", 0.5f);
    EXPECT_EQ(block.floatValue("_Wet"), 0.5f);
    block.clear();
    EXPECT_TRUE(block.isEmpty());
}
