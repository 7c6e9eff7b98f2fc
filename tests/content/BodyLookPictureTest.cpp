#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/render/LensFlare.h"
#include "platform/render/RenderSettings.h"
#include "scenes/TrailerController.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Color kBlue{0.1f, 0.3f, 0.9f, 1.0f};
const Color kGreen{0.15f, 0.75f, 0.2f, 1.0f};
const Color kYellow{1.0f, 0.85f, 0.1f, 1.0f};

PartGroup& slotNamed(BodyPartsSwitcher& body, const std::string& name)
{
    for (PartGroup& group : body.partGroups)
        if (group.GroupName == name)
            return group;
    throw std::runtime_error("no slot " + name);
}

// Stores an owned vehicle's record as the garage would, newest first in the owned list.
void own(const std::string& name, const std::string& id, const Color& paint, bool equipped,
         std::vector<std::string>& owned)
{
    GameObject* v =
        GameObject::instantiate(*Content::load("Vehicles/" + name), {300.0f, 5.0f, 300.0f}, Quaternion::identity());
    v->setName(name);
    auto* manager = v->getComponent<VehicleDataManager>();
    manager->VehicleID = id;
    manager->equipped = equipped;
    if (auto* body = v->getComponent<BodyPartsSwitcher>())
        body->BodyColor = paint;
    manager->SaveVehicleData();
    GameObject::destroyImmediate(v);
    owned.insert(owned.begin(), id);
    SavedVehiclesList list;
    list.VehicleIDs = owned;
    DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
}

void writeSpots(const PictureStage& stage, const Camera& camera, const std::vector<Vector3>& points)
{
    std::ofstream out = stage.spots();
    for (const Vector3& p : points) {
        const PictureSpot s = spotOf(camera, p);
        out << s.x << " " << s.y << "\n";
    }
}

} // namespace

// Run by the tests below in a process of their own under a virtual display; the case names what is drawn:
//   wrapped: a blue truck with a yellow chequered wrap baked onto its body, from the side in daylight;
//   dark, lit: the blue truck at night from the front with the roof light bar fitted, lights off or on;
//   trailer: the player's blue truck spawned by the vehicle loader with the flatbed behind it and a green truck
//   carried on the flatbed, from the side.
TEST(BodyLookPictureDraw, OneScene)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by the BodyLookPicture tests";
    const std::string look = name;
    const bool night = look == "dark" || look == "lit";
    PictureStage stage("body-picture-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.55f, 0.62f, 0.45f});
    stage.sun(45.0f, 60.0f, night ? 0.08f : 1.1f);

    if (look == "trailer") {
        std::vector<std::string> owned;
        own("FlatbedTrailer", "Vehicle_trail", Color::white(), true, owned);
        own("Truck", "Vehicle_carry", kGreen, false, owned);
        own("Truck", "Vehicle_drive", kBlue, false, owned);
        DataStore::SetString(VehicleLoader::VehicleOnTrailerKey, "Vehicle_carry");
        GameState::CurrentVehicleID = std::string("Vehicle_drive");
        GameObject* start = GameObject::create("Start");
        start->transform()->setPosition({0.0f, 0.0f, 4.0f});
        auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
        loader->SpawnPoints.emplace_back(start->transform());
        const Camera& camera = stage.camera({-16.0f, 3.0f, -2.0f}, {0.0f, 1.0f, -2.5f});
        ASSERT_TRUE(stage.shoot(90));
        ASSERT_TRUE(loader->carOnTrailer && loader->trailer);
        const Transform* carried =
            loader->carOnTrailer->getComponent<BodyPartsSwitcher>()->colorRenders[0]->transform();
        const auto* hitch = loader->trailer->getComponent<TrailerController>();
        writeSpots(stage, camera,
                   {carried->position() + Vector3(-0.92f, 0.0f, 0.0f),
                    loader->trailer->transform()->transformPoint({-1.1f, 0.75f, 1.5f}),
                    loader->trailer->transform()->transformPoint(hitch->center)});
        return;
    }

    if (night)
        RenderSettings::current().ambientLight = {0.05f, 0.05f, 0.08f, 1.0f};
    Camera& camera = night ? stage.camera({2.0f, 1.8f, 9.0f}, {0.0f, 0.9f, 0.0f})
                           : stage.camera({-7.0f, 1.6f, 0.0f}, {0.0f, 0.9f, 0.0f});
    if (night) {
        camera.clearFlags = ClearMode::SolidColor;
        camera.backgroundColor = {0.02f, 0.02f, 0.05f, 1.0f};
    }
    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* body = truck->getComponent<BodyPartsSwitcher>();
    body->BodyColor = kBlue;
    body->ChangeColor(body->BodyColor);
    if (look == "wrapped") {
        body->ChangeCurrentWrap(3, kYellow, {0.0f, 0.0f, 2.0f, 1.0f});
        body->BakeWrap();
        body->ChangeCurrentWrap(0, Color::white(), {0.0f, 0.0f, 1.0f, 1.0f});
    }
    if (night) {
        body->InstallBodyPart(slotNamed(*body, "RoofLight"), 1);
        truck->getComponent<LightsController>()->LightsOn = look == "lit";
    }
    body->UpdateColor(true);
    body->UpdateDirtiness();
    ASSERT_TRUE(stage.shoot(60));

    std::vector<Vector3> points;
    if (night) {
        const auto* lights = truck->getComponent<LightsController>();
        for (const auto& flare : lights->HeadLights)
            points.push_back(flare->transform()->position());
        points.push_back(lights->LightBars[0]->transform()->position());
    } else {
        // A grid over the body's side, clear of its edges.
        const Transform* side = body->colorRenders[0]->transform();
        for (float z = -1.4f; z <= 1.41f; z += 0.35f)
            for (float y = -0.25f; y <= 0.26f; y += 0.125f)
                points.push_back(side->position() + Vector3(-0.92f, y, z));
    }
    writeSpots(stage, camera, points);
}

