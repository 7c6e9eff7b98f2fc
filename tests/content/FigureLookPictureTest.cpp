#include "content/HumanoidFigure.h"
#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using content::FigureLook;

namespace {

// The people by role: a truck driver in a red cap, the old farmer in a straw hat with grey hair, a rider in a white
// helmet with gloves.
std::vector<FigureLook> looks()
{
    FigureLook driver;
    driver.headwear = FigureLook::Headwear::Cap;
    driver.headwearColor = Color(0.7f, 0.2f, 0.1f);
    FigureLook farmer;
    farmer.shirt = Color(0.55f, 0.5f, 0.42f);
    farmer.hair = Color(0.78f, 0.78f, 0.76f);
    farmer.headwear = FigureLook::Headwear::Hat;
    FigureLook rider;
    rider.wearsHelmet = true;
    rider.gloves = true;
    return {driver, farmer, rider};
}

Transform* named(Transform* t, const std::string& name)
{
    if (t->gameObject()->name() == name)
        return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* found = named(t->child(i), name))
            return found;
    return nullptr;
}

const char* const Headwear[] = {"Peak", "Crown", "Helmet"};

} // namespace

// Run by the test below in its own process under a virtual display: the three figures side by side, standing,
// seen face on from close by; writes where each one's eye, head cover and hand land.
TEST(FigureLookPictureDraw, ThreeRoles)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by FigureLookPicture.FacesHeadwearAndHandsByRole";
    PictureStage stage("figure-look-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.5f, 0.5f, 0.48f});
    stage.sun(40.0f, 180.0f);
    std::vector<GameObject*> people;
    const std::vector<FigureLook> all = looks();
    for (size_t i = 0; i < all.size(); ++i) {
        GameObject* person = GameObject::create("Person" + std::to_string(i));
        person->transform()->setPosition({(static_cast<float>(i) - 1.0f) * 0.9f, 0.0f, 0.0f});
        content::addHumanoidFigure(*person, all[i]).animator()->play("Idle", 0, 1.0f);
        people.push_back(person);
    }
    const Camera& camera = stage.camera({0.0f, 1.5f, 3.2f}, {0.0f, 1.35f, 0.0f}, 40.0f);
    ASSERT_TRUE(stage.shoot(20));
    std::ofstream spots = stage.spots();
    for (size_t i = 0; i < people.size(); ++i) {
        Transform* eye = named(people[i]->transform(), "Eye");
        Transform* cover = named(people[i]->transform(), Headwear[i]);
        Transform* hand = named(people[i]->transform(), "HandPart");
        ASSERT_TRUE(eye && cover && hand);
        for (const Vector3& p : {eye->position() + Vector3(0, 0, 0.02f), cover->position() + Vector3(0, 0.02f, 0.1f),
                                 hand->position() + Vector3(0, 0, 0.05f)}) {
            const PictureSpot s = spotOf(camera, p);
            spots << s.x << " " << s.y << "\n";
        }
    }
}

// Close up, each figure has a face (a dark eye on the skin), its role's head cover in its colour (the driver's red
// cap, the farmer's straw hat, the rider's white helmet) and hands: bare skin, or the rider's dark gloves.
TEST(FigureLookPicture, FacesHeadwearAndHandsByRole)
{
    const PictureRun run("figure-look");
    ASSERT_TRUE(run.draw("FigureLookPictureDraw.ThreeRoles", "roles"));
    const Texture2D shot = run.picture("roles");
    std::ifstream spots = run.spots("roles");
    const std::vector<FigureLook> all = looks();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        int x = 0, y = 0;
        spots >> x >> y;
        const Color eye = averageAround(shot, x, y, 0);
        EXPECT_LT(eye.r + eye.g + eye.b, 0.6f) << "a dark eye: " << eye.r << "," << eye.g << "," << eye.b;
        spots >> x >> y;
        const Color cover = averageAround(shot, x, y, 1);
        const Color painted = all[i].wearsHelmet ? all[i].helmet : all[i].headwearColor;
        const float scale = (painted.r + painted.g + painted.b) / std::max(0.05f, cover.r + cover.g + cover.b);
        EXPECT_LT(colourDifference(cover * scale, painted), 0.25f)
            << "head cover: " << cover.r << "," << cover.g << "," << cover.b;
        spots >> x >> y;
        const Color hand = averageAround(shot, x, y, 0);
        if (all[i].gloves)
            EXPECT_LT(hand.r + hand.g + hand.b, 0.6f) << "a gloved hand";
        else
            EXPECT_GT(hand.r, hand.b + 0.1f) << "a bare hand: " << hand.r << "," << hand.g << "," << hand.b;
    }
}
