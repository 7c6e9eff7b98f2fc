#include "content/WrapTextures.h"
#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/Runtime.h"
#include "platform/render/Texture2D.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace engine;

// Every wrap the garage can browse loads, covers part of the body (or all of it, for the chequered and hazard
// designs) and differs from every other; each has a list picture, and so has the plain body.
TEST(WrapTextures, EveryWrapAndPreviewLoadsAndEachLooksItsOwn)
{
    registerGameContent();
    Runtime runtime;
    std::set<std::vector<std::uint8_t>> seen;
    for (int id = 1; id <= WrapTextures::Count; ++id) {
        const auto wrap = Content::loadAsset<Texture2D>(BodyPartsSwitcher::WrapsPath + std::to_string(id));
        ASSERT_TRUE(wrap) << id;
        int covered = 0;
        for (const Color& c : wrap->getPixels())
            covered += c.a > 0.5f;
        EXPECT_GT(covered, wrap->width() * wrap->height() / 50) << "wrap " << id << " shows something";
        EXPECT_TRUE(seen.insert(wrap->bytes()).second) << "wrap " << id << " repeats another";
    }
    for (int id = 0; id <= WrapTextures::Count; ++id)
        EXPECT_TRUE(Content::loadAsset<Texture2D>(WrapTextures::PreviewPath + std::to_string(id))) << id;
    EXPECT_FALSE(Content::loadAsset<Texture2D>(BodyPartsSwitcher::WrapsPath + std::string("0")));
}
