// The SQLite save: what survives closing, crashing and damage, and what the player is told.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>

#include "engine/storage/sqlite_store.h"
#include "full_disk_vfs.h"
#include "storage_test_support.h"

namespace Engine::Testing {
namespace {

namespace fs = std::filesystem;

// Runs SQL on the file through a connection of its own, the way another program would.
std::string RawQuery(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string first;
    char* error = nullptr;
    const int code = sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int columns, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (text.empty() && columns > 0 && values[0]) {
                text = values[0];
            }
            return 0;
        },
        &first, &error);
    EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return first;
}

void WriteBytes(const fs::path& path, std::streamoff offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file) << path;
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class SqliteStoreTest : public ::testing::Test {
protected:
    TempSaveDir dir;
    fs::path savePath = dir.File("save.sqlite");
};

TEST_F(SqliteStoreTest, EverythingWrittenIsThereAfterReopen) {
    {
        SqliteStore store(savePath);
        for (const StoredEntry& entry : EdgeEntries()) {
            store.Set(entry.key, entry.value);
        }
        store.SetInt("Level", 4);
        store.SetString("Level", "replaced");
        store.SetInt("Doomed", 1);
        store.DeleteKey("Doomed");
    }
    std::vector<StoredEntry> expected = EdgeEntries();
    expected.insert(expected.begin() + 5, {"Level", StoredValue{std::string("replaced")}});

    SqliteStore reopened(savePath);
    EXPECT_EQ(Describe(reopened.Entries()), Describe(expected));
    EXPECT_TRUE(reopened.Warnings().empty());
    EXPECT_EQ(RawQuery(savePath, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, WritesReachTheFileWhileTheStoreIsStillOpen) {
    SqliteStore store(savePath);
    store.SetInt("Currency0", 40);
    EXPECT_EQ(RawQuery(savePath, "SELECT value FROM kv WHERE key = 'Currency0'"), "40");
    store.DeleteAll();
    EXPECT_EQ(RawQuery(savePath, "SELECT count(*) FROM kv"), "0");
}

// Writes only append to the log; the checkpoint folds it in, and both a
// checkpointed and a never-checkpointed save reopen with every value.
TEST_F(SqliteStoreTest, WritesNeverCheckpointThemselvesAndCheckpointKeepsEverything) {
    {
        SqliteStore store(savePath);
        for (int i = 0; i < 2000; ++i) store.SetInt("Currency0", i);
        EXPECT_GE(store.LogPages(), 2000) << "a write ran SQLite's own checkpoint";
        EXPECT_EQ(RawQuery(savePath, "SELECT value FROM kv WHERE key = 'Currency0'"), "1999");
        store.Checkpoint();
        EXPECT_EQ(store.LogPages(), 0);
        store.SetInt("Level", 3);
        EXPECT_LE(store.LogPages(), 2);
    }
    SqliteStore reopened(savePath);
    EXPECT_EQ(reopened.GetInt("Currency0"), 1999);
    EXPECT_EQ(reopened.GetInt("Level"), 3);
}

// A game that never ends a level or pauses still keeps its log, and so the
// file beside the save, bounded.
TEST_F(SqliteStoreTest, TheLogIsFoldedInOnceItPassesItsLimitWithoutACheckpointCall) {
    {
        SqliteStore store(savePath);
        int most = 0;
        for (int i = 0; i < SqliteStore::kLogPagesLimit + 50; ++i) {
            store.SetInt("Currency0", i);
            most = std::max(most, store.LogPages());
        }
        EXPECT_LE(most, SqliteStore::kLogPagesLimit + 1);
        EXPECT_LT(store.LogPages(), 100);
    }
    EXPECT_EQ(SqliteStore(savePath).GetInt("Currency0"), SqliteStore::kLogPagesLimit + 49);
}

TEST_F(SqliteStoreTest, CreatesMissingParentFolders) {
    const fs::path nested = dir.File("a") / "b" / "save.sqlite";
    SqliteStore(nested).SetInt("Level", 2);
    EXPECT_EQ(SqliteStore(nested).GetInt("Level"), 2);
}

TEST_F(SqliteStoreTest, DamagedRowsAreKeptAsideWithAWarningAndTheRestLoads) {
    {
        SqliteStore store(savePath);
        store.SetInt("Currency0", 40);
        store.SetString("LevelList", "[0,1]");
        store.SetString("IntAsText.damaged", "an older damaged value");
    }
    RawQuery(savePath,
             "INSERT INTO kv VALUES ('UnknownTag', 7, 1), ('TagNotNumber', 'int', 1), "
             "('IntAsText', 0, 'five'), ('IntTooWide', 0, 5000000000), ('FloatAsInt', 1, 3), "
             "('FloatTooWide', 1, 1e300), ('StringAsBlob', 2, x'00ff'), ('NullValue', 2, NULL)");

    const std::vector<StoredEntry> expected = {
        {"Currency0", StoredValue{int32_t{40}}},
        {"FloatAsInt.damaged", StoredValue{std::string("type 1, value 3")}},
        {"FloatTooWide.damaged", StoredValue{std::string("type 1, value 1.0e+300")}},
        {"IntAsText.damaged", StoredValue{std::string("type 0, value 'five'")}},
        {"IntTooWide.damaged", StoredValue{std::string("type 0, value 5000000000")}},
        {"LevelList", StoredValue{std::string("[0,1]")}},
        {"NullValue.damaged", StoredValue{std::string("type 2, value NULL")}},
        {"StringAsBlob.damaged", StoredValue{std::string("type 2, value X'00FF'")}},
        {"TagNotNumber.damaged", StoredValue{std::string("type 'int', value 1")}},
        {"UnknownTag.damaged", StoredValue{std::string("type 7, value 1")}},
    };
    {
        SqliteStore store(savePath);
        EXPECT_EQ(Describe(store.Entries()), Describe(expected));
        ASSERT_EQ(store.Warnings().size(), 8u);
        std::string all;
        for (const std::string& warning : store.Warnings()) {
            EXPECT_NE(warning.find(savePath.string()), std::string::npos) << warning;
            all += warning + "\n";
        }
        for (const char* key : {"UnknownTag", "TagNotNumber", "IntAsText", "IntTooWide", "FloatAsInt",
                                "FloatTooWide", "StringAsBlob", "NullValue"}) {
            EXPECT_NE(all.find(std::string("entry '") + key + "' is damaged"), std::string::npos)
                << key << " missing from\n"
                << all;
            EXPECT_NE(all.find(std::string("kept aside as '") + key + ".damaged'"), std::string::npos) << all;
        }
    }
    // Moved on disk, not only in memory: the next open is healthy and finds the same values.
    SqliteStore reopened(savePath);
    EXPECT_TRUE(reopened.Warnings().empty());
    EXPECT_EQ(Describe(reopened.Entries()), Describe(expected));
}

TEST_F(SqliteStoreTest, ASecondWriterOnTheSameSaveIsRefusedInOneLine) {
    SqliteStore first(savePath);
    first.SetInt("Level", 3);
    try {
        SqliteStore second(savePath);
        FAIL() << "two writers opened one save";
    } catch (const SaveInUseError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'" + savePath.string() + "' is in use by another copy of the game"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // A reader may look while the game plays.
    EXPECT_EQ(SqliteStore(savePath, SqliteStore::Access::ReadOnly).GetInt("Level"), 3);
    first.SetInt("Level", 4);
}

TEST_F(SqliteStoreTest, ADiskThatTakesNoWritesAtStartIsNamedAsSuch) {
    // A child process whose file size limit is 0 sees every write to a file fail, as on a full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        try {
            SqliteStore store(savePath);
            _exit(2);
        } catch (const StorageError& error) {
            const std::string message = error.what();
            const bool named = message.find("'" + savePath.string() + "'") != std::string::npos &&
                               message.find("full") != std::string::npos &&
                               message.find('\n') == std::string::npos;
            _exit(named ? 0 : 3);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: opened, 3: the message does not name the file and a full disk";
}

TEST_F(SqliteStoreTest, ReadOnlyAccessNeverCreatesOrChangesAnything) {
    const fs::path nested = dir.File("missing") / "save.sqlite";
    EXPECT_THROW(SqliteStore(nested, SqliteStore::Access::ReadOnly), StorageError);
    EXPECT_FALSE(fs::exists(nested.parent_path()));
    {
        SqliteStore store(savePath);
        store.SetInt("Level", 2);
    }
    RawQuery(savePath, "INSERT INTO kv VALUES ('Bad', 7, 1)");
    SqliteStore reader(savePath, SqliteStore::Access::ReadOnly);
    EXPECT_EQ(reader.GetInt("Level"), 2);
    EXPECT_EQ(reader.Warnings().size(), 1u);
    EXPECT_THROW(reader.SetInt("Level", 5), StorageError);
    EXPECT_EQ(RawQuery(savePath, "SELECT count(*) FROM kv WHERE key = 'Bad'"), "1");
}

TEST_F(SqliteStoreTest, AtomicallyLandsEveryWriteOrNone) {
    SqliteStore store(savePath);
    store.SetInt("Level", 1);
    store.Atomically([&] {
        store.SetInt("Level", 2);
        store.SetInt("Currency0", 9);
    });
    EXPECT_THROW(store.Atomically([&] {
        store.SetInt("Level", 3);
        store.DeleteKey("Currency0");
        store.SetFloat("Bad", std::numeric_limits<float>::infinity());
    }),
                 std::invalid_argument);
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_EQ(store.GetInt("Currency0"), 9);
    EXPECT_EQ(RawQuery(savePath, "SELECT value FROM kv WHERE key = 'Level'"), "2");
    EXPECT_EQ(RawQuery(savePath, "SELECT value FROM kv WHERE key = 'Currency0'"), "9");
}

// What the game does to the save in one step of play, run while the disk is full.
struct FullDiskCase {
    const char* name;
    std::function<void(SqliteStore&)> write;
    // The entries once the disk takes writes again (on disk and in memory alike).
    std::vector<std::string> expected;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.name;
}

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {
protected:
    TempSaveDir dir;
    fs::path savePath = dir.File("save.sqlite");
    FullDisk disk;
};

const FullDiskCase kFullDiskCases[] = {
    {"Set",
     [](SqliteStore& store) { store.SetInt("Level", 6); },
     {"'Currency0' = int 40", "'Level' = int 6"}},
    {"SetTwiceAndNewKey",
     [](SqliteStore& store) {
         store.SetInt("Level", 6);
         store.SetInt("Level", 7);
         store.SetFloat("BestTime5", 1.5f);
     },
     {"'BestTime5' = float 0x1.8p+0", "'Currency0' = int 40", "'Level' = int 7"}},
    {"DeleteKey", [](SqliteStore& store) { store.DeleteKey("Currency0"); }, {"'Level' = int 5"}},
    {"Atomically",
     [](SqliteStore& store) {
         store.Atomically([&] {
             store.SetInt("Level", 6);
             store.SetInt("Currency0", 60);
         });
     },
     {"'Currency0' = int 60", "'Level' = int 6"}},
    {"DeleteAllThenSet",
     [](SqliteStore& store) {
         store.DeleteAll();
         store.SetInt("Level", 1);
     },
     {"'Level' = int 1"}},
};

// A full disk never stops the game: the write is kept in memory, the player is told once, and
// it lands when space is back, at the next write or checkpoint.
TEST_P(FullDiskTest, WritesWaitInMemoryAndLandWhenSpaceIsBack) {
    {
        SqliteStore store(savePath);
        store.SetInt("Level", 5);
        store.SetInt("Currency0", 40);
    }
    std::vector<std::string> notices;
    {
        SqliteStore store(savePath);
        store.SetNotice([&](const std::string& line) { notices.push_back(line); });
        disk.Fill();
        ASSERT_NO_THROW(GetParam().write(store));
        ASSERT_NO_THROW(store.Checkpoint());
        EXPECT_FALSE(store.AllSaved());
        EXPECT_EQ(Describe(store.Entries()), GetParam().expected) << "the game reads what it wrote";
        EXPECT_EQ(notices, std::vector<std::string>{"Progress can't be saved: the disk is full"});
        disk.Free();
        store.Checkpoint();
        EXPECT_TRUE(store.AllSaved());
        EXPECT_EQ(notices.size(), 2u);
        EXPECT_EQ(Describe(SqliteStore(savePath, SqliteStore::Access::ReadOnly).Entries()),
                  GetParam().expected);
        // Full again at the close: the destructor tries once more and never throws.
        store.SetInt("Late", 1);
        EXPECT_TRUE(store.AllSaved());
        disk.Fill();
        store.SetInt("Late", 2);
    }
    disk.Free();
    SqliteStore reopened(savePath);
    EXPECT_TRUE(reopened.Warnings().empty());
    EXPECT_EQ(reopened.GetInt("Late"), 1);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDiskTest, ::testing::ValuesIn(kFullDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup or sync tool moves another save over the one the game plays on.
TEST_F(SqliteStoreTest, ASaveReplacedWhileTheGameRunsIsNeverMixedWithTheSessionsLog) {
    const fs::path other = dir.File("backup.sqlite");
    {
        SqliteStore backup(other);
        backup.SetInt("Level", 2);
    }
    std::vector<std::string> notices;
    {
        SqliteStore session(savePath);
        session.SetNotice([&](const std::string& line) { notices.push_back(line); });
        session.SetInt("Level", 40);
        // cp other tmp && mv tmp save
        fs::copy_file(other, dir.File("tmp"));
        fs::rename(dir.File("tmp"), savePath);
        EXPECT_THROW(SqliteStore second(savePath), SaveInUseError) << "a second copy plays on the new file";
        session.SetInt("Level", 41);
        session.SetInt("Level", 42);
        EXPECT_EQ(session.GetInt("Level"), 42) << "the session plays on in memory";
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("replaced the save file"), std::string::npos) << notices[0];
    }
    SqliteStore reopened(savePath);
    EXPECT_TRUE(reopened.Warnings().empty());
    EXPECT_EQ(reopened.GetInt("Level"), 2) << "the restored file, untouched by the old session";
    EXPECT_EQ(RawQuery(savePath, "PRAGMA integrity_check"), "ok");
}

// A row whose key is stored as bytes never matches the text key the game looks up.
TEST_F(SqliteStoreTest, KeysStoredAsBytesAreRepairedWithOneLine) {
    {
        SqliteStore store(savePath);
        store.SetInt("Level", 5);
    }
    RawQuery(savePath, "INSERT INTO kv VALUES (CAST('Level' AS BLOB), 0, 9), (CAST('Coins' AS BLOB), 0, 7)");
    {
        SqliteStore store(savePath);
        store.SetInt("Level", 6);
        EXPECT_EQ(store.GetInt("Coins"), 7) << "a lone key of the wrong type keeps its value";
        EXPECT_EQ(store.Warnings().size(), 2u);
        for (const std::string& warning : store.Warnings())
            EXPECT_NE(warning.find("stored as bytes"), std::string::npos) << warning;
    }
    SqliteStore reopened(savePath);
    EXPECT_TRUE(reopened.Warnings().empty());
    EXPECT_EQ(reopened.GetInt("Level"), 6) << "the text key is the one the game writes";
    EXPECT_EQ(reopened.GetInt("Coins"), 7);
    EXPECT_EQ(RawQuery(savePath, "SELECT count(*) FROM kv WHERE typeof(key) <> 'text'"), "0");
}

// The tester's look at a save reads it and nothing else: no lock, no -wal or -shm left behind,
// and a pipe or a folder in its place is named at once instead of waited on.
TEST_F(SqliteStoreTest, ReadingASaveLeavesNoFilesAndRefusesWhatIsNotAFile) {
    {
        SqliteStore store(savePath);
        store.SetInt("Level", 3);
    }
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.File("")))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    EXPECT_EQ(SqliteStore(savePath, SqliteStore::Access::ReadOnly).GetInt("Level"), 3);
    EXPECT_EQ(listing(), before);

    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
    fs::create_directories(dir.File("folder"));
    for (const char* name : {"pipe", "folder"}) {
        for (const auto access : {SqliteStore::Access::ReadOnly, SqliteStore::Access::ReadWrite}) {
            try {
                SqliteStore store(dir.File(name), access);
                ADD_FAILURE() << name << " opened as a save";
            } catch (const StorageError& error) {
                EXPECT_EQ(std::string(error.what()).find("disk may be full"), std::string::npos)
                    << error.what();
                EXPECT_NE(std::string(error.what()).find(dir.File(name).string()), std::string::npos);
            }
        }
    }
}

TEST_F(SqliteStoreTest, AGivenSavePathInAMissingFolderIsRefusedNotCreated) {
    const fs::path nested = dir.File("no") / "such" / "save.sqlite";
    EXPECT_THROW(SqliteStore(nested, SqliteStore::Access::ReadWrite, SqliteStore::Folders::MustExist),
                 StorageError);
    EXPECT_FALSE(fs::exists(dir.File("no")));
}

struct BadSaveCase {
    const char* name;
    // Prepares the file (or folder) at `path` and returns the path to open.
    std::function<fs::path(const fs::path& path)> make;
    const char* expectedReason;
};

void PrintTo(const BadSaveCase& c, std::ostream* out) {
    *out << c.name;
}

const BadSaveCase kBadSaves[] = {
    {"ForeignKvTable",
     [](const fs::path& path) {
         RawQuery(path, "CREATE TABLE kv(name TEXT, data BLOB)");
         return path;
     },
     "its kv table has columns (name, data)"},
    {"OtherProgramsDatabase",
     [](const fs::path& path) {
         RawQuery(path, "CREATE TABLE scores(name TEXT, points INTEGER); CREATE TABLE players(id)");
         return path;
     },
     "is not a Socketfall save (it holds tables (players, scores) but no kv table)"},
    {"KeyNotPrimary",
     [](const fs::path& path) {
         RawQuery(path, "CREATE TABLE kv(key TEXT, type INTEGER, value)");
         return path;
     },
     "is not a Socketfall save"},
    {"PathIsAFolder",
     [](const fs::path& path) {
         fs::create_directories(path);
         return path;
     },
     "is a folder, not a file"},
    {"ParentIsAFile",
     [](const fs::path& path) {
         std::ofstream(path) << "x";
         return path / "save.sqlite";
     },
     "could not create folder"},
};

class BadSaveTest : public ::testing::TestWithParam<BadSaveCase> {
protected:
    TempSaveDir dir;
};

TEST_P(BadSaveTest, OpenThrowsNamingTheFileAndTheFault) {
    const fs::path path = GetParam().make(dir.File("save.sqlite"));
    try {
        SqliteStore store(path);
        FAIL() << "opened a bad save";
    } catch (const StorageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'" + path.string() + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expectedReason), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadSaveTest, ::testing::ValuesIn(kBadSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// A save played for a while: the last-good copy made at a level end holds Level 12, the file
// itself the Level 13 written since.
void MakePlayedSave(const fs::path& path) {
    SqliteStore store(path);
    store.SetInt("Level", 12);
    store.SetInt("Currency0", 1234);
    store.SetInt("Stars3", 3);
    store.SetString("LevelList", std::string(3000, 'l'));
    store.Checkpoint();
    store.SetInt("Level", 13);
}

struct DamagedSaveCase {
    const char* name;
    std::function<void(const fs::path& path)> damage;
    // True when the file as a whole is unreadable and is set aside; else only rows are damaged.
    bool setAside;
};

void PrintTo(const DamagedSaveCase& c, std::ostream* out) {
    *out << c.name;
}

const DamagedSaveCase kDamagedSaves[] = {
    {"TextFile",
     [](const fs::path& path) { std::ofstream(path, std::ios::trunc) << "Level=3\nCurrency0=40\n"; }, true},
    {"HeaderOverwritten", [](const fs::path& path) { WriteBytes(path, 0, std::string(16, 'Z')); }, true},
    // Page 2 of 4096 bytes is the root of the kv table.
    {"TablePageOverwritten",
     [](const fs::path& path) { WriteBytes(path, 4096 + 8, std::string(4000, '\xa5')); }, true},
    // Byte 18 says which writers may change the file; above 2 SQLite opens it read-only.
    {"WriteVersionByteDamaged", [](const fs::path& path) { WriteBytes(path, 18, "\x07"); }, true},
    {"Truncated", [](const fs::path& path) { fs::resize_file(path, 1000); }, true},
    // Bytes 56-59 name the text encoding (1, UTF-8); a value no SQLite knows reads, but every
    // later write fails as the last-good copy cannot be made.
    {"TextEncodingDamaged", [](const fs::path& path) { WriteBytes(path, 56, std::string("\0\xffp\0", 4)); },
     true},
    // Damage SQLite cannot see: a changed value, a changed key name, a changed type.
    {"ValueChanged",
     [](const fs::path& path) { RawQuery(path, "UPDATE kv SET value = 1298 WHERE key = 'Currency0'"); },
     false},
    {"KeyNameChanged",
     [](const fs::path& path) { RawQuery(path, "UPDATE kv SET key = 'Curre#cy0' WHERE key = 'Currency0'"); },
     false},
    {"TypeChanged",
     [](const fs::path& path) { RawQuery(path, "UPDATE kv SET type = 0 WHERE key = 'Currency0'"); }, false},
};

class DamagedSaveTest : public ::testing::TestWithParam<DamagedSaveCase> {
protected:
    TempSaveDir dir;
    fs::path savePath = dir.File("save.sqlite");
};

// Damage never locks the player out: what can be read is kept, the rest comes from the last-good
// copy, a damaged file is kept under a dated name, and one line says so.
TEST_P(DamagedSaveTest, OpensWithTheLastGoodProgressAtLeastAndSaysSo) {
    MakePlayedSave(savePath);
    GetParam().damage(savePath);
    std::vector<std::string> warnings;
    {
        std::optional<SqliteStore> store;
        ASSERT_NO_THROW(store.emplace(savePath));
        warnings = store->Warnings();
        EXPECT_EQ(store->GetInt("Currency0"), 1234);
        EXPECT_EQ(store->GetInt("Stars3"), 3);
        EXPECT_GE(store->GetInt("Level"), 12);
        EXPECT_EQ(store->GetString("LevelList"), std::string(3000, 'l'));
        store->SetInt("Level", 14);
    }
    ASSERT_FALSE(warnings.empty());
    for (const std::string& warning : warnings) {
        EXPECT_NE(warning.find(savePath.string()), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
    }
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.File("")))
        if (entry.path().filename().string().starts_with("save.sqlite.damaged-"))
            aside.push_back(entry.path());
    EXPECT_EQ(aside.size(), GetParam().setAside ? 1u : 0u);
    if (GetParam().setAside) {
        EXPECT_NE(warnings[0].find("kept as '" + aside.at(0).string() + "'"), std::string::npos)
            << warnings[0];
    }
    SqliteStore reopened(savePath);
    EXPECT_TRUE(reopened.Warnings().empty()) << reopened.Warnings()[0];
    EXPECT_EQ(reopened.GetInt("Level"), 14);
    EXPECT_EQ(reopened.GetInt("Currency0"), 1234);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSaveTest, ::testing::ValuesIn(kDamagedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

std::string NoteFor(int32_t counter) {
    // Lengths up to a few pages, so some writes span overflow pages and could tear.
    return std::string(static_cast<size_t>(counter * 37 % 9000), static_cast<char>('a' + counter % 26));
}

TEST_F(SqliteStoreTest, KilledWriterLeavesALastWrittenOrEarlierValue) {
    {
        SqliteStore store(savePath);
        store.SetInt("Counter", 0);
        store.SetString("Note", NoteFor(0));
    }
    // The child reports each committed counter here; a pipe could fill and stall it.
    void* shared = mmap(nullptr, sizeof(std::atomic<int32_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* reported = new (shared) std::atomic<int32_t>(0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int32_t counter = 0;
    for (int round = 0; round < 6; ++round) {
        reported->store(counter);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                SqliteStore store(savePath);
                for (int32_t i = counter + 1;; ++i) {
                    store.SetInt("Counter", i);
                    store.SetString("Note", NoteFor(i));
                    reported->store(i);
                }
            } catch (...) {
                _exit(3);
            }
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (reported->load() == counter && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer exited early, status " << status;

        const int32_t lastReported = reported->load();
        SqliteStore store(savePath);
        EXPECT_TRUE(store.Warnings().empty());
        counter = store.GetInt("Counter", -1);
        ASSERT_GE(counter, lastReported) << "round " << round << " lost a committed write";
        ASSERT_LE(counter, lastReported + 1) << "round " << round;
        const std::string note = store.GetString("Note");
        EXPECT_TRUE(note == NoteFor(counter) || note == NoteFor(counter - 1))
            << "round " << round << ": note of " << note.size() << " bytes fits neither counter " << counter
            << " nor the one before";
    }
    munmap(shared, sizeof(std::atomic<int32_t>));
    RecordProperty("committedWrites", counter);
    EXPECT_GT(counter, 0) << "the writer never got a write in, so nothing was tested";
}

struct SavePathCase {
    const char* dataHome;
    const char* home;
    const char* expected;
};

void PrintTo(const SavePathCase& c, std::ostream* out) {
    *out << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
         << " HOME=" << (c.home ? c.home : "(unset)");
}

class DefaultSavePathTest : public ::testing::TestWithParam<SavePathCase> {
protected:
    // Put the variables back so later tests in this process see the real environment.
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedDataHome);
        Restore("HOME", savedHome);
    }

private:
    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> savedDataHome = Read("XDG_DATA_HOME");
    std::optional<std::string> savedHome = Read("HOME");
};

void SetOrClear(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

TEST_P(DefaultSavePathTest, FollowsXdgThenHome) {
    const SavePathCase& c = GetParam();
    SetOrClear("XDG_DATA_HOME", c.dataHome);
    SetOrClear("HOME", c.home);
    if (c.expected) {
        EXPECT_EQ(DefaultSavePath(), fs::path(c.expected));
    } else {
        EXPECT_THROW(DefaultSavePath(), StorageError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultSavePathTest,
    ::testing::Values(SavePathCase{"/data", "/home/p", "/data/socketfall/save.sqlite"},
                      SavePathCase{nullptr, "/home/p", "/home/p/.local/share/socketfall/save.sqlite"},
                      SavePathCase{"", "/home/p", "/home/p/.local/share/socketfall/save.sqlite"},
                      SavePathCase{"rel", "/home/p", "/home/p/.local/share/socketfall/save.sqlite"},
                      SavePathCase{nullptr, nullptr, nullptr}));

}  // namespace
}  // namespace Engine::Testing
