/*
 * Sends requests to the map web service and checks the exact statuses and bodies that come back.
 * Most tests upload small map texts through TestServer, then read them back through the page
 * listing or the download to see what was really stored. Tables of cases cover sorting, searching,
 * bad requests and malformed map texts. Rights hang on the session ticket sent along: the
 * uploading player and developers may change a map, others may not. The last test starts a server
 * on a database with an older set of tables.
 */
#include "TestServer.h"

#include <gtest/gtest.h>

#include "platform/core/TextFormat.h"

#include <fstream>
#include <vector>

namespace {

// Builds the query of a page request; the defaults ask for the first 20 visible maps. Only the
// search text is encoded, so sort and favs must not contain characters that mean something in a
// URL.
std::string pageQuery(const std::string& sort, const std::string& search = "", const std::string& favs = "",
                      bool hidden = false, int from = 0, int count = 20)
{
    return "from=" + std::to_string(from) + "&count=" + std::to_string(count) + "&sortType=" + sort +
           "&search=" + httplib::detail::encode_query_param(search) + "&favsList=" + favs +
           "&includeHidden=" + (hidden ? "1" : "0");
}

// The ids of a page reply, in order, and its closing total.
std::pair<std::vector<std::string>, std::string> idsOf(const std::string& body)
{
    // Each entry ends with a newline and starts with its id, up to the first bar. The total comes
    // last without a newline, so it is whatever remains after the loop: "abcdeABCDE|Mud /
    // Pit|...\n1" gives one id and "1", and a bare "0" gives no ids and "0".
    std::vector<std::string> ids;
    std::size_t start = 0;
    for (auto end = body.find('\n'); end != std::string::npos; end = body.find('\n', start)) {
        ids.push_back(body.substr(start, body.find('|', start) - start));
        start = end + 1;
    }
    return {ids, body.substr(start)};
}

// Every test gets a new fixture object and with it a new server, so tests can use the same ids
// again without meeting each other's maps.
class MapWebServiceTest : public ::testing::Test
{
protected:
    TestServer server;
};

TEST_F(MapWebServiceTest, UploadedMapIsListedAndServedByteForByte)
{
    // The bar in the name is also the separator of the page reply, so the listing shows it as a
    // slash, while the download must keep it. The extra line proves that text after the last
    // section is stored too.
    const auto text = mapText("Mud | Pit", true, "Rocky", "Deep mud") + "extra line after the routes\n";
    const auto first = server.upload("abcdeABCDE", text);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "success");

    const auto page = server.page(pageQuery("None"));
    EXPECT_EQ(page.status, 200);
    // The fields are id, name, description, rating, visibility and author, followed by the total
    // on a line of its own.
    EXPECT_EQ(page.body, "abcdeABCDE|Mud / Pit|Deep mud|0|True|Rocky\n1");

    const auto download = server.get("/GetMaps.php?ID=abcdeABCDE");
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, text);
}

TEST_F(MapWebServiceTest, EmptyServerAnswersTheCountAlone)
{
    EXPECT_EQ(server.page(pageQuery("newest")).body, "0");
}

