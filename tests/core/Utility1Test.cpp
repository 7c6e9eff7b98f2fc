/*
 * Checks the text, hashing, naming and lookup helpers of Utility1 against fixed inputs and
 * results. The pure helpers need no setup, while the vehicle and crate part queries run on a
 * saved-data fixture, where a test first puts values into DataStore and then asks about them.
 * Vehicle data has two levels: a stored list holds the ids, and each id is the key of one
 * serialized record. The last test builds two small scenes and searches them for a component type.
 */
#include "SavedDataFixture.h"

#include "core/DataStore.h"
#include "core/SavedVehiclesList.h"
#include "core/Utility1.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

TEST(Utility1Test, CashToGoldRoundsUpAndCostsAtLeastOne)
{
    // One gold covers 200 cash and a started 200 counts in full, so 201 gives 2 and 1001 gives 6.
    // Zero and negative amounts still cost 1.
    const std::pair<int, int> cases[] = {{0, 1},   {-50, 1},  {1, 1},    {200, 1},   {201, 2},
                                         {400, 2}, {1000, 5}, {1001, 6}, {-1000, 1}, {2'000'000'000, 10'000'000}};
    for (const auto& [cash, gold] : cases)
        EXPECT_EQ(Utility1::CashToGold(cash), gold) << cash;
}

TEST(Utility1Test, Md5IsLowerCaseHex)
{
    EXPECT_EQ(Utility1::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utility1::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // These two bytes are one letter in UTF-8; the digest is taken over the bytes, not over
    // characters.
    EXPECT_EQ(Utility1::MD5("\xC3\xBC"), "c03410a5204b21cd8229ff754688d743");
    EXPECT_TRUE(Utility1::HashMatch("abc", "900150983cd24fb0d6963f7d28e17f72"));
    // The comparison is by exact text, so the same digest in capitals does not match.
    EXPECT_FALSE(Utility1::HashMatch("abc", "900150983CD24FB0D6963F7D28E17F72"));
}

TEST(Utility1Test, RandomDigitsHaveTheLengthAndIgnoreReseedsOfTheSharedGenerator)
{
    EXPECT_EQ(Utility1::RandomDigits(0), "");
    EXPECT_EQ(Utility1::RandomDigits(-3), "");
    std::set<char> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string digits = Utility1::RandomDigits(10);
        ASSERT_EQ(digits.size(), 10u);
        EXPECT_TRUE(std::regex_match(digits, std::regex("[0-9]{10}"))) << digits;
        seen.insert(digits.begin(), digits.end());
    }
    // 500 digits were drawn by now, so a digit that did not turn up points to a wrong range and
    // not to chance.
    EXPECT_EQ(seen.size(), 10u);

    // Two players who built the same map have reseeded the shared generator alike; their room names must differ.
    engine::Random::initState(1234);
    // Drawn from the shared generator, both texts would start from seed 1234 and be equal. By
    // chance alone, two texts of ten digits agree once in ten billion.
    const std::string first = Utility1::RandomDigits(10);
    engine::Random::initState(1234);
    EXPECT_NE(Utility1::RandomDigits(10), first);
}

TEST(Utility1Test, GeneratedNamesArePrefixSuffixAndNumber)
{
    const std::regex form("(Trail|Winch|Diesel|Mud|Tread|Rut|Dirt|Bog|Gear|Fast|Quick|Rock|Stone|Water|Sand)"
                          "(Dog|Master|Hawk|Killer|Man|Boss|Rig|Smoke|Dust)([0-9]+)");
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = Utility1::GenerateName();
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(name, parts, form)) << name;
        EXPECT_LT(std::stoi(parts[3]), 500) << name;
        // Going to int and back must give the same text, which rules out leading zeros such as
        // 007.
        EXPECT_EQ(parts[3].str(), std::to_string(std::stoi(parts[3]))) << name;
        names.insert(name);
    }
    // 15 prefixes, 9 suffixes and 500 numbers allow 67,500 names, so a few repeats among 200 are
    // accepted but not many.
    EXPECT_GT(names.size(), 150u);
}

TEST(Utility1Test, WordFilterStarsPartWordsInsideLongerWords)
{
    // A match becomes one star per character, an inner space included. Case is ignored, and
    // letters of several bytes near a match come through whole.
    const std::pair<std::string, std::string> cases[] = {
        {"grass", "gr***"},
        {"Shit happens", "**** happens"},
        {"SHITTER", "*******"},
        {"my douche bag", "my **********"},
        {"Mud Rock 4x4", "Mud Rock 4x4"},
        {"", ""},
        {"Grüße passt", "Grüße p***t"},
    };
    for (const auto& [text, cleaned] : cases) {
        EXPECT_EQ(Utility1::CleanBadWords(text), cleaned) << text;
        EXPECT_EQ(Utility1::HasBadWord(text), cleaned != text) << text;
    }
    // Lines without the star filter whole words only.
    const WordFilter whole({"mud", "*rock"});
    // The plain entry leaves "muddy" alone, while the starred one also matches inside "rocky" and
    // covers its four letters.
    EXPECT_EQ(whole.Clean("mud muddy rocky"), "*** muddy ****y");
}

