#include "core/MapText.h"
#include "servers/LocalServer.h"
#include "servers/MapId.h"
#include "tests/support/HeadlessPlay.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// The community-map script, against the game's map server on a data folder of its own: the map made in the editor
// is in the server's store afterwards, its text is one the game reads (a stamp, a road piece and eight spawn points,
// a route), found in the browser, played and voted up; a second run makes the same map byte for byte but for
// its author's name, which each first start makes up.
TEST(CommunityMapScript, MakesUploadsPlaysAndRatesAMapTheSameWayTwice)
{
    const std::string script = playScript("community-map.txt");
    std::string texts[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TempFolder folder{"community-map-script"};
        servers::ServerConfig config;
        config.dataDir = folder.path() / "server";
        config.threads = 2;
        servers::LocalServer server(config);
        ASSERT_TRUE(server.start());
        const std::string services = "--services '" + server.baseAddress() + "'";
        int code = -1;
        playHeadless(folder.path(), services + " --frames 900", code);
        ASSERT_EQ(code, 0) << "first start";
        const std::string printed = playHeadless(folder.path(), services + " --input-script '" + script + "'", code);
        ASSERT_EQ(code, 0) << printed;
        EXPECT_NE(printed.find("Community maps: loading LevelEditor"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Community maps: loading CustomMap"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Level build time"), std::string::npos) << "the map was built to play";
        EXPECT_NE(printed.find("ran 3160 frames headless"), std::string::npos) << "ended by its quit line";

        servers::MapPageQuery everything;
        everything.includeHidden = true;
        const servers::MapPage page = server.maps().page(everything);
        ASSERT_EQ(page.maps.size(), 1u) << printed;
        const servers::MapSummary& map = page.maps[0];
        EXPECT_EQ(map.name, "mud");
        EXPECT_EQ(map.description, "mud");
        EXPECT_TRUE(map.visible) << "uploaded for all";
        EXPECT_EQ(map.rating, 1) << "voted up";
        const auto text = server.maps().text(*servers::MapId::parse(map.id));
        ASSERT_TRUE(text);
        CommunityMap read;
        EXPECT_EQ(MapText::read(*text, MapText::GameTables, read), std::nullopt) << *text;
        EXPECT_EQ(read.stamps.size(), 1u);
        EXPECT_EQ(read.propsStrings.size(), 9u) << "a road piece and eight spawn points";
        EXPECT_EQ(read.routeStrings.size(), 1u);
        EXPECT_EQ(read.author, map.author);
        // The author is the player's name, which the first start made up; the rest is the script's doing.
        read.author.clear();
        texts[run] = MapText::write(read);
    }
    EXPECT_EQ(texts[0], texts[1]);
}
