#include "platform/render/Texture2D.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// Share of the pixels in a part of the picture (fractions of its size, from the top left) that pass the test.
template <class Test> float share(const Texture2D& picture, float left, float top, float right, float bottom, Test test)
{
    int hits = 0, n = 0;
    for (int y = static_cast<int>(top * picture.height()); y < static_cast<int>(bottom * picture.height()); y += 3)
        for (int x = static_cast<int>(left * picture.width()); x < static_cast<int>(right * picture.width()); x += 3) {
            hits += test(picture.getPixel(x, picture.height() - 1 - y));
            ++n;
        }
    return n ? static_cast<float>(hits) / static_cast<float>(n) : 0.0f;
}

// The windowed game from its first start into the suspension test room at the menu's own buttons: the daily
// reward's OK, DRIVETRAIN, TEST SUSPENSION, WHOOPS and START. The picture shows the red starter truck held in the
// middle of the room over the yellow whoops, and the room's controls with the orange START along the bottom.
TEST(TestRoomPicture, TheTruckRidesTheWhoopsInTheTestRoom)
{
    TempFolder folder("test-room-picture");
    const auto file = [&](const char* name) { return (folder.path() / name).string(); };
    {
        // Touches in pixels from the bottom left; a scripted run steps a fixed frame time, the menu is up by 215.
        std::ofstream script(file("room.txt"));
        script << "230 touch 0 down 1010 172\n231 touch 0 up 1010 172\n" // the daily reward's OK
               << "262 touch 0 down 150 66\n263 touch 0 up 150 66\n"     // DRIVETRAIN
               << "300 touch 0 down 1050 231\n301 touch 0 up 1050 231\n" // TEST SUSPENSION
               << "340 touch 0 down 742 168\n341 touch 0 up 742 168\n"   // WHOOPS
               << "344 touch 0 down 306 168\n345 touch 0 up 306 168\n";  // START
    }
    const std::string display = std::to_string(100 + (::getpid() + 4100) % 5000);
    const std::string command =
        "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null '" +
        OFFROAD_PATH "' --input-script '" + file("room.txt") + "' --frames 480 --draw-last 3 --screenshot '" +
        file("room.png") + "' --data-dir '" + file("data") + "' > '" + file("log.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(file("log.txt"));
    const std::string printed((std::istreambuf_iterator<char>(log)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_NE(printed.find("Test room: pattern 1 at 4 m/s"), std::string::npos) << printed;

    Texture2D picture;
    ASSERT_TRUE(picture.loadFile(file("room.png")));
    ASSERT_EQ(picture.width(), 1280);
    // The truck's paint, lit or in shade: red well above green and blue.
    const auto red = [](const Color& c) { return c.r > 0.25f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; };
    const auto yellow = [](const Color& c) { return c.r > 0.6f && c.g > 0.45f && c.b < 0.25f; };
    const auto orange = [](const Color& c) { return c.r > 0.8f && c.g > 0.35f && c.g < 0.6f && c.b < 0.25f; };
    EXPECT_GT(share(picture, 0.3f, 0.2f, 0.7f, 0.65f, red), 0.08f) << "no red truck in the middle of the room";
    EXPECT_GT(share(picture, 0.0f, 0.3f, 1.0f, 0.7f, yellow), 0.005f) << "no yellow whoops under the truck";
    EXPECT_GT(share(picture, 0.17f, 0.72f, 0.3f, 0.8f, orange), 0.6f) << "no orange START button";
}

} // namespace