TEST(Utility1Test, NetworkShorteningOfRecordTagsIsUndone)
{
    const std::string xml = "<SuspensionValue><ValueName>Travel</ValueName><valueType>Float</valueType>"
                            "<FloatValue>0.3</FloatValue><IntValue>0</IntValue></SuspensionValue>";
    const std::string shortened = Utility1::CompressXMLData(xml);
    // Tag names are replaced but element text is not: FloatValue becomes @F while the value Float
    // stays.
    EXPECT_EQ(shortened, "<@SV><@VN>Travel</@VN><@vT>Float</@vT><@F>0.3</@F><@I>0</@I></@SV>");
    EXPECT_EQ(Utility1::DecompressXMLData(shortened), xml);
    EXPECT_FALSE(Utility1::IsXMLDataCompressed(xml));
    EXPECT_TRUE(Utility1::IsXMLDataCompressed(shortened));
    // An abbreviation in element text is enough for the text to count as compressed.
    EXPECT_TRUE(Utility1::IsXMLDataCompressed("<a>@I</a>"));
}

using OwnedVehiclesTest = SavedDataFixture;

// Stores each record under its own id, then the ids under kStoredKey, replacing a list stored
// there before.
void storeVehicles(const std::vector<std::pair<std::string, VehicleData>>& vehicles)
{
    SavedVehiclesList list;
    // The list starts out null, so it needs a vector before ids can be added.
    list.VehicleIDs = std::vector<std::string>();
    for (const auto& [id, vehicle] : vehicles) {
        list.VehicleIDs->push_back(id);
        DataStore::SetString(id, XmlSerialization::SerializeData(vehicle));
    }
    DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
}

VehicleData vehicle(const char* name, bool trailer = false)
{
    VehicleData data;
    data.VehicleName = name;
    data.equippedTrailer = trailer;
    return data;
}

TEST_F(OwnedVehiclesTest, QueriesReadTheListAndEveryRecord)
{
    EXPECT_FALSE(Utility1::OwnsVehicle("Hauler 2"));
    EXPECT_EQ(Utility1::EqiuppedTrailer(), "");
    EXPECT_FALSE(Utility1::DoesTruckExist("Vehicle_abcde"));

    storeVehicles({{"Vehicle_abcde", vehicle("Hauler 2")},
                   {"Vehicle_trail", vehicle("Flatbed", true)},
                   {"Vehicle_other", vehicle("Gooseneck", true)}});
    DataStore::SetString("Vehicle_broke", "not a record");
    SavedVehiclesList list =
        *XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString(SavedVehiclesList::kStoredKey));
    // The two ids put in front have no record and an unreadable one. The queries below must step
    // over both to reach the good records.
    list.VehicleIDs->insert(list.VehicleIDs->begin(), {"Vehicle_gone", "Vehicle_broke"});
    DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));

    EXPECT_TRUE(Utility1::OwnsVehicle("hAULER 2"));
    EXPECT_FALSE(Utility1::OwnsVehicle("Hauler"));
    // Two of the vehicles are equipped trailers; the first in list order is taken, and the answer
    // is its id, not its name.
    EXPECT_EQ(Utility1::EqiuppedTrailer(), "Vehicle_trail");
    EXPECT_TRUE(Utility1::DoesTruckExist("Vehicle_abcde"));
    EXPECT_FALSE(Utility1::DoesTruckExist("vehicle_abcde"));
}

TEST_F(OwnedVehiclesTest, FoundAllPartsNeedsEveryCratePart)
{
    // Entries are compared as whole numbers, so 10 does not stand in for part 1. Order and empty
    // entries between commas do not matter.
    const std::pair<const char*, bool> cases[] = {
        {",0,1,2,3,4,5,6,7,8,9", true},
        {"9,8,7,6,5,4,3,2,1,0,,", true},
        {"0,1,2,3,4,5,6,7,8", false},
        {"0,10,2,3,4,5,6,7,8,9", false},
        {"", false},
    };
    for (const auto& [stored, all] : cases) {
        DataStore::SetString("FoundPartsFF4", stored);
        EXPECT_EQ(Utility1::FoundAllParts("4"), all) << stored;
    }
    EXPECT_FALSE(Utility1::FoundAllParts("8"));
}

} // namespace

namespace {

struct Flag : engine::Component
{
};

TEST(FindObjectsOfTypeAllTest, WalksLoadedScenesInOrderInactiveObjectsIncluded)
{
    using namespace engine;
    Runtime runtime;
    SceneRegistry::add("Field", [](Scene&) {
        GameObject* red = GameObject::create("Red");
        red->addComponent<Flag>();
        GameObject* pole = GameObject::create("Pole", red->transform());
        pole->addComponent<Flag>();
        pole->setActive(false);
        GameObject::create("Blue")->addComponent<Flag>();
    });
    SceneRegistry::add("Camp", [](Scene&) { GameObject::create("Green")->addComponent<Flag>(); });
    ASSERT_TRUE(SceneManager::load("Field"));
    // Additive loading keeps the first scene loaded, so the search has two scenes to cross.
    ASSERT_TRUE(SceneManager::load("Camp", LoadMode::Additive));
    HeadlessRunner().runFrames(1);

    std::vector<std::string> names;
    for (const Flag* flag : Utility1::FindObjectsOfTypeAll<Flag>())
        names.push_back(flag->gameObject()->name());
    // Scenes come in load order, and a child follows its parent before the next root, so the
    // inactive Pole stands between Red and Blue.
    EXPECT_EQ(names, (std::vector<std::string>{"Red", "Pole", "Blue", "Green"}));
}

} // namespace
