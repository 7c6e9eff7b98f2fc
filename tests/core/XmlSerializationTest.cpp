/*
 * Pins down the exact text that records are written as and what the reader accepts, repairs or
 * refuses. Small local record types cover the kinds of field, and each lists its fields once in a
 * template that serves writing and reading alike. Most tests go from a record to text, from text
 * to a record, or round the full circle, and compare the result by value. Failures are observed
 * through two channels, an empty result and the lines caught by a log capture, so a capture has to
 * exist before the call it watches.
 */
#include "core/XmlSerialization.h"
#include "core/SavedVehiclesList.h"
#include "core/StatsData.h"
#include "core/VehicleData.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

namespace {

// The UTF-8 byte order mark, which the writer puts in front of each record.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kHead = kBom + "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The leading space belongs to the text, because it follows directly after the root element's
// name.
const std::string kNamespaces =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

enum class Surface
{
    Hard = 0,
    Mud = 1
};

} // namespace

// A specialization has to stand in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it.
template <> struct XmlEnumNames<Surface>
{
    // This becomes the element name of list items, as in <Surface>Hard</Surface>; a single enum
    // field uses its field name instead.
    static constexpr std::string_view kTypeName = "Surface";
    static constexpr std::pair<Surface, std::string_view> kNames[] = {{Surface::Hard, "Hard"}, {Surface::Mud, "Mud"}};
};

namespace {

// A nested record. kRecordName names its element when it is a root or a list item, as in
// <Wheels><Wheel>; as a field it takes the field's name, such as Front.
struct Wheel
{
    // The default is not zero, so a test can tell a value that kept its default from one that was
    // read as 0.
    float Radius = 0.5f;
    std::optional<std::string> Tyre;

    bool operator==(const Wheel&) const = default;
    static constexpr std::string_view kRecordName = "Wheel";
    // Self may be a const or a changeable record, so one field list serves the writer and the
    // reader. The order of the calls is the order of the elements in the text.
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("Radius", self.Radius);
        field("Tyre", self.Tyre);
    }
};

// One field of every kind the mapping knows.
struct Rig
{
    int Stage = 0;
    std::int64_t Record = 0;
    bool Locked = false;
    float Travel = 0;
    double Precise = 0;
    // A plain string has no null state, unlike the optional one below, where null and empty are
    // different values with different texts.
    std::string Name;
    std::optional<std::string> Note;
    Surface Ground = Surface::Hard;
    Wheel Front;
    std::optional<Wheel> Spare;
    std::vector<float> Ratios;
    // Three states have to survive a round trip here: null writes no element, an empty list writes
    // <Stages />, and a filled one writes its items.
    std::optional<std::vector<int>> Stages;
    std::vector<Wheel> Wheels;
    std::vector<Surface> Grounds;

    bool operator==(const Rig&) const = default;
    static constexpr std::string_view kRecordName = "Rig";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("Stage", self.Stage);
        field("Record", self.Record);
        field("Locked", self.Locked);
        field("Travel", self.Travel);
        field("Precise", self.Precise);
        field("Name", self.Name);
        field("Note", self.Note);
        field("Ground", self.Ground);
        field("Front", self.Front);
        field("Spare", self.Spare);
        field("Ratios", self.Ratios);
        field("Stages", self.Stages);
        field("Wheels", self.Wheels);
        field("Grounds", self.Grounds);
    }
};

// Fills each field with a value that puts its text form to the test. The writing test and the
// round trip share it, so a change here also changes the expected text.
Rig fullRig()
{
    Rig rig;
    rig.Stage = -3;
    // Too large for 32 bits, so a path that narrows to int would show up.
    rig.Record = -9'000'000'000'000;
    rig.Locked = true;
    rig.Travel = 0.1f;
    // The float and the double both write 0.1: each is given the short text that reads back to the
    // same value in its own type. Widening the float first would give a longer text.
    rig.Precise = 0.1;
    // The ampersand and the angle brackets are escaped on writing, while both kinds of quotes stay
    // as they are.
    rig.Name = "A&B <\"Mud\"> 'run'";
    rig.Note = "";
    rig.Ground = Surface::Mud;
    rig.Front = Wheel{1.25f, std::string("Mud")};
    // Present but with default values, so it writes its radius of 0.5 and no tyre; a null wheel
    // would write nothing at all.
    rig.Spare = Wheel{};
    // These cover a whole number without a decimal point, a plain fraction, and a value small
    // enough for the exponent form 1E-05.
    rig.Ratios = {3.0f, 1.4f, 1e-5f};
    rig.Stages = std::vector<int>{};
    rig.Wheels = {Wheel{0.75f, std::nullopt}};
    rig.Grounds = {Surface::Hard, Surface::Mud};
    return rig;
}

