/*
 * Exercises a key-value store kept in an SQLite file: typed values, reopening, killed processes,
 * grouped writes, and files that are damaged or cannot be opened. Each test works in its own
 * temporary folder, usually writing through one store object and opening another to see what
 * reached the disk. Helpers go behind the store's back by running SQL on its file or overwriting
 * bytes, and a forked child stands for a game that dies. Damage must lead to the file being moved
 * aside and a new one started, whereas an unusable path leads to a session in memory.
 */
#include "platform/store/StoredSettings.h"

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs SQL on a file with SQLite itself, as another tool would; the first answer of the last statement.
std::string sqlOnFile(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string answer;
    // The callback runs once for each row and overwrites the answer, so the first column of the
    // last row remains. NULL becomes empty text, and SQL that yields no rows leaves the answer
    // empty.
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            // Any other value would make sqlite3_exec stop early.
            return 0;
        },
        &answer, nullptr);
    sqlite3_close(db);
    return answer;
}

void overwrite(const std::string& path, std::streamoff at, const std::string& bytes)
{
    // Opening for both reading and writing keeps the existing contents; output mode alone would
    // truncate the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Points one entry of the key index at a row that does not exist. The quick check passes such a file; only the
// full check compares an index with its table.
void breakIndexEntry(const std::string& path)
{
    const long page = std::stol(sqlOnFile(path, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'"));
    const long pageSize = std::stol(sqlOnFile(path, "PRAGMA page_size"));
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes(static_cast<std::size_t>(pageSize), '\0');
    // SQLite numbers pages from 1, so page 3 of 4096 bytes starts at 2 * 4096 = 8192.
    f.seekg((page - 1) * pageSize);
    f.read(bytes.data(), pageSize);
    // An index entry is the key text followed by its row number, one byte for small numbers.
    const auto at = bytes.find("Key25");
    ASSERT_NE(at, std::string::npos);
    // "Key25" is five characters long, so the row number follows at offset 5. Flipping bit 0x40
    // turns row 26, for example, into 90, which is beyond the 50 rows the damage test writes.
    f.seekp((page - 1) * pageSize + static_cast<long>(at) + 5);
    f.put(static_cast<char>(bytes[at + 5] ^ 0x40));
    f.close();
    // Confirms that the damage is of the intended kind: missed by the quick check and found by the
    // full one.
    ASSERT_EQ(sqlOnFile(path, "PRAGMA quick_check"), "ok");
    ASSERT_NE(sqlOnFile(path, "PRAGMA integrity_check"), "ok");
}

class StoredSettingsTest : public ::testing::Test
{
protected:
    std::string file() const { return folder_ + "/" + StoredSettings::kFileName; }

    // Lists the databases that were renamed as damaged. SQLite's -wal and -shm companions are
    // skipped so that one moved store counts once.
    std::vector<fs::path> movedAside() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with(std::string(StoredSettings::kFileName) + ".damaged-") &&
                !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    // Runs `body` in a child process that dies by SIGKILL when the body returns, as a crash or a killed game would.
    void inKilledChild(const std::function<void()>& body)
    {
        // The child works on a copy of the process, so a failed expectation there would not reach
        // the parent's result. The bodies therefore only write, and the checks follow in the
        // parent.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            body();
            raise(SIGKILL);
            // Reached only if raise() fails. _exit skips the exit handlers inherited from the
            // parent, and the parent then sees a normal exit and fails its signal check.
            _exit(1);
        }
        int status = 0;
        // Waiting also ensures that the child no longer has the database open when the parent goes
        // on to read it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
    }

    // folder_ is initialised from temp_, so temp_ has to be declared first.
    TempFolder temp_{"mudrock-settings"};
    const std::string folder_ = temp_.path().string();
};

} // namespace

TEST_F(StoredSettingsTest, KindsAreKeptApartPerKey)
{
    StoredSettings s;
    ASSERT_TRUE(s.open(folder_));
    s.setInt("Money", 2000);
    s.setFloat("Volume", 0.25f);
    s.setString("Name", "Mud");

    EXPECT_EQ(s.getInt("Money"), 2000);
    EXPECT_EQ(s.getFloat("Volume"), 0.25f);
    EXPECT_EQ(s.getString("Name"), "Mud");
    // A getter of another kind answers its default, never a conversion.
    EXPECT_EQ(s.getFloat("Money", -1.0f), -1.0f);
    EXPECT_EQ(s.getString("Money", "none"), "none");
    EXPECT_EQ(s.getInt("Volume", -99999), -99999);
    EXPECT_EQ(s.getInt("Name", 7), 7);
    EXPECT_EQ(s.getInt("Missing", 5), 5);
    EXPECT_EQ(s.getString("Missing", "DIDNOTEXIST"), "DIDNOTEXIST");
    for (const char* key : {"Money", "Volume", "Name"})
        EXPECT_TRUE(s.hasKey(key)) << key;
    // Keys are case-sensitive.
    EXPECT_FALSE(s.hasKey("money"));

    // One value per key: a set of another kind replaces it.
    s.setString("Money", "-12");
    // The text "-12" is not parsed as a number; the integer getter falls back to its default.
    EXPECT_EQ(s.getInt("Money", 0), 0);
    EXPECT_EQ(s.getString("Money"), "-12");

    s.deleteKey("Money");
    EXPECT_FALSE(s.hasKey("Money"));
    s.deleteAll();
    EXPECT_FALSE(s.hasKey("Volume"));
    EXPECT_FALSE(s.hasKey("Name"));

    s.close();
    LogCapture capture;
    // A closed store refuses the write and logs the key; the value is not kept in memory either.
    s.setInt("AfterClose", 1);
    EXPECT_TRUE(capture.contains("write of AfterClose refused"));
    EXPECT_FALSE(s.hasKey("AfterClose"));
}

TEST_F(StoredSettingsTest, ValuesSurviveReopenExactly)
{
    // The value has a byte order mark, a line break and a zero byte in the middle. The zero is
    // added as a separate string because building from one literal would stop there; storing the
    // value as a C string would lose "tail".
    const std::string xml = "\xEF\xBB\xBF<Stats><Money>2000</Money></Stats>\n" + std::string(1, '\0') + "tail";
    {
        // The inner scope destroys this store before the next one opens the file. save() is never
        // called, so the writes have to reach the disk without it.
        StoredSettings s;
        ASSERT_TRUE(s.open(folder_));
        s.setInt("Min", std::numeric_limits<int>::min());
        s.setFloat("Third", 1.0f / 3.0f);
        // The smallest positive float would become 0 if it were rounded or kept as short decimal
        // text.
        s.setFloat("Tiny", std::numeric_limits<float>::denorm_min());
        // SQLite turns a NaN bound as a real number into NULL, so this value needs care to come
        // back as NaN.
        s.setFloat("NotANumber", std::numeric_limits<float>::quiet_NaN());
        s.setString("Stats", xml);
        s.setString("Empty", "");
        s.setString("Gone", "x");
        s.deleteKey("Gone");
        s.setInt("Changed", 1);
        s.setFloat("Changed", 2.5f);
    }
    StoredSettings s;
    ASSERT_TRUE(s.open(folder_));
    EXPECT_EQ(s.getInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.getFloat("Third"), 1.0f / 3.0f);
    EXPECT_EQ(s.getFloat("Tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isnan(s.getFloat("NotANumber")));
    EXPECT_EQ(s.getString("Stats"), xml);
    EXPECT_TRUE(s.hasKey("Empty"));
    // An empty string is a stored value and wins over the default.
    EXPECT_EQ(s.getString("Empty", "default"), "");
    EXPECT_FALSE(s.hasKey("Gone"));
    EXPECT_EQ(s.getFloat("Changed"), 2.5f);
    EXPECT_EQ(s.getInt("Changed", -1), -1);
}

TEST_F(StoredSettingsTest, KilledWriterLosesNothingItWrote)
{
    struct Case
    {
        const char* name;
        bool save;
    };
    // Both rounds use the same file, so each writes its own name to VehiclesList; otherwise the
    // second could pass on what the first left behind.
    for (const auto& c : {Case{"without save", false}, Case{"after save", true}}) {
        inKilledChild([&] {
            StoredSettings s;
            s.open(folder_);
            s.setInt("Gold", 50);
            s.setString("VehiclesList", c.name);
            if (c.save)
                s.save();
        });
        StoredSettings s;
        ASSERT_TRUE(s.open(folder_));
        EXPECT_EQ(s.getInt("Gold"), 50) << c.name;
        EXPECT_EQ(s.getString("VehiclesList"), c.name);
    }
}

TEST_F(StoredSettingsTest, WritesTogetherLandAllOrNothing)
{
    {
        StoredSettings s;
        ASSERT_TRUE(s.open(folder_));
        s.setString("Stats", "old record");
        s.setString("SH", "old check");

        // A unit that throws half way leaves memory and disk as they were.
        EXPECT_FALSE(s.writeTogether([&] {
            s.setString("Stats", "new record");
            // The nested unit completes, but it belongs to the outer one, so the later throw
            // undoes its write too.
            s.writeTogether([&] { s.setInt("Nested", 1); });
            throw std::runtime_error("check value failed");
        }));
        EXPECT_EQ(s.getString("Stats"), "old record");
        EXPECT_FALSE(s.hasKey("Nested"));

        // A failing inner unit fails the whole.
        EXPECT_FALSE(s.writeTogether([&] {
            s.setString("Stats", "inner");
            // The inner call catches the exception and the outer body returns normally, yet the
            // outer unit must still report failure and roll back.
            EXPECT_FALSE(s.writeTogether([] { throw 1; }));
        }));
        EXPECT_EQ(s.getString("Stats"), "old record");

        EXPECT_TRUE(s.writeTogether([&] {
            s.setString("Stats", "record 2");
            s.setString("SH", "check 2");
            // Nested was rolled back earlier, so this deletes a missing key, which must not fail
            // the unit.
            s.deleteKey("Nested");
        }));
    }

    // Killed in the middle of a unit: after the crash the store holds the last complete unit.
    inKilledChild([&] {
        StoredSettings s;
        s.open(folder_);
        s.writeTogether([&] {
            s.setString("Stats", "record 3");
            // Saving inside an open unit must not commit the part written so far: after the kill
            // the store still has to hold "record 2".
            s.save();
            raise(SIGKILL);
        });
    });
    StoredSettings s;
    ASSERT_TRUE(s.open(folder_));
    EXPECT_EQ(s.getString("Stats"), "record 2");
    EXPECT_EQ(s.getString("SH"), "check 2");
}

TEST_F(StoredSettingsTest, DamagedFileIsMovedAsideAndAFreshStoreStarts)
{
    // Each entry takes the path of a healthy, closed store and spoils the file in its own way.
    // Some results are not SQLite files at all, while others open normally and are unusable only
    // because of their encoding or table layout.
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"garbage", [](const std::string& path) { std::ofstream(path, std::ios::trunc) << std::string(8192, 'x'); }},
        {"broken pages", [](const std::string& path) { overwrite(path, 100, std::string(4000, '\x5A')); }},
        // SQLite answers "unsupported file format", not "corrupt".
        {"schema format out of range",
         [](const std::string& path) {
             // Bytes 44 to 47 of the SQLite header hold the schema format as a big-endian number,
             // with 4 the highest defined, so 5 is just out of range. The braces build a four-byte
             // string that keeps its zeros.
             overwrite(path, 44, {0, 0, 0, 5});
         }},
        {"index that disagrees with its table", breakIndexEntry},
        {"text kept as UTF-16",
         [](const std::string& path) {
             // The encoding of a database is fixed once it has been created, so the old file has
             // to go before a UTF-16 one can be made.
             fs::remove(path);
             sqlOnFile(path, "PRAGMA encoding = 'UTF-16le'; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, "
                             "kind INTEGER NOT NULL, value); INSERT INTO settings VALUES ('Key1', 2, 'v');");
         }},
        {"settings table of another shape",
         [](const std::string& path) {
             fs::remove(path);
             sqlOnFile(path, "CREATE TABLE settings (name, data); INSERT INTO settings VALUES ('Key1', 'v');");
         }},
    };
    for (const auto& c : cases) {
        // Clears what earlier cases moved aside, so that the count of one below belongs to this
        // case.
        for (const auto& old : movedAside())
            fs::remove(old);
        {
            StoredSettings s;
            ASSERT_TRUE(s.open(folder_));
            // The damage and the checks rely on these keys: the index case searches for Key25, and
            // Key1 must be gone after recovery.
            for (int i = 0; i < 50; ++i)
                s.setString("Key" + std::to_string(i), std::string(100, 'v'));
            ASSERT_TRUE(s.save());
        }
        const auto goodSize = fs::file_size(file());
        c.damage(file());

        LogCapture capture;
        StoredSettings s;
        EXPECT_TRUE(s.open(folder_)) << c.name;
        EXPECT_FALSE(s.inMemoryOnly()) << c.name;
        EXPECT_FALSE(s.hasKey("Key1")) << c.name;
        EXPECT_TRUE(capture.contains("is damaged; moved to")) << c.name;
        EXPECT_EQ(capture.count(LogLevel::Error), 1) << c.name;
        const auto aside = movedAside();
        ASSERT_EQ(aside.size(), 1u) << c.name;
        // The moved file must still have its contents. Some cases replace the store with a smaller
        // file, so the bound is the good size or 4096 bytes, whichever is less.
        EXPECT_GE(fs::file_size(aside[0]), std::min<std::uintmax_t>(goodSize, 4096)) << c.name;

        s.setInt("Fresh", 1);
        s.close();
        ASSERT_TRUE(s.open(folder_));
        EXPECT_EQ(s.getInt("Fresh"), 1) << c.name;
        // Leaves an empty store, so the next case starts without this one's keys.
        s.deleteAll();
    }
}

TEST_F(StoredSettingsTest, UnusableFileIsLeftAloneAndTheSessionRunsInMemory)
{
    // A folder where the database should be cannot be opened, but it is not damage: nothing may be moved or lost.
    fs::create_directory(file());
    LogCapture capture;
    StoredSettings s;
    EXPECT_FALSE(s.open(folder_));
    EXPECT_TRUE(s.inMemoryOnly());
    EXPECT_TRUE(capture.contains("in memory only"));
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(fs::is_directory(file()));

    s.setInt("Money", 10);
    EXPECT_EQ(s.getInt("Money"), 10);
    // Rolling back a failed unit has to work in memory as well, without a database behind it.
    EXPECT_FALSE(s.writeTogether([&] {
        s.setInt("Money", 20);
        throw 0;
    }));
    EXPECT_EQ(s.getInt("Money"), 10);
}

TEST_F(StoredSettingsTest, CurrentStoreOpensInTheDataFolder)
{
    const std::string previous = DataFolder::path();
    DataFolder::setPath(folder_);
    // The current store is shared by the whole process. Closing it makes the next use open it
    // again, this time in the new folder.
    StoredSettings::current().close();
    StoredSettings::current().setInt("GraphicsLevel", 2);
    EXPECT_EQ(StoredSettings::current().filePath(), file());
    // Closing between the write and the read shows that the value comes back from the file.
    StoredSettings::current().close();
    EXPECT_EQ(StoredSettings::current().getInt("GraphicsLevel"), 2);
    // Closed before the path is restored, so that later users do not keep writing into the
    // temporary folder.
    StoredSettings::current().close();
    DataFolder::setPath(previous);
}
