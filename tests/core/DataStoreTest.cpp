/*
 * Checks the typed key store and the index it keeps beside the values. Each indexed write updates
 * a record in usedKeys and rewrites the UsedKeys text, which a restarted game reads back on first
 * use. Tests compare that text directly, and write to StoredSettings when they need data the store
 * did not produce itself. Clear, DeleteKey, the typed readers and the field-find helpers are
 * tested on the same storage.
 */
#include "SavedDataFixture.h"

#include "core/DataStore.h"
#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

namespace {

using DataStoreTest = SavedDataFixture;

// Reads the raw setting, past the store. A record is name}stamp}uploaded}type|, with types 0
// string, 1 int, 2 bool, 3 long and 4 float. The default tells a missing index from an empty one.
std::string usedKeysText()
{
    return engine::StoredSettings::current().getString("UsedKeys", "<none>");
}

// Asking for a key must not create the index; the first write does.
TEST_F(DataStoreTest, FirstWriteOnAFreshInstallStartsTheIndex)
{
    EXPECT_TRUE(DataStore::usedKeys.empty());
    EXPECT_FALSE(DataStore::HasKey("UsedKeys"));
    DataStore::SetInt("GameSound", 1);
    EXPECT_EQ(usedKeysText(), "GameSound}" + std::to_string(kNow) + "}0}1|");
    EXPECT_EQ(DataStore::GetInt("GameSound"), 1);
}

TEST_F(DataStoreTest, IndexTextFollowsASequenceOfWrites)
{
    engine::Ticks now = 100;
    engine::setClockForTests([&] { return now; });
    DataStore::SetString("Stats", "<x/>");
    DataStore::SetBool("UseFBName", true);
    DataStore::SetLong("DesertLoopTruck", 1234);
    DataStore::SetFloat("Zoom", 1.5f);
    EXPECT_EQ(usedKeysText(), "Stats}100}0}0|UseFBName}100}0}2|DesertLoopTruck}100}0}3|Zoom}100}0}4|");

    // The import re-creates downloaded keys as uploaded; a later write marks its key changed again and restamps
    // every record without moving any.
    DataStore::savingCloudKeys = true;
    DataStore::SetString("Stats", "<y/>");
    DataStore::savingCloudKeys = false;
    now = 200;
    DataStore::SetBool("UseFBName", false);
    EXPECT_EQ(usedKeysText(), "Stats}200}1}0|UseFBName}200}0}2|DesertLoopTruck}200}0}3|Zoom}200}0}4|");

    // The same name under a second kind is a record of its own; deleting the name drops only the first record.
    DataStore::SetInt("DesertLoopTruck", 7);
    EXPECT_EQ(DataStore::usedKeys.size(), 5u);
    DataStore::DeleteKey("DesertLoopTruck");
    EXPECT_EQ(usedKeysText(), "Stats}200}1}0|UseFBName}200}0}2|Zoom}200}0}4|DesertLoopTruck}200}0}1|");
    // The value is gone although an int record of the same name is still in the index, so HasKey
    // answers from the stored values.
    EXPECT_FALSE(DataStore::HasKey("DesertLoopTruck"));
}

TEST_F(DataStoreTest, LoadingTheIndexDropsRecordsWithTheWrongNumberOfParts)
{
    // Just A survives: the empty piece has one part, B three and D five, while C has four but its
    // stamp x is not a number.
    engine::StoredSettings::current().setString("UsedKeys", "A}1}1}0||B}2}0|C}x}0}1|D}5}0}1}extra|");
    engine::StoredSettings::current().setString("LastCloudSave", "77");
    restartGame();
    EXPECT_TRUE(DataStore::HasKey("UsedKeys")) << "any first use reads the index";
    ASSERT_EQ(DataStore::usedKeys.size(), 1u);
    const Key& a = DataStore::usedKeys[0];
    EXPECT_EQ(a.Name, "A");
    EXPECT_EQ(a.LastRefresh, 1);
    EXPECT_TRUE(a.Uploaded);
    EXPECT_EQ(a.Type, KeyType::String);
    EXPECT_EQ(DataStore::lastCloudSave, 77);
    EXPECT_EQ(DataStore::cloudExceptions, std::vector<std::string>{"LastCloudSave"});

    // One write restamps the loaded record too, yet A keeps its uploaded mark.
    DataStore::SetInt("GameSound", 0);
    EXPECT_EQ(usedKeysText(), "A}" + std::to_string(kNow) + "}1}0|GameSound}" + std::to_string(kNow) + "}0}1|");
}

TEST_F(DataStoreTest, IndexSurvivesARestart)
{
    DataStore::SetInt("GraphicsLevel", 2);
    DataStore::SetString("GeneratedName", "MudHawk7");
    restartGame();
    EXPECT_EQ(DataStore::GetString("GeneratedName"), "MudHawk7");
    ASSERT_EQ(DataStore::usedKeys.size(), 2u);
    EXPECT_EQ(DataStore::usedKeys[1].Name, "GeneratedName");
}

// Covers the one-argument readers, which give an empty optional or zero, and those with a default.
// A stored false must win over a default of true.
TEST_F(DataStoreTest, ReadersAnswerTheirDefaultsForKeysNeverWritten)
{
    EXPECT_FALSE(DataStore::GetString("Nothing"));
    EXPECT_EQ(DataStore::GetString("Nothing", "fallback"), "fallback");
    EXPECT_EQ(DataStore::GetInt("Nothing"), 0);
    EXPECT_EQ(DataStore::GetInt("Nothing", 4), 4);
    EXPECT_EQ(DataStore::GetFloat("Nothing", 0.5f), 0.5f);
    EXPECT_EQ(DataStore::GetLong("Nothing"), 0);
    EXPECT_TRUE(DataStore::GetBool("Nothing", true));
    DataStore::SetBool("PostFX", false);
    EXPECT_FALSE(DataStore::GetBool("PostFX", true));
    // This value does not fit in 32 bits, so a narrowing anywhere on the way would show.
    DataStore::SetLong("Record", -9'000'000'000);
    EXPECT_EQ(DataStore::GetLong("Record"), -9'000'000'000);
    // Written past the store. The whole text has to be a number: "12abc" reads as 0, not 12.
    engine::StoredSettings::current().setString("Garbled", "12abc");
    EXPECT_EQ(DataStore::GetLong("Garbled"), 0);
    // PostFX and Record: neither the reads nor the raw setting added a record.
    EXPECT_EQ(DataStore::usedKeys.size(), 2u);
}

TEST_F(DataStoreTest, ClearErasesIndexedAndUnindexedKeys)
{
    DataStore::SetString("Stats", "x");
    // Bypasses the index, so a Clear that merely walked usedKeys would leave this key behind.
    engine::StoredSettings::current().setInt("TutorialShown", 1);
    DataStore::Clear();
    EXPECT_TRUE(DataStore::usedKeys.empty());
    for (const char* key : {"Stats", "TutorialShown", "UsedKeys"})
        EXPECT_FALSE(DataStore::HasKey(key)) << key;
    DataStore::SetInt("GraphicsLevel", 2);
    EXPECT_TRUE(DataStore::HasKey("UsedKeys"));
}

// The value is still stored and readable, but no record is added. Indexed, Map}Route would load as
// five parts and be dropped, and Map|Route would come back as a key named Route.
TEST_F(DataStoreTest, NamesThatWouldBreakTheIndexOrTheDumpAreNotIndexed)
{
    DataStore::SetInt("GameSound", 1);
    const std::string before = usedKeysText();
    for (const std::string name : {"Map}Route", "Map|Route", "Map<;>Route", "Map<{-_-}>Route"}) {
        engine::LogCapture log;
        DataStore::SetLong(name, 42);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << name;
        EXPECT_EQ(usedKeysText(), before) << name;
        EXPECT_EQ(DataStore::GetLong(name), 42) << name;
    }
    engine::LogCapture log;
    DataStore::SetInt("", 3);
    EXPECT_TRUE(log.contains("Exception adding key for datastore"));
    EXPECT_EQ(usedKeysText(), before);
    EXPECT_EQ(DataStore::GetInt(""), 3);
}

// Finds 3 and 5 give 5 although 4 is missing, while number 10 is not counted. With ten part
// numbers stored for find 5, the current one moves on to 6.
TEST_F(DataStoreTest, FieldFindHuntsCountTheHighestFinishedOne)
{
    EXPECT_EQ(DataStore::LastFoundFieldFind(), 0);
    DataStore::SetBool("FoundFieldFind10", true);
    EXPECT_EQ(DataStore::LastFoundFieldFind(), 0);
    DataStore::SetBool("FoundFieldFind3", true);
    DataStore::SetBool("FoundFieldFind5", true);
    EXPECT_EQ(DataStore::LastFoundFieldFind(), 5);
    EXPECT_EQ(DataStore::CurrentFieldFind(), 5);
    DataStore::SetString("FoundPartsFF5", "9,8,7,6,5,4,3,2,1,0");
    EXPECT_EQ(DataStore::CurrentFieldFind(), 6);
}

TEST_F(DataStoreTest, KeysReadTheirValuesAsText)
{
    DataStore::SetInt("Int", 7);
    DataStore::SetLong("Long", -12);
    DataStore::SetBool("Bool", true);
    DataStore::SetFloat("Float", 0.1f);
    DataStore::SetString("String", "Mud\nRock");
    // These two records go straight into the index: one has no stored value, the other a type
    // outside the enum. Both must read as empty text.
    DataStore::usedKeys.push_back(Key::MakeKey("Missing", KeyType::String));
    DataStore::usedKeys.push_back(Key::MakeKey("Odd", static_cast<KeyType>(9)));
    const char* expected[] = {"7", "-12", "True", "0.1", "Mud\nRock", "", ""};
    ASSERT_EQ(DataStore::usedKeys.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        Key& key = DataStore::usedKeys[i];
        // Populate fetches the value from the store; ValueAsString then formats what it fetched.
        key.Populate();
        EXPECT_EQ(key.ValueAsString(), expected[i]) << key.Name;
    }
    EXPECT_FALSE(DataStore::usedKeys[5].String);

    // Values of another kind under the name read as not stored.
    Key wrongKind = Key::MakeKey("String", KeyType::Int);
    wrongKind.Populate();
    EXPECT_EQ(wrongKind.Int, 0);
}

} // namespace