TEST(XmlSerializationTest, AllZeroStatsIsOneLineWithMarkDeclarationAndNamespaces)
{
    EXPECT_EQ(XmlSerialization::SerializeData(StatsData{}),
              kHead + "<StatsData" + kNamespaces +
                  "><Money>0</Money><Gold>0</Gold><XP>0</XP><SelectedTruckID>0</SelectedTruckID><DynoRuns>0</DynoRuns>"
                  "</StatsData>");
}

TEST(XmlSerializationTest, EveryFieldKindHasItsTextForm)
{
    EXPECT_EQ(XmlSerialization::SerializeData(fullRig()),
              kHead + "<Rig" + kNamespaces +
                  "><Stage>-3</Stage><Record>-9000000000000</Record><Locked>true</Locked><Travel>0.1</Travel>"
                  "<Precise>0.1</Precise><Name>A&amp;B &lt;\"Mud\"&gt; 'run'</Name><Note />"
                  "<Ground>Mud</Ground><Front><Radius>1.25</Radius><Tyre>Mud</Tyre></Front>"
                  "<Spare><Radius>0.5</Radius></Spare>"
                  "<Ratios><float>3</float><float>1.4</float><float>1E-05</float></Ratios><Stages />"
                  "<Wheels><Wheel><Radius>0.75</Radius></Wheel></Wheels>"
                  "<Grounds><Surface>Hard</Surface><Surface>Mud</Surface></Grounds></Rig>");
}

TEST(XmlSerializationTest, RecordsReadBackAsWritten)
{
    const Rig rig = fullRig();
    // The reader returns an optional, so a failed read also fails this comparison.
    EXPECT_EQ(XmlSerialization::DeserializeData<Rig>(XmlSerialization::SerializeData(rig)), rig);

    // Null values write nothing and read back null, not empty.
    const Rig bare;
    const std::string text = XmlSerialization::SerializeData(bare);
    EXPECT_EQ(text.find("<Note"), std::string::npos);
    EXPECT_EQ(text.find("<Spare"), std::string::npos);
    EXPECT_EQ(text.find("<Stages"), std::string::npos);
    EXPECT_EQ(XmlSerialization::DeserializeData<Rig>(text), bare);

    // Floats keep every bit, extremes included.
    Rig extremes;
    // The extremes test both ends of the range, the smallest step above zero, negative zero, 2 to
    // the power of 24, where whole numbers stop being exact in a float, and a fraction without an
    // exact binary form.
    extremes.Ratios = {std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::lowest(),
                       std::numeric_limits<float>::denorm_min(),
                       -0.0f,
                       16777216.0f,
                       0.3f};
    const auto back = XmlSerialization::DeserializeData<Rig>(XmlSerialization::SerializeData(extremes));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Ratios.size(), extremes.Ratios.size());
    // Negative zero equals zero in the comparison of the lists below, so the sign is checked
    // separately.
    for (std::size_t i = 0; i < extremes.Ratios.size(); ++i)
        EXPECT_EQ(std::signbit(back->Ratios[i]), std::signbit(extremes.Ratios[i])) << i;
    EXPECT_EQ(back->Ratios, extremes.Ratios);
}

TEST(XmlSerializationTest, OwnedVehicleListWritesItsIdsAsStringItems)
{
    SavedVehiclesList list;
    list.VehicleIDs = std::vector<std::string>{"Vehicle_abcde", "Vehicle_fghij"};
    EXPECT_EQ(XmlSerialization::SerializeData(list),
              kHead + "<SavedVehiclesList" + kNamespaces +
                  "><VehicleIDs><string>Vehicle_abcde</string><string>Vehicle_fghij</string></VehicleIDs>"
                  "</SavedVehiclesList>");
    // A null list leaves the root without content, and it is then written as one self-closing
    // element.
    EXPECT_EQ(XmlSerialization::SerializeData(SavedVehiclesList{}), kHead + "<SavedVehiclesList" + kNamespaces + " />");
}