namespace {

struct Shot
{
    Texture2D picture;
    std::vector<int> spots;

    Color at(size_t i) const { return picture.getPixel(spots[2 * i], spots[2 * i + 1]); }
    size_t count() const { return spots.size() / 2; }
};

Shot draw(const PictureRun& run, const std::string& name)
{
    Shot shot;
    EXPECT_TRUE(run.draw("BodyLookPictureDraw.OneScene", name));
    shot.picture = run.picture(name);
    std::ifstream spots = run.spots(name);
    for (int v; spots >> v;)
        shot.spots.push_back(v);
    return shot;
}

float brightness(const Color& c)
{
    return (c.r + c.g + c.b) / 3.0f;
}

} // namespace

// A chequered wrap tinted yellow on a blue truck: the body's side shows both yellow squares and the wrap's dark
// squares, and the blue paint nowhere under them.
TEST(BodyLookPicture, AWrappedTruckShowsItsWrapOnTheBody)
{
    const PictureRun run("body-picture-wrap");
    const Shot shot = draw(run, "wrapped");
    ASSERT_GT(shot.count(), 20u);
    int yellow = 0, dark = 0, blue = 0;
    for (size_t i = 0; i < shot.count(); ++i) {
        const Color c = shot.at(i);
        yellow += c.r > 0.35f && c.g > 0.3f && c.b < 0.5f * c.r;
        dark += brightness(c) < 0.12f;
        blue += c.b > c.r + 0.15f;
    }
    EXPECT_GT(yellow, static_cast<int>(shot.count()) / 5) << "yellow squares";
    EXPECT_GT(dark, static_cast<int>(shot.count()) / 5) << "the wrap's dark squares";
    EXPECT_LT(blue, static_cast<int>(shot.count()) / 5) << "the paint is covered";
}

// At night from the front: switched on, the headlights glare and the roof light bar glows; switched off, the same
// places stay dark.
TEST(BodyLookPicture, LightsOnShowTheHeadlightsAndTheLightBar)
{
    const PictureRun run("body-picture-lights");
    const Shot dark = draw(run, "dark"), lit = draw(run, "lit");
    ASSERT_EQ(lit.count(), 3u);
    ASSERT_EQ(dark.count(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GT(brightness(lit.at(i)), 0.8f) << "headlight " << i;
        EXPECT_LT(brightness(dark.at(i)), 0.3f) << "headlight " << i;
    }
    EXPECT_GT(brightness(lit.at(2)), 0.7f) << "light bar";
    EXPECT_LT(brightness(dark.at(2)), 0.3f) << "light bar";
}

// The loader's spawn with the equipped flatbed and a carried vehicle: the green carried truck stands on the grey
// deck, above it in the picture, behind the blue driven truck.
TEST(BodyLookPicture, TheCarriedVehicleStandsOnTheFlatbed)
{
    const PictureRun run("body-picture-trailer");
    const Shot shot = draw(run, "trailer");
    ASSERT_EQ(shot.count(), 3u);
    const Color carried = averageAround(shot.picture, shot.spots[0], shot.spots[1], 4);
    const Color deck = averageAround(shot.picture, shot.spots[2], shot.spots[3], 2);
    EXPECT_GT(carried.g, carried.r + 0.15f) << "the carried truck's green side";
    EXPECT_GT(carried.g, carried.b + 0.15f);
    EXPECT_LT(colourDifference(deck, {deck.r, deck.r, deck.r, 1.0f}), 0.1f) << "the deck's grey steel";
    EXPECT_GT(shot.spots[1], shot.spots[3]) << "the carried truck stands above the deck";
}
