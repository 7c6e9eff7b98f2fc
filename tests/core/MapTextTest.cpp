/*
 * Checks the text form of community maps: MapText::write turns a map into lines and MapText::read
 * parses them against table sizes. read returns an empty optional on success and otherwise an
 * error, leaving the target map alone. Most tests write fullMap(), change chosen lines by index,
 * and read the result. They separate faults that refuse the whole map from faults that cost a
 * single record, and require that accepted text reaches a stable written form.
 */
#include "core/MapText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

// Ids run from 0 to one below these sizes, and the broken inputs further down depend on them: prop
// id 11 is the first one past 11 props, and mask 9 lies outside 4 stamp textures.
MapIdLimits limits()
{
    MapIdLimits l;
    l.stampTextures = 4;
    l.pathPatterns = 3;
    l.mudStampTextures = 2;
    l.props = 11;
    l.extraObjectSets = 3;
    l.terrainLayers = 8;
    return l;
}

CommunityMap fullMap()
{
    CommunityMap m;
    m.mapName = "Quarry run";
    m.mapDescription = "Mud, rocks and a bridge";
    m.mapRating = 4;
    m.author = "Tester";
    m.seed = 4242;
    m.terrainSize = 512;
    m.bumpsStrength = 1.35f;
    m.flatCenter = true;
    m.treesDensity = 0.45f;
    m.waterEnabled = true;
    m.waterHeight = 0.47f;
    m.mainTextureID = 1;
    m.usedExtraObjects[0] = {0, 1.5f, false};
    m.usedExtraObjects[1] = {2, 0.25f, true};
    m.ignoredExtraObjectIDs = {3, 17};
    CustomVP::MudStamp mud;
    mud.stampTextureID = 1;
    mud.stampRotation = 30.0f;
    mud.stampPosition = {100.5f, 251.25f, -80.0f};
    mud.stampSize = 12.0f;
    mud.mudDepth = 0.4f;
    mud.mudViscosity = 3.0f;
    m.mudStamps = {mud};
    TerrainStamp raise{ModAction::LandscapeRaising, 2, {123.0f, 45.0f}, 30.0f, 35.0f, 0.46f, 0};
    TerrainStamp paint{ModAction::Painting, 0, {-10.0f, 300.0f}, 0.0f, 20.0f, 1.0f, 5};
    m.stamps = {raise, paint};
    TerrainPath path;
    path.pathAction = ModAction::LandscapeLowering;
    path.pathWidth = 8.5f;
    path.pathStrength = 0.75f;
    path.pathPattern = 1;
    path.extraInt = -1;
    path.pathPositions = {{10, 0, 20}, {30, 0, 40}, {-5, 0, 90}};
    m.paths = {path};
    m.propsStrings = {"9|10.5|3.25|-7|0|90|0|1|1|1|True|False|12|4|0.5|1/2/3!4/5/6|7/8/9!1.5/2.5/3.5|"};
    m.routeStrings = {"Hill climb|ABCDEFGHIJ|1;2;3|4;5;6|"};
    return m;
}

// Expects text that ends in a line feed; without one, the piece removed at the end would be the
// real last line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines = text::split(text, '\n');
    lines.pop_back(); // after the last line feed
    return lines;
}

} // namespace

TEST(MapText, AnEmptyMapIs24LinesEndingInFiveZeroCounts)
{
    const std::vector<std::string> lines = linesOf(MapText::write(CommunityMap{}));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[18], "");
    for (int i = 19; i < 24; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], "0");
    EXPECT_EQ(lines[3], "True");
    EXPECT_EQ(lines[15], "-1|0|False");
}