TEST(XmlSerializationTest, NestedRecordTextIsEscapedAndKeepsItsOwnMark)
{
    StatsData stats;
    stats.Money = 5;
    const std::string nested = XmlSerialization::SerializeData(stats);
    VehicleData vehicle;
    vehicle.VehicleName = "Hauler 2";
    // The field holds a complete record as text, so the nested declaration and tags must be
    // escaped or they would end up as part of the outer document.
    vehicle.CarControllerXMLData = nested;
    vehicle.PurchasedPartsList = std::vector<std::string>{"Snorkel"};

    const std::string text = XmlSerialization::SerializeData(vehicle);
    // The nested text keeps its own byte order mark inside the element. Null fields such as
    // SuspensionControllerXMLData leave no trace, while the plain bool is written even when false.
    EXPECT_EQ(text, kHead + "<VehicleData" + kNamespaces +
                        "><VehicleName>Hauler 2</VehicleName><CarControllerXMLData>" + kBom +
                        "&lt;?xml version=\"1.0\" encoding=\"utf-8\"?&gt;&lt;StatsData" + kNamespaces +
                        "&gt;&lt;Money&gt;5&lt;/Money&gt;&lt;Gold&gt;0&lt;/Gold&gt;&lt;XP&gt;0&lt;/XP&gt;"
                        "&lt;SelectedTruckID&gt;0&lt;/SelectedTruckID&gt;&lt;DynoRuns&gt;0&lt;/DynoRuns&gt;"
                        "&lt;/StatsData&gt;</CarControllerXMLData><PurchasedPartsList><string>Snorkel</string>"
                        "</PurchasedPartsList><equippedTrailer>false</equippedTrailer></VehicleData>");

    const auto back = XmlSerialization::DeserializeData<VehicleData>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->CarControllerXMLData, nested);
    EXPECT_FALSE(back->SuspensionControllerXMLData);
    EXPECT_EQ(XmlSerialization::DeserializeData<StatsData>(back->CarControllerXMLData)->Money, 5);
}

TEST(XmlSerializationTest, ReaderToleratesOtherWritersForms)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // Each text gives Money 7 and XP 2 and leaves out Gold, which must then be 0. An unknown
    // element is skipped with all its content, and blanks around a number are dropped.
    const Case cases[] = {
        {"no mark", "<?xml version=\"1.0\"?><StatsData><Money>7</Money><XP>2</XP></StatsData>"},
        {"no declaration", "<StatsData><Money>7</Money><XP>2</XP></StatsData>"},
        {"other order, unknown element", kBom + "<StatsData><Extra><Deep>1</Deep></Extra><XP>2</XP><Money>7</Money>"
                                                "</StatsData>"},
        {"indented", "<StatsData" + kNamespaces + ">\r\n  <Money> 7 </Money>\n  <XP>2</XP>\n</StatsData>\n"},
        {"comment and cdata", "<StatsData><!-- old --><Money><![CDATA[7]]></Money><XP>2</XP></StatsData>"},
    };
    for (const Case& c : cases) {
        const auto stats = XmlSerialization::DeserializeData<StatsData>(c.text);
        ASSERT_TRUE(stats) << c.what;
        EXPECT_EQ(stats->Money, 7) << c.what;
        EXPECT_EQ(stats->Gold, 0) << c.what;
        EXPECT_EQ(stats->XP, 2) << c.what;
    }
}

TEST(XmlSerializationTest, ReaderTakesEveryWrittenFormOfAValue)
{
    // Blanks in a string are kept, unlike those around a number. The references cover hex and
    // decimal and become UTF-8 of one to four bytes: &#233; gives C3 A9 and &#x1F600; gives F0 9F
    // 98 80.
    const auto rig = XmlSerialization::DeserializeData<Rig>(
        "<Rig><Locked>1</Locked><Note></Note><Name>  two  spaces &#x41;&#233;&#x1F600;&#9;</Name>"
        "<Travel>1E-05</Travel><Ratios><float>1.5e3</float></Ratios><Front><Tyre/></Front></Rig>");
    ASSERT_TRUE(rig);
    EXPECT_TRUE(rig->Locked);
    EXPECT_EQ(rig->Note, "");
    EXPECT_EQ(rig->Name, "  two  spaces A\xC3\xA9\xF0\x9F\x98\x80\t");
    EXPECT_EQ(rig->Travel, 1e-5f);
    EXPECT_EQ(rig->Ratios, std::vector<float>{1500.0f});
    // An empty element reads as an empty string, not as null, whether it is written as a pair of
    // tags or self-closing.
    EXPECT_EQ(rig->Front.Tyre, "");
    EXPECT_EQ(rig->Front.Radius, 0.5f);
    EXPECT_EQ(XmlSerialization::DeserializeData<Rig>("<Rig><Locked>0</Locked></Rig>")->Locked, false);
}