TEST_F(MapWebServiceTest, PagesSortFilterAndCount)
{
    // Uploaded in this order; ratings come from votes below.
    struct Map
    {
        // The sign of votes gives the direction and its size the number of voters: -1 is one vote
        // down, 2 is two votes up.
        std::string id, name, author;
        bool visible;
        int votes;
    };
    const std::vector<Map> maps{{"aaaaaaaaaa", "Bravo", "zed", true, 1},
                                {"bbbbbbbbbb", "alpha", "Yan", true, -1},
                                {"cccccccccc", "Charlie", "xavier", true, 0},
                                {"dddddddddd", "delta hidden", "Will", false, 2}};
    // Two voters are enough because no map below needs more than two votes. They must be different
    // players, as a second vote by the same player replaces the first.
    std::vector<std::string> voters{server.login("voter1"), server.login("voter2")};
    for (const auto& map : maps) {
        server.upload(map.id, mapText(map.name, map.visible, map.author));
        for (int v = 0; v < std::abs(map.votes); ++v)
            server.get("/ChangeMapRating.php?ID=" + map.id + "&amount=" + (map.votes > 0 ? "1" : "-1"),
                       TestServer::session(voters[v]));
    }
    // Only this map has a picture when the featured list is rebuilt, and only this map appears
    // under "featured" below. The temporary stream closes at the end of the statement, so the file
    // is complete before refreshFeatured runs.
    std::ofstream(server.folder.path() / "LevelPics" / "cccccccccc.jpg") << "jpeg";
    server.server->maps().refreshFeatured();

    struct Case
    {
        // The total counts all matches, not just those on the page: from=1 with count=1 returns
        // one id but "3", and from=5 returns no ids and still "3".
        std::string query;
        std::vector<std::string> ids;
        std::string total;
    };
    // Names and authors sort without regard to case: alpha, Bravo, Charlie, where plain byte order
    // would put alpha last. Ratings are 1, -1, 0 and 2 in upload order. SQL text and the "%"
    // wildcard are searched for literally. The favourites list holds ids separated by "999"; its
    // matches come in upload order, not list order. "blank999" selects nothing, whereas an empty
    // list does not filter at all, and naming a hidden map does not reveal it unless hidden maps
    // are asked for.
    const std::vector<Case> cases{
        {pageQuery("None"), {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}, "3"},
        {pageQuery("nameAsc"), {"bbbbbbbbbb", "aaaaaaaaaa", "cccccccccc"}, "3"},
        {pageQuery("nameDesc"), {"cccccccccc", "aaaaaaaaaa", "bbbbbbbbbb"}, "3"},
        {pageQuery("ratingAsc"), {"bbbbbbbbbb", "cccccccccc", "aaaaaaaaaa"}, "3"},
        {pageQuery("ratingDesc"), {"aaaaaaaaaa", "cccccccccc", "bbbbbbbbbb"}, "3"},
        {pageQuery("authorAsc"), {"cccccccccc", "bbbbbbbbbb", "aaaaaaaaaa"}, "3"},
        {pageQuery("authorDesc"), {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}, "3"},
        {pageQuery("newest"), {"cccccccccc", "bbbbbbbbbb", "aaaaaaaaaa"}, "3"},
        {pageQuery("featured"), {"cccccccccc"}, "1"},
        {pageQuery("None", "", "", true), {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd"}, "4"},
        {pageQuery("ratingDesc", "", "", true), {"dddddddddd", "aaaaaaaaaa", "cccccccccc", "bbbbbbbbbb"}, "4"},
        {pageQuery("None", "", "", false, 1, 1), {"bbbbbbbbbb"}, "3"},
        {pageQuery("None", "", "", false, 5, 20), {}, "3"},
        {pageQuery("None", "ALPHA"), {"bbbbbbbbbb"}, "1"},
        {pageQuery("None", "a"), {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}, "3"},
        {pageQuery("None", "' OR 1=1 --"), {}, "0"},
        {pageQuery("None", "%"), {}, "0"},
        // The favourites and my-maps lists as the browser builds them; a trailing lone "999" and "blank" match
        // nothing.
        {pageQuery("None", "", "blank999cccccccccc999aaaaaaaaaa999"), {"aaaaaaaaaa", "cccccccccc"}, "2"},
        {pageQuery("None", "", "blank999dddddddddd999999", true), {"dddddddddd"}, "1"},
        {pageQuery("None", "", "blank999"), {}, "0"},
        {pageQuery("None", "", "blank999dddddddddd999"), {}, "0"},
    };
    for (const auto& c : cases) {
        const auto reply = server.page(c.query);
        ASSERT_EQ(reply.status, 200) << c.query;
        const auto [ids, total] = idsOf(reply.body);
        EXPECT_EQ(ids, c.ids) << c.query;
        EXPECT_EQ(total, c.total) << c.query;
    }
    // Checks a whole line for a hidden map, which is listed with False and the 2 from its two
    // votes.
    EXPECT_EQ(server.page(pageQuery("ratingAsc", "delta", "", true)).body,
              "dddddddddd|delta hidden|Description|2|False|Will\n1");
}

TEST_F(MapWebServiceTest, SearchTextWithAmpersandAndSpacesIsOneValue)
{
    server.upload("aaaaaaaaaa", mapText("Rock & Roll Hill"));
    server.upload("bbbbbbbbbb", mapText("Roll"));
    // The ampersand travels as %26 and so stays inside the value. The search ignores case and
    // needs the whole phrase; "Roll" alone is not enough.
    EXPECT_EQ(idsOf(server.page(pageQuery("None", "rock & roll")).body).first, std::vector<std::string>{"aaaaaaaaaa"});
}

TEST_F(MapWebServiceTest, BadRequestsGetErrorStatusesNeverPages)
{
    server.upload("aaaaaaaaaa", mapText("Map"));
    // A well-formed id that is not stored gives 404, a malformed one 400. Ids are ten characters
    // long, so nine and eleven are refused. The id with %00 decodes to exactly ten characters and
    // fails because of the zero byte. MapRemover is called without a session here and still
    // answers 400, so the id is judged before the player. Paths that try to climb out of LevelPics
    // find nothing.
    const std::vector<std::pair<std::string, int>> cases{
        {"/GetMaps.php?ID=bbbbbbbbbb", 404},
        {"/GetMaps.php?ID=../services.db", 400},
        {"/GetMaps.php?ID=aaaaaaaaa", 400},
        {"/GetMaps.php?ID=aaaaaaaaaa1", 400},
        {"/GetMaps.php?ID=aaaaa%00aaaa", 400},
        {"/GetMaps.php", 400},
        {"/GetMaps.php?meta&from=0&count=20&sortType=sideways&search=&favsList=&includeHidden=0", 400},
        {"/GetMaps.php?meta&from=-1&count=20&sortType=None&search=&favsList=&includeHidden=0", 400},
        {"/GetMaps.php?meta&from=0&count=x&sortType=None&search=&favsList=&includeHidden=0", 400},
        {"/GetMaps.php?meta&from=0&count=20&sortType=None&search=&favsList=&includeHidden=2", 400},
        {"/GetMaps.php?meta&count=20&sortType=None&search=&favsList=&includeHidden=0", 400},
        {"/GetMaps.php?meta&from=0&count=999999999&sortType=None&search=&favsList=&includeHidden=0", 400},
        {"/MapRemover.php?ID=..%2F..%2Fx", 400},
        {"/LevelPics/aaaaaaaaaa.jpg", 404},
        {"/LevelPics/../services.db", 404},
        {"/LevelPics/..%2Fservices.db", 404},
    };
    for (const auto& [path, status] : cases) {
        const auto reply = server.get(path);
        EXPECT_EQ(reply.status, status) << path;
        EXPECT_EQ(reply.body.find("success"), std::string::npos) << path;
    }
    // The stored map is still served after all the refused requests.
    EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa").status, 200);
}

TEST_F(MapWebServiceTest, UploadsAreCheckedBeforeAnythingIsStored)
{
    // One byte more than the limit, so the map text that contains it is too large whatever else it
    // holds.
    const std::string big(servers::ServerConfig{}.maxMapBytes + 1, 'x');
    const auto player = server.login("player");
    // Id, text, session ticket and expected status. The last two cases have a good id and text and
    // fail only on the session: one sends no ticket, the other one that the server never issued.
    const std::vector<std::tuple<std::string, std::string, std::string, int>> cases{
        {"", mapText("No id"), player, 400},
        {"../../etcpw", mapText("Path"), player, 400},
        {"abc", mapText("Short id"), player, 400},
        {"aaaaaaaaaa", "only\nthree\nlines\n", player, 400},
        {"aaaaaaaaaa", mapText("Huge") + big, player, 413},
        {"aaaaaaaaaa", mapText("Nobody's"), "", 401},
        {"aaaaaaaaaa", mapText("Forged session"), std::string(64, 'f'), 401},
    };
    for (const auto& [id, text, ticket, status] : cases) {
        const auto reply = server.upload(id, text, ticket);
        EXPECT_EQ(reply.status, status) << id;
        EXPECT_EQ(reply.body.find("success"), std::string::npos) << id;
    }
    // Hidden maps are included, so the bare "0" shows that nothing was stored, not even out of
    // sight.
    EXPECT_EQ(server.page(pageQuery("None", "", "", true)).body, "0");
}

TEST_F(MapWebServiceTest, MapTextsAreCheckedWhole)
{
    const auto full = mapText("Whole");
    // Line n of the full text replaced.
    const auto withLine = [&](int n, const std::string& line) {
        auto lines = engine::text::split(full, '\n');
        lines[static_cast<std::size_t>(n)] = line;
        std::string text;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            text += lines[i] + '\n';
        return text;
    };
    // Replaces the last two counts of the text, which are "0\n0\n" and so four characters, with a
    // prop count, the prop lines and a final 0. The two arguments may differ: withProps(3, 2)
    // announces three props but writes two, so the closing 0 stands where the third should be.
    const auto withProps = [&](int count, int written) {
        auto text = full.substr(0, full.size() - 4) + std::to_string(count) + "\n";
        for (int i = 0; i < written; ++i)
            text += "12|1.5|3.25|0|0|90|0|1|1|1\n";
        return text + "0\n";
    };
    // The text with its section counts 19 (mud) and 20 (stamps) replaced and their lines put in.
    const auto withSections = [&](const std::vector<std::string>& mud, const std::vector<std::string>& stamps) {
        auto lines = engine::text::split(full, '\n');
        std::string text;
        for (std::size_t i = 0; i < 19; ++i)
            text += lines[i] + '\n';
        text += std::to_string(mud.size()) + "\n";
        for (const auto& l : mud)
            text += l + '\n';
        text += std::to_string(stamps.size()) + "\n";
        for (const auto& l : stamps)
            text += l + '\n';
        return text + "0\n0\n0\n";
    };
    const auto withMud = [&](const std::string& line) { return withSections({line}, {}); };
    const auto withStamps = [&](int count, const std::string& line) {
        return withSections({}, std::vector<std::string>(static_cast<std::size_t>(count), line));
    };
    const auto crlf = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    // What is tried, the text, and whether it must be stored. Spaces and a decimal comma are read,
    // so " 0,5 " passes, while nan and inf are refused although many number parsers take them.
    // 99999999999 exceeds a 32-bit int. The bytes C0 AF are an overlong form of a slash and never
    // valid UTF-8. The 25,000 props are both counted and written, so it is their number that is
    // refused; likewise 20,000 stamps fail where three pass.
    const std::vector<std::tuple<const char*, std::string, bool>> cases{
        {"the whole text", full, true},
        {"readers' number forms", withLine(7, " 0,5 "), true},
        {"a bool in any case", withLine(8, "true"), true},
        {"ignored ids", withLine(18, "3|17|"), true},
        {"props counted and written", withProps(2, 2), true},
        {"cut in its last line", full.substr(0, full.size() - 1), false},
        {"cut after a header line", full.substr(0, full.find("0.5\n")), false},
        {"cut inside the header", full.substr(0, 20), false},
        {"fewer prop lines than counted", withProps(3, 2), false},
        {"a count that is not one", withLine(19, "many"), false},
        {"a negative count", withLine(21, "-1"), false},
        {"a seed that is not an int", withLine(5, "seven"), false},
        {"a size beyond an int", withLine(6, "99999999999"), false},
        {"visibility that is not a bool", withLine(3, "yes"), false},
        {"a float that is not one", withLine(9, "0.3.1"), false},
        {"a slot with two items", withLine(15, "-1|0"), false},
        {"a slot with a bad bool", withLine(16, "-1|0|maybe"), false},
        {"an ignored id that is not an int", withLine(18, "3|x|"), false},
        {"a name that is not UTF-8", withLine(0, "Mud \xC0\xAF"), false},
        // What the game's reader refuses is never stored, and what it reads is never refused.
        {"lines ended by CR LF", crlf(full), true},
        {"a bumps strength that is not a number", withLine(7, "nan"), false},
        {"an infinite tree density", withLine(9, "inf"), false},
        {"an infinite slot density", withLine(16, "0|-inf|False"), false},
        {"terrain size 0", withLine(6, "0"), false},
        {"terrain size 100,000", withLine(6, "100000"), false},
        {"main layer 999", withLine(14, "999"), false},
        {"more props than a map may hold", withProps(25000, 25000), false},
        {"a 300 KiB name", withLine(0, std::string(300u << 10, 'a')), false},
        {"a mud stamp that does not read", withMud("0|0|1/2|10|0.3|2"), false},
        {"20,000 whole-terrain stamps", withStamps(20000, "0|0|250|250|0|10000|1|0"), false},
        {"a few ordinary stamps", withStamps(3, "0|0|250|250|0|30|1|0"), true},
    };
    // All cases use one id and one uploader, so an accepted text replaces the one before it.
    // Downloading it straight afterwards shows it was stored unchanged, line endings included.
    for (const auto& [what, text, stored] : cases) {
        const auto reply = server.upload("aaaaaaaaaa", text);
        EXPECT_EQ(reply.status, stored ? 200 : 400) << what << ": " << reply.body;
        if (stored)
            EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa").body, text) << what;
        else
            EXPECT_EQ(reply.body.rfind("not a map text: ", 0), 0u) << what;
    }
}

TEST_F(MapWebServiceTest, OnlyTheUploadingPlayerOrADeveloperChangesAMap)
{
    const auto owner = server.login("owner-device");
    const auto other = server.login("other-device");
    EXPECT_EQ(server.upload("aaaaaaaaaa", mapText("Original"), owner).body, "success");
    EXPECT_EQ(server.upload("bbbbbbbbbb", mapText("Other"), other).body, "success");

    // An empty ticket sends no session header at all, which is what separates the 401 cases from
    // the 403 ones.
    const auto removal = [&](const std::string& id, const std::string& ticket) {
        return server.get("/MapRemover.php?ID=" + id,
                          ticket.empty() ? httplib::Headers{} : TestServer::session(ticket));
    };
    EXPECT_EQ(server.upload("aaaaaaaaaa", mapText("Stolen"), "").status, 401);
    EXPECT_EQ(server.upload("aaaaaaaaaa", mapText("Stolen"), other).status, 403);
    EXPECT_EQ(removal("aaaaaaaaaa", "").status, 401);
    EXPECT_EQ(removal("aaaaaaaaaa", other).status, 403);
    // Neither the refused uploads nor the refused removals may have touched the stored text.
    EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa").body, mapText("Original"));

    // The owner's later session (another login on the same device) still owns the map.
    const auto ownerAgain = server.login("owner-device");
    // Ownership belongs to the player, not to the ticket: a new ticket from the same device may
    // replace the map, and below the older ticket may still remove it.
    const auto replaced = server.upload("aaaaaaaaaa", mapText("Second version"), ownerAgain);
    EXPECT_EQ(replaced.status, 200);
    EXPECT_EQ(replaced.body, "success");
    EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa").body, mapText("Second version"));

    const auto removed = removal("aaaaaaaaaa", owner);
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.body, "success");
    EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa").status, 404);
    // With the map gone even its former owner gets 404 and not a second success.
    EXPECT_EQ(removal("aaaaaaaaaa", owner).status, 404);
}

TEST(MapWebServiceDeveloperTest, DeveloperSessionMayOverwriteAndRemoveAnyMap)
{
    TestServer server;
    const auto ticket = server.login("developer-device");
    // login returns only a ticket, so the same device logs in once more through the raw call to
    // learn its player id.
    const auto playerId = server.call("login", {{"titleId", "9B2E"}, {"deviceId", "developer-device"}})["playerId"];
    // The ticket was issued before this, yet it carries the new right below, so a developer does
    // not have to log in again.
    server.server->backend().setDeveloper(playerId.get<std::string>(), true);
    const auto player = server.login("player-device");

    server.upload("aaaaaaaaaa", mapText("Bad words"));
    EXPECT_EQ(server.upload("aaaaaaaaaa", mapText("Cleaned"), player).status, 403);
    EXPECT_EQ(server.upload("aaaaaaaaaa", mapText("Cleaned"), ticket).status, 200);
    EXPECT_EQ(server.get("/GetMaps.php?ID=aaaaaaaaaa").body, mapText("Cleaned"));
    EXPECT_EQ(server.get("/MapRemover.php?ID=aaaaaaaaaa", TestServer::session(ticket)).body, "success");
}

TEST(MapWebServiceLimitTest, UploaderAndServerMapCountsAreCapped)
{
    servers::ServerConfig config;
    // Small limits that can be told apart. The busy player is stopped at a third map while the
    // server still has room for one. Another uploader then fills that place, and his next map is
    // refused although he has only one, so that refusal comes from the server's limit.
    config.maps.mapsPerUploader = 2;
    config.maps.maps = 3;
    TestServer server(config);
    const auto player = server.login("busy-uploader");
    EXPECT_EQ(server.upload("aaaaaaaaaa", mapText("One"), player).status, 200);
    EXPECT_EQ(server.upload("bbbbbbbbbb", mapText("Two"), player).status, 200);
    EXPECT_EQ(server.upload("cccccccccc", mapText("Three"), player).status, 507);
    // Replacing a map is not a new one.
    EXPECT_EQ(server.upload("bbbbbbbbbb", mapText("Two again"), player).status, 200);
    EXPECT_EQ(server.upload("cccccccccc", mapText("Other uploader")).status, 200);
    EXPECT_EQ(server.upload("dddddddddd", mapText("Server full")).status, 507);
}

TEST_F(MapWebServiceTest, EachPlayerHasOneVotePerMap)
{
    server.upload("aaaaaaaaaa", mapText("Voted"));
    const auto first = server.login("first");
    const auto second = server.login("second");
    // Cuts the rating out of the page, between "Description|", which is 12 characters, and
    // "|True". This works only while one visible map with the default description is listed.
    const auto rating = [&] {
        const auto body = server.page(pageQuery("None")).body;
        return body.substr(body.find("Description|") + 12, body.find("|True") - body.find("Description|") - 12);
    };

    // No session, an amount that is not allowed, and an unknown map: each has its own status, and
    // none may move the rating.
    EXPECT_EQ(server.get("/ChangeMapRating.php?ID=aaaaaaaaaa&amount=1").status, 401);
    EXPECT_EQ(server.get("/ChangeMapRating.php?ID=aaaaaaaaaa&amount=5", TestServer::session(first)).status, 400);
    EXPECT_EQ(server.get("/ChangeMapRating.php?ID=bbbbbbbbbb&amount=1", TestServer::session(first)).status, 404);
    EXPECT_EQ(rating(), "0");

    // Ticket, amount and the rating expected afterwards. The first player's repeated 1 leaves it
    // at 1, and his -1 replaces that vote, giving -1 and not 0. The second player brings it to -2,
    // and the first changing back to 1 gives 1 - 1 = 0.
    const std::vector<std::tuple<std::string, std::string, std::string>> votes{
        {first, "1", "1"}, {first, "1", "1"}, {first, "-1", "-1"}, {second, "-1", "-2"}, {first, "1", "0"}};
    for (const auto& [ticket, amount, expected] : votes) {
        EXPECT_EQ(server.get("/ChangeMapRating.php?ID=aaaaaaaaaa&amount=" + amount, TestServer::session(ticket)).body,
                  "success");
        EXPECT_EQ(rating(), expected);
    }
    // The map's own rating line is the uploader's and never changes the listed rating.
    auto rated = mapText("Rated", true, "Me", "Desc");
    // The first line holding only 0 is the rating line of the text. With 999 written there, the
    // map must still be listed with 0.
    rated.replace(rated.find("\n0\n"), 3, "\n999\n");
    EXPECT_EQ(server.upload("bbbbbbbbbb", rated).body, "success");
    EXPECT_NE(server.page(pageQuery("ratingDesc")).body.find("bbbbbbbbbb|Rated|Desc|0|"), std::string::npos);
}

TEST_F(MapWebServiceTest, PicturesAreServedAndGoWithTheirMap)
{
    server.upload("aaaaaaaaaa", mapText("Pictured"));
    // The length is given explicitly because the literal contains a zero byte, where a plain C
    // string would end.
    const std::string jpeg("\xFF\xD8\xFF\xE0 picture bytes \0 end", 23);
    // Written straight into the server's folder in binary mode, so no byte is translated on the
    // way. The stream does not create directories, so LevelPics must already exist.
    std::ofstream(server.folder.path() / "LevelPics" / "aaaaaaaaaa.jpg", std::ios::binary) << jpeg;

    const auto picture = server.get("/LevelPics/aaaaaaaaaa.jpg");
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, jpeg);
    server.get("/MapRemover.php?ID=aaaaaaaaaa", TestServer::session(server.uploader));
    // Removing the map has to take its picture along, or the picture would still be served under
    // an id that no longer has a map.
    EXPECT_EQ(server.get("/LevelPics/aaaaaaaaaa.jpg").status, 404);
}

