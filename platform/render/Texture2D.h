#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/render/ResourceId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureWrap
{
    Repeat,
    Clamp
};

enum class TextureFilter
{
    Point,
    Bilinear
};

// An RGBA 8-bit image kept in memory. Pixel (0, 0) is the bottom-left corner and pixel arrays run bottom row
// first, as game code reads them. Edits become visible to back ends after apply(), which bumps the version.
class Texture2D
{
public:
    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color::white());

    // PNG or JPEG bytes; false (and the texture unchanged) when they don't decode.
    bool loadImage(const std::vector<std::uint8_t>& bytes);
    bool loadFile(const std::string& path);
    static std::shared_ptr<Texture2D> fromFile(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height, Color fill = Color::white());

    // Outside the image: reads give clear, writes are dropped.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    std::vector<Color> getPixels() const;
    // Ignored unless it holds width * height colours.
    void setPixels(const std::vector<Color>& pixels);
    // Bilinear sample at normalised (u, v), clamped at the edges.
    Color getPixelBilinear(float u, float v) const;

    // Copies the source rectangle (pixels from the bottom left) of another image to (destX, destY) here; parts
    // outside either image are left out.
    void copyPixels(const Texture2D& from, const Rect& source, int destX, int destY);
    // The same from the active render target, or from the screen as drawn so far this frame when none is active.
    // False (nothing copied) when there is no picture: headless, or no graphics layer.
    bool readPixels(const Rect& source, int destX, int destY);

    void apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    // Unique for the life of the process: back ends key their copies by it, never by address.
    std::uint64_t id() const { return id_.value(); }

    std::vector<std::uint8_t> encodeToPNG() const;
    // Quality 1..100; alpha is dropped.
    std::vector<std::uint8_t> encodeToJPG(int quality = 90) const;
    bool writePNG(const std::string& path) const;

    // Raw RGBA bytes, bottom row first.
    const std::vector<std::uint8_t>& bytes() const { return rgba_; }
    std::vector<std::uint8_t>& bytes() { return rgba_; }

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
    std::uint64_t version_ = 1;
    ResourceId id_;
};

} // namespace engine