// Records from other players and cloud restores go straight into physics, tuning and colours.
TEST(XmlSerializationTest, NumbersThatAreNotFiniteReadAsMissing)
{
    engine::LogCapture log;
    // Seven values are not finite: Travel, Precise, the radius of each wheel and three list items.
    // The finite values around them must still be read, so such a number costs its own field and
    // not the whole record.
    const auto rig = XmlSerialization::DeserializeData<Rig>(
        "<Rig><Stage>2</Stage><Travel>NaN</Travel><Precise>-INF</Precise><Front><Radius>INF</Radius></Front>"
        "<Spare><Radius>nan</Radius><Tyre>Mud</Tyre></Spare>"
        "<Ratios><float>INF</float><float>3</float><float>-INF</float><float>NaN</float></Ratios></Rig>");
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->Stage, 2);
    EXPECT_EQ(rig->Travel, 0.0f);
    EXPECT_EQ(rig->Precise, 0.0);
    EXPECT_EQ(rig->Front.Radius, 0.5f);
    ASSERT_TRUE(rig->Spare);
    EXPECT_EQ(rig->Spare->Radius, 0.5f);
    EXPECT_EQ(rig->Spare->Tyre, "Mud");
    EXPECT_EQ(rig->Ratios, std::vector<float>{3.0f}) << "a list drops the item";
    const auto lines = log.lines();
    // One line sums up the whole record, however many values were dropped, so a damaged record
    // does not flood the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[0].text, "Record Rig held 7 numbers that are not finite; they keep their defaults");
}

// A record the reader takes can be written back and read again: the writer refuses past the same cap, and what
// the reader would refuse.
TEST(XmlSerializationTest, WriterKeepsToTheReadersLengthCap)
{
    const std::size_t overhead = XmlSerialization::SerializeData(Wheel{0.5f, std::string()}).size();
    // The overhead was measured with <Tyre /> at 8 bytes, while a filled tyre needs 13 for its
    // pair of tags. Taking off 20 therefore leaves the text 15 bytes below the cap.
    Wheel largest{0.5f, std::string(XmlSerialization::kMaxTextBytes - overhead - 20, 'x')};
    const std::string text = XmlSerialization::SerializeData(largest);
    EXPECT_EQ(XmlSerialization::DeserializeData<Wheel>(text), largest);

    // Taken in under the cap, this one grows past it when written: every '>' is escaped.
    const std::string grows =
        "<Wheel><Tyre>" + std::string(XmlSerialization::kMaxTextBytes / 2, '>') + "</Tyre></Wheel>";
    const auto read = XmlSerialization::DeserializeData<Wheel>(grows);
    ASSERT_TRUE(read);
    // Created after the read, so the count below covers the writer's lines alone. Each '>' grows
    // to four bytes, which takes half the cap to twice the cap.
    engine::LogCapture log;
    EXPECT_EQ(XmlSerialization::SerializeData(*read), "");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("Record Wheel not written"), std::string::npos);

    // Nor does the writer write text the reader refuses.
    for (const std::string& tyre : {std::string("Mud\xFF"), std::string("A\0B", 3)}) {
        // Without the clear, the line logged for the first text would also satisfy the check for
        // the second. The second text is built with an explicit length, since a plain literal
        // would end at its NUL.
        log.clear();
        EXPECT_EQ(XmlSerialization::SerializeData(Wheel{0.5f, tyre}), "");
        EXPECT_TRUE(log.contains("Record Wheel not written: it holds text that is not UTF-8"));
    }
}

