#include "content/RewardPictures.h"

#include "content/PixelDrawing.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

using namespace engine;

namespace {

constexpr int kSize = 96;

using content::pixels::disc;
using content::pixels::fill;

// A stack of notes, each a green slip with a darker band and a round seal, offset up and to the right.
std::shared_ptr<Texture2D> notes(int count)
{
    auto t = std::make_shared<Texture2D>(kSize, kSize, Color(0, 0, 0, 0));
    const Color paper(0.36f, 0.66f, 0.32f), edge(0.16f, 0.36f, 0.15f), seal(0.82f, 0.9f, 0.7f);
    for (int i = 0; i < count; ++i) {
        const int x = 10 + i * 5, y = 14 + i * 9;
        fill(*t, x - 1, y - 1, x + 63, y + 33, edge);
        fill(*t, x, y, x + 62, y + 32, paper);
        fill(*t, x + 4, y + 4, x + 58, y + 7, edge);
        disc(*t, x + 31, y + 17, 8, seal);
        disc(*t, x + 31, y + 17, 5, paper);
    }
    return t;
}

// Gold bars on a pyramid: one, two or three of them, each a bevelled brick.
std::shared_ptr<Texture2D> goldBars(int count)
{
    auto t = std::make_shared<Texture2D>(kSize, kSize, Color(0, 0, 0, 0));
    const Color face(0.95f, 0.74f, 0.2f), top(1.0f, 0.88f, 0.45f), shade(0.62f, 0.44f, 0.08f);
    const struct
    {
        int x, y;
    } places[] = {{10, 16}, {50, 16}, {30, 44}};
    for (int i = 0; i < count && i < 3; ++i) {
        const int x = places[i].x, y = places[i].y;
        fill(*t, x, y, x + 36, y + 22, shade);
        fill(*t, x + 2, y + 2, x + 34, y + 18, face);
        fill(*t, x + 4, y + 18, x + 32, y + 22, top);
    }
    return t;
}

// A pickup side on: bed, cab with its window, and two wheels with their hubs.
std::shared_ptr<Texture2D> pickup()
{
    auto t = std::make_shared<Texture2D>(kSize, kSize, Color(0, 0, 0, 0));
    const Color paint(0.85f, 0.27f, 0.18f), glass(0.6f, 0.8f, 0.95f), tyre(0.1f, 0.1f, 0.1f), hub(0.7f, 0.7f, 0.72f);
    fill(*t, 6, 26, 90, 46, paint);
    fill(*t, 44, 46, 78, 66, paint);
    fill(*t, 50, 48, 74, 62, glass);
    fill(*t, 86, 34, 92, 42, Color(1.0f, 0.92f, 0.5f));
    for (const int cx : {24, 72}) {
        disc(*t, cx, 24, 13, tyre);
        disc(*t, cx, 24, 5, hub);
    }
    return t;
}

} // namespace

std::vector<std::shared_ptr<Sprite>> RewardPictures::days()
{
    // Days 1 to 4 pay 3000, 2000, 5000 and 8000: the stack grows with the prize.
    return {Sprite::create(notes(2)),    Sprite::create(notes(1)),    Sprite::create(notes(3)),
            Sprite::create(notes(4)),    Sprite::create(goldBars(1)), Sprite::create(goldBars(2)),
            Sprite::create(goldBars(3)), Sprite::create(pickup())};
}