// Texts are compared and not maps, because writing drops digits: the first write already differs
// from the map, but the second must equal the first.
TEST(MapText, WriteReadWriteGivesTheSameBytes)
{
    const std::string first = MapText::write(fullMap());
    CommunityMap read;
    ASSERT_EQ(MapText::read(first, limits(), read), std::nullopt);
    EXPECT_EQ(MapText::write(read), first);
    EXPECT_EQ(read.ignoredExtraObjectIDs, (std::vector<int>{3, 17}));
    ASSERT_EQ(read.paths.size(), 1u);
    EXPECT_EQ(read.paths[0].pathPositions.size(), 3u);
    EXPECT_EQ(read.mudStamps.size(), 1u);
    EXPECT_EQ(read.propsStrings.size(), 1u);
    EXPECT_EQ(read.routeStrings.size(), 1u);
}

// Whatever the reader keeps, the writer writes in a form the reader keeps again.
TEST(MapText, WhatIsReadIsWrittenBack)
{
    std::vector<std::string> lines = linesOf(MapText::write(fullMap()));
    // Both replaced lines carry more digits than the writer keeps, so the first write changes them
    // and the second must not.
    lines[22] = "0|2|123.9|45|30.5|1.5|0.999|0";
    lines[25] = "1|8.555|0.125|1|-1|10/20|30/40|";
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    CommunityMap once;
    ASSERT_EQ(MapText::read(text, limits(), once), std::nullopt);
    ASSERT_EQ(once.stamps.size(), 2u);
    ASSERT_EQ(once.paths.size(), 1u);
    const std::string written = MapText::write(once);
    CommunityMap twice;
    ASSERT_EQ(MapText::read(written, limits(), twice), std::nullopt);
    EXPECT_EQ(twice.stamps.size(), 2u);
    EXPECT_EQ(twice.paths.size(), 1u);
    EXPECT_EQ(MapText::write(twice), written);
    // Position, rotation and size are cut to whole numbers (123.9 to 123, 30.5 to 30, 1.5 to 1),
    // while strength is rounded to hundredths (0.999 to 1).
    EXPECT_EQ(linesOf(written)[22], "0|2|123|45|30|1|1|0");
}

// Pins how each record type cuts or rounds. Stamps, path points and prop angles lose their
// fraction, while strengths and route checkpoints are rounded.
TEST(MapText, RecordLinesTakeTheirNumberForms)
{
    const TerrainStamp stamp{ModAction::LandscapeRaising, 2, {123.7f, 45.2f}, 30.9f, 35.5f, 0.456f, 0};
    EXPECT_EQ(stamp.Serialize(), "0|2|123|45|30|35|0.46|0");
    TerrainPath path;
    path.pathWidth = 8.5f;
    path.pathStrength = 1.0f;
    path.extraInt = -1;
    path.pathPositions = {{10.6f, 0, 20.4f}, {30, 0, 40}};
    // 10.6 and 20.4 are cut to 10 and 20. The height of a path point is not written, so it reads
    // back as 0.
    EXPECT_EQ(path.Serialize(), "0|8.5|1|0|-1|10/20|30/40|");
    TerrainPath back;
    ASSERT_TRUE(back.Deserialize(path.Serialize(), limits()));
    EXPECT_EQ(back.pathPositions[0], Vector3(10, 0, 20));

    // The quarters are exact in binary, so these are true ties and go to the even digit: 2.25 to
    // 2.2, 2.75 to 2.8, -7.25 to -7.2.
    RouteRecord route{"R", "ID", {{2.25f, 2.75f, -7.25f}}};
    EXPECT_EQ(route.Serialize(), "R|ID|2.2;2.8;-7.2|");
    RouteRecord none;
    ASSERT_TRUE(none.Deserialize("R|ID|"));
    EXPECT_TRUE(none.checkpoints.empty());

    PropRecord prop;
    prop.eulerAngles = {0.0f, 45.7f, 0.0f};
    const std::string line = prop.Serialize();
    // Fifteen fields, plus the empty text after the closing bar.
    EXPECT_EQ(text::split(line, '|').size(), 16u);
    PropRecord read;
    ASSERT_TRUE(read.Deserialize(line, limits()));
    EXPECT_EQ(read.eulerAngles.y, 45.0f);
}

