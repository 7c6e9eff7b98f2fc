#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Texture2D, PngRoundTripKeepsPixelsWithOriginBottomLeft)
{
    Texture2D t(3, 2, Color::black());
    t.setPixel(0, 0, Color(1, 0, 0, 1));
    t.setPixel(2, 1, Color(0, 0, 1, 0.5f));
    const std::vector<std::uint8_t> png = t.encodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Texture2D back;
    ASSERT_TRUE(back.loadImage(png));
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    EXPECT_EQ(back.getPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(back.getPixel(1, 0), Color::black());
    const Color blue = back.getPixel(2, 1);
    EXPECT_FLOAT_EQ(blue.b, 1.0f);
    EXPECT_NEAR(blue.a, 0.5f, 1.0f / 255.0f);
}

TEST(Texture2D, OutOfRangePixelsAreDroppedAndReadClear)
{
    Texture2D t(2, 2, Color::white());
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        t.setPixel(x, y, Color::black());
        EXPECT_EQ(t.getPixel(x, y), Color::clear());
    }
    for (const Color& c : t.getPixels())
        EXPECT_EQ(c, Color::white());
}

TEST(Texture2D, BadImagesAndWrongSizedPixelArraysChangeNothing)
{
    Texture2D t(2, 1, Color::white());
    EXPECT_FALSE(t.loadImage({}));
    EXPECT_FALSE(t.loadImage({1, 2, 3, 4, 5}));
    EXPECT_FALSE(t.loadFile("/nonexistent/image.png"));
    EXPECT_EQ(Texture2D::fromFile("/nonexistent/image.png"), nullptr);
    t.setPixels({Color::black()});
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.getPixel(0, 0), Color::white());
    t.setPixels({Color::black(), Color(0, 1, 0)});
    EXPECT_EQ(t.getPixel(1, 0), Color(0, 1, 0));
}

TEST(Texture2D, ApplyAndCopiesAreSeenByBackEnds)
{
    Texture2D t(1, 1);
    const auto v = t.version();
    t.setPixel(0, 0, Color::black());
    t.apply();
    EXPECT_GT(t.version(), v);
    const Texture2D copy = t;
    EXPECT_NE(copy.id(), t.id());
}

TEST(Texture2D, BilinearSamplesBlendNeighbours)
{
    Texture2D t(2, 1, Color::black());
    t.setPixel(1, 0, Color::white());
    EXPECT_NEAR(t.getPixelBilinear(0.5f, 0.0f).r, 0.5f, 1e-6f);
    EXPECT_EQ(t.getPixelBilinear(-3.0f, 0.0f), Color::black());
    EXPECT_EQ(t.getPixelBilinear(4.0f, 2.0f), Color::white());
}
