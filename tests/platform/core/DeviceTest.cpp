/*
 * Tests the device settings and the data folder, both of which are process-wide and reached
 * through static calls. Tests that need files point DataFolder at a temporary folder through
 * TempDataFolder, and then compare what Device or Log left on disk. The rest set a value or
 * trigger a notice and read the result back. Because that state outlives a test, the quality
 * level, folder path and environment variable are reset or removed at the end.
 */
#include "platform/core/Device.h"

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A fresh data folder for the test, removed afterwards; the previous folder comes back.
class TempDataFolder
{
public:
    // The old path is saved before the switch. The destructor body runs before folder_ is
    // destroyed, so the path has moved back by the time the folder is deleted.
    TempDataFolder() : previous_(DataFolder::path()) { DataFolder::setPath(folder_.path().string()); }
    ~TempDataFolder() { DataFolder::setPath(previous_); }
    std::string path() const { return folder_.path().string(); }

private:
    std::string previous_;
    TempFolder folder_{"mudrock-device"};
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(DeviceTest, DeviceIdIsMadeOnceAndKeptInTheDataFolder)
{
    TempDataFolder first;
    const std::string id = Device::deviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
    EXPECT_EQ(readFile(first.path() + "/device-id"), id + "\n");

    std::string otherId;
    {
        TempDataFolder second;
        otherId = Device::deviceUniqueIdentifier();
        EXPECT_NE(otherId, id);
        // A damaged id file gets a new, valid id.
        std::ofstream(second.path() + "/device-id") << "not an id";
    }
    DataFolder::setPath(first.path());
    // The id belongs to the folder: back in the first one, the first id returns.
    EXPECT_EQ(Device::deviceUniqueIdentifier(), id);

    TempDataFolder third;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // id is asked for.
    std::ofstream(third.path() + "/device-id") << "zz";
    const std::string replaced = Device::deviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 40u);
    EXPECT_EQ(readFile(third.path() + "/device-id"), replaced + "\n");
}

TEST(DeviceTest, OnlyWebAddressesAreOpened)
{
    // Must hold before the calls below, so that no browser is started; an accepted address shows
    // up in the log.
    ASSERT_TRUE(Device::headless());
    LogCapture capture;
    EXPECT_TRUE(Device::openUrl("https://example.org/maps?id=3"));
    EXPECT_TRUE(capture.contains("Open URL: https://example.org/maps?id=3"));
    EXPECT_TRUE(Device::openUrl("HTTP://example.org"));

    // Other schemes, a missing host, text before the scheme, blanks and empty or bare names are
    // refused with one warning.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "https://", "--help http://example.org",
          "http://example.org/a b", "http://example.org/\n", "", "example.org"}) {
        capture.clear();
        EXPECT_FALSE(Device::openUrl(url)) << url;
        EXPECT_EQ(capture.count(LogLevel::Warning), 1) << url;
    }
}

TEST(DeviceTest, SettableFiguresAreKeptAndBounded)
{
    const int quality = Device::qualityLevel();
    // The level is held within 0 to 4: -2 becomes 0 and 9 becomes 4.
    for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{{3, 3}, {0, 0}, {-2, 0}, {9, 4}}) {
        Device::setQualityLevel(asked);
        EXPECT_EQ(Device::qualityLevel(), kept) << asked;
    }
    Device::setQualityLevel(quality);

    Device::setDisplaySize(2400, 1080);
    Device::setResolution(1200, 540, true);
    EXPECT_EQ(Device::screenWidth(), 1200);
    EXPECT_EQ(Device::screenHeight(), 540);
    EXPECT_EQ(Device::displayWidth(), 2400);
    EXPECT_TRUE(Device::fullScreen());

    EXPECT_GT(Device::systemMemoryMB(), 0);
    EXPECT_GE(Device::processorCount(), 1);
    Device::setSystemMemoryMB(3000);
    Device::setGraphicsMemoryMB(1024);
    Device::setProcessorCount(2);
    EXPECT_EQ(Device::systemMemoryMB() + Device::graphicsMemoryMB(), 4024);
    EXPECT_EQ(Device::processorCount(), 2);
    // Zero is not kept: the memory figure read back is still positive.
    Device::setSystemMemoryMB(0);
    Device::setProcessorCount(0);
    EXPECT_GT(Device::systemMemoryMB(), 0);
}

TEST(DeviceTest, LowMemoryNoticeReachesHandlersInOrderUntilRemoved)
{
    std::vector<int> calls;
    const int a = Device::addLowMemoryHandler([&] { calls.push_back(1); });
    // Declared first and captured by reference, so the handler sees the id assigned after
    // registration; a copy would still be 0.
    int b = 0;
    b = Device::addLowMemoryHandler([&] {
        calls.push_back(2);
        // Removing itself during the notice takes effect for the next one.
        Device::removeLowMemoryHandler(b);
    });
    Device::notifyLowMemory();
    Device::notifyLowMemory();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    Device::removeLowMemoryHandler(a);
    Device::notifyLowMemory();
    EXPECT_EQ(calls.size(), 3u);
}

TEST(DataFolderTest, ChosenByOptionThenEnvironmentAndHoldsTheLog)
{
    TempDataFolder scratch;
    const std::string byOption = scratch.path() + "/option";
    const std::string byJoinedOption = scratch.path() + "/joined";
    const std::string byEnvironment = scratch.path() + "/environment";
    // Set for the whole loop, so the two option cases also show that an option wins over it.
    setenv("MUDROCK_DATA_DIR", byEnvironment.c_str(), 1);

    const std::string joined = "--data-dir=" + byJoinedOption;
    const struct
    {
        std::vector<const char*> argv;
        std::string expected;
    } cases[] = {
        {{"game", "--frames", "3", "--data-dir", byOption.c_str()}, byOption},
        {{"game", joined.c_str()}, byJoinedOption},
        {{"game"}, byEnvironment},
    };
    for (const auto& c : cases) {
        // These argv vectors have no closing null, so setUp() has to stop at argc.
        ASSERT_TRUE(DataFolder::setUp(static_cast<int>(c.argv.size()), c.argv.data()));
        EXPECT_EQ(DataFolder::path(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        Log::info("written to " + c.expected);
        Log::setFile("");
        EXPECT_NE(readFile(DataFolder::file("game.log")).find("written to " + c.expected), std::string::npos);
    }
    unsetenv("MUDROCK_DATA_DIR");
}
