#include "content/SuspensionTestRoom.h"

#include "content/MenuLayout.h"
#include "content/WorkshopProps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "vehicle/suspension/SuspensionTestRoomController.h"

#include <string>

using namespace engine;
using menulayout::block;

namespace {

constexpr Color tileGrey(0.40f, 0.40f, 0.42f);
constexpr Color bumpYellow(0.95f, 0.78f, 0.10f);
constexpr Color rockBrown(0.42f, 0.33f, 0.25f);
constexpr float tileWidth = 4.2f;
// Half the track between the left and right wheels of the widest vehicles.
constexpr float wheelTrack = 0.85f;

// A ridge across the tile, a box turned 45 degrees about x: a triangular bump `height` tall.
void ridge(Transform* tile, const std::string& name, float x, float z, float width, float height, const Color& colour)
{
    const float side = height * 1.41421356f;
    GameObject* r = block(name, {width, side, side}, {0, 0, 0}, colour);
    r->transform()->setParent(tile, false);
    r->transform()->setLocalPosition({x, 0.0f, z});
    r->transform()->setLocalRotation(Quaternion::euler(45.0f, 0.0f, 0.0f));
}

GameObject* tile(int pattern, const Vector3& start)
{
    GameObject* track = GameObject::create("Bump Track " + std::to_string(pattern));
    track->transform()->setPosition(start);
    GameObject* t = GameObject::create("Bump Tile " + std::to_string(pattern), track->transform());
    GameObject* slab = block("Slab", {tileWidth, 0.1f, SuspensionTestRoomController::TileLength}, {0, 0, 0}, tileGrey);
    slab->transform()->setParent(t->transform(), false);
    slab->transform()->setLocalPosition({0.0f, -0.05f, SuspensionTestRoomController::TileLength / 2.0f});
    Transform* on = t->transform();
    switch (pattern) {
    case 0:
        // Low speed bumps across the whole track, every 2.5 m.
        for (int i = 0; i < 20; ++i)
            ridge(on, "Bump", 0.0f, 1.25f + 2.5f * static_cast<float>(i), tileWidth, 0.12f, bumpYellow);
        break;
    case 1:
        // Whoops that take one side and then the other, so the body rocks as well as pitches.
        for (int i = 0; i < 12; ++i) {
            const float x = (i % 2 == 0 ? -1.0f : 1.0f) * wheelTrack;
            ridge(on, "Whoop", x, 2.0f + 4.0f * static_cast<float>(i), 1.6f, 0.28f, bumpYellow);
        }
        break;
    default: {
        // Rocks of uneven sizes under both wheel tracks, spaced as a rock garden would be.
        unsigned seed = 7u;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 16) & 0x7fffu) / 32767.0f;
        };
        for (int i = 0; i < 26; ++i) {
            const float z = 1.0f + 1.85f * static_cast<float>(i) + next() * 0.6f;
            const float x = (next() < 0.5f ? -1.0f : 1.0f) * (wheelTrack + (next() - 0.5f) * 0.4f);
            const float h = 0.12f + next() * 0.22f;
            GameObject* rock =
                block("Rock", {0.5f + next() * 0.4f, h * 2.0f, 0.45f + next() * 0.4f}, {0, 0, 0}, rockBrown);
            rock->transform()->setParent(on, false);
            rock->transform()->setLocalPosition({x, 0.0f, z});
            rock->transform()->setLocalRotation(Quaternion::euler(0.0f, next() * 50.0f - 25.0f, 0.0f));
        }
        break;
    }
    }
    return t;
}

} // namespace

namespace SuspensionTestRoom {

SuspensionTestRoomController& build()
{
    const Vector3 c = carPoint;
    block("Test Room Floor", {24, 1, 80}, {c.x, -0.52f, c.z}, Color(0.16f, 0.17f, 0.19f));
    block("Test Room Left Wall", {1, 8, 80}, {c.x - 10.0f, 4.0f, c.z}, Color(0.30f, 0.34f, 0.40f));
    block("Test Room Right Wall", {1, 8, 80}, {c.x + 10.0f, 4.0f, c.z}, Color(0.30f, 0.34f, 0.40f));
    block("Test Room Back Wall", {24, 8, 1}, {c.x, 4.0f, c.z - 25.0f}, Color(0.26f, 0.29f, 0.34f));
    block("Test Room Stripe", {0.25f, 0.02f, 60}, {c.x - tileWidth / 2.0f - 0.4f, 0.0f, c.z}, bumpYellow);
    block("Test Room Stripe", {0.25f, 0.02f, 60}, {c.x + tileWidth / 2.0f + 0.4f, 0.0f, c.z}, bumpYellow);
    content::workshop::dressTestRoom(c);
    for (float z : {-6.0f, 6.0f}) {
        GameObject* lamp = GameObject::create("Test Room Light");
        lamp->transform()->setPosition({c.x, 6.5f, c.z + z});
        auto* point = lamp->addComponent<Light>();
        point->type = LightType::Point;
        point->color = Color(1.0f, 0.96f, 0.9f);
        point->intensity = 1.8f;
        point->range = 18.0f;
    }

    GameObject* room = GameObject::create("Suspension Test Room");
    room->setActive(false);
    auto* controller = room->addComponent<SuspensionTestRoomController>();
    // The tiles start just behind the front wheels, so the rear ones meet them after a metre or two; until then
    // the room's floor carries the rear at the tiles' height.
    const Vector3 start{c.x, 0.0f, c.z + 1.5f};
    GameObject* tiles[SuspensionTestRoomController::PatternCount];
    for (int k = 0; k < SuspensionTestRoomController::PatternCount; ++k) {
        tiles[k] = tile(k, start);
        tiles[k]->setActive(false);
    }
    controller->bumpTerrain0 = tiles[0];
    controller->bumpTerrain1 = tiles[1];
    controller->bumpTerrain2 = tiles[2];
    GameObject* hold = GameObject::create("Car Position Point");
    hold->transform()->setPosition(c);
    controller->CarPositionPoint = hold->transform();
    GameObject* drop = GameObject::create("Car Position Point 2");
    drop->transform()->setPosition(c + Vector3(0.0f, 0.3f, 0.0f));
    controller->CarPositionPoint2 = drop->transform();
    controller->MoveSpeed = 4.0f;
    room->setActive(true);
    return *controller;
}

} // namespace SuspensionTestRoom