TEST(MapText, ReadsEitherDecimalMarkAndAnyCaseOfTruth)
{
    std::vector<std::string> lines = linesOf(MapText::write(fullMap()));
    // A new map is visible by default, so ending up false proves that the padded, lower-case word
    // was read.
    lines[3] = " false ";
    lines[8] = "true";
    lines[7] = "0,5";
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    CommunityMap m;
    ASSERT_EQ(MapText::read(text, limits(), m), std::nullopt);
    EXPECT_FALSE(m.mapVisible);
    EXPECT_TRUE(m.flatCenter);
    EXPECT_EQ(m.bumpsStrength, 0.5f);
}

// A bar or line feed inside a name would add a field or a line, so the writer puts a slash and a
// space in their place. The count of 24 shows that no line was added.
TEST(MapText, NamesKeepTheLineLayout)
{
    CommunityMap m;
    m.mapName = "a|b\nc";
    m.author = "x\ny";
    const std::vector<std::string> lines = linesOf(MapText::write(m));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "a/b c");
    EXPECT_EQ(lines[4], "x y");
}

// A hostile map is refused whole with a log line, and the map being filled keeps what it held.
TEST(MapText, BrokenHeadersAndStructuresAreRefusedWhole)
{
    const std::vector<std::string> good = linesOf(MapText::write(fullMap()));
    auto join = [](const std::vector<std::string>& lines) {
        std::string t;
        for (const std::string& l : lines)
            t += l + "\n";
        return t;
    };
    struct Case
    {
        const char* what;
        std::string text;
    };
    std::vector<Case> cases;
    // The cuts fall at the very start, inside the header, just before the mud count, just before
    // the stamp count, and after a prop count whose record is missing.
    for (std::size_t keep : {0u, 5u, 18u, 19u, 21u, 27u})
        cases.push_back({"cut short", join(std::vector<std::string>(good.begin(), good.begin() + keep))});
    // Changes one line of the good text, so the other lines cannot be the cause of the refusal.
    auto with = [&](std::size_t line, std::string value) {
        std::vector<std::string> l = good;
        l[line] = std::move(value);
        return join(l);
    };
    cases.push_back({"huge stamp count", with(21, "2000000000")});
    // Eight lines follow the stamp count, so 50 records cannot be there.
    cases.push_back({"count past the end", with(21, "50")});
    cases.push_back({"negative count", with(19, "-1")});
    cases.push_back({"NaN bumps", with(7, "NaN")});
    cases.push_back({"infinite water", with(13, "Infinity")});
    cases.push_back({"terrain size 0", with(6, "0")});
    cases.push_back({"main layer outside the table", with(14, "99")});
    cases.push_back({"seed not a number", with(5, "12x")});
    cases.push_back({"slot without items", with(15, "1")});
    cases.push_back({"10 MB of one line", with(1, std::string(10u << 20, 'a'))});
    // The first field is the texture id, and limits() allows 0 and 1. Unlike the other kinds of
    // record, a faulty mud line refuses the whole map.
    cases.push_back({"a mud pattern outside the table", with(20, "5|0|0/0/0|10|0.3|2")});
    // The position has two numbers where three are needed.
    cases.push_back({"a mud line that does not read", with(20, "1|30|100.5/251.25|12|0.4|3")});
    // Puts count 4 and four copies of a good mud line in place of the mud section, so the number
    // of stamps is the fault and not their content.
    cases.push_back({"a fourth mud stamp", [&] {
                         std::vector<std::string> l(good.begin(), good.begin() + 19);
                         l.push_back("4");
                         for (int i = 0; i < 4; ++i)
                             l.push_back(good[20]);
                         l.insert(l.end(), good.begin() + 21, good.end());
                         return join(l);
                     }()});
    cases.push_back({"no line feed after the last line", join(good).substr(0, join(good).size() - 1)});
    // 0xC0 0xAF is an overlong encoding of a slash, which UTF-8 forbids.
    cases.push_back({"a name that is not UTF-8", with(0, "Mud \xC0\xAF")});
    auto withStamps = [&](std::size_t count, const std::string& line) {
        std::vector<std::string> l(good.begin(), good.begin() + 21);
        l.push_back(std::to_string(count));
        l.insert(l.end(), count, line);
        l.insert(l.end(), good.begin() + 24, good.end());
        return join(l);
    };
    cases.push_back({"more edits than a build may do", withStamps(MapText::MaxEdits + 1, "0|1|10|10|0|5|1|0")});
    // The sixth field is the size. Here 65 stamps of size 10000 on a terrain of 512 test the total
    // area and not the number of edits.
    cases.push_back({"more ground than a build may edit", withStamps(65, "0|1|256|256|0|10000|1|0")});
    for (const Case& c : cases) {
        // The target starts filled, so a reader that wrote into it before finding the fault would
        // lose "kept" or a stamp.
        CommunityMap m = fullMap();
        m.mapName = "kept";
        LogCapture log;
        EXPECT_NE(MapText::read(c.text, limits(), m), std::nullopt) << c.what;
        EXPECT_TRUE(log.contains("Map text refused")) << c.what;
        EXPECT_EQ(m.mapName, "kept") << c.what;
        EXPECT_EQ(m.stamps.size(), 2u) << c.what;
    }
}

