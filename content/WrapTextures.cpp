#include "content/WrapTextures.h"

#include "platform/core/Content.h"
#include "platform/core/Random.h"
#include "platform/render/Texture2D.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kSize = 256;
constexpr int kPreviewSize = 64;
constexpr float kPi = 3.14159265f;

// A wrap's look at (u, v) in 0..1: a grey level (tinted by the player's colour) and its cover.
struct Ink
{
    float grey = 1.0f;
    float alpha = 0.0f;
};
using Design = std::function<Ink(float u, float v)>;

Ink solid(float grey = 1.0f)
{
    return {grey, 1.0f};
}

float fract(float x)
{
    return x - std::floor(x);
}

// Smooth value noise that repeats every `period` cells, so a tiled wrap shows no seam.
class Noise
{
public:
    Noise(int seed, int period) : period_(period)
    {
        Random random(seed);
        for (float& v : lattice_)
            v = random.value();
    }

    float at(float u, float v) const
    {
        const float x = u * static_cast<float>(period_), y = v * static_cast<float>(period_);
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    }

private:
    float cell(int x, int y) const
    {
        const int px = ((x % period_) + period_) % period_, py = ((y % period_) + period_) % period_;
        return lattice_[static_cast<size_t>((py * 31 + px * 17) % static_cast<int>(lattice_.size()))];
    }

    int period_;
    std::array<float, 257> lattice_{};
};

// Two octaves of noise cut into three tones; the lowest is left bare so the paint shows through.
Design camo(int seed, int period, const std::array<float, 3>& tones)
{
    const auto coarse = std::make_shared<Noise>(seed, period), fine = std::make_shared<Noise>(seed + 1, period * 2);
    return [=](float u, float v) -> Ink {
        const float n = coarse->at(u, v) * 0.7f + fine->at(u, v) * 0.3f;
        if (n < 0.42f)
            return {};
        return solid(n < 0.55f ? tones[0] : n < 0.66f ? tones[1] : tones[2]);
    };
}

float starDistance(float u, float v)
{
    // The signed distance to a five-pointed star of outer radius 0.32 around the middle: negative inside.
    const float x = u - 0.5f, y = v - 0.5f;
    const float r = std::sqrt(x * x + y * y);
    const float sector = 2.0f * kPi / 5.0f;
    const float a = std::fmod(std::atan2(x, y) + 2.0f * kPi, sector) - sector / 2.0f;
    const float edge = 0.13f / std::cos(std::fabs(a) * 1.35f);
    return r - std::min(0.32f, edge + (0.32f - 0.13f) * (1.0f - std::fabs(a) / (sector / 2.0f)));
}

