/*
 * Stores, samples, copies, loads and encodes images held as four bytes per pixel. Image files run
 * top row first and memory runs bottom row first, so decoding turns the rows over and both
 * encoders turn them back. Single-pixel access goes through getPixel and setPixel, which hold the
 * bounds tests that the whole-image and bilinear methods build on. Resizing and loading bump the
 * version themselves; setPixel, setPixels, copyPixels and readPixels do not, so a caller finishes
 * a batch of such edits with apply().
 */
#include "platform/render/Texture2D.h"

#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTarget.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Clamps first, so a colour brighter than 1 becomes 255 instead of wrapping round, then rounds to
// nearest: 0.5 gives 127.5 and is stored as 128.
std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Swaps rows in place from the outside in. With five rows, 0 trades with 4 and 1 with 3; the
// middle row stays where it is.
void flipRows(std::vector<std::uint8_t>& rgba, int width, int height)
{
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + row * y;
        std::uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

} // namespace

Texture2D::Texture2D(int width, int height, Color fill)
{
    resize(width, height, fill);
}

// Every pixel is overwritten with the fill, so nothing of the old picture survives. Negative sizes
// become 0, which leaves an empty image.
void Texture2D::resize(int width, int height, Color fill)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    rgba_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    const std::uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < rgba_.size(); i += 4)
        std::memcpy(&rgba_[i], px, 4);
    ++version_;
}

bool Texture2D::loadImage(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks the decoder for RGBA whatever the file holds; channels only receives the
    // file's own count. Members are touched only after decoding succeeds, which keeps the old
    // picture on failure.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data)
        return false;
    width_ = w;
    height_ = h;
    rgba_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    // The decoder owns its buffer, so it is released once the pixels are copied out.
    stbi_image_free(data);
    // Image files store the top row first.
    flipRows(rgba_, width_, height_);
    ++version_;
    return true;
}

bool Texture2D::loadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadImage(bytes);
}

std::shared_ptr<Texture2D> Texture2D::fromFile(const std::string& path)
{
    auto texture = std::make_shared<Texture2D>();
    if (!texture->loadFile(path))
        return nullptr;
    texture->name = path;
    return texture;
}

Color Texture2D::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Color::clear();
    // Widened to size_t before multiplying, so a large image does not overflow int. At width 4,
    // pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::setPixel(int x, int y, const Color& c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // Rounding in toByte undoes the division by 255 in getPixel, so a colour read and written back
    // keeps its bytes.
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

// Colour (x, y) lands at index y * width + x, the order setPixels expects, so the two can be
// paired.
std::vector<Color> Texture2D::getPixels() const
{
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.push_back(getPixel(x, y));
    return out;
}

void Texture2D::setPixels(const std::vector<Color>& pixels)
{
    if (pixels.size() != static_cast<std::size_t>(width_) * height_)
        return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            setPixel(x, y, pixels[static_cast<std::size_t>(y) * width_ + x]);
}

Color Texture2D::getPixelBilinear(float u, float v) const
{
    if (width_ == 0 || height_ == 0)
        return Color::clear();
    // Maps 0..1 onto the first to last pixel centres. At width 4, u = 0.5 gives 1.5, an even mix
    // of columns 1 and 2.
    const float fx = std::clamp(u, 0.0f, 1.0f) * (width_ - 1);
    const float fy = std::clamp(v, 0.0f, 1.0f) * (height_ - 1);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // At u = 1 the left column is already the last one, so its neighbour is held there instead of
    // falling outside, where getPixel would mix in clear.
    const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    const float tx = fx - x0, ty = fy - y0;
    const Color bottom = Color::lerp(getPixel(x0, y0), getPixel(x1, y0), tx);
    const Color top = Color::lerp(getPixel(x0, y1), getPixel(x1, y1), tx);
    return Color::lerp(bottom, top, ty);
}

void Texture2D::copyPixels(const Texture2D& from, const Rect& source, int destX, int destY)
{
    // Fractions are cut off, not rounded: a source x of 2.9 starts at column 2. A zero or negative
    // size copies nothing, as the loops never run.
    const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int fx = sx + x, fy = sy + y, tx = destX + x, ty = destY + y;
            // Tested per pixel against both images, so a rectangle hanging over an edge still
            // copies the part that fits, at its proper place.
            if (fx < 0 || fy < 0 || fx >= from.width_ || fy >= from.height_ || tx < 0 || ty < 0 || tx >= width_ ||
                ty >= height_)
                continue;
            std::memcpy(&rgba_[(static_cast<std::size_t>(ty) * width_ + tx) * 4],
                        &from.rgba_[(static_cast<std::size_t>(fy) * from.width_ + fx) * 4], 4);
        }
}

bool Texture2D::readPixels(const Rect& source, int destX, int destY)
{
    // An active render target wins over the screen; the screen is captured into a temporary image
    // only when there is none.
    if (const auto& target = RenderTarget::active()) {
        copyPixels(*target->texture(), source, destX, destY);
        return true;
    }
    Graphics* graphics = Graphics::current();
    Texture2D screen;
    if (!graphics || !graphics->captureScreen(screen))
        return false;
    copyPixels(screen, source, destX, destY);
    return true;
}

std::vector<std::uint8_t> Texture2D::encodeToPNG() const
{
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0)
        return out;
    // PNG rows run top first: write from the last row with a negative stride.
    const int stride = width_ * 4;
    // With width 2 and height 3 the stride is 8: writing starts at byte 16 and steps back through
    // 8 to 0.
    const std::uint8_t* last = rgba_.data() + static_cast<std::size_t>(height_ - 1) * stride;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // output through the context argument. It appends because data may arrive in several pieces.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    // A failed write may leave part of a file behind; clearing it makes an empty result mean
    // failure, which writePNG relies on.
    if (!stbi_write_png_to_func(append, &out, width_, height_, 4, last, -stride))
        out.clear();
    return out;
}

std::vector<std::uint8_t> Texture2D::encodeToJPG(int quality) const
{
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0)
        return out;
    // JPEG rows run top first, and its writer takes no stride: the rows are turned over into a copy.
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> rows(rgba_.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(rgba_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride,
                    rows.data() + static_cast<std::size_t>(y) * stride);
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    // The writer is given four channels but ignores the fourth, so no separate RGB copy is needed.
    if (!stbi_write_jpg_to_func(append, &out, width_, height_, 4, rows.data(), quality))
        out.clear();
    return out;
}

bool Texture2D::writePNG(const std::string& path) const
{
    const std::vector<std::uint8_t> png = encodeToPNG();
    // An empty image ends here without a log line and without creating the file.
    if (png.empty())
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Covers a file that could not be opened as well, since the stream stays failed and the write
    // does nothing.
    if (!out) {
        Log::error("Could not write " + path);
        return false;
    }
    return true;
}

} // namespace engine