// A bad record is skipped with one log line; the rest of the map stands.
TEST(MapText, BadRecordLinesAreSkippedWithOneLogLineEach)
{
    const std::vector<std::string> good = linesOf(MapText::write(fullMap()));
    struct Case
    {
        const char* what;
        std::size_t line;
        std::string value;
        std::size_t stamps, paths, props, routes, mud;
    };
    // Lines: 20 mud, 22 and 23 stamps, 25 path, 27 prop, 29 route.
    const Case cases[] = {
        {"stamp mask outside the table", 22, "0|9|1|1|0|10|1|0", 1, 1, 1, 1, 1},
        {"stamp with NaN strength", 22, "0|1|1|1|0|10|NaN|0", 1, 1, 1, 1, 1},
        {"stamp of size 0", 22, "0|1|1|1|0|0|1|0", 1, 1, 1, 1, 1},
        {"stamp action 7", 23, "7|1|1|1|0|10|1|0", 1, 1, 1, 1, 1},
        {"paint layer outside the terrain", 23, "3|1|1|1|0|10|1|40", 1, 1, 1, 1, 1},
        {"path pattern -1", 25, "0|5|1|-1|0|1/1|2/2|", 2, 0, 1, 1, 1},
        {"path width 0", 25, "0|0|1|0|0|1/1|2/2|", 2, 0, 1, 1, 1},
        {"adding path naming set 8", 25, "4|5|1|0|8|1/1|2/2|", 2, 0, 1, 1, 1},
        {"prop id -1", 27, "-1|0|0|0|0|0|0|1|1|1|False|False|0|0|0|", 2, 1, 0, 1, 1},
        {"prop id past the table", 27, "11|0|0|0|0|0|0|1|1|1|False|False|0|0|0|", 2, 1, 0, 1, 1},
        {"prop with a NaN position", 27, "1|NaN|0|0|0|0|0|1|1|1|False|False|0|0|0|", 2, 1, 0, 1, 1},
        {"route with a broken checkpoint", 29, "R|ID|1;2|", 2, 1, 1, 0, 1},
        {"stamp of size below 1, which its line would write as 0", 22, "0|2|123|45|30|0.75|0.46|0", 1, 1, 1, 1, 1},
        {"stamp strength whose hundredths overflow", 22, "0|2|123|45|30|35|3e38|0", 1, 1, 1, 1, 1},
        {"path strength whose hundredths overflow", 25, "0|5|3e38|0|0|1/1|2/2|", 2, 0, 1, 1, 1},
    };
    // The overflow cases work like this: 3e38 fits in a float, but its hundredths, 3e40, exceed
    // the float maximum of about 3.4e38, so the strength could not be written back.
    for (const Case& c : cases) {
        std::vector<std::string> lines = good;
        lines[c.line] = c.value;
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        CommunityMap m;
        LogCapture log;
        ASSERT_EQ(MapText::read(text, limits(), m), std::nullopt) << c.what;
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << c.what;
        EXPECT_EQ(m.stamps.size(), c.stamps) << c.what;
        EXPECT_EQ(m.paths.size(), c.paths) << c.what;
        EXPECT_EQ(m.propsStrings.size(), c.props) << c.what;
        EXPECT_EQ(m.routeStrings.size(), c.routes) << c.what;
        EXPECT_EQ(m.mudStamps.size(), c.mud) << c.what;
    }
}

