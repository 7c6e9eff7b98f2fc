/*
 * Checks how a vehicle is set down on the ground or on a trailer's deck so that its wheels just
 * touch. Each test builds a small vehicle from plain parts, places it above or below a surface,
 * calls one alignment function and compares the position before and after. The floor from SetUp
 * lies at height 0 under every test, and blocks of different kinds are put on top of it to see
 * which of them count as ground.
 */
#include "CarScene.h"

#include "core/Utility1.h"
#include "platform/core/Quaternion.h"

#include <string>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class GroundAlignmentTest : public CarScene
{
protected:
    void SetUp() override
    {
        CarScene::SetUp();
        floor();
    }

    // Four wheels of radius 0.5 and travel 0.3, their centres 0.4 above the origin, and a body box of its own.
    static GameObject& vehicle(const Vector3& at, const Quaternion& rotation = Quaternion::identity())
    {
        GameObject* root = GameObject::create("Vehicle");
        root->transform()->setPosition(at);
        root->transform()->setRotation(rotation);
        root->addComponent<VehicleDataManager>();
        root->addComponent<engine::BoxCollider>()->setSize({1.5f, 0.5f, 3.0f});
        // Even wheels sit at x -0.8 and odd ones at 0.8; the first two are at z 1.2 and the others
        // at -1.2. Wheel 3, for example, is at (0.8, 0.4, -1.2).
        for (int i = 0; i < 4; ++i) {
            GameObject* mount = GameObject::create("Wheel" + std::to_string(i), root->transform());
            mount->transform()->setLocalPosition({i % 2 == 0 ? -0.8f : 0.8f, 0.4f, i < 2 ? 1.2f : -1.2f});
            auto* wheel = mount->addComponent<CustomVP::WheelComponent>();
            wheel->wheelRadius = 0.5f;
            wheel->travel = 0.3f;
        }
        return *root;
    }

    // A box whose top is at topY, belonging to an object of the given kind (none: plain scenery).
    static GameObject& block(float topY, const char* kind, bool trigger = false)
    {
        GameObject* root = GameObject::create(kind);
        // The box is 1 high and centred on its object, so the object sits half a unit below the
        // wanted top.
        root->transform()->setPosition({0.0f, topY - 0.5f, 0.0f});
        auto* box = root->addComponent<engine::BoxCollider>();
        box->setSize({6.0f, 1.0f, 6.0f});
        box->setTrigger(trigger);
        const std::string name = kind;
        // The kind is both the object's name and the choice of its type. Any other name gets no
        // VehicleDataManager.
        if (name == "Truck" || name == "Trailer")
            root->addComponent<VehicleDataManager>()->vehicleType =
                name == "Truck" ? CustomVP::VehicleType::Truck : CustomVP::VehicleType::Trailer;
        return *root;
    }
};

TEST_F(GroundAlignmentTest, VehicleStandsOnTheHighestGroundWithItsWheelsJustTouching)
{
    struct Case
    {
        const char* name;
        const char* under;
        bool trigger;
        float startY;
        bool customMap;
        float endY;
    };
    // Offset above the ground: radius 0.5 + travel 0.3 - wheel height 0.4 = 0.4.
    const Case cases[] = {
        {"flat ground", nullptr, false, 1.5f, false, 0.4f},
        {"another vehicle below", "Truck", false, 1.5f, false, 0.4f},
        {"a trailer's deck", "Trailer", false, 1.5f, false, 1.4f},
        {"a checkpoint volume", "Checkpoint", true, 1.5f, false, 0.4f},
        {"sunk 5 m on a shipped map", nullptr, false, -5.0f, false, -5.0f},
        {"sunk 5 m on a player's map", nullptr, false, -5.0f, true, 0.4f},
        {"60 m up, out of reach", nullptr, false, 60.0f, false, 60.0f},
    };
    for (const Case& c : cases) {
        GameObject* under = c.under ? &block(1.0f, c.under, c.trigger) : nullptr;
        // The vehicle stands off centre so that a change in x or z would show. Its wheels reach
        // from x 1.2 to 2.8 and z -0.2 to 2.2, still inside the block's 3 to each side.
        GameObject& v = vehicle({2.0f, c.startY, 1.0f});
        Utility1::AlignVehicleByGround(v.transform(), c.customMap);
        const Vector3 p = v.transform()->position();
        EXPECT_NEAR(p.y, c.endY, 1e-3f) << c.name;
        EXPECT_EQ(p.x, 2.0f) << c.name;
        EXPECT_EQ(p.z, 1.0f) << c.name;
        // Removed at once, so that the next row's search cannot meet this vehicle or its block.
        GameObject::destroyImmediate(&v);
        if (under)
            GameObject::destroyImmediate(under);
    }
}

TEST_F(GroundAlignmentTest, VehicleWithoutWheelsStaysPut)
{
    GameObject* root = GameObject::create("Crate");
    root->transform()->setPosition({0.0f, 3.0f, 0.0f});
    // There is floor below, but without wheels there is no height to work out, so the object stays
    // at 3.
    Utility1::AlignVehicleByGround(root->transform(), false);
    EXPECT_EQ(root->transform()->position().y, 3.0f);
}

TEST_F(GroundAlignmentTest, TiltedVehicleSettlesOnATrailerAlongItsOwnUp)
{
    const Quaternion tilt = Quaternion::euler(0.0f, 0.0f, 10.0f);
    GameObject& trailer = block(1.0f, "Trailer");
    trailer.transform()->setRotation(tilt);
    // Half the box's height along its tilted up leads from its centre to the middle of the deck.
    const Vector3 deckTop = trailer.transform()->position() + trailer.transform()->up() * 0.5f;

    // The offset is turned with the deck, so the vehicle starts 1.2 above it along the shared up
    // direction and has to come down by 0.8.
    GameObject& v = vehicle(deckTop + tilt * Vector3(0.3f, 1.2f, 0.5f), tilt);
    const Vector3 before = v.transform()->position();
    Utility1::AlignHeightOnTrailer(v.transform(), trailer.transform());
    const Vector3 after = v.transform()->position();
    const Vector3 up = v.transform()->up();
    // Vehicle and deck have the same tilt, so the sideways offsets of 0.3 and 0.5 add nothing to
    // this product and only the height is left.
    EXPECT_NEAR(Vector3::dot(after - deckTop, up), 0.4f, 1e-3f) << "0.4 above the deck along the vehicle's up";
    // The cross product of two parallel vectors is zero, so any sideways drift would show up here.
    EXPECT_NEAR(Vector3::cross(after - before, up).magnitude(), 0.0f, 1e-4f) << "moved along its up only";

    // The road below is no trailer.
    GameObject::destroyImmediate(&trailer);
    // With no trailer given and only the floor below, the position must stay exactly as it was.
    Utility1::AlignHeightOnTrailer(v.transform(), nullptr);
    EXPECT_EQ(v.transform()->position(), after);
}

} // namespace
