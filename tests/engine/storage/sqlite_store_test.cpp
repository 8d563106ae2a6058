// The SQLite save: what survives closing, crashing and damage, and what the player is told.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/resource.h>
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

TEST_F(SqliteStoreTest, FailedWriteThrowsNamingTheFileAndKeepsTheOldValue) {
    SqliteStore store(savePath);
    store.SetInt("Level", 1);
    RawQuery(savePath, "DROP TABLE kv");
    try {
        store.SetInt("Level", 2);
        FAIL() << "write to a save without its table succeeded";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find(savePath.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("'Level'"), std::string::npos) << error.what();
    }
    EXPECT_EQ(store.GetInt("Level"), 1);
    EXPECT_THROW(store.DeleteAll(), StorageError);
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

fs::path MakeHealthySave(const fs::path& path) {
    SqliteStore store(path);
    for (int i = 0; i < 50; ++i) {
        store.SetString("Key" + std::to_string(i), std::string(100, 'v'));
    }
    return path;
}

const BadSaveCase kBadSaves[] = {
    {"TextFile",
     [](const fs::path& path) {
         std::ofstream(path) << "Level=3\nCurrency0=40\n";
         return path;
     },
     "is not a Socketfall save (file is not a database); move it away to start a fresh save"},
    {"HeaderOverwritten",
     [](const fs::path& path) {
         MakeHealthySave(path);
         WriteBytes(path, 0, std::string(16, 'Z'));
         return path;
     },
     "is not a Socketfall save"},
    {"TablePageOverwritten",
     [](const fs::path& path) {
         MakeHealthySave(path);
         // Page 2 of 4096 bytes is the root of the kv table.
         WriteBytes(path, 4096 + 8, std::string(4000, '\xa5'));
         return path;
     },
     "is damaged"},
    {"WriteVersionByteDamaged",
     [](const fs::path& path) {
         MakeHealthySave(path);
         // Byte 18 says which writers may change the file; above 2 SQLite opens it read-only.
         WriteBytes(path, 18, "\x07");
         return path;
     },
     "cannot be written"},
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
     "could not open save file"},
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