// Mutated maps from a fixed seed: whatever the reader accepts it writes back as a text that reads to the same map.
// Run under the sanitizer build, this is where an unchecked index or a read past a line would show.
TEST(MapText, FuzzedTextsNeverBreakTheReader)
{
    const std::string base = MapText::write(fullMap());
    // With a fixed seed the same texts come up on every run, so the round number in a failure
    // message is enough to reproduce it.
    Random rng(20261227);
    // 9999999999 exceeds a 32-bit int and 1e39 exceeds a float. The insert step picks with
    // range(0, 14), so that bound must follow the number of entries here.
    const char* pieces[] = {"|", "\n", "-", "9999999999", "NaN", "1e39", ",", "/", "!", ";", "-1", "0", "True", ""};
    int accepted = 0;
    // Thousands of refusals would flood the console; the capture-free run still writes them to the log.
    Log::setConsoleLevel(LogLevel::Error);
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = rng.range(1, 6);
        for (int e = 0; e < edits; ++e) {
            // May equal the text's size. That is valid for erase, insert and substr, but not for
            // replacing a character, hence the check in case 0.
            const auto at = static_cast<std::size_t>(rng.range(0, static_cast<int>(text.size()) + 1));
            switch (rng.range(0, 4)) {
            case 0:
                if (at < text.size())
                    text[at] = static_cast<char>(rng.range(0, 256));
                break;
            case 1:
                text.erase(at, static_cast<std::size_t>(rng.range(1, 20)));
                break;
            case 2:
                text.insert(at, pieces[rng.range(0, 14)]);
                break;
            default:
                text = text.substr(0, at);
                break;
            }
        }
        CommunityMap m;
        // A returned error means the text was refused, which is a fine outcome; only accepted
        // texts go on to the round trip.
        if (MapText::read(text, limits(), m))
            continue;
        ++accepted;
        const std::string again = MapText::write(m);
        CommunityMap second;
        ASSERT_EQ(MapText::read(again, limits(), second), std::nullopt) << round;
        EXPECT_EQ(MapText::write(second), again) << round;
    }
    // The console level is shared with the tests that run after this one.
    Log::setConsoleLevel(LogLevel::Info);
    // Without this, a reader that refused everything would pass the test.
    EXPECT_GT(accepted, 100);
}

TEST(MapText, FloatsComeBackExactlyThroughTheirShortForm)
{
    Random rng(7);
    for (int i = 0; i < 20000; ++i) {
        // The power of ten spreads the values from tiny fractions to millions, which covers short
        // forms of very different lengths.
        const float v = rng.range(-5000.0f, 5000.0f) * std::pow(10.0f, static_cast<float>(rng.range(-6, 4)));
        float read = 0.0f;
        const std::string once = MapNumbers::formatFloat(v);
        ASSERT_TRUE(MapNumbers::readFloat(once, read));
        // Compares the two texts and not the floats: the short form may drop digits of v, but
        // reading it and formatting again must not change it.
        EXPECT_EQ(MapNumbers::formatFloat(read), once) << v;
    }
}