TEST_F(MapWebServiceTest, OversizedBodyIsRefusedWhole)
{
    httplib::Headers headers;
    // Exceeds the map limit by 8 MiB and is not a valid form either. No session is sent, so the
    // 413 shows that size is judged before the form and the player.
    const std::string body(servers::ServerConfig{}.maxMapBytes + (8u << 20), 'x');
    const auto result = server.client->Post("/UploadFile.php", headers, body, "multipart/form-data; boundary=x");
    // The client must get a proper answer, not just a broken connection.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
}

} // namespace

namespace {

// In the old tables a map points to a row of map_uploaders and not to a player, so after the
// upgrade no player owns it and only a developer may change it.
TEST(MapWebServiceUpgradeTest, MapsFromTheTokenDaysAreKeptAndOnlyDevelopersChangeThem)
{
    TempFolder folder;
    {
        // The tables as servers that handed out uploader tokens left them.
        servers::Database db((folder.path() / servers::LocalServer::databaseFile).string());
        db.execute(
            "CREATE TABLE map_uploaders(id INTEGER PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE);"
            "CREATE TABLE maps(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
            " uploader INTEGER NOT NULL REFERENCES map_uploaders(id), name TEXT NOT NULL,"
            " search_name TEXT NOT NULL, description TEXT NOT NULL, author TEXT NOT NULL,"
            " visible INTEGER NOT NULL, rating INTEGER NOT NULL DEFAULT 0, featured INTEGER NOT NULL DEFAULT 0,"
            " uploaded INTEGER NOT NULL);"
            "CREATE TABLE map_texts(map INTEGER PRIMARY KEY REFERENCES maps(seq) ON DELETE CASCADE,"
            " text BLOB NOT NULL);"
            "CREATE TABLE map_votes(map INTEGER NOT NULL REFERENCES maps(seq) ON DELETE CASCADE,"
            " player TEXT NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY(map, player));"
            "INSERT INTO map_uploaders VALUES (1, 'hash');"
            "INSERT INTO maps VALUES (7, 'oldoldoldo', 1, 'Old Trail', 'old trail', 'Kept', 'Elder', 1, 3, 0, 4);"
            "INSERT INTO map_votes VALUES (7, 'somebody', 3);");
        // The text is bound as a blob to match its column, and must come back byte for byte after
        // the upgrade.
        db.query("INSERT INTO map_texts VALUES (7, ?1)").bindBlob(1, mapText("Old Trail", true, "Elder", "Kept")).run();
    }
    servers::ServerConfig config;
    // Starts on the prepared folder, so the server meets the old tables at startup. The map must
    // keep its rating of 3, its visibility and its author.
    TestServer server(config, folder.path());
    EXPECT_EQ(server.page(pageQuery("None")).body, "oldoldoldo|Old Trail|Kept|3|True|Elder\n1");
    EXPECT_EQ(server.get("/GetMaps.php?ID=oldoldoldo").body, mapText("Old Trail", true, "Elder", "Kept"));

    EXPECT_EQ(server.upload("oldoldoldo", mapText("Taken over")).status, 403);
    const auto developer = server.login("developer-device");
    server.server->backend().setDeveloper(server.server->backend().playerForTicket(developer)->id, true);
    EXPECT_EQ(server.upload("oldoldoldo", mapText("Mended"), developer).body, "success");
    // New maps get the next sequence number and an owner.
    EXPECT_EQ(server.upload("newnewnewn", mapText("New")).body, "success");
    // Unsorted pages follow the sequence number. The old map has 7 and keeps its place after being
    // replaced, so the new one comes behind it.
    EXPECT_EQ(idsOf(server.page(pageQuery("None")).body).first, (std::vector<std::string>{"oldoldoldo", "newnewnewn"}));
    // The new map has an owner, so its ordinary uploader can remove it without being a developer.
    EXPECT_EQ(server.get("/MapRemover.php?ID=newnewnewn", TestServer::session(server.uploader)).body, "success");
}

} // namespace
