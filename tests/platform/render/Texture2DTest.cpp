/*
 * Writes pixels into small images and reads them back directly, through PNG and JPEG encoding, and
 * from an active render target. Row 0 is the bottom row throughout. Input that cannot be used,
 * such as bad bytes, a wrong pixel count or a position outside the image, is expected to leave the
 * pixels as they were. The tests share no fixture; the active render target is global, so the test
 * that sets it also clears it.
 */
#include "platform/render/Texture2D.h"
#include "platform/render/RenderTarget.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

using namespace engine;

TEST(Texture2D, PngRoundTripKeepsPixelsWithOriginBottomLeft)
{
    // The sides differ and the marked pixels sit in opposite corners, so swapped axes or a flip in
    // either direction would show.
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
    // With eight bits a channel, 0.5 falls between 127/255 and 128/255, hence the tolerance of one
    // step.
    EXPECT_NEAR(blue.a, 0.5f, 1.0f / 255.0f);
}

TEST(Texture2D, OutOfRangePixelsAreDroppedAndReadClear)
{
    Texture2D t(2, 2, Color::white());
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        t.setPixel(x, y, Color::black());
        EXPECT_EQ(t.getPixel(x, y), Color::clear());
    }
    // A write that wrapped round or was clamped to the edge would have blackened one of these
    // pixels.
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
    // A 2 x 1 image needs two colours; an array of one is refused whole rather than filling the
    // first pixel.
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
    // Halfway between the black and the white pixel: 0.5 * 0 + 0.5 * 1 = 0.5.
    EXPECT_NEAR(t.getPixelBilinear(0.5f, 0.0f).r, 0.5f, 1e-6f);
    // Coordinates beyond 0..1 are held at the nearest edge, not wrapped round.
    EXPECT_EQ(t.getPixelBilinear(-3.0f, 0.0f), Color::black());
    EXPECT_EQ(t.getPixelBilinear(4.0f, 2.0f), Color::white());
}

TEST(Texture2D, DecodesJpeg)
{
    std::vector<std::uint8_t> jpeg;
    std::vector<std::uint8_t> rgb(8 * 4 * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 255;
    // stb may deliver the file in several pieces, so each call appends to the vector passed as
    // context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 8, 4, 3, rgb.data(), 95));
    Texture2D t;
    ASSERT_TRUE(t.loadImage(jpeg));
    EXPECT_EQ(t.width(), 8);
    EXPECT_EQ(t.height(), 4);
    const Color c = t.getPixel(3, 2);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_EQ(c.a, 1.0f);
}

// A picture written as JPEG reads back the same way up: the bottom row stays at the bottom.
TEST(Texture2D, JpegRoundTripKeepsTheRowsInOrder)
{
    Texture2D t(16, 8, Color(0, 0, 1, 1));
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 2; ++y)
            t.setPixel(x, y, Color(1, 0, 0, 1));
    Texture2D back;
    ASSERT_TRUE(back.loadImage(t.encodeToJPG(95)));
    EXPECT_EQ(back.width(), 16);
    EXPECT_EQ(back.height(), 8);
    EXPECT_GT(back.getPixel(8, 0).r, 0.8f) << "the red bottom rows";
    EXPECT_GT(back.getPixel(8, 7).b, 0.8f) << "the blue top rows";
    EXPECT_TRUE(Texture2D().encodeToJPG().empty());
}

TEST(Texture2D, ReadsPixelsFromTheActiveTargetClippedToBothImages)
{
    auto target = std::make_shared<RenderTarget>(4, 4);
    target->texture()->setPixel(1, 1, Color(0, 1, 0));
    target->texture()->setPixel(3, 3, Color(0, 0, 1));
    Texture2D into(2, 2, Color::white());
    RenderTarget::setActive(target);
    // The rectangle reaches past the 4 x 4 target and the destination holds only 2 x 2, so target
    // pixels (1, 1) to (2, 2) are copied and the blue one at (3, 3) stays out.
    EXPECT_TRUE(into.readPixels(Rect(1, 1, 4, 4), 0, 0));
    RenderTarget::setActive(nullptr);
    EXPECT_EQ(into.getPixel(0, 0), Color(0, 1, 0));
    EXPECT_EQ(into.getPixel(1, 1), Color::clear());
    // No active target and no graphics layer: no picture to read.
    EXPECT_FALSE(into.readPixels(Rect(0, 0, 2, 2), 0, 0));
    EXPECT_EQ(into.getPixel(0, 0), Color(0, 1, 0));
}
