#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Points on and around the truck in its own space, each with what the picture must show there.
enum class Seen
{
    Paint,
    NotPaint
};

struct Point
{
    const char* what;
    Vector3 at;
    Seen seen;
};

// Seen low from the left: the cab's windows and roof stand above the body line, with nothing above the hood or the
// bed; the window is glass, not a taller body.
const std::vector<Point> SidePoints = {
    {"door", {-0.96f, 0.6f, 0.0f}, Seen::Paint},
    {"side window behind the driver", {-0.95f, 1.2f, -0.45f}, Seen::NotPaint},
    {"hood side", {-0.96f, 0.6f, 1.8f}, Seen::Paint},
    {"above the hood", {-0.96f, 1.0f, 1.8f}, Seen::NotPaint},
    {"bed side", {-0.96f, 0.6f, -1.9f}, Seen::Paint},
    {"above the bed", {-0.96f, 1.2f, -1.9f}, Seen::NotPaint},
};

// Seen from behind and above: the spare stands in the open bed against the cab, the bed's floor behind it.
const std::vector<Point> RearPoints = {
    {"spare wheel in the bed", {0.0f, 0.86f, -0.82f}, Seen::NotPaint},
    {"bed floor behind the spare", {0.45f, 0.41f, -1.9f}, Seen::Paint},
    {"cab roof", {0.0f, 1.58f, -0.05f}, Seen::Paint},
};

const std::vector<Point>& pointsOf(const std::string& view)
{
    return view == "side" ? SidePoints : RearPoints;
}

} // namespace

// Run by the test below in its own process under a virtual display: the truck seen from the side or from behind and
// above; writes the picture and where each point lands in it.
TEST(TruckLookPictureDraw, OneView)
{
    const char* view = pictureCase();
    if (!view)
        GTEST_SKIP() << "drawn by TruckLookPicture.APickupWithCabBedAndTheSpareInTheBed";
    PictureStage stage("truck-look-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.55f, 0.62f, 0.45f});
    stage.sun(50.0f, 40.0f);
    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    const bool side = std::string(view) == "side";
    const Camera& camera = side ? stage.camera({-7.0f, 0.9f, 0.0f}, {0.0f, 0.7f, 0.0f})
                                : stage.camera({-2.5f, 3.6f, -6.5f}, {0.0f, 0.5f, -1.0f});
    ASSERT_TRUE(stage.shoot(90));
    std::ofstream spots = stage.spots();
    for (const Point& p : pointsOf(view)) {
        const PictureSpot s = spotOf(camera, truck->transform()->transformPoint(p.at));
        spots << s.x << " " << s.y << "\n";
    }
}

// The truck reads as a pickup under a virtual display with software GL: from the side the cab with its windows
// stands above the hood and the bed; from behind the spare wheel stands in the open bed.
TEST(TruckLookPicture, APickupWithCabBedAndTheSpareInTheBed)
{
    const PictureRun run("truck-look");
    for (const char* view : {"side", "rear"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(run.draw("TruckLookPictureDraw.OneView", view));
        const Texture2D shot = run.picture(view);
        std::ifstream spots = run.spots(view);
        std::vector<Color> seen;
        for (size_t i = 0; i < pointsOf(view).size(); ++i) {
            int x = 0, y = 0;
            spots >> x >> y;
            seen.push_back(averageAround(shot, x, y, 2));
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            const Point& p = pointsOf(view)[i];
            const Color& c = seen[i];
            // The truck's red paint, lit or in shade: red well above green and blue.
            const bool paint = c.r > c.g + 0.12f && c.r > c.b + 0.12f;
            switch (p.seen) {
            case Seen::Paint:
                EXPECT_TRUE(paint) << p.what << ": " << c.r << "," << c.g << "," << c.b;
                break;
            case Seen::NotPaint:
                EXPECT_FALSE(paint) << p.what << ": " << c.r << "," << c.g << "," << c.b;
                break;
            }
        }
    }
}