std::array<Design, WrapTextures::Count> designs()
{
    return {
        // 1 Twin racing stripes running the length of the body.
        Design([](float u, float) {
            const float d = std::fabs(u - 0.5f);
            return d > 0.05f && d < 0.15f ? solid() : Ink{};
        }),
        // 2 A broad side band with a pinstripe under it.
        Design([](float, float v) {
            if (v > 0.42f && v < 0.6f)
                return solid();
            return v > 0.36f && v < 0.38f ? solid(0.8f) : Ink{};
        }),
        // 3 Chequered flag.
        Design([](float u, float v) {
            const int cx = static_cast<int>(u * 8.0f), cy = static_cast<int>(v * 8.0f);
            return solid((cx + cy) % 2 == 0 ? 1.0f : 0.08f);
        }),
        // 4 Woodland camouflage.
        camo(41, 4, {0.35f, 0.6f, 0.9f}),
        // 5 Desert camouflage: larger, paler patches.
        camo(57, 3, {0.75f, 0.88f, 1.0f}),
        // 6 Digital camouflage: the same patches in square pixels.
        Design([noise = camo(73, 6, {0.3f, 0.6f, 0.95f})](float u, float v) {
            return noise((std::floor(u * 32.0f) + 0.5f) / 32.0f, (std::floor(v * 32.0f) + 0.5f) / 32.0f);
        }),
        // 7 Flames licking back from the front edge, white at the root fading to grey at the tips.
        Design([](float u, float v) {
            const float reach =
                0.45f + 0.2f * std::sin(v * 2.0f * kPi * 5.0f) + 0.08f * std::sin(v * 2.0f * kPi * 13.0f);
            const float along = 1.0f - u;
            if (along > reach)
                return Ink{};
            return Ink{1.0f - 0.5f * along / reach, 1.0f};
        }),
        // 8 Tiger stripes: warped bands that taper.
        Design([](float u, float v) {
            const float s = std::sin((u * 9.0f + 0.6f * std::sin(v * 2.0f * kPi * 2.0f)) * 2.0f * kPi);
            const float taper = 0.55f + 0.35f * std::cos(v * 2.0f * kPi);
            return s > taper ? solid(0.1f) : Ink{};
        }),
        // 9 Polka dots.
        Design([](float u, float v) {
            const float x = fract(u * 6.0f) - 0.5f, y = fract(v * 6.0f) - 0.5f;
            return x * x + y * y < 0.09f ? solid() : Ink{};
        }),
        // 10 Honeycomb outlines.
        Design([](float u, float v) {
            const float x = u * 8.0f, y = v * 8.0f * 1.1547f;
            const float row = std::floor(y);
            const float cx = fract(x + (static_cast<int>(row) % 2 ? 0.5f : 0.0f)) - 0.5f, cy = fract(y) - 0.5f;
            const float hex = std::max(std::fabs(cx) * 0.866f + std::fabs(cy) * 0.5f, std::fabs(cy));
            return hex > 0.4f ? solid(0.9f) : Ink{};
        }),
        // 11 A lightning bolt zig-zagging along the side.
        Design([](float u, float v) {
            const float zig = 0.5f + 0.18f * (std::fabs(fract(u * 3.0f) * 2.0f - 1.0f) * 2.0f - 1.0f);
            return std::fabs(v - zig) < 0.06f ? solid() : Ink{};
        }),
        // 12 Hazard stripes on the diagonal.
        Design([](float u, float v) { return solid(fract((u + v) * 5.0f) < 0.5f ? 1.0f : 0.05f); }),
        // 13 A lone star.
        Design([](float u, float v) { return starDistance(u, v) < 0.0f ? solid() : Ink{}; }),
        // 14 Rolling waves.
        Design([](float u, float v) {
            const float band = fract(v * 4.0f + 0.12f * std::sin(u * 2.0f * kPi * 3.0f));
            return band < 0.3f ? solid(0.9f) : band < 0.38f ? solid(0.55f) : Ink{};
        }),
        // 15 A racing roundel: a white disc in a dark ring.
        Design([](float u, float v) {
            const float x = u - 0.5f, y = v - 0.5f, r = std::sqrt(x * x + y * y);
            return r < 0.26f ? solid() : r < 0.32f ? solid(0.1f) : Ink{};
        }),
        // 16 Mud splatter: splashes with drips running down.
        Design([splash = std::make_shared<Noise>(97, 8)](float u, float v) {
            const float n = splash->at(u, v);
            const float drip = std::fabs(std::sin(u * 2.0f * kPi * 11.0f)) > 0.93f && splash->at(u, v + 0.08f) > 0.62f;
            return n > 0.66f || drip ? Ink{0.35f, 0.9f} : Ink{};
        }),
    };
}

std::shared_ptr<Texture2D> draw(const Design& design, int size, const std::string& name, const Color& ground,
                                const Color& tint = Color::white())
{
    auto texture = std::make_shared<Texture2D>(size, size, ground);
    texture->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Ink ink = design((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                   (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            const Color under = texture->getPixel(x, y);
            const float a = std::clamp(ink.alpha, 0.0f, 1.0f);
            const Color c{ink.grey * tint.r, ink.grey * tint.g, ink.grey * tint.b, 1.0f};
            texture->setPixel(x, y,
                              {under.r + (c.r - under.r) * a, under.g + (c.g - under.g) * a,
                               under.b + (c.b - under.b) * a, std::max(under.a, a)});
        }
    texture->apply();
    return texture;
}

} // namespace

namespace WrapTextures {

void add()
{
    const std::array<Design, Count> all = designs();
    // The list picture shows the wrap in a warm red on a grey panel; picture 0 is the plain panel.
    const Color panel{0.45f, 0.47f, 0.5f, 1.0f};
    Content::registerAsset<Texture2D>(PreviewPath + std::string("0"), [panel] {
        return std::make_shared<Texture2D>(kPreviewSize, kPreviewSize, panel);
    });
    for (int id = 1; id <= Count; ++id) {
        const Design design = all[static_cast<size_t>(id - 1)];
        const std::string path = BodyPartsSwitcher::WrapsPath + std::to_string(id);
        Content::registerAsset<Texture2D>(path, [design, path] { return draw(design, kSize, path, Color::clear()); });
        const std::string preview = PreviewPath + std::to_string(id);
        Content::registerAsset<Texture2D>(preview, [design, preview, panel] {
            return draw(design, kPreviewSize, preview, panel, Color(0.95f, 0.35f, 0.25f));
        });
    }
}

} // namespace WrapTextures
