#include "platform/render/Texture2D.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// Mean colour of a small square around a point given in HUD units (720 to the screen's height) from the bottom-left
// corner, or from the right edge when fromRight is set.
Color meanAt(const Texture2D& picture, float ux, float uy, bool fromRight = false)
{
    const float scale = picture.height() / 720.0f;
    const float width = picture.width() / scale;
    const int cx = static_cast<int>((fromRight ? width - ux : ux) * scale);
    const int cy = static_cast<int>(uy * scale);
    Color sum = Color::clear();
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            sum = sum + picture.getPixel(cx + dx, cy + dy);
            ++n;
        }
    return sum * (1.0f / static_cast<float>(n));
}

class HudShooter
{
public:
    // Draws the HUD at the size under a virtual display with software GL and loads the picture.
    bool shoot(int width, int height, int scheme, Texture2D& picture, const std::string& window = "")
    {
        const std::string shot = (folder.path() / "hud.png").string();
        const std::string display = std::to_string(200 + ::getpid() % 5000);
        const std::string command = "xvfb-run -a -n " + display + " -s '-screen 0 " + std::to_string(width) + "x" +
                                    std::to_string(height) + "x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null '" +
                                    HUD_SHOT_PATH + "' " + std::to_string(width) + " " + std::to_string(height) + " '" +
                                    shot + "' " + std::to_string(scheme) + " '" + folder.path().string() + "' " +
                                    window + " > '" + (folder.path() / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 && picture.loadFile(shot);
    }

    TempFolder folder{"hud-picture"};
};

class HudPicture : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    bool shoot(int width, int height, int scheme, Texture2D& picture)
    {
        return shooter.shoot(width, height, scheme, picture);
    }

    HudShooter shooter;
};

} // namespace

// The HUD drawn over the desert ground at a laptop window's size and at a phone's: the pedals at the lower right,
// the dark gauge dial in the middle with its green and red rev band, the pause button at the upper right and the
// steering control of the chosen scheme at the lower left stay where a thumb finds them.
TEST_P(HudPicture, ShowsPedalsGaugeButtonsAndSteering)
{
    const auto [width, height] = GetParam();
    Texture2D picture;
    // The phone gets the steering wheel, the window the arrows.
    const int scheme = width > 2000 ? 2 : 0;
    ASSERT_TRUE(shoot(width, height, scheme, picture));
    ASSERT_EQ(picture.width(), width);
    ASSERT_EQ(picture.height(), height);

    const Color gas = meanAt(picture, 88, 60, true);
    EXPECT_GT(gas.g, gas.r + 0.25f) << "no green gas pedal at the lower right";
    const Color brake = meanAt(picture, 228, 50, true);
    EXPECT_GT(brake.r, brake.g + 0.3f) << "no red brake pedal beside it";

    const float centre = picture.width() / (picture.height() / 720.0f) / 2.0f;
    // The dial's centre stands 103 px up, its rev band 80 px out from it.
    const Color dial = meanAt(picture, centre - 46, 81);
    EXPECT_LT(dial.r + dial.g + dial.b, 0.75f) << "no dark gauge dial at the bottom middle";
    const Color lowRevs = meanAt(picture, centre - 79, 103);
    EXPECT_GT(lowRevs.g, lowRevs.r + 0.2f) << "no green low end of the rev band";
    const Color redLine = meanAt(picture, centre + 80, 96);
    EXPECT_GT(redLine.r, redLine.g + 0.3f) << "no red line at the top of the rev band";

    const Color pause = meanAt(picture, 24 + 76 - 6, 720 - 58, true);
    const Color sky = meanAt(picture, 24 + 76 + 40, 720 - 58, true);
    EXPECT_LT(pause.r + pause.g + pause.b, 0.9f) << "no dark pause button at the upper right";
    EXPECT_GT(sky.r + sky.g + sky.b, 1.5f) << "no bright sky beside it";

    if (scheme == 2) {
        const Color rim = meanAt(picture, 24 + 135 - 120, 18 + 135);
        EXPECT_LT(rim.r + rim.g + rim.b, 0.8f) << "no dark steering-wheel rim at the lower left";
    } else {
        const Color pad = meanAt(picture, 103 - 50, 103);
        const Color sand = meanAt(picture, 103 - 50, 260);
        EXPECT_GT(pad.r + pad.g + pad.b, sand.r + sand.g + sand.b) << "no light arrow pad at the lower left";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPicture, ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The minimap at the upper right shows the desert from above, and the player's marker where the truck stands: a
// quarter of the way across 512 m of ground from the west edge and 90 m from the south.
TEST(HudMinimapPicture, ShowsTheGroundAndThePlayersMarker)
{
    HudShooter shot;
    Texture2D picture;
    ASSERT_TRUE(shot.shoot(1280, 720, 0, picture, "map"));
    // The map area: 280 units square, 10 in from the panel's lower left; the panel is 300 square, 24 in from the
    // right and 110 down from the top.
    const float left = 1280 - 24 - 300 + 10;
    const float bottom = 720 - 110 - 300 + 10;
    const Color ground = meanAt(picture, left + 60, bottom + 220);
    EXPECT_GT(ground.r, ground.b + 0.1f) << "no sandy ground on the map";
    EXPECT_GT(ground.r + ground.g + ground.b, 0.9f) << "the map is as dark as its panel";
    const Color marker = meanAt(picture, left + 256.0f / 512.0f * 280.0f, bottom + 90.0f / 512.0f * 280.0f);
    EXPECT_GT(marker.b, marker.r + 0.3f) << "no cyan player marker where the truck stands";
}