TEST(XmlSerializationTest, DamagedAndHostileTextsGiveNoRecordAndOneLogLine)
{
    // Ten references to ten letters each make &b; stand for 100 letters, a small model of texts
    // that grow enormously when entities are expanded.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE StatsData [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><StatsData><Money>&b;</Money>"
                               "</StatsData>";
    // The root element alone is well formed, so the refusal rests on the document type declaration
    // before it.
    const std::string external = "<!DOCTYPE StatsData SYSTEM \"file:///etc/passwd\"><StatsData />";
    // The 100 nested elements are closed properly and have an unknown name, so depth is what is
    // wrong here: the limit also holds inside content that the reader skips.
    std::string deep = "<StatsData>";
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    for (int i = 0; i < 100; ++i)
        deep += "</a>";
    deep += "</StatsData>";
    // The filler alone reaches the cap and the tags carry the text past it.
    std::string huge = "<StatsData><Extra>";
    huge += std::string(XmlSerialization::kMaxTextBytes, 'x');
    huge += "</Extra></StatsData>";
    const std::string whole = XmlSerialization::SerializeData(StatsData{});

    struct Case
    {
        // Names the case in a failure message, since many of the texts do not print well.
        const char* what;
        std::optional<std::string> text;
    };
    // Some cases sit just past a limit: 1114112 is one above the last Unicode character, and the
    // low 32 bits of 0x100000000041 are the letter A, which a counter that wraps would accept. C0
    // BC is a two-byte spelling of '<', and E2 82 lacks the third byte of its sequence. Texts
    // containing NUL carry their length explicitly, 41 bytes for the last one.
    const Case cases[] = {
        {"null", std::nullopt},
        {"empty", ""},
        {"not XML", "abc"},
        {"only the mark", kBom},
        {"another record", XmlSerialization::SerializeData(SavedVehiclesList{})},
        {"cut short", whole.substr(0, whole.size() - 5)},
        {"not a number", "<StatsData><Money>lots</Money></StatsData>"},
        {"too large a number", "<StatsData><Money>99999999999</Money></StatsData>"},
        {"not a truth value", "<Rig><Locked>yes</Locked></Rig>"},
        {"unknown enum name", "<Rig><Ground>Lava</Ground></Rig>"},
        {"bad list item", "<Rig><Ratios><float>x</float></Ratios></Rig>"},
        {"entity expansion", laughs},
        {"external entity", external},
        {"undeclared entity", "<StatsData><Money>&nbsp;</Money></StatsData>"},
        {"bare ampersand", "<StatsData><Money>1 & 2</Money></StatsData>"},
        {"nested too deep", deep},
        {"too long", huge},
        {"binary", std::string("\0\xFF\xFE<\x01", 5)},
        // Characters XML forbids, by reference or as raw bytes that are not UTF-8.
        {"reference to NUL", "<StatsData><Money>1</Money><Extra>A&#0;B</Extra></StatsData>"},
        {"reference to NUL in hex", "<StatsData><Extra>A&#x0;B</Extra></StatsData>"},
        {"reference to a control character", "<StatsData><Extra>&#1;</Extra></StatsData>"},
        {"reference to a surrogate", "<StatsData><Extra>&#xD800;</Extra></StatsData>"},
        {"reference past the last character", "<StatsData><Extra>&#1114112;</Extra></StatsData>"},
        {"reference far past the last character", "<StatsData><Extra>&#x100000000041;</Extra></StatsData>"},
        {"reference to a non-character", "<StatsData><Extra>&#xFFFE;</Extra></StatsData>"},
        {"reference without digits", "<StatsData><Extra>&#x;</Extra></StatsData>"},
        {"raw invalid bytes", "<StatsData><Extra>\xFF\xFE</Extra></StatsData>"},
        {"raw surrogate", "<StatsData><Extra>\xED\xA0\x80</Extra></StatsData>"},
        {"raw overlong form", "<StatsData><Extra>\xC0\xBC</Extra></StatsData>"},
        {"raw sequence cut short", "<StatsData><Extra>\xE2\x82</Extra></StatsData>"},
        {"raw NUL", std::string("<StatsData><Extra>A\0B</Extra></StatsData>", 41)},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of one line free of lines from the cases
        // before.
        engine::LogCapture log;
        // The record type follows the text: cases holding <Rig> use fields that StatsData lacks,
        // such as a truth value or an enum. Null text goes to StatsData.
        const bool isRig = c.text && c.text->find("<Rig>") != std::string::npos;
        const bool read = isRig ? XmlSerialization::DeserializeData<Rig>(c.text).has_value()
                                : XmlSerialization::DeserializeData<StatsData>(c.text).has_value();
        EXPECT_FALSE(read) << c.what;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].text, "Error while deserialization") << c.what;
    }
}

TEST(XmlSerializationTest, TextAndBytesConvertWithoutAddingAMark)
{
    const std::vector<std::uint8_t> bytes{0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xBC};
    // The literal is split because 'a' is a hex digit and would otherwise be taken as part of the
    // escape before it.
    EXPECT_EQ(XmlSerialization::UTF8ToString(bytes), "\xEF\xBB\xBF"
                                                     "a\xC3\xBC");
    EXPECT_EQ(XmlSerialization::StringToUTF8("a\xC3\xBC"), (std::vector<std::uint8_t>{'a', 0xC3, 0xBC}));
}

} // namespace

namespace {

// Number punctuation that would turn 1234.5 into 1.234,5 wherever text is made through the global
// locale.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST(XmlSerializationTest, FloatsUseAPointWhateverTheDevicesLanguage)
{
    // The locale takes ownership of the facet, so there is no delete. The call returns the old
    // global locale, which has to be put back for the tests that follow in the same process.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    Wheel wheel;
    wheel.Radius = 1234.5f;
    const std::string text = XmlSerialization::SerializeData(wheel);
    std::locale::global(previous);
    EXPECT_NE(text.find("<Radius>1234.5</Radius>"), std::string::npos) << text;
}

} // namespace
