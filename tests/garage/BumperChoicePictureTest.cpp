#include "garage/Customization.h"
#include "garage/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/MenuPictureStage.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

constexpr const char* kCustomize = "Menu Canvas/Side Bar Dock/Side Bar/Default Tab/CUSTOMIZE";
constexpr const char* kBodyParts = "Menu Canvas/Customize/Categories/BODY PARTS";
constexpr const char* kBumpers = "Menu Canvas/Body Parts/Part Pictures/Front Bumpers/Picture ";

} // namespace

// Run by the test below in its own process under a virtual display: the body parts screen over the starter truck
// with its second ("plate") or third ("hoop") front bumper picked; writes where the bumper's bar across the nose and
// the truck's door land.
TEST(BumperChoicePictureDraw, BodyPartsScreen)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by BumperChoicePicture.TwoBumpersLookLikeTwoDifferentParts";
    MenuPictureStage menu("bumper-choice-data");
    PictureStage& stage = menu.stage;
    ASSERT_TRUE(stage.ready());
    StoredSettings::current().setInt(MenuManager::kFirstMessageKey, 1);
    ASSERT_TRUE(menu.openMenu());
    HeadlessRunner& runner = menu.runner;
    UiDriver driver{menu.input, runner};
    runner.runFrames(60);
    ASSERT_TRUE(driver.tap(kCustomize));
    runner.runFrames(60);
    ASSERT_TRUE(driver.tap(kBodyParts));
    runner.runFrames(5);
    const bool plate = std::string(name) == "plate";
    ASSERT_TRUE(driver.tap(std::string(kBumpers) + (plate ? "1" : "2")));
    runner.runFrames(60);
    ASSERT_TRUE(stage.shoot(5));
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    GameObject* truck = Customization::Instance->LoadedVehicleInCustomization.get();
    ASSERT_NE(truck, nullptr);
    Transform* bumper = truck->transform()->find(plate ? "BodyParts/FrontBumper2" : "BodyParts/FrontBumper3");
    ASSERT_NE(bumper, nullptr);
    ASSERT_TRUE(bumper->gameObject()->activeInHierarchy());
    std::ofstream spots = stage.spots();
    // The plate's bar and the hoop's upper tube both cross the nose's middle, a little above the bumper's foot.
    const Vector3 bar =
        bumper->position() + truck->transform()->up() * (plate ? 0.0f : 0.22f) + truck->transform()->forward() * 0.02f;
    const PictureSpot b = spotOf(*camera, bar);
    spots << b.x << " " << b.y << "\n";
}

// Picked on the body parts screen, the two front bumpers read as two different parts on the truck's nose: a dark
// steel plate, then a bright tube hoop.
TEST(BumperChoicePicture, TwoBumpersLookLikeTwoDifferentParts)
{
    const PictureRun run("bumper-choice");
    Color seen[2];
    for (int i = 0; i < 2; ++i) {
        const char* name = i == 0 ? "plate" : "hoop";
        SCOPED_TRACE(name);
        ASSERT_TRUE(run.draw("BumperChoicePictureDraw.BodyPartsScreen", name));
        const Texture2D shot = run.picture(name);
        int x = 0, y = 0;
        run.spots(name) >> x >> y;
        seen[i] = averageAround(shot, x, y, 1);
    }
    const float plate = seen[0].r + seen[0].g + seen[0].b, hoop = seen[1].r + seen[1].g + seen[1].b;
    EXPECT_LT(plate, 1.0f) << "dark steel: " << seen[0].r << "," << seen[0].g << "," << seen[0].b;
    EXPECT_GT(hoop, plate + 0.5f) << "bright chrome: " << seen[1].r << "," << seen[1].g << "," << seen[1].b;
    // Neither is the red paint of the truck behind them.
    for (const Color& c : seen)
        EXPECT_LT(c.r - std::min(c.g, c.b), 0.25f) << c.r << "," << c.g << "," << c.b;
}
